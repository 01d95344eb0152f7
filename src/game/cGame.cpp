/*
 * Owns the game's long-lived objects and steers it between loading, playing and quitting.
 * InitApplication builds the world, the menu and the editor, reads the catalogues and then runs
 * the start script; ShutdownApplication takes it all down again. SetState merely names a target:
 * UpdateState, called on each Update, fades the screen out, changes the state and fades back in.
 * The world and its level advance only while the state is playing.
 */
#include "game/cGame.h"

#include <vector>

#include "core/cCommand.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "editor/cEditor.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cLoadScreen.h"
#include "game/cProfile.h"
#include "graphics/cResourceManager.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/api/cPlatform.h"

namespace {
cGame* g_Game = nullptr;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kFadeSeconds = 0.7f;
// While the editor edits the world, a load passes almost at once.
constexpr float kEditingFadeSeconds = 0.01f;
constexpr float kQuitFadeSeconds = 1.0f;
constexpr float kStartFadeSeconds = 2.0f;
constexpr uint32_t kScriptDelay = 500;

// The names of the files a folder holds that match the pattern, without their extension.
std::vector<cString> ScriptsIn(const cString& folder, const cString& pattern) {
  std::vector<cString> names;
  if (cFileSystem* files = cFileSystem::GetInstance()) files->List(folder, pattern, names);
  // Cuts the four characters of ".tsc", so a pattern passed in must end in an extension of that
  // length.
  for (cString& name : names) name = name.Left(name.GetLength() - 4);
  return names;
}
}  // namespace

cGame::cGame() {
  SetName("Game");
  SetType("GAME");
  SetApplicationName(kWindowTitle);
  g_Game = this;
}

cGame::~cGame() {
  // The base's destructor would reach only its own release hook.
  Shutdown();
  // A game made later has taken the pointer over and must keep it.
  if (g_Game == this) g_Game = nullptr;
}

cGame* cGame::Get() { return g_Game; }

void cGame::RegisterCommands() {
  cTesk::RegisterCommands();
  cInterpreter* interpreter = GetInterpreter();
  if (!interpreter) return;
  interpreter->AddCommand(this, kLoadWorldCommand, "LoadWorld default");
  interpreter->AddCommand(this, kLoadWorldSaveCommand, "LoadWorldSave default");
  interpreter->AddCommand(this, kSaveWorldCommand, "SaveWorld default");
  interpreter->AddCommand(this, kLoadLevelCommand, "LoadLevel default");
  interpreter->AddCommand(this, kLastProfile, "LastProfile null");
  interpreter->AddCommand(this, kHighScore, "HighScore null null 0");
}

void cGame::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kLoadWorldCommand:
      LoadWorld(command->GetArgText(0), true, false);
      break;
    case kLoadWorldSaveCommand:
      LoadWorld(command->GetArgText(0), true, true);
      break;
    case kSaveWorldCommand:
      SaveWorld(false, command->GetArgText(0));
      break;
    case kLoadLevelCommand:
      LoadLevel(command->GetArgText(0));
      break;
    case kLastProfile: {
      const cString name = command->GetArgText(0);
      cFileSystem* files = GetFileSystem();
      cFS_File* file = files->Open(cProfile::ScriptOf(name) + ".tsc");
      const bool exists = file->Exists();
      // Closed before the result is used, whether the file exists or not. An unknown profile name
      // leaves the current profile as it is.
      files->Close(file);
      if (exists) SetProfile(name);
      break;
    }
    case kHighScore:
      // An empty quoted name gives no argument: the score then stands where the name would.
      if (command->GetEmptyQuoteAt() == 1)
        AddHighScore(command->GetArgText(0), cString(), command->GetArgNumber(1));
      else
        AddHighScore(command->GetArgText(0), command->GetArgText(1), command->GetArgNumber(2));
      break;
    case kQuit:
      // Goes through the fade, unlike the base's RequestQuit, which UpdateState calls once the
      // screen is dark.
      SetState(kStateQuitting);
      break;
    default:
      cTesk::ExecuteCommand(command);
  }
}

