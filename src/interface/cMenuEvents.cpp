// The menu's events: clicks that move between its states and call on the
// game, the pause keys, the name entry with the creation, choice and
// deletion of players, the volume sliders and the display options.

#include <cmath>

#include "app/entry.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cRenderer.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/api/cKeyboardService.h"
#include "sound/cSoundManager.h"

namespace {

constexpr int32_t kBackspace = 8;
// Marks a glyph stored in three bytes: this one, then two that hold the glyph's number. Code that
// walks a name must step over all three.
constexpr uint8_t kWideGlyph = 0xFF;

cGameInterface* HudOf(cGame* game) { return game && game->GetWorld() ? game->GetWorld()->GetHUD() : nullptr; }

// Characters that a name cannot hold: control codes, quotes (they would end
// the name in the profile's file) and "#" (it starts the texts' codes).
bool IsRefused(int32_t c) { return c < 32 || c == 127 || c == '"' || c == '#' || c == '\''; }

}  // namespace

// The meaning of x depends on the event: a character code, a key code or a pointer position.
// Character and key events return early, so the mouse handling below never sees them.
void cMenuInterface::OnEvent(cInterfaceObject* sender, int32_t code, int32_t, float x, float, intptr_t) {
  cGame* game = cGame::Get();
  // A world is being built: nothing may start another.
  if (game && game->GetState() == cGame::kStateLoading) return;
  if (code == kEventChar) {
    if (m_State == kStateCreatePlayer) OnCharacter(static_cast<int32_t>(x));
    return;
  }
  if (code == kEventKeyDown) {
    OnKey(static_cast<int32_t>(x));
    return;
  }
  // Kept from before the click is handled: OnClick may change m_State, and the flowers below must
  // still be judged by the state in which the event came.
  const int32_t state = m_State;
  if ((state == kStateOptions || state == kStatePause) && (code == kEventMouseMove || code == kEventMouseDown))
    OnSlider(sender, code, x);
  if (code == kEventClick) OnClick(sender);
  if (state == kStateMain && (code == kEventMouseEnter || code == kEventMouseLeave || code == kEventClick)) {
    for (int32_t i = 0; i < kFlowerCount; ++i) {
      if (sender != m_Flowers[i]) continue;
      m_WobbleTimers[i] = 3.0f;
      if (code == kEventClick) m_ChosenFlower = i;
    }
  }
}

