// The menu's states: what entering one does (its moves and fades, the
// camera's view, the music, the world paused or running, its texts), and
// the per-frame update that chains the start-up screens, watches the game
// and keeps the menu's pictures moving.

#include <cmath>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/Colors.h"
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// White with zero alpha: the top byte is the alpha, so a fade to this makes a white-tinted picture
// vanish without darkening on the way.
constexpr uint32_t kClear = 0x00FFFFFFu;
constexpr const char* kFinale = "level_4_11";

enum eCamera {
  kCameraNormal = 0,
  kCameraPlayers = 1,
  kCameraMap = 2,
  kCameraOptions = 3,
  kCameraLeaving = 4,
  kCameraCabinet = 5,
  // Marks states without a view of their own: SetState then leaves the camera alone, so a question
  // stays over whatever was shown before it.
  kCameraKept = -1
};

// Timed moves: in and out glide over a second with an ease, out parks the
// widget on arrival, away leaves it unparked where it stops.
void In(cInterfaceObject* w, float x, float y, float seconds = 1.0f, float delay = 0.0f) {
  w->MoveTo(false, cInterfaceObject::kMoveEase, x, y, seconds, delay);
}
void Out(cInterfaceObject* w, float x, float y, float seconds = 1.0f) {
  w->MoveTo(true, cInterfaceObject::kMoveEase, x, y, seconds, 0.0f);
}
void Away(cInterfaceObject* w, float x, float y) { w->MoveTo(false, cInterfaceObject::kMoveEase, x, y, 2.0f, 0.0f); }

// The lookups below build on this one and pass a null along, so a caller tests just the last
// result: with no game there is no world, and Hud() is null too.
cGame* Game() { return cGame::Get(); }
cProfile* Profile() { return Game() ? Game()->GetProfile() : nullptr; }
cLevel* Level() { return Game() ? Game()->GetLevel() : nullptr; }
cGameWorld* World() { return Game() ? Game()->GetWorld() : nullptr; }
cGameInterface* Hud() { return World() ? World()->GetHUD() : nullptr; }
bool IsLoading() { return Game() && Game()->GetState() == cGame::kStateLoading; }
int32_t LevelState(const char* level) {
  cProfile* profile = Profile();
  return profile ? profile->GetLevelState(level) : 0;
}

int32_t CameraOf(int32_t state) {
  switch (state) {
    case cMenuInterface::kStateMainEntry:
    case cMenuInterface::kStateMain:
    case cMenuInterface::kStateMission:
    case cMenuInterface::kStatePause:
      return kCameraNormal;
    case cMenuInterface::kStateMap:
      return kCameraMap;
    case cMenuInterface::kStateResults:
    case cMenuInterface::kStateTrophies:
      return kCameraCabinet;
    case cMenuInterface::kStateLeaving:
      return kCameraLeaving;
    case cMenuInterface::kStateOptions:
      return kCameraOptions;
    case cMenuInterface::kStateChoosePlayer:
    case cMenuInterface::kStateCreatePlayer:
      return kCameraPlayers;
    default:
      return kCameraKept;
  }
}

}  // namespace

// Tests run from the highest level back, so the furthest one with a state of at least 1 decides:
// with both level_2_01 and level_3_01 at 1 the answer is mainmenu_03. The order matters, since the
// lower test would hold as well.
cString cMenuInterface::BackgroundLevel() const {
  if (!Profile()) return "mainmenu_01";
  if (LevelState("level_4_01") >= 1) return "mainmenu_04";
  if (LevelState("level_3_01") >= 1) return "mainmenu_03";
  if (LevelState("level_2_01") >= 1) return "mainmenu_02";
  return "mainmenu_01";
}

void cMenuInterface::PlayLevelMusic(int32_t mode) {
  cLevel* level = Level();
  cSoundManager* sound = cSoundManager::GetSoundManager();
  if (!level || !sound) return;
  sound->PlayMusic("music/" + level->GetStringProperty("Music"), 1.0f, 2.0f, mode, 0);
}