void cGame::InitApplication() {
  m_LoadScreen = TNEW cLoadScreen();
  cInterface* ui = GetInterface();
  if (cFader* top = ui ? ui->GetTopFader() : nullptr) {
    top->SetColor(kBlack);
    top->FadeIn(kStartFadeSeconds);
  }

  m_World = TNEW cGameWorld();
  AddChild(m_World);

  m_Menu = TNEW cMenuInterface();
  m_Menu->SetVisible(true);
  if (ui) ui->AddObject(m_Menu);
  const bool editor = IsEditorRunning();
  if (editor) {
    // The editor starts without the menu on the screen, but the menu is still built because
    // LoadCatalogues adds its markers and buttons to it.
    m_Menu->SetState(cMenuInterface::kStateLeaving);
    m_Menu->SetVisible(false);
  }

  m_Editor = TNEW cEditor();
  // The editor gets its world before Rebuild, and so the world has to be made first.
  m_Editor->SetWorld(m_World);
  m_Editor->Rebuild();
  AddChild(m_Editor);

  if (ui) ui->SortObjects();
  // Needs the menu from above, and comes before the script so that levels, items and profiles are
  // there when it runs.
  LoadCatalogues();

  PlatformSleep(kScriptDelay);
  if (cInterpreter* interpreter = GetInterpreter())
    interpreter->Run(editor ? "scripts/initeditor" : "scripts/init", nullptr);
}

// Fills the lists from the script folders and the user folder. The list order is the order in
// which the files were found; the entries are named after their files, or after their number for
// the flowers.
void cGame::LoadCatalogues() {
  for (const cString& name : ScriptsIn("Scripts/Levels", "*.tsc")) {
    auto* level = TNEW cLevel();
    level->Load(name, false);
    level->SetName(name);
    m_Levels.Add(level);
    m_Menu->AddMissionMarker(level->GetStringProperty("Type"), name, level->GetProperty("MapX"),
                             level->GetProperty("MapY"));
  }
  for (const cString& name : ScriptsIn("Scripts/Items", "*.tsc")) {
    auto* item = TNEW ceItem();
    // The load comes first, as the "Model" property read below is filled from the item's script.
    item->Load(name);
    item->SetName(name);
    m_Items.Add(item);
    // Read once here; every world's copy of the item loads it from the manager.
    if (cResourceManager* manager = cResourceManager::Get())
      manager->HoldModelFile(item->GetStringProperty("Model"), item);
  }
  for (int32_t kind = 0; kind < kFlowerKinds; ++kind) {
    auto* flower = TNEW ceFlower();
    flower->SetFlowerIndex(kind, false);
    // GetFlowerKind builds its search name with the same call, so the two formats must change
    // together.
    flower->SetName(cString::FromInt(kind, -2));
    m_FlowerKinds.Add(flower);
  }
  int32_t withoutButton = 0;
  for (const cString& name : ScriptsIn(cString("@") + kUserFolder, "profile?.tsc")) {
    // The pattern's wildcard can let other names through; they are skipped here and count neither
    // as profiles nor as missing buttons.
    if (!cProfile::IsProfileName(name)) continue;
    auto* profile = TNEW cProfile();
    profile->Load(name);
    m_Profiles.Add(profile);
    if (!m_Menu->AddProfileButton(profile)) ++withoutButton;
  }
  // While there is room, one more button without a profile follows the real ones.
  if (m_Profiles.GetCount() < cMenuInterface::kMaxProfileButtons) m_Menu->AddProfileButton(nullptr);
  if (withoutButton > 0) {
    Log("Cannot show " + cString::FromInt(withoutButton, 0) + " of " + cString::FromInt(m_Profiles.GetCount(), 0) +
            " profiles. The player chooser holds " + cString::FromInt(cMenuInterface::kMaxProfileButtons, 0) + ".",
        2);
  }
}

// Frees in order of use: the catalogues go while the resource manager can still be told, then the
// menu, the editor and the world it edits. Pointers are set to null, so a second run finds nothing
// left to free.
void cGame::ShutdownApplication() {
  delete m_Level;
  m_Level = nullptr;
  // The current level and profile are freed apart from the lists, so they must be objects of their
  // own; a pointer into m_Levels or m_Profiles would be freed twice.
  delete m_Profile;
  m_Profile = nullptr;
  m_HighScores.DeleteAll();
  m_Levels.DeleteAll();
  m_Profiles.DeleteAll();
  if (cResourceManager* manager = cResourceManager::Get()) {
    for (int32_t i = 0; i < m_Items.GetCount(); ++i) {
      auto* item = m_Items.GetAs<ceItem>(i);
      // Gives back the hold taken in LoadCatalogues. It needs the item's model name and address,
      // so it must come before the items are deleted.
      manager->ReleaseModelFile(item->GetStringProperty("Model"), item);
    }
  }
  m_Items.DeleteAll();
  m_FlowerKinds.DeleteAll();
  if (m_Menu) {
    if (cInterface* ui = GetInterface()) ui->RemoveObject(m_Menu);
    delete m_Menu;
    m_Menu = nullptr;
  }
  if (m_Editor) {
    RemoveChild(m_Editor);
    delete m_Editor;
    m_Editor = nullptr;
  }
  if (m_World) {
    RemoveChild(m_World);
    delete m_World;
    m_World = nullptr;
  }
  delete m_LoadScreen;
  m_LoadScreen = nullptr;
}