// Each state answers only to its own controls, so a button shared by several screens, such as
// m_Yes, m_No or m_GameMenu, gets its meaning from m_State. A sender that the state does not know
// is ignored.
void cMenuInterface::OnClick(cInterfaceObject* sender) {
  cGame* game = cGame::Get();
  if (!game) return;
  cProfile* profile = game->GetProfile();
  cLevel* level = game->GetLevel();
  cGameInterface* hud = HudOf(game);
  // Shared by the play and challenge flowers: a mission in progress leads to the question whether
  // to continue it, otherwise the map opens at once.
  const auto play = [&] { SetState(profile && profile->IsMissionInProgress() ? kStateContinueQuestion : kStateMap); };

  switch (m_State) {
    case kStateMain:
      if (sender == m_Flowers[kFlowerPlay]) {
        m_ChallengeMap = false;
        play();
      } else if (sender == m_Flowers[kFlowerChallenges]) {
        // The choice outlasts this click: on the map it decides whether a completed level asks
        // before it starts again.
        m_ChallengeMap = true;
        play();
      } else if (sender == m_Flowers[kFlowerOptions]) {
        SetState(kStateOptions);
      } else if (sender == m_Flowers[kFlowerTrophies]) {
        SetState(kStateTrophies);
        m_FromMainMenu = true;
      } else if (sender == m_Flowers[kFlowerQuit]) {
        // The first request lets the game fade out; a second ends it at once.
        game->SetState(cGame::kStateQuitting);
      } else if (sender == m_ChangePlayer) {
        m_ChosenFlower = -1;
        SetState(kStateChoosePlayer);
      }
      break;
    case kStateMap:
      if (sender == m_StartButton) {
        if (!profile) break;
        // The start button picks the level itself. The name is also kept in m_SelectedLevel, which
        // the results' try-again button falls back on.
        const cString found = SearchStartLevel();
        if (found.IsEmpty()) break;
        m_SelectedLevel = found;
        game->LoadLevel(found);
        SetState(kStateMission);
      } else if (sender == m_MapMenu) {
        SetState(kStateMainEntry);
      } else if (sender == m_MapStatus) {
        SetState(kStateTrophies);
        m_FromMainMenu = false;
      } else if (sender && m_MapBackground->FindChild(sender->GetName()) == sender) {
        // The buttons on the map are named after their levels, so the sender's name is the level
        // to start. StartSelectedLevel ignores a name that is not in the game's list.
        m_SelectedLevel = sender->GetName();
        // A level played already asks first, unless it is a challenge to beat.
        if (profile && profile->GetLevelState(m_SelectedLevel) >= cProfile::kLevelCompleted && !m_ChallengeMap)
          SetState(kStateStartQuestion);
        else
          StartSelectedLevel(m_SelectedLevel);
      }
      break;
    case kStateResults:
      if (sender == m_ResultsOk) {
        if (profile) profile->Save(false);
        SetState(m_FromMainMenu ? kStateMainEntry : kStateMap);
        m_GameMenu->SetIPosition(32.0f, 16.0f);
      } else if (sender == m_TryAgain) {
        // The level just played, by the name it was loaded under; the map's choice only without one.
        cString again = level ? level->GetStringProperty("OriginalName") : cString();
        if (again.IsEmpty()) again = m_SelectedLevel;
        game->LoadLevel(again);
        SetState(kStateMission);
      }
      break;
    case kStateTrophies:
      if (sender == m_MapMenu) SetState(kStateMain);
      break;
    case kStateOptions:
      if (sender == m_OptionsOk)
        OnOptionsOk();
      else
        OnCheckBox(sender);
      break;
    case kStateChoosePlayer:
      if (sender == m_ChooserBack) {
        SetState(kStateMain);
      } else if (sender && sender == GetNewPlayerButton()) {
        SetState(kStateCreatePlayer);
      } else {
        // Row i of the chooser is spread over three parallel arrays: its name button, its delete
        // button and its profile key.
        for (int32_t i = 0; i < m_ProfileButtonCount; ++i) {
          if (sender == m_ProfileButtons[i]) {
            ChoosePlayer(i);
            break;
          }
          if (sender == m_DeleteButtons[i]) {
            // The player to go becomes the current one, whom the question names.
            game->SetProfile(m_ProfileKeys[i]);
            SetState(kStateDeleteQuestion);
            break;
          }
        }
      }
      break;
    case kStateCreatePlayer:
      // The name is checked again here, as it is for the Enter key, so neither way in relies on
      // the button's enabled state alone.
      if (sender == m_CreateOk && IsNameAccepted())
        CreateProfile();
      else if (sender == m_CreateBack)
        SetState(kStateChoosePlayer);
      break;
    case kStateMission:
      if (sender == m_GameMenu) SetState(kStatePause);
      break;
    case kStatePause:
      if (sender == m_Continue) {
        game->SaveConfig();
        SetState(kStateMission);
      } else if (sender == m_Abort) {
        SetState(kStateAbortQuestion);
      } else if (sender == m_SaveQuit) {
        game->SaveConfig();
        if (hud &&
            (hud->GetMode() == cGameInterface::kModeDayOver || hud->GetMode() == cGameInterface::kModeEndOfDay)) {
          // The day is over already: its results, not a save.
          SetState(kStateResults);
        } else {
          // The game is saved before the HUD is set to idle, while it still has the mode of the
          // running day.
          game->SaveGame();
          SetState(kStateMainEntry);
          if (hud) hud->SetMode(cGameInterface::kModeIdle);
        }
      } else if (sender == m_GameMenu) {
        SetState(kStateMission);
      }
      break;
    case kStateAbortQuestion:
      if (sender == m_Yes) {
        game->SaveConfig();
        m_FromMainMenu = false;
        // The level loses its started mark and its money before the results open, so that they are
        // entered with the abort already applied.
        if (level) {
          level->ClearStarted();
          level->SetProperty("LevelMoney", 0.0f);
        }
        SetState(kStateResults);
        if (hud) hud->SetMode(cGameInterface::kModeIdle);
      } else if (sender == m_No || sender == m_GameMenu) {
        SetState(kStatePause);
      }
      break;
    case kStateStartQuestion:
      if (sender == m_Yes)
        StartSelectedLevel(m_SelectedLevel);
      else if (sender == m_No)
        SetState(kStateMap);
      break;
    case kStateContinueQuestion:
      if (sender == m_Yes) {
        // Yes resumes the saved mission. No only opens the map and does not itself discard the
        // save.
        game->LoadGame();
        SetState(kStateMission);
      } else if (sender == m_No) {
        SetState(kStateMap);
      }
      break;
    case kStateDeleteQuestion:
      if (sender == m_Yes)
        DeletePlayer();
      else if (sender == m_No)
        SetState(kStateChoosePlayer);
      break;
    default:
      break;
  }
}