// Turns the requested state into the one really entered, starts its moves, then does its entry
// work. m_State keeps the old state until the last line, and both Choreograph and the
// kStateMainEntry case read it to learn where the menu came from. The early return looks at the
// request alone, so a request for kStateMain that is redirected to the chooser already on screen
// runs the chooser's entry again.
void cMenuInterface::SetState(int32_t state) {
  if (state == m_State) return;
  const cString background = BackgroundLevel();
  // Every change of state fades the name warning out.
  m_NameWarning->FadeColors(0x00FF8040u, 0x00FF0000u, 0.5f);

  cLevel* level = Level();
  // Comparing names catches a background that is out of date: when the profile's progress calls
  // for another one, the normal path below loads it instead.
  if (state == kStateMainEntry && level && level->GetStringProperty("OriginalName").Equals(background) &&
      !IsLoading()) {
    // The background level is up already: the main menu uncovers at once.
    state = kStateMain;
    m_LegalText->FadeColors(0x00FFFFFFu, 0x00FFFFFFu, 3.0f);
    m_CompanyLogo->FadeToColor(kClear, 3.0f);
    m_MenuFader->FadeIn(3.0f);
    PlayLevelMusic(2);
  }
  // Also applies after the shortcut above. The main menu needs a profile: none listed leads to
  // creating one, some listed but none chosen leads to the chooser.
  if (state == kStateMain) {
    if (m_ProfileButtonCount == 0)
      state = kStateCreatePlayer;
    else if (!Profile())
      state = kStateChoosePlayer;
  }
  if (state == kStateResults) {
    // Off by default, so a won day or a missing HUD offers no retry; a day not won turns both
    // switches back.
    m_TryAgain->SetSuspended(true);
    m_TryAgain->SetEnabled(false);
    cGameInterface* hud = Hud();
    if (hud && !hud->IsDayWon()) {
      m_TryAgain->SetSuspended(false);
      m_TryAgain->SetEnabled(true);
      m_TryAgain->SetCaption(GetText("GUI_TRYAGAIN"));
    }
    m_ResultsOk->SetCaption(GetText("GUI_GOTOMAP"));
  }
  // Set before the switch, so the timed screens can put their successor here instead. A timer left
  // over from an earlier state then ends in a request for the state already entered, which
  // SetState ignores.
  m_NextState = state;

  const int32_t camera = CameraOf(state);
  if (camera != kCameraKept) {
    if (cGameWorld* world = World()) world->SetCameraMode(camera);
  }
  Choreograph(state);
  cGame* game = Game();
  switch (state) {
    case kStateBrand:
      m_StateTimer = 4.0f;
      m_NextState = kStateLegal;
      break;
    case kStateLegal:
      m_StateTimer = 4.0f;
      m_NextState = kStateMainEntry;
      // The background level loads while the legal screen shows.
      if (game) game->LoadLevel(background);
      break;
    case kStateMainEntry:
      // Coming from the legal screen the load has already been requested, so a second request is
      // left out.
      if (game && m_State != kStateLegal) game->LoadLevel(background);
      break;
    case kStateMain: {
      cSoundManager* sound = cSoundManager::GetSoundManager();
      cSoundChannel* music = sound && sound->HasDevice() ? sound->GetMusicChannel() : nullptr;
      if (Level() && music) music->PlayMusic("music/" + Level()->GetStringProperty("Music"), 1.0f, 2, 2.0f, 0);
      // The flowers swing in one after another.
      for (int32_t i = 0; i < kFlowerCount; ++i) {
        // Flower 0 swings for 2.6 s, flower 1 for 2.8 s and 0.2 s behind it; UpdateAnimations runs
        // the timers down.
        m_WobbleTimers[i] = 2.6f + 0.2f * static_cast<float>(i);
        m_WobblePhases[i] = 0.2f * static_cast<float>(i);
      }
      break;
    }
    case kStateMap:
      EnterMap();
      break;
    case kStateResults:
      m_ResultsOk->SetEnabled(true);
      m_ResultsTitle->SetText(GetText("GUI_MISSIONRESULTS"));
      FillResults();
      break;
    case kStateTrophies:
      FillTrophies();
      break;
    case kStateOptions:
      ShowOptionSettings();
      break;
    case kStateChoosePlayer:
      for (int32_t i = 0; i < m_ProfileButtonCount; ++i) m_ProfileButtons[i]->SetEnabled(true);
      m_ChooserTitle->SetText(GetText("GUI_CHOOSEPLAYER"));
      break;
    case kStateCreatePlayer:
      m_TypedName.Clear();
      m_CreateOk->SetEnabled(false);
      // Going back needs some existing profile to go back to, so the very first player can't leave
      // this screen by the button.
      m_CreateBack->SetEnabled(game && game->GetProfiles().GetCount() > 0);
      break;
    case kStateMission:
      // Reached from the pause as well as from a fresh start, so the world is set running here in
      // both cases.
      if (cGameWorld* world = World()) world->SetPaused(false);
      PlayLevelMusic(1);
      break;
    case kStatePause:
      if (cGameWorld* world = World()) world->SetPaused(true);
      break;
    case kStateAbortQuestion:
      Ask("GUI_ABORT", "GUI_ABORTSURE", true);
      break;
    case kStateStartQuestion:
      Ask("GUI_STARTMISSION", "GUI_STARTSURE", true);
      break;
    case kStateContinueQuestion:
      Ask("GUI_PLAY", "GUI_CONTINUEMISSION", false);
      break;
    case kStateDeleteQuestion:
      m_PopupTitle->SetText(GetText("GUI_DELETEPROFILE"));
      // The question carries the player's name in quotes, so Ask, which takes text keys alone,
      // doesn't fit. Without a profile the old question text stays.
      if (cProfile* profile = Profile())
        m_PopupQuestion->SetText(GetText("GUI_DELETESURE") + " '" + profile->GetStringProperty("PlayerName") + "'?");
      break;
    default:
      break;
  }
  m_State = state;
}

