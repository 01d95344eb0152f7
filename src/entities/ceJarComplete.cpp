// A full jar's worth: its value from the portions' kinds, the mix jar's
// bonus by the kinds in it, and the show, the money, the trophies and the
// day's statistics that go with it.

#include "base/Numbers.h"
#include "core/cInterpreter.h"
#include "entities/ceFlower.h"
#include "entities/ceJar.h"
#include "entities/ceLight.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cSprite.h"
#include "sound/cSoundManager.h"

namespace {
// The mix jar's bonus by the kinds in it: 3, 4, 5, and fewer.
struct sMixBonus {
  const char* line;
  const char* before;  // the bonus line's colour; null for no bonus line
  const char* text;
  const char* money;  // the money's line, in the bonus colour
  int32_t factor;
  uint32_t flash;
  float intensity;
};
// MixBonusFor picks rows by position, so the row for fewer kinds must stay last.
const sMixBonus kMixBonuses[] = {
    {"bonusspot 2 1", "\n#Cc", "SCORE_DELICIOUSBONUS", "\n#Ca#ca$#Cc#c0", 2, 0xFF00FFFFu, 4.0f},
    {"bonusspot 3 1", "\n#Cm", "SCORE_PREMIUMBONUS", "\n#Ca#ca$#Cm#c0", 3, 0xFFFF00FFu, 5.0f},
    {"bonusspot 4 1", "\n#Cr", "SCORE_UNBVBBONUS", "\n#Ca#ca$#Cr#c0", 4, 0xFFFF0000u, 6.0f},
    {"bonusspot 1 1", nullptr, nullptr, "\n#Ca#ca$#C0#c0", 1, 0xFFFFC040u, 4.0f},
};
// Four kinds give row 1 and factor 3; one or two kinds, or a count out of range, take row 3, whose
// factor 1 leaves the value as it is.
const sMixBonus& MixBonusFor(int32_t kinds) { return kMixBonuses[kinds >= 3 && kinds <= 5 ? kinds - 3 : 3]; }

// A null module is skipped, so Complete can pass a missing profile unchecked.
void RaiseProperty(cModule* module, const char* name, float by) {
  if (module) module->SetProperty(name, module->GetProperty(name) + by);
}

// One light, found by name, serves every jar, so a new flash replaces one still running. Without
// that light there is no flash.
void FlashAt(cGameWorld* world, const cVector& at, uint32_t color, float intensity) {
  auto* light = world ? dynamic_cast<ceLight*>(world->FindChild("ExplosionLight")) : nullptr;
  if (!light) return;
  light->SetPosition(at);
  light->Flash(ceLight::kFlashQuickRise, color, intensity, 15.0f, 1.5f);
}
}  // namespace

// The fraction is dropped per portion, not from the sum: five portions of a kind worth 12 give 2
// each, 10 in all. A kind outside the flower range adds nothing.
int32_t ceJar::ValueOf(const int32_t (&portions)[kPortions], int32_t& kinds) {
  cGame* game = cGame::Get();
  int32_t value = 0;
  kinds = 0;
  for (int32_t i = 0; i < kPortions; ++i) {
    const int32_t kind = portions[i];
    ceFlower* type = game && kind >= 0 && kind < cGame::kFlowerKinds ? game->GetFlowerKind(kind) : nullptr;
    // Each portion is a fifth of its kind's value, the fraction dropped.
    if (type) value += TruncateToInt(type->GetProperty("Value") / 5.0f);
    // Only earlier portions are compared, so a kind counts at its first place: 2, 2, 5, 2, 7 makes
    // three kinds.
    bool seen = false;
    for (int32_t j = 0; j < i; ++j) seen = seen || portions[j] == kind;
    if (!seen) ++kinds;
  }
  return value;
}

// The jar count, the kinds trophy and the effects come before the check of the day, so they happen
// at any hour; the money, its floating text and the statistics come after it. The portions stay in
// the jar, so emptying it is left to the caller.
void ceJar::Complete() {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  cLevel* level = game ? game->GetLevel() : nullptr;
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  cString text = ::GetText("SCORE_COMPLETED");
  RaiseProperty(profile, "TrophyValue2", 1.0f);
  int32_t kinds = 0;
  int32_t value = ValueOf(m_Portions, kinds);
  // Keeps the largest number of kinds in one jar, where the other two trophy values add up.
  if (profile && static_cast<float>(kinds) > profile->GetProperty("TrophyValue4"))
    profile->SetProperty("TrophyValue4", static_cast<float>(kinds));

  const cVector at = GetPosition();
  const bool mix = m_Kind == -1;
  if (mix) {
    if (level) level->HintDone("HINT_ARROW_FILLMIXJAR");
    const sMixBonus& bonus = MixBonusFor(kinds);
    if (level) ExecuteLine(level, bonus.line);
    // The row for fewer kinds has null here and in its text, which must not reach GetText.
    if (bonus.before) text += bonus.before + ::GetText(bonus.text);
    text += bonus.money;
    // Multiplied before the text and the money use it: portions worth 50 with four kinds show and
    // pay 150.
    value *= bonus.factor;
    FlashAt(world, at, bonus.flash, bonus.intensity);
  } else {
    if (level) level->HintDone("HINT_ARROW_FILLORDER");
    FlashAt(world, at, 0xFFFFC040u, 4.0f);
    text += "\n#Ca#ca$#C0#c0";
    if (m_Label) m_Label->FadeColor(0x40FFFFFFu, 1.0f);
  }
  // Goes last, since the text so far ends with the money's line that the number completes.
  text += cString::FromInt(value, 0);

  m_Sparks.SetPosition({at.x, at.y, at.z - 2.0f}, 3.0f);
  m_Sparks.SetVelocity({0.0f, 0.0f, -14.0f}, 12.0f, cpeSimplePointEmitter::kSpreadAnyDirection);
  if (m_SparkHolder) m_Sparks.Burst(150);
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play("sfx/event_jar", 1.0f, 0.0f, 1.0f, false);

  // Money only while the day runs.
  if (!level || level->GetProperty("DayTime") <= 0.0f) return;
  RaiseProperty(level, "LevelMoney", static_cast<float>(value));
  RaiseProperty(profile, "TrophyValue3", static_cast<float>(value));
  if (auto* holder = world ? dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER")) : nullptr) {
    holder->Show(true, ceTextHolder::kZoom, 1.0f, 4.0f, 1.0f, true, {at.x, at.y, at.z - 6.0f}, text, 2.5f,
                 0xCFFF6040u, 0xFFFFFF40u);
    holder->SetVelocity({0.0f, 0.0f, -1.0f});
  }
  if (mix) {
    RaiseProperty(level, "Stat_MixMoney", static_cast<float>(value));
    RaiseProperty(level, "Stat_MixMade", 1.0f);
  } else {
    RaiseProperty(level, "Stat_OrderMoney", static_cast<float>(value));
  }
}