// An unknown level changes nothing: the menu stays in the state it was in, be it the map or the
// question.
void cMenuInterface::StartSelectedLevel(const cString& level) {
  cGame* game = cGame::Get();
  if (!game || !game->GetLevels().Find(level)) return;
  game->LoadLevel(level);
  SetState(kStateMission);
}

// Returns the level that the map's start button loads. If world 3 has nothing unlocked and world 2
// is open up to its third level, that third level is returned and world 1 is not looked at.
// Without a profile or an unlocked level the result is empty, which the caller must test.
cString cMenuInterface::SearchStartLevel() const {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile) return cString();
  // The highest world first, and in it the highest level, done or not.
  for (int32_t w = 4; w >= 1; --w) {
    for (int32_t n = 10; n >= 1; --n) {
      const cString name = "level_" + cString::FromInt(w, 0) + "_" + cString::FromInt(n, -2);
      if (profile->GetLevelState(name) >= cProfile::kLevelUnlocked) return name;
    }
  }
  return cString();
}

void cMenuInterface::OnKey(int32_t key) {
  // Both keys switch between mission and pause and end here in every other state. A space for a
  // player's name therefore comes through OnCharacter, not through this method.
  if (key == kKeyEscape || key == kKeySpace) {
    if (m_State == kStateMission)
      SetState(kStatePause);
    else if (m_State == kStatePause)
      SetState(kStateMission);
    return;
  }
  if (m_State != kStateCreatePlayer) return;
  // Delete does the same as backspace, which arrives as a character and is handled in OnCharacter.
  if (key == kKeyDelete) {
    RemoveLastCharacter();
    CheckTypedName();
  } else if (key == kKeyEnter && IsNameAccepted()) {
    CreateProfile();
  }
}

void cMenuInterface::OnQuit() {
  cGame* game = cGame::Get();
  cProfile* profile = game ? game->GetProfile() : nullptr;
  if (!profile) return;
  // A mission, paused or not, is kept for the next start; in the menus only
  // the player is, with a day saved earlier still on offer: its files are there.
  const bool mission = m_State == kStateMission || m_State == kStatePause;
  // The full save needs the save button to be enabled. Otherwise only the profile is written, and
  // its argument is true just when a mission is in progress and the menu is in neither mission,
  // pause nor results.
  if (mission && m_SaveQuit->IsEnabled())
    game->SaveGame();
  else
    profile->Save(!mission && m_State != kStateResults && profile->IsMissionInProgress());
}

// ---------------------------------------------------------------------------
// The name entry.

int32_t cMenuInterface::CountCharacters(const cString& name) {
  // Counts glyphs and not bytes, so that the length limit treats wide characters like others: the
  // bytes 41 FF 82 AC 42 are five long but count as three.
  int32_t count = 0;
  for (int32_t i = 0; i < name.GetLength(); ++count) i += static_cast<uint8_t>(name[i]) == kWideGlyph ? 3 : 1;
  return count;
}