// With answers false the Yes and No buttons keep the visibility they had; they are not hidden.
void cMenuInterface::Ask(const char* title, const char* question, bool answers) {
  if (answers) {
    m_Yes->SetVisible(true);
    m_No->SetVisible(true);
  }
  m_PopupTitle->SetText(GetText(title));
  m_PopupQuestion->SetText(GetText(question));
}

void cMenuInterface::SetFlowersHittable(bool on) {
  for (cButton* flower : m_Flowers) flower->SetClickThrough(!on);
}

void cMenuInterface::SetMarkersDrawn(bool on, bool everyChild) {
  // Children that are no widgets fail the cast and are passed over. Unless everyChild is set, just
  // those of kind Button change, and the map's other widgets keep their visibility.
  for (int32_t i = 0; i < m_MapBackground->GetChildCount(); ++i) {
    auto* child = dynamic_cast<cInterfaceObject*>(m_MapBackground->GetChild(i));
    if (child && (everyChild || child->GetKind().Equals("Button"))) child->SetVisible(on);
  }
}

// Starts the moves and fades of a state and returns while they are still running. A list may send
// away widgets that are off the screen already, because a state can be entered from several
// others.
void cMenuInterface::Choreograph(int32_t state) {
  // Side and centred panels are placed from the virtual width: at 1600, with a half of 800, a side
  // panel rests at x 800 and hides at 1800, and the results panel sits at 800 - 400 = 400.
  const float vw = static_cast<float>(VirtualWidth()), half = static_cast<float>(HalfWidth());
  // Where each moving widget rests on and off the screen.
  const float barOn = 1075.0f, barOff = 1216.0f, sideOn = vw - 800.0f, sideOff = vw + 200.0f, panelY = 250.0f;
  const auto chooserOut = [&] { Out(m_ChooserPanel, sideOff, panelY); };
  const auto createOut = [&] { Out(m_CreatePanel, sideOff, panelY); };
  const auto pauseOut = [&] { Out(m_PausePanel, half - 400.0f, -900.0f); };
  const auto popupOut = [&] { Out(m_PopupPanel, half - 512.0f, 1300.0f); };
  const auto popupIn = [&] { In(m_PopupPanel, half - 512.0f, 256.0f); };
  const auto resultsOut = [&] { Out(m_ResultsPanel, half - 400.0f, 1300.0f); };
  const auto changeOut = [&] { Out(m_ChangePlayer, vw + 32.0f, 48.0f); };
  const auto cornerOut = [&](cInterfaceObject* w) { Out(w, -32.0f, -128.0f); };
  const auto cornerIn = [&](cInterfaceObject* w) { In(w, kCornerX, kCornerY); };
  const auto mapBarOut = [&] { Out(m_MapBar, 0.0f, barOff, 2.0f); };
  const auto pathOut = [&] { m_MapPath->FadeToColor(kClear, 1.0f); };
  const auto beeOut = [&] { m_BeeLogo->FadeToColor(kClear, 1.0f); };
  // The popup over the menus: what was there goes.
  const auto question = [&] {
    changeOut();
    popupIn();
    cornerOut(m_MapMenu);
    cornerOut(m_MapStatus);
    m_MarkerFadeRate = -3.0f;
  };

  switch (state) {
    case kStateBrand:
      SetFlowersHittable(false);
      m_BrandLogo->FadeToColor(0xFFFFFFFFu, 1.0f);
      break;
    case kStateLegal:
      SetFlowersHittable(false);
      m_BrandLogo->FadeToColor(kClear, 1.0f);
      m_LegalText->FadeColors(0x80D0D0D0u, 0xFFA0A0A0u, 2.0f);
      m_CompanyLogo->FadeToColor(0xFFFFFFFFu, 2.0f);
      break;
    case kStateMainEntry:
      // The main bar and the change-player button leave with Away, unparked, since kStateMain
      // follows and glides both back in.
      Away(m_MainBar, 0.0f, barOff);
      mapBarOut();
      chooserOut();
      createOut();
      pauseOut();
      cornerOut(m_GameMenu);
      cornerOut(m_MapMenu);
      cornerOut(m_MapStatus);
      resultsOut();
      Away(m_ChangePlayer, vw + 32.0f, 48.0f);
      SetFlowersHittable(false);
      m_LegalText->FadeColors(0x00FFFFFFu, 0x00FFFFFFu, 3.0f);
      beeOut();
      m_CompanyLogo->FadeToColor(kClear, 3.0f);
      m_MenuFader->FadeIn(3.0f);
      m_MarkerFadeRate = -3.0f;
      pathOut();
      break;
    case kStateMain:
      In(m_MainBar, 0.0f, barOn, 2.0f);
      mapBarOut();
      chooserOut();
      createOut();
      Out(m_OptionsPanel, sideOff, panelY);
      pauseOut();
      cornerOut(m_GameMenu);
      In(m_ChangePlayer, vw - 512.0f, 48.0f, 2.0f);
      cornerOut(m_MapMenu);
      cornerOut(m_MapStatus);
      resultsOut();
      SetFlowersHittable(true);
      m_TrophyCabinet->FadeToColor(kClear, 2.0f);
      // Fading changes the colour alone: left hittable, the invisible cabinet and trophies would
      // still catch the pointer.
      m_TrophyCabinet->SetClickThrough(true);
      for (ciImagePanel* trophy : m_Trophies) {
        trophy->FadeToColor(kClear, 1.0f);
        trophy->SetClickThrough(true);
      }
      m_BeeLogo->FadeToColor(0xFFFFFFFFu, 4.0f);
      m_MarkerFadeRate = -3.0f;
      pathOut();
      break;
    case kStateMap:
      chooserOut();
      createOut();
      pauseOut();
      popupOut();
      // Snapped to its resting place first, so the slide out begins there even when the button was
      // still waiting off the screen.
      m_GameMenu->SetIPosition(kCornerX, kCornerY);
      cornerOut(m_GameMenu);
      cornerIn(m_MapMenu);
      resultsOut();
      changeOut();
      Out(m_MainBar, 0.0f, barOff);
      In(m_MapBar, 0.0f, barOn, 2.0f);
      SetFlowersHittable(false);
      beeOut();
      break;
    case kStateResults:
      changeOut();
      cornerOut(m_GameMenu);
      cornerOut(m_MapMenu);
      cornerOut(m_MapStatus);
      popupOut();
      pauseOut();
      In(m_ResultsPanel, half - 400.0f, 128.0f);
      break;
    case kStateTrophies:
      changeOut();
      cornerIn(m_MapMenu);
      cornerOut(m_MapStatus);
      SetFlowersHittable(false);
      beeOut();
      m_TrophyCabinet->FadeToColor(0xCFFFFFFFu, 2.0f);
      m_TrophyCabinet->SetClickThrough(false);
      for (ciImagePanel* trophy : m_Trophies) {
        trophy->SetClickThrough(false);
        trophy->FadeToColor(0xFFFFFFFFu, 2.0f);
      }
      m_MarkerFadeRate = -3.0f;
      break;
    case kStateLeaving:
      chooserOut();
      createOut();
      changeOut();
      Out(m_MainBar, 0.0f, barOff);
      mapBarOut();
      m_MarkerFadeRate = -3.0f;
      pathOut();
      break;
    case kStateOptions:
      In(m_OptionsPanel, sideOn, panelY, 1.0f, 0.5f);
      changeOut();
      m_MarkerFadeRate = -3.0f;
      break;
    case kStateChoosePlayer:
      changeOut();
      popupOut();
      Away(m_MainBar, 0.0f, barOff);
      In(m_ChooserPanel, sideOn, panelY, 1.0f, 0.5f);
      createOut();
      SetMarkersDrawn(false, false);
      m_MarkerFadeRate = -3.0f;
      break;
    case kStateCreatePlayer:
      changeOut();
      popupOut();
      Away(m_MainBar, 0.0f, barOff);
      chooserOut();
      In(m_CreatePanel, sideOn, panelY, 1.0f, 0.5f);
      SetMarkersDrawn(false, true);
      m_MarkerFadeRate = -3.0f;
      break;
    case kStateMission:
      Out(m_BriefingPanel, half - 512.0f, -256.0f);
      pauseOut();
      // It waits off the screen and comes down five seconds into the level; back from the pause it stays.
      if (m_State != kStatePause) m_GameMenu->SetIPosition(-32.0f, -128.0f);
      In(m_GameMenu, kCornerX, kCornerY, 1.0f, 5.0f);
      cornerOut(m_MapMenu);
      cornerOut(m_MapStatus);
      popupOut();
      resultsOut();
      changeOut();
      Out(m_MainBar, 0.0f, barOff);
      mapBarOut();
      SetFlowersHittable(false);
      SetMarkersDrawn(false, false);
      beeOut();
      m_BriefingText->FadeColors(0x00000000u, 0x00000000u, 0.3f);
      m_MarkerFadeRate = -3.0f;
      pathOut();
      break;
    case kStatePause:
      In(m_PausePanel, half - 400.0f, 240.0f);
      popupOut();
      break;
    case kStateAbortQuestion:
      pauseOut();
      popupIn();
      break;
    case kStateStartQuestion:
      question();
      pathOut();
      break;
    case kStateContinueQuestion:
      question();
      beeOut();
      break;
    case kStateDeleteQuestion:
      chooserOut();
      question();
      beeOut();
      break;
    default:
      // States that are never entered move nothing.
      return;
  }
  // Only the mission lets the pointer through to the field.
  m_ClickThrough = state == kStateMission;
}

