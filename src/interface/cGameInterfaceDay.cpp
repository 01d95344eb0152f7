// The HUD's day: the clock with its warnings, the end of the day and its
// verdict, the goal and expert labels, the money display counting toward the
// day's earnings with the goal and expert events and a challenge's finish,
// and the coins that drop into the feeder.

#include <algorithm>

#include "base/Numbers.h"
#include "core/Random.h"
#include "core/cInterpreter.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/Colors.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/HudWidgets.h"
#include "interface/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace {
using hud::Half;
using hud::Slide;
using hud::SlideAndPark;

constexpr uint32_t kClockTop = 0x8FFFFFC0u;
constexpr uint32_t kClockBottom = 0xCFFFC080u;
constexpr uint32_t kLabelTop = 0xCFFFFFC0u;
constexpr uint32_t kLabelBottom = 0xCFFFC080u;
// The clear pair repeats the label colours with only the top byte at zero, so a fade between the
// two changes the opacity and never tints the text on the way.
constexpr uint32_t kLabelTopClear = 0x00FFFFC0u;
constexpr uint32_t kLabelBottomClear = 0x00FFC080u;
// A challenge finished within this many seconds of its clock counts as expert.
constexpr int32_t kChallengeExpertTime = 360;

void Play(const char* name, float volume = 1.0f) {
  if (cSoundManager* sound = cSoundManager::GetSoundManager()) sound->Play(name, volume, 0.0f, 1.0f, false);
}

// Decides nothing but the wording of the end title: these levels close with the night text, the
// others with the day text.
bool IsNight(const cString& level) {
  return level.Equals("level_1_09") || level.Equals("level_2_04") || level.Equals("level_3_07") ||
         level.Equals("level_4_07");
}

// A screen text that leaves by itself.
ceTextHolder* FloatingText(int32_t style, float in, float hold, float out, float x, float y, const cString& text,
                           float size, uint32_t color, uint32_t color2) {
  // Null comes back when there is no game, no world or the spawned entity is not a text holder, so
  // a caller that uses the result has to allow for it, as Drift does.
  cGame* game = cGame::Get();
  cGameWorld* world = game ? game->GetWorld() : nullptr;
  auto* holder = world ? dynamic_cast<ceTextHolder*>(world->SpawnEntity("Text", "TEXTHOLDER")) : nullptr;
  if (holder) holder->Show(false, style, in, hold, out, true, {x, y, 0.0f}, text, size, color, color2);
  return holder;
}

void Drift(ceTextHolder* holder, float x) {
  if (holder) holder->SetVelocity({x, 0.0f, 0.0f});
}

// A text of two lines, split at its first line break; a text of one line is the second line.
void SplitLines(const cString& text, cString& first, cString& second) {
  // With "A\nB" the break is at 1, which gives "A" and "B"; the break itself belongs to neither
  // line, and later breaks stay in the second.
  const int32_t feed = text.FindChar('\n');
  first = feed < 0 ? cString() : text.Left(feed);
  second = feed < 0 ? text : text.SubstringFrom(feed + 1);
}

// The two lines of a goal or expert event, sliding in from either side.
void Celebrate(const char* textId, float y, uint32_t color) {
  // The left line starts 64 units before the right one and the two drift toward each other at the
  // same speed, 96 units apart in height so that they can pass without touching.
  const float c = Half();
  cString first, second;
  SplitLines(GetText(textId), first, second);
  Drift(FloatingText(ceTextHolder::kFromLeft, 1.0f, 4.0f, 1.0f, c - 816.0f, y, first, 96.0f, color, 0xFFFFC080u),
        8.0f);
  Drift(FloatingText(ceTextHolder::kFromRight, 1.0f, 4.0f, 1.0f, c - 752.0f, y + 96.0f, second, 96.0f, color,
                     0xFFFFC080u),
        -8.0f);
}

cString Whole(float value) { return cString::FromInt(TruncateToInt(value), 1); }
}  // namespace

