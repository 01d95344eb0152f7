// What the player has achieved: the results of a played day (its verdict
// and statistics, or a challenge's time, place and high scores) and the
// trophy cabinet with each trophy at the grade its value has reached.

#include <initializer_list>

#include "core/TextFormat.h"
#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"

namespace {

constexpr const char* kPlaces[cGame::kTableSize] = {"GUI_1STPLACE", "GUI_2NDPLACE", "GUI_3RDPLACE", "GUI_4THPLACE",
                                                    "GUI_5THPLACE"};

// Every number shown is its value cut toward zero.
int32_t Whole(float value) { return static_cast<int32_t>(value); }

// The language text of the id, with its numbers filled in.
cString Filled(const char* id, std::initializer_list<int32_t> values) {
  return FormatText(GetText(id), values.begin(), static_cast<int32_t>(values.size()));
}

}  // namespace

cString cMenuInterface::FormatTime(float seconds) {
  const int32_t c = static_cast<int32_t>(seconds * 100.0f);
  return cString::FromInt(c / 6000, 0) + ":" + cString::FromInt((c / 100) % 60, -2) + "." +
         cString::FromInt(c % 100, -2);
}

void cMenuInterface::FillResults() {
  cGame* game = cGame::Get();
  cLevel* level = game ? game->GetLevel() : nullptr;
  cProfile* profile = game ? game->GetProfile() : nullptr;
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  cGameInterface* hud = world ? world->GetHUD() : nullptr;
  if (!level || !profile || !hud) return;
  const auto number = [level](const char* name) { return Whole(level->GetProperty(name)); };
  m_ResultsText->SetColors(0xCFFFFFC0u, 0xFFFF8040u);
  m_ResultsText->NeedLayout();

  cString text;
  if (level->GetStringProperty("Type").Equals("challenge")) {
    int32_t place = cGame::kTableSize + 1;
    if (hud->IsDayWon()) {
      const float time = level->GetProperty("DayTime");
      text = GetText("GUI_CHALLENGECOMPLETED") + "\n" + GetText("GUI_CHALLENGETIME") + " " + FormatTime(time);
      place = game->AddLevelScore(time);
      // The high scores live in the configuration.
      if (place < cGame::kNoPlace) {
        game->SaveConfig();
        text += " " + GetText(kPlaces[place]);
      }
    }
    text += "\n";
    text += "\n#ca#Cy" + GetText("GUI_HIGHSCORES") + ":";
    const auto* table = game->GetHighScores().FindAs<cGame::cHighScores>(level->GetStringProperty("OriginalName"));
    for (int32_t i = 0; table && i < cGame::kTableSize; ++i) {
      const cGame::cHighScores::sEntry& entry = table->m_Entries[i];
      const char* colour = i == place ? "#Cg" : "#Ca";
      if (Whole(entry.score * 100.0f) != 0)
        text += cString("\n#ca") + colour + entry.name + " " + FormatTime(entry.score);
      else
        text += cString("\n#ck") + colour + entry.name;
    }
  } else {
    const float money = level->GetProperty("LevelMoney");
    if (money < level->GetProperty("MoneyGoal"))
      text = GetText("GUI_ENDFAIL");
    else if (money >= level->GetProperty("MoneyExpert"))
      text = GetText("GUI_ENDREACHEDEXPERT");
    else
      text = GetText("GUI_ENDREACHEDGOAL");
    text += "\n\n" + Filled("RESULTS_ORDERS",
                            {number("Stat_CompletedOrders"), number("Stat_AllOrders"), number("Stat_OrderMoney")});
    text += "\n\n" + Filled("RESULTS_MIXED", {number("Stat_MixMade"), number("Stat_MixMoney")});
    // The day's other earnings, so that the lines add up to what was earned:
    // the seeds left in the bags, paid out as the day ends, and what the
    // money power-up and the rewarded pests brought. They follow the jars
    // line by line, so that the panel holds them above its buttons.
    const int32_t seeds = number("Stat_SeedMoney");
    if (seeds > 0) text += "\n" + Filled("RESULTS_SEEDS", {seeds});
    const int32_t other = Whole(money) - number("Stat_OrderMoney") - number("Stat_MixMoney") - seeds;
    if (other > 0) text += "\n" + Filled("RESULTS_OTHER", {other});
    text += "\n\n";
    if (Whole(money) != 0) text += Filled("RESULTS_MONEY", {Whole(money)}) + "\n\n";
    text += Filled("RESULTS_TOTAL", {Whole(profile->GetProperty("TotalMoney"))});
  }
  m_ResultsText->SetText(text);
}

void cMenuInterface::FillTrophies() {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile) return;
  for (int32_t i = 0; i < kTrophyCount; ++i) {
    const cString n = cString::FromInt(i + 1, 0);
    const cGameInterface::sTrophy& row = cGameInterface::kTrophyTable[i];
    const int32_t v = Whole(profile->GetProperty("TrophyValue" + cString::FromInt(i, 0)));
    const cString main = Filled(("TROPHY_MAIN_0" + n).GetText(), {v});
    // The grade reached and what the next one asks.
    struct sGrade {
      const char* next;
      int32_t threshold;
      uint32_t top, bottom;
      const char* suffix;
    };
    sGrade grade;
    if (v >= row.gold)
      grade = {nullptr, 0, 0xFFFFFF00u, 0xFFFF8000u, "_03"};
    else if (v >= row.silver)
      grade = {"TROPHY_GOLD", row.gold, 0xFFFFFFFFu, 0xFFC0C0C0u, "_02"};
    else if (v >= row.bronze)
      grade = {"TROPHY_SILVER", row.silver, 0xFFFFC080u, 0xFFC04020u, "_01"};
    else
      grade = {"TROPHY_BRONZE", row.bronze, 0xFFB0B0B0u, 0xFF808080u, "_00"};
    ciImagePanel* trophy = m_Trophies[i];
    trophy->SetHintText(grade.next ? main + "\n\n" + Filled(grade.next, {grade.threshold}) : main);
    trophy->SetHintTitleColors(grade.top, grade.bottom);
    trophy->SetImage("gui/main/trophy_0" + n + grade.suffix);
  }
}