// ---------------------------------------------------------------------------
// The frame.

void cMenuInterface::Update(float t, float dt) {
  // The order counts: the timer may change the state first, so the rest of the frame works with
  // the new one.
  m_MenuClock += t;
  UpdateStateTimer(t);
  UpdateAnimations(t);

  cLevel* level = Level();
  if (m_State == kStateMission && level && level->GetStringProperty("OriginalName").Equals(kFinale) &&
      !level->IsScriptBusy()) {
    // The finale's story has run out: back to the main menu, this frame ends here.
    SetState(kStateMainEntry);
    return;
  }

  UpdateFlowers();
  if (m_SampleCooldown != 0.0f) {
    m_SampleCooldown -= t;
    if (m_SampleCooldown <= 0.0f) m_SampleCooldown = 0.0f;
  }
  UpdateSliders();
  ShowFieldTexts();
  m_BlinkPhase += t;
  if (m_BlinkPhase > 0.5f) m_BlinkPhase -= 0.5f;

  cGameInterface* hud = Hud();
  // A zoom that is still running holds the results back. The HUD is set idle because a return to
  // the mission with kModeDayOver still set would open the results again.
  if (m_ZoomDirection == 0.0f && m_State == kStateMission && hud && hud->GetMode() == cGameInterface::kModeDayOver) {
    // The day is over and the HUD has shown its end: the results.
    hud->SetMode(cGameInterface::kModeIdle);
    SetState(kStateResults);
    m_FromMainMenu = false;
  }

  if (!UpdateMapZoom(t)) UpdateMarkers(t);

  // The test of m_NextState lets this happen once per entry. Without it the timer would be set
  // back to 1 s in every frame and never run out.
  if (m_State == kStateMainEntry && m_NextState != kStateMain && !IsLoading()) {
    // The background level has loaded: the main menu opens a second later.
    m_NextState = kStateMain;
    m_StateTimer = 1.0f;
  }

  if (m_State == kStateCreatePlayer) m_NameEntry->SetText(m_TypedName + (m_BlinkPhase < 0.25f ? "#o3#O3|" : "#o1#O1|"));
  UpdateHoverInformation(t);
  cInterfaceObject::Update(t, dt);
}