void cMenuInterface::OnCharacter(int32_t c) {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  const int32_t glyph = interpreter ? interpreter->MapChar(c) : 0;
  // The limit, the font's lookup and the refusal are tested together. The refusal looks at the
  // typed code c, while the glyph number is what gets stored.
  if (CountCharacters(m_TypedName) < kMaxNameCharacters && glyph != 0 && !IsRefused(c)) {
    // 255 itself must take the wide form, since a single FF byte would be read as the marker.
    if (glyph < 255) {
      m_TypedName += static_cast<char>(glyph);
    } else {
      m_TypedName += static_cast<char>(kWideGlyph);
      // The glyph's number is split into its upper part and its low seven bits, each raised by
      // 0x80 so that neither byte is zero or plain ASCII. Glyph 300 gives 2 and 44, stored as FF
      // 82 AC.
      m_TypedName += static_cast<char>(((glyph >> 7) + 0x80) & 0xFF);
      m_TypedName += static_cast<char>((glyph & 0x7F) + 0x80);
    }
  }
  // Backspace is a control code, so IsRefused has kept it out of the name above; here it takes
  // away the character before it.
  if (c == kBackspace) RemoveLastCharacter();
  CheckTypedName();
}

void cMenuInterface::RemoveLastCharacter() {
  if (m_TypedName.IsEmpty()) return;
  // Walked from the start: a glyph's own bytes may be FF too.
  int32_t last = 0;
  for (int32_t i = 0; i < m_TypedName.GetLength(); i += static_cast<uint8_t>(m_TypedName[i]) == kWideGlyph ? 3 : 1)
    last = i;
  // last is the first byte of the final glyph, so a wide one goes as a whole: 41 FF 81 FF has its
  // last glyph at 1 and becomes 41.
  m_TypedName = m_TypedName.Left(last);
  if (m_TypedName.IsEmpty()) m_CreateOk->SetEnabled(false);
}

// Accepts a name that has something other than spaces and is not on the chooser yet. An empty name
// never enters the loop and so counts as blank.
bool cMenuInterface::IsNameAccepted() const {
  bool blank = true;
  for (int32_t i = 0; i < m_TypedName.GetLength() && blank; ++i) blank = m_TypedName[i] == ' ';
  if (blank) return false;
  // Names are compared with the captions of the chooser's buttons, so the chooser must be rebuilt
  // whenever the list of profiles changes.
  for (int32_t i = 0; i < m_ProfileButtonCount; ++i) {
    if (m_ProfileButtons[i]->GetCaption().Equals(m_TypedName)) return false;
  }
  return true;
}

void cMenuInterface::CheckTypedName() {
  // The old warning starts to fade out on every change of the name; warn turns the fade round if
  // there is still something to say.
  m_NameWarning->FadeColors(0x00FF8040u, 0x00FF0000u, 0.5f);
  const auto warn = [this](const char* id) {
    m_NameWarning->SetText(GetText(id));
    m_NameWarning->SetVisible(true);
    m_NameWarning->FadeColors(0xCFFF8040u, 0xCFFF0000u, 0.5f);
  };
  // Worked out again to tell the refusals apart: a name that is refused but not blank must be a
  // duplicate, spaces alone get the blank warning, and an empty field disables OK without a word.
  bool blank = true;
  for (int32_t i = 0; i < m_TypedName.GetLength() && blank; ++i) blank = m_TypedName[i] == ' ';
  if (IsNameAccepted()) {
    m_CreateOk->SetEnabled(true);
    return;
  }
  m_CreateOk->SetEnabled(false);
  if (!blank)
    warn("GUI_EXISTS");
  else if (!m_TypedName.IsEmpty())
    warn("GUI_BLANKWARNING");
}