// Warns, colours and writes the clock from the whole seconds of the day, then slides its panel in
// or out as the state of the day asks.
void cGameInterface::UpdateDayClock(cLevel* level) {
  const int32_t s = TruncateToInt(level->GetProperty("DayTime"));
  const bool challenge = level->IsChallenge();
  // Only a falling whole second warns: a standing or rising clock never does.
  if (s < m_LastClockSecond && (s == 30 || (s >= 1 && s <= 10))) {
    // The bright colours have to be set before the fade below, which then starts from them; that
    // makes a flash on each warned second.
    m_ClockText->SetColors(0xCFFFFFC0u, 0xCFFFC080u);
    // Full volume at 30, then a count that swells to the end: second 10 plays at 1 - 9 * 0.075 =
    // 0.325, second 1 at 1.0.
    Play("sfx/event_ordertime", s == 30 ? 1.0f : 1.0f - static_cast<float>(s - 1) * 0.075f);
  }
  if (s <= 30 && !challenge)
    m_ClockText->FadeColors(0x8FFFC080u, 0xCFFF4040u, 0.7f);
  else
    m_ClockText->SetColors(kClockTop, kClockBottom);
  // Stored only after the comparison above, so each second warns once however many updates fall
  // into it. It starts at 0, which keeps the first reading of a clock from warning.
  m_LastClockSecond = s;
  m_ClockText->SetText(cString::FromInt(s / 60, 1) + ":" + cString::FromInt(s % 60, -2));
  const float x = Half() - 192.0f;
  // The flag lets a slide start only when the wish changes. A cut-scene, another mode, a stopped
  // timer or a clock at zero sends the panel away, and it returns once all four conditions hold
  // again.
  if (level->GetProperty("IsTimerStarted") != 0.0f && s != 0 && !m_MovieMode && m_Mode == kModeDay) {
    if (!m_ClockShown) {
      Slide(m_ClockPanel, x, 0.0f, 1.0f);
      m_ClockShown = true;
    }
  } else if (m_ClockShown) {
    SlideAndPark(m_ClockPanel, x, -257.0f, 1.0f);
    m_ClockShown = false;
  }
}

// Gives the one-minute hint, and at second 0 passes the verdict on a normal day. Challenges are
// finished in UpdateMoney instead.
void cGameInterface::UpdateDayEnd(cLevel* level, cProfile* profile) {
  const int32_t s = TruncateToInt(level->GetProperty("DayTime"));
  const bool challenge = level->IsChallenge();
  const float money = level->GetProperty("LevelMoney");
  const float goal = level->GetProperty("MoneyGoal");
  if (s == 60) {
    const cString hint = "HINT_BOX_ONEMINUTE";
    // The clock stands at 60 for many updates, so the hint is skipped while it is waiting or is
    // the current message; otherwise it would be requested over and over.
    if (!challenge && money < goal && !IsTalking() && !m_WaitingMessage.Equals(hint) && !m_CurrentMessage.Equals(hint))
      Talk(hint, 2);
    return;
  }
  // The end has to run once although the clock stays at 0: the last two calls of this method clear
  // the started flag and leave the day mode, and either makes this test return on the next update.
  if (challenge || s != 0 || m_Mode != kModeDay || !level->IsStarted()) return;

  const float c = Half();
  const cString& name = level->GetLevelName();
  FloatingText(ceTextHolder::kZoom, 1.0f, 6.0f, 1.0f, c - 800.0f, 400.0f,
               GetText(IsNight(name) ? "GUI_ENDOFNIGHT" : "GUI_ENDOFDAY"), 96.0f, 0xCFFF8000u, 0xFFFFE040u);
  FloatingText(ceTextHolder::kFade, 2.0f, 5.0f, 1.0f, c - 800.0f, 528.0f,
               GetText("GUI_MONEYEARNED") + " #Ca#ca$#C0#c0" + Whole(money), 64.0f, 0xCFFFC080u, 0xFFFFFF80u);
  // The display jumps to the true amount, because at second 0 UpdateMoney stops following the
  // earnings and would leave it wherever its count had got to. It also means the goal and expert
  // events cannot fire after the verdict.
  m_ShownMoney = money;

  // One draw serves whichever verdict follows, so the text and the portrait picked from it belong
  // together.
  const float r = RandomFloat(m_Seed, 100.0f);
  const auto verdict = [&](const char* sound, const char* text, uint32_t color) {
    Play(sound);
    FloatingText(ceTextHolder::kFade, 3.0f, 4.0f, 1.0f, c - 800.0f, 600.0f, GetText(text), 64.0f, color,
                 0xFFFFE040u);
  };
  // The expert amount is tested before the plain goal. With a goal of 100 and an expert amount of
  // 150, 99 fails, 100 to 149 reaches the goal and 150 is expert; where the two amounts are equal,
  // reaching the goal is expert at once.
  if (money < goal) {
    verdict("sfx/event_loselevel", "GUI_ENDFAIL", 0xCFFF0000u);
    m_DayWon = false;
    Talk(r < 50.0f ? "HINT_BOX_END_FAIL_A" : "HINT_BOX_END_FAIL_B", r < 50.0f ? 2 : 3);
  } else if (money >= level->GetProperty("MoneyExpert")) {
    verdict("sfx/event_winlevel", "GUI_ENDREACHEDEXPERT", 0xCF00FFFFu);
    m_DayWon = true;
    profile->LevelCompleted(name, true);
    Talk(r < 50.0f ? "HINT_BOX_END_EXPERT_A" : "HINT_BOX_END_EXPERT_B", 1);
  } else {
    verdict("sfx/event_winlevel", "GUI_ENDREACHEDGOAL", 0xCF00FF00u);
    m_DayWon = true;
    profile->LevelCompleted(name, false);
    Talk(r < 50.0f ? "HINT_BOX_END_GOAL_A" : "HINT_BOX_END_GOAL_B", r < 50.0f ? 0 : 4);
  }
  // The day's earnings are the player's whatever the verdict.
  profile->SetProperty("TotalMoney", profile->GetProperty("TotalMoney") + money);
  level->ClearStarted();
  SetMode(kModeEndOfDay);
}