void cMenuInterface::UpdateStateTimer(float t) {
  if (m_StateTimer == 0.0f) return;
  // The main menu waits for a load to end.
  if (m_NextState == kStateMain && IsLoading()) return;
  m_StateTimer -= t;
  if (m_StateTimer <= 0.0f) {
    // Cleared before SetState, which may start the next timer, as the brand screen's end does for
    // the legal one; clearing afterwards would wipe those four seconds.
    m_StateTimer = 0.0f;
    SetState(m_NextState);
  }
}

// Moves what runs on the menu's clock. For the bee that means x 144 at 7 s, back to 128 at 14 s
// and 112 at 21 s.
void cMenuInterface::UpdateAnimations(float t) {
  // The bee logo drifts: 28 s across and 12 s up and down.
  m_BeeLogo->SetIPosition(128.0f + 16.0f * std::sin(kPi * m_MenuClock / 14.0f),
                          16.0f * std::sin(kPi * m_MenuClock / 6.0f));

  if (m_State == kStateMap) {
    // START blinks every quarter second, and holds still while hovered.
    const auto n = static_cast<int64_t>(m_MenuClock * 4.0f);
    if (n % 2 == 0 && !m_StartButton->IsHovered())
      m_StartButton->SetColors(0xFFFFFF40u, 0xFFC04040u);
    else
      m_StartButton->SetColors(0xFFFFC000u, 0xFF800000u);
    m_StartButton->Layout();
  }

  for (int32_t i = 0; i < kFlowerCount; ++i) {
    if (m_WobbleTimers[i] == 0.0f) continue;
    m_WobbleTimers[i] -= t;
    if (m_WobbleTimers[i] <= 0.0f) m_WobbleTimers[i] = 0.0f;
    // A swing of two seconds that dies away with its timer.
    const float angle = m_WobbleTimers[i] * std::sin((m_MenuClock - m_WobblePhases[i]) * kPi) * t * 0.5f;
    // The factor t makes the angle this frame's share: with 2 s left, the sine at 1 and a frame of
    // 0.02 s it is 2 * 1 * 0.02 * 0.5 = 0.02.
    MatrixRotateZ(m_FlowerSprites[i]->GetLocalMatrix(), angle);
  }

  // Runs from 0 to 1 in two seconds on the main menu and back down elsewhere; UpdateFlowers takes
  // sizes and alphas from it. The clamps keep it in that range, so the alpha bytes computed there
  // can't overflow.
  if (m_State == kStateMain)
    m_MenuFade = std::fmin(m_MenuFade + t * 0.5f, 1.0f);
  else
    m_MenuFade = std::fmax(m_MenuFade - t * 0.5f, 0.0f);
}