void cMenuInterface::CreateProfile() {
  cGame* game = cGame::Get();
  if (!game) return;
  // The first number that no catalogued profile has, walking them in their order.
  int32_t n = 0;
  const cSortedList& profiles = game->GetProfiles();
  // With profile0, profile1 and profile3 in the list, n rises to 2 and stays there. One pass is
  // enough only because the numbers are met in ascending order.
  for (int32_t i = 0; i < profiles.GetCount(); ++i) {
    if (profiles.GetAs<cProfile>(i)->GetFileName().Equals("profile" + cString::FromInt(n, 0))) ++n;
  }
  const cString key = "profile" + cString::FromInt(n, 0);
  auto* profile = TNEW cProfile();
  profile->SetStringProperty("PlayerName", m_TypedName);
  profile->Load(key);
  // The profile must be in the game's list before the chooser is rebuilt from it and before it is
  // made current by its key.
  game->AddProfile(profile);
  RebuildChooser();
  game->SetProfile(key);
  SetWelcome();
  if (cLevel* level = game->GetLevel()) level->Reset();
  SetState(kStateMainEntry);
}

// Builds the buttons anew from the game's list; to be called after each profile added or deleted.
// The old buttons go even when there is no game.
void cMenuInterface::RebuildChooser() {
  cGame* game = cGame::Get();
  ClearProfileButtons();
  if (!game) return;
  const cSortedList& profiles = game->GetProfiles();
  for (int32_t i = 0; i < profiles.GetCount(); ++i) AddProfileButton(profiles.GetAs<cProfile>(i));
  // A null profile asks for the button that creates a player, offered only while the chooser has
  // room for one more.
  if (profiles.GetCount() < kMaxProfileButtons) AddProfileButton(nullptr);
}

// i must be a valid row of the chooser. The game is not tested here because OnClick has already
// returned without one.
void cMenuInterface::ChoosePlayer(int32_t i) {
  cGame* game = cGame::Get();
  game->SetProfile(m_ProfileKeys[i]);
  SetWelcome();
  if (cLevel* level = game->GetLevel()) level->Reset();
  SetState(kStateMainEntry);
}

// Deletes the game's current profile; the click on a delete button has made the chosen player
// current before the question was asked.
void cMenuInterface::DeletePlayer() {
  cGame* game = cGame::Get();
  cProfile* profile = game->GetProfile();
  if (!profile) {
    SetState(kStateChoosePlayer);
    return;
  }
  // Only the profile's file goes; a saved level and world stay.
  const cString key = profile->GetFileName();
  // A file that cannot be removed is only logged; the profile still leaves the game's list and the
  // chooser.
  cFileSystem* files = cFileSystem::GetInstance();
  if (!files || !files->Remove(cString(cGame::kUserPrefix) + key + ".tsc"))
    Log("Cannot delete profile '" + key + "'. The file cannot be removed.", 2);
  game->DeleteProfile(key);
  // The player is gone: no longer current, nor named as the last one.
  game->ForgetProfile();
  SetWelcome();
  RebuildChooser();
  // From now on the chooser is left by choosing or creating a player.
  m_ChooserBack->SetEnabled(false);
  SetState(kStateChoosePlayer);
}

// ---------------------------------------------------------------------------
// Sliders and options.

bool cMenuInterface::OnSlider(cInterfaceObject* sender, int32_t code, float x) {
  // The options and the pause screen have their own bars, but the same index means the same volume
  // in both.
  const bool pause = m_State == kStatePause;
  ciImagePanel* const* bars = pause ? m_PauseBars : m_OptionsBars;
  ciImagePanel* const* fills = pause ? m_PauseFills : m_OptionsFills;
  int32_t k = 0;
  while (k < kSliderCount && sender != bars[k] && sender != fills[k]) ++k;
  if (k == kSliderCount) return false;
  // The slider follows only the button that went down on it.
  cInterface* ui = cInterface::GetInterface();
  cInterfaceObject* pressed = ui ? ui->GetPressedObject() : nullptr;
  if (pressed != bars[k] && pressed != fills[k]) return false;
  // For a move, x is used as the offset along the slider. For a press, the offset is worked out
  // from the pointer and the sender's place on the screen.
  float offset = x;
  if (code == kEventMouseDown) {
    cVector at;
    ui->GetMousePosition(&at);
    offset = at.x - sender->GetWorldPosition().x;
  }
  // Held to 0 to 1, so dragging past an end gives silence or full volume; half of kSliderTravel
  // gives 0.5.
  const float value = std::fmin(std::fmax(offset / kSliderTravel, 0.0f), 1.0f);
  cSoundManager* sound = cSoundManager::GetSoundManager();
  if (!sound) return true;
  if (k == kSliderEffects) {
    sound->SetSFXVolume(value);
    // A sample at the new volume, at most five times a second.
    if (m_SampleCooldown == 0.0f) {
      sound->Play("sfx/attack_antiairhit", 1.0f, 0.0f, 1.0f, false);
      m_SampleCooldown = 0.2f;
    }
  } else {
    sound->SetMusicVolume(value);
  }
  return true;
}