// Fades the labels in while the timer runs and out otherwise. Leaving the day mode or entering a
// cut-scene drops the remaining time, so the labels do not come back by themselves afterwards.
void cGameInterface::UpdateGoalLabels(cLevel* level, const cGameWorld* world, float t) {
  if (m_LabelTimer != 0.0f && m_Mode == kModeDay && !m_MovieMode) {
    m_LabelTimer = std::max(0.0f, m_LabelTimer - t);
    m_GoalLabel->FadeColors(kLabelTop, kLabelBottom, 0.2f);
    // Only the goal shows when the two amounts are one.
    if (TruncateToInt(level->GetProperty("MoneyGoal")) != TruncateToInt(level->GetProperty("MoneyExpert")))
      m_ExpertLabel->FadeColors(kLabelTop, kLabelBottom, 0.2f);
  } else {
    m_LabelTimer = 0.0f;
    m_GoalLabel->FadeColors(kLabelTopClear, kLabelBottomClear, 0.5f);
    m_ExpertLabel->FadeColors(kLabelTopClear, kLabelBottomClear, 0.5f);
  }
  // Over the coin feeder the labels show again.
  const cVector& pointer = world->GetMousePosition();
  // Set after the branch above, so it works from the next update on; each update over the corner
  // renews the 4 seconds, which then run from the moment the pointer leaves.
  if (pointer.x < 192.0f && pointer.y > 816.0f) m_LabelTimer = 4.0f;
}