// At a fade of 0.5 the chosen flower measures 256 + 128 = 384 and the others 128. The alphas below
// shrink with the same fade, so the chosen one is largest, 512, just as it vanishes.
void cMenuInterface::UpdateFlowers() {
  const float f = m_MenuFade;
  for (int32_t i = 0; i < kFlowerCount; ++i) {
    // Leaving the main menu, the chosen flower swells as the others shrink away.
    const float size = i == m_ChosenFlower ? 256.0f + 256.0f * (1.0f - f) : 256.0f * f;
    m_FlowerSprites[i]->SetSize(size, size);
    const float alpha = m_Flowers[i]->IsHovered() ? 255.0f : 192.0f;
    m_FlowerSprites[i]->SetColor(SetColorAlpha(static_cast<uint32_t>(alpha * f), 0xFFFFFFFFu));
    const uint32_t a = static_cast<uint32_t>(255.0f * f) << 24;
    m_Flowers[i]->SetColors(a | 0x80CF00u, a | 0x006000u);
  }
}

void cMenuInterface::ShowFieldTexts() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  cGroup* texts = interpreter ? interpreter->GetGroup("TextHolders") : nullptr;
  const bool shown = m_State != kStatePause && m_State != kStateAbortQuestion && m_State != kStateResults;
  for (int32_t i = 0; texts && i < texts->GetCount(); ++i) {
    auto* holder = dynamic_cast<ceTextHolder*>(texts->GetMember(i));
    // The holder's own visibility tells whether the change was made already, so the text widget is
    // touched just on a switch.
    if (!holder || holder->IsVisible() == shown) continue;
    holder->SetVisible(shown);
    if (cText* widget = holder->GetWidget()) widget->SetVisible(shown);
  }
}