void cGame::Update(float dt) {
  m_InFrame = true;
  // Runs first, so a change to playing moves the world in the same frame.
  UpdateState();
  if (m_State == kStatePlaying && m_World) {
    if (m_Editor) m_Editor->Update(dt);
    // A load on its way brings its own level: its queue waits for its world.
    if (m_Level && !m_World->IsPaused() && !IsLoadPending()) m_Level->Update(dt);
    m_World->Update(dt, dt);
    // Comes after the update, so the matrices match the positions just reached.
    m_World->Transform(cMatrix::Identity(), true);
  }
  m_InFrame = false;
}

float cGame::FadeTime() const { return m_World && m_World->IsEditing() ? kEditingFadeSeconds : kFadeSeconds; }

// Works in two steps told apart by m_Phase. The first call starts the fade-out and sets the flag;
// later calls wait until the fader has stopped fading out, then take the new state. Without a
// fader the change simply comes one call later.
void cGame::UpdateState() {
  const int32_t target = m_TargetState, current = m_State;
  if (current == target) return;
  cInterface* ui = GetInterface();
  if (target == kStatePlaying || target == kStateLoading) {
    cFader* middle = ui ? ui->GetMiddleFader() : nullptr;
    if (!m_Phase) {
      if (middle) {
        middle->SetColor(kWhite);
        // Nothing is on the screen yet before the first world: it only clears from white.
        if (current != kStateInitial) middle->FadeOut(FadeTime());
      }
      m_Phase = true;
    } else if (!middle || middle->GetState() != cFader::kFadingOut) {
      m_State = target;
      m_Phase = false;
      // The state has changed behind the full fade, so the load screen appears or goes unseen as
      // the picture clears.
      if (middle) middle->FadeIn(FadeTime());
      if (m_LoadScreen) {
        if (target == kStateLoading) m_LoadScreen->ChooseBug();
        m_LoadScreen->Show(target == kStateLoading);
      }
    }
  } else if (target == kStateQuitting) {
    // Quitting uses the top fader with black, and nothing fades back in.
    cFader* top = ui ? ui->GetTopFader() : nullptr;
    if (!m_Phase) {
      if (top) {
        top->SetColor(kBlack);
        top->FadeOut(kQuitFadeSeconds);
      }
      m_Phase = true;
    } else if (!top || top->GetState() != cFader::kFadingOut) {
      m_State = kStateQuitting;
      m_Phase = false;
      cTesk::RequestQuit();
    }
  }
}

void cGame::SetState(int32_t state) {
  // Quitting is final. Once it is the target, a further call, even for another state, asks the
  // base to quit at once without waiting for the fade.
  if (m_TargetState == kStateQuitting) {
    cTesk::RequestQuit();
    return;
  }
  m_TargetState = state;
  // Starts the change from its first step, so a new target given in the middle of a fade begins
  // its own fade-out.
  m_Phase = false;
  if (state == kStateQuitting && m_Menu) m_Menu->SetState(cMenuInterface::kStateLeaving);
}

void cGame::RequestQuit() {
  // Not while a load builds the world: the save would hold half of it.
  cLockGuard guard(m_FrameLock);
  // The menu hears of the quit before SetState switches it to leaving.
  if (m_Menu) m_Menu->OnQuit();
  SetState(kStateQuitting);
}

bool cGame::IsMenuLevel() {
  // False as well while a load is running, whatever the level's type, and when there is no level.
  return m_Level && m_State != kStateLoading && m_Level->GetStringProperty("Type").Equals("menu");
}

// The game takes the level over and deletes the one before it; null just drops the old one.
void cGame::SetLevel(cLevel* level) {
  // Setting the current level again must not delete it, or m_Level would point at freed memory.
  if (level == m_Level) return;
  delete m_Level;
  m_Level = level;
}

ceFlower* cGame::GetFlowerKind(int32_t kind) const {
  // A kind from a jar, a portion or a save names one of the eight only within 0-7.
  if (kind < 0 || kind >= kFlowerKinds) return nullptr;
  return m_FlowerKinds.FindAs<ceFlower>(cString::FromInt(kind, -2));
}
