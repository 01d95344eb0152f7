// The HUD's trophy watch: the eight trophy values of the player's profile,
// followed during play; one passing a grade's threshold is announced through
// the message box, the trophy's picture in that grade as the portrait.

#include "base/Numbers.h"
#include "core/TextFormat.h"
#include "core/cInterpreter.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "interface/cGameInterface.h"

namespace {
constexpr int32_t kFirstTrophyPortrait = 8;
constexpr int32_t kGrades = 3;
const char* const kGradeTexts[kGrades] = {"TROPHY_NEWBRONZE", "TROPHY_NEWSILVER", "TROPHY_NEWGOLD"};

// Named once: the watch reads them on every update.
const cString& TrophyProperty(int32_t row) {
  static const cString names[cGameInterface::kTrophies] = {"TrophyValue0", "TrophyValue1", "TrophyValue2",
                                                           "TrophyValue3", "TrophyValue4", "TrophyValue5",
                                                           "TrophyValue6", "TrophyValue7"};
  return names[row];
}

cString RowNumber(int32_t row) { return "0" + cString::FromInt(row + 1, 0); }

int32_t Threshold(const cGameInterface::sTrophy& trophy, int32_t grade) {
  return grade == 0 ? trophy.bronze : grade == 1 ? trophy.silver : trophy.gold;
}
}  // namespace

void cGameInterface::WatchTrophies(cProfile* profile, const cLevel* level) {
  for (int32_t i = 0; i < kTrophies; ++i) {
    const int32_t value = TruncateToInt(profile->GetProperty(TrophyProperty(i)));
    const int32_t seen = m_TrophySeen[i];
    if (seen != -1 && !level->IsMenuMode()) {
      // A jump over two grades announces the higher only.
      for (int32_t grade = kGrades - 1; grade >= 0; --grade) {
        const int32_t threshold = Threshold(kTrophyTable[i], grade);
        if (value >= threshold && seen < threshold) {
          m_WaitingMessage = "TROPHY_MAIN_" + RowNumber(i);
          m_RequestedPortrait = kFirstTrophyPortrait + kTrophies * grade + i;
          break;
        }
      }
    }
    m_TrophySeen[i] = value;
  }
}

cString cGameInterface::TrophyMessage(int32_t portrait, const cString& textId) {
  const int32_t row = (portrait - kFirstTrophyPortrait) % kTrophies;
  const int32_t grade = (portrait - kFirstTrophyPortrait) / kTrophies;
  if (row < 0 || grade < 0 || grade >= kGrades) return GetText(textId);
  const int32_t threshold = Threshold(kTrophyTable[row], grade);
  return GetText(kGradeTexts[grade]) + " " + GetText("TROPHY_NAME_" + RowNumber(row)) + "\n\n" +
         FormatText(GetText(textId), &threshold, 1);
}