void cMenuInterface::OnCheckBox(cInterfaceObject* sender) {
  // The cast yields null for a sender that is no button, and the comparison below then turns it
  // away with the other strangers.
  auto* check = dynamic_cast<cButton*>(sender);
  if (check != m_FullScreenCheck && check != m_HighResolutionCheck && check != m_CustomCursorCheck) return;
  // The click has flipped the box already.
  check->SetImage(check->IsChecked() ? "gui/menu/check_in" : "gui/menu/check_out");
  // Set after each change of picture, here and in ShowOptionSettings, to keep the box at 48 by 48.
  check->SetSize(48.0f, 48.0f);
  // The screen boxes change only their picture here; their settings wait for OnOptionsOk.
  if (check != m_CustomCursorCheck) return;
  // The pointer changes at once, without OK.
  if (cGame* game = cGame::Get()) ExecuteLine(game, check->IsChecked() ? "customcursors 1" : "customcursors 0");
  // The system's pointer and the game's own exclude each other, so one is shown when the other is
  // off.
  ShowSystemCursor(!check->IsChecked());
}

void cMenuInterface::OnOptionsOk() {
  cGame* game = cGame::Get();
  const bool full = m_FullScreenCheck->IsChecked(), high = m_HighResolutionCheck->IsChecked();
  // A screen width of 0 stands for high resolution, matching the "screensize 0 0" sent below. If
  // both boxes agree with the running game, the options just close and no rebuild is asked for.
  if (full == !game->IsWindowed() && high == (game->GetScreenWidth() == 0)) {
    game->SaveConfig();
    SetState(kStateMain);
    return;
  }
  // A new screen: the application is rebuilt on the next frame.
  ExecuteLine(game, full ? "fullscreen 1" : "fullscreen 0");
  // Without high resolution the size follows the desktop's shape: 960 by 600 is 1.6 to 1, 800 by
  // 600 is 1.33 to 1.
  const cRenderer* renderer = cRenderer::Get();
  if (high)
    ExecuteLine(game, "screensize 0 0");
  else if (renderer && renderer->IsWideDesktop())
    ExecuteLine(game, "screensize 960 600");
  else
    ExecuteLine(game, "screensize 800 600");
  // Saved after the commands have run, so that the configuration is written with the new settings
  // before the reset is requested.
  game->SaveConfig();
  game->SetResetPending();
}

// Sets the boxes from the game's actual settings, which drops ticks that were changed but not
// confirmed.
void cMenuInterface::ShowOptionSettings() {
  cGame* game = cGame::Get();
  if (!game) return;
  const struct {
    cButton* check;
    bool ticked;
  } boxes[] = {{m_FullScreenCheck, !game->IsWindowed()},
               {m_HighResolutionCheck, game->GetScreenWidth() == 0},
               {m_CustomCursorCheck, game->IsCustomCursors()}};
  for (const auto& box : boxes) {
    box.check->SetImage(box.ticked ? "gui/menu/check_in" : "gui/menu/check_out");
    // Setting the picture does not tick the box, so both are set from the same value; OnOptionsOk
    // reads the tick and not the picture.
    if (box.ticked)
      box.check->Check();
    else
      box.check->Uncheck();
    box.check->SetSize(48.0f, 48.0f);
  }
}