// The pause panel and the options have slider rows of their own, indexed alike; the row on screen
// is picked and redrawn from the sound manager's volumes, so a change made elsewhere shows up too.
void cMenuInterface::UpdateSliders() {
  const bool pause = m_State == kStatePause;
  if (!pause && m_State != kStateOptions) return;
  ciImagePanel* const* bars = pause ? m_PauseBars : m_OptionsBars;
  ciImagePanel* const* fills = pause ? m_PauseFills : m_OptionsFills;
  cSoundManager* sound = cSoundManager::GetSoundManager();
  cInterface* ui = cInterface::GetInterface();
  cInterfaceObject* hovered = ui ? ui->GetObjectAt(false) : nullptr;
  for (int32_t k = 0; k < kSliderCount; ++k) {
    float v = 0.0f;
    if (sound && sound->HasDevice()) v = k == kSliderEffects ? sound->GetSFXVolume() : sound->GetMusicVolume();
    // The clamp matters for the colour below: a value above 1 would carry from the red byte into
    // the alpha.
    v = std::fmin(std::fmax(v, 0.0f), 1.0f);
    ciImagePanel* fill = fills[k];
    fill->SetSize(kSliderTravel * v, 26.0f);
    // Cutting the picture to the same share as the width keeps it from being squeezed.
    fill->GetSprite()->SetUVRect(0.0f, 0.0f, v, 1.0f);
    // Green when empty, yellow when full; more opaque under the pointer.
    const uint32_t base = hovered == bars[k] || hovered == fill ? 0x8000FF00u : 0x4000FF00u;
    // At half volume, not hovered, alpha is 0x40 + 0x3F = 0x7F and red 0x7F, giving 0x7F7FFF00. At
    // full volume under the pointer alpha reaches 0x80 + 0x7F = 0xFF, so the sum just fits.
    fill->SetColor(base + (static_cast<uint32_t>(127.0f * v) << 24) + (static_cast<uint32_t>(255.0f * v) << 16));
  }
}