// Moves the displayed amount toward its target by a share of the gap per second, with a least
// speed so that the count does not crawl at the end. The goal, the expert amount and a challenge's
// finish are judged by this displayed amount, not by the earnings themselves.
void cGameInterface::UpdateMoney(cLevel* level, cProfile* profile, float t) {
  const bool shop = m_Mode == kModeShop;
  const float dayTime = level->GetProperty("DayTime");
  const int32_t s = TruncateToInt(dayTime);
  // The target stays the shown amount when the clock is at 0 outside the shop, which freezes the
  // display.
  float target = m_ShownMoney, k = 0.0f, least = 0.0f;
  if (shop) {
    target = profile->GetProperty("TotalMoney");
    k = 2.0f;
    least = 8.0f;
  } else if (s != 0) {
    target = level->GetProperty("LevelMoney");
    k = 0.6f;
    least = 6.0f;
  }
  const bool rising = m_ShownMoney < target;
  float next = m_ShownMoney + (target - m_ShownMoney) * t * k;
  if (rising) {
    // In the day with 5 left to go and t = 0.1, the share gives 5 * 0.1 * 0.6 = 0.3, less than 6 *
    // 0.1, so the step is 0.6. The min below stops it on the target.
    if (next - m_ShownMoney < least * t) next = m_ShownMoney + least * t;
    next = std::min(next, target);
  } else {
    if (m_ShownMoney - next < 8.0f * t) next = m_ShownMoney - 8.0f * t;
    // A display already on its target takes this branch too: the least step pulls it below, and
    // the max puts it back.
    next = std::max(next, target);
  }

  const bool challenge = level->IsChallenge();
  const float goal = level->GetProperty("MoneyGoal"), expert = level->GetProperty("MoneyExpert");
  const float c = Half();
  // True only in the update in which the display passes the goal, since m_ShownMoney takes the new
  // value at the end. A goal of 0 is never passed.
  if (!shop && next >= goal && m_ShownMoney < goal) {
    if (challenge) {
      m_DayWon = true;
      // The seconds are truncated, so a finish at 360.9 still counts as expert.
      profile->LevelCompleted(level->GetLevelName(), s <= kChallengeExpertTime);
      // The earnings are added, not the shown amount, which may lag behind them.
      profile->SetProperty("TotalMoney", profile->GetProperty("TotalMoney") + level->GetProperty("LevelMoney"));
      Play("sfx/event_winlevel");
      FloatingText(ceTextHolder::kZoom, 1.0f, 6.0f, 1.0f, c - 800.0f, 400.0f, GetText("GUI_CHALLENGECOMPLETED"), 96.0f,
                   0xCFFF8000u, 0xFFFFE040u);
      // Works in whole hundredths: 83.5 seconds become 8350, which splits into 1 minute, 23
      // seconds and 50 hundredths.
      const int32_t h = TruncateToInt(dayTime * 100.0f);
      const cString time = cString::FromInt(h / 100 / 60, 1) + ":" + cString::FromInt(h / 100 % 60, -2) + "." +
                           cString::FromInt(h % 100, -2);
      FloatingText(ceTextHolder::kFade, 2.0f, 5.0f, 1.0f, c - 800.0f, 528.0f, GetText("GUI_CHALLENGETIME") + " " + time,
                   64.0f, 0xCFFFC080u, 0xFFFFFF80u);
      level->ClearStarted();
      SetMode(kModeEndOfDay);
    } else {
      if (TruncateToInt(level->GetProperty("TutorialLevel")) == 1) Talk("HINT_BOX_GOAL", 1);
      Celebrate("GUI_GOALREACHED", 560.0f, 0xCF00FF00u);
      m_LabelTimer = 4.0f;
      // Talk drops a message that is still waiting, so this one is asked for only when nobody is
      // talking.
      if (!IsTalking()) Talk("HINT_BOX_LGOAL", 0);
      Play("sfx/event_goalreached");
    }
  }
  // A separate test, as one update can pass both amounts. The goal's two lines end at 560 + 2 * 96
  // = 752, above the 768 where these begin.
  if (!shop && !challenge && next >= expert && m_ShownMoney < expert) {
    Celebrate("GUI_EXPERTREACHED", 768.0f, 0xCF00FFC0u);
    m_LabelTimer = 4.0f;
    if (!IsTalking()) Talk("HINT_BOX_EGOAL", 1);
    Play("sfx/event_expertreached");
  }

  // Greenish while far below the target, reddish while the shop spends.
  if (rising) {
    // The blend reaches 1 when the display is 40 behind in the day, or 100 in the shop, and falls
    // to 0 as it catches up.
    const float d = (target - next) / (shop ? 100.0f : 40.0f);
    m_MoneyText->SetColors(LerpColor(0xCFFFFF80u, 0xCF00FF00u, d), LerpColor(0xFFCFCF40u, 0xFF208000u, d));
  } else if (shop) {
    const float d = (next - target) / 100.0f;
    m_MoneyText->SetColors(LerpColor(0xCFFFFF8Fu, 0xCFFF4000u, d), LerpColor(0xFFCFCF40u, 0xFFA02000u, d));
  } else {
    m_MoneyText->SetColors(0xCFFFFF8Fu, 0xFFCFCF40u);
  }
  m_ShownMoney = next;

  if (level->GetProperty("LevelMoney") > 0.0f || shop) {
    // Up into the bar once there is money to show.
    Slide(m_CoinIcon, 288.0f, 64.0f, 1.0f);
    Slide(m_MoneyText, 352.0f, 64.0f, 1.0f);
    Slide(m_MoneyShadow, 364.0f, 56.0f, 1.0f);
    // Half a unit before truncating rounds to the nearest: 41.6 shows as 42.
    const cString shown = Whole(m_ShownMoney + 0.5f);
    m_MoneyText->SetText(shown);
    m_MoneyShadow->SetText(shown);
  }
}

// Drops at most one coin every 0.3 seconds until as many lie in the feeder as the displayed money
// stands for. Coins are not taken back here, and the count dropped is also the index of the next
// coin.
void cGameInterface::UpdateCoins(cLevel* level, float t) {
  if (m_Mode != kModeDay) return;
  m_CoinTimer = std::max(0.0f, m_CoinTimer - t);
  if (m_CoinTimer != 0.0f || m_CoinsDropped >= kCoins) return;
  if (CoinsFor(m_ShownMoney, level->GetProperty("MoneyExpert")) <= m_CoinsDropped) return;
  ciImagePanel* coin = m_Coins[m_CoinsDropped];
  coin->FadeToColor(0xFFFFFFFFu, 0.2f);
  // Each coin comes to rest 10 units above the one before: the first at 128, the second at 118.
  Slide(coin, 64.0f, 128.0f - 10.0f * static_cast<float>(m_CoinsDropped), 0.6f);
  ++m_CoinsDropped;
  Play(RandomFloat(m_Seed, 100.0f) < 70.0f ? "sfx/gui_coin" : "sfx/gui_coinb");
  m_CoinTimer = 0.3f;
}
