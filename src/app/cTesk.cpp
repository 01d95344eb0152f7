/*
 * Brings the engine's services up, steps frames and takes the services down again. The settings
 * are the thread through it: commands store sizes, volumes and flags in members, and screen and
 * sound creation read them, so the configuration script has to run before either is made. A frame
 * step measures the time passed, then either carries out a pending reset or runs one pass of
 * update, drawing and sound. A reset rebuilds the screen and the sound only; console, interpreter,
 * file system and job handler live from Init to Shutdown.
 */
#include "app/cTesk.h"

#include "app/cScreen.h"
#include "core/EditorLink.h"
#include "core/cCommand.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "graphics/cRenderer.h"
#include "gui/cConsoleView.h"
#include "gui/cInterface.h"
#include "platform/api/cClockService.h"
#include "platform/api/cFileService.h"
#include "platform/api/cInstanceService.h"
#include "platform/api/cLock.h"
#include "platform/api/cPlatform.h"
#include "platform/api/cPlatformWindow.h"
#include "sound/cSoundManager.h"

namespace {
// Set by the constructor and cleared by the destructor. The static getters go through it, so
// without an application they give null, and the window counts as visible.
cTesk* g_Application = nullptr;

const char* const kDashes = "----------------------------------------------------- ";

}  // namespace

cTesk::cTesk() : m_ApplicationName("Tesk") { g_Application = this; }

// The derived part is already gone here, so a Shutdown run from this point reaches only the empty
// ShutdownApplication of this class. The game's own hook runs when Shutdown is called before the
// delete; the call here then returns at once.
cTesk::~cTesk() {
  Shutdown();
  if (g_Application == this) g_Application = nullptr;
}

cTesk* cTesk::GetApplication() { return g_Application; }
cJobHandler* cTesk::GetJobHandler() { return g_Application ? g_Application->m_JobHandler : nullptr; }
cInterface* cTesk::GetInterface() { return g_Application ? g_Application->m_Interface : nullptr; }
bool cTesk::IsWindowVisible() { return g_Application ? g_Application->m_WindowVisible : true; }

void cTesk::InitApplication() {}
void cTesk::ShutdownApplication() {}
void cTesk::Update(float) {}
void cTesk::RequestQuit() { m_QuitRequested = true; }
cLock* cTesk::GetFrameLock() { return nullptr; }

void cTesk::LogTesk(const cString& message) { ::Log(message, 0, "Tesk", cString()); }

void cTesk::RegisterCommands() {
  if (!m_Interpreter) return;
  m_Interpreter->AddCommand(this, kQuit, "quit");
  m_Interpreter->AddCommand(this, kScreenSize, "screensize 1024 768");
  m_Interpreter->AddCommand(this, kFullscreen, "fullscreen 1");
  m_Interpreter->AddCommand(this, kReset, "reset");
  m_Interpreter->AddCommand(this, kHide, "hide");
  m_Interpreter->AddCommand(this, kShow, "show");
  m_Interpreter->AddCommand(this, kSFXVolume, "SFXVolume 1");
  m_Interpreter->AddCommand(this, kMusicVolume, "MusicVolume 1");
  m_Interpreter->AddCommand(this, kCustomCursors, "customcursors 1");
}

// Each setting is kept in a member even when the service it concerns does not exist yet. That is
// how a line of the configuration script, run before screen and sound are made, still takes
// effect.
void cTesk::ExecuteCommand(cCommand* command) {
  const float value = command->GetArgNumber(0);
  switch (command->GetId()) {
    case kQuit:
      m_QuitRequested = true;
      break;
    case kScreenSize:
      // Neither a size below nothing nor one that is no number can be shown.
      if (!(command->GetArgNumber(0) >= 0.0f) || !(command->GetArgNumber(1) >= 0.0f)) {
        Log("Cannot set screen size '" + command->GetArgText(0) + " x " + command->GetArgText(1) +
                "'. A size is a number of 0 or more.",
            2);
        break;
      }
      m_ScreenWidth = command->GetArgInt(0);
      m_ScreenHeight = command->GetArgInt(1);
      if (m_Renderer && m_Renderer->GetScreen()) m_Renderer->SetScreenSize(m_ScreenWidth, m_ScreenHeight);
      break;
    case kFullscreen:
      // Only stored: the window changes when CreateScreen next runs, for instance after a reset.
      // "fullscreen 1" gives the value 1, so m_Windowed becomes false.
      m_Windowed = value == 0.0f;
      break;
    case kReset:
      // Never inside the line: the reset deletes what runs it, and the
      // configuration it runs may hold the line again.
      if (m_Starting)
        Log("Cannot reset. The application is starting or resetting.", 2);
      else
        m_ResetPending = true;
      break;
    case kHide:
    case kShow:
      m_WindowVisible = command->GetId() == kShow;
      if (cPlatformWindow* window = cScreen::GetMainWindow()) {
        if (m_WindowVisible)
          window->Show();
        else
          window->Hide();
      }
      break;
    case kSFXVolume:
      if (m_SoundManager) m_SoundManager->SetSFXVolume(value);
      m_EffectVolume = value;
      break;
    case kMusicVolume:
      if (m_SoundManager) m_SoundManager->SetMusicVolume(value);
      m_MusicVolume = value;
      break;
    case kCustomCursors:
      m_CustomCursors = value != 0.0f;
      if (m_Interface) m_Interface->SetCustomCursors(m_CustomCursors);
      break;
    default:
      break;
  }
}

void cTesk::ForwardLogLine(const cString& line) { NotifyEditor(line.GetLength(), "consoleoutput", line.GetText()); }

cString cTesk::GetUserPath() const {
  cFileService* files = GetPlatform().files;
  return files ? files->GetUserDataFolder() : cString();
}

bool cTesk::IsEditorRunning() const { return ::IsEditorRunning(); }

void cTesk::NotifyEditor(int32_t length, const cString& key, const void* payload) {
  ::NotifyEditor(length, key, payload);
}

void cTesk::Init() {
  if (m_Initialised) return;

  // One game a user: a second one pokes the first to the front and ends.
  if (!m_ResetPending) {
    if (cInstanceService* instance = GetPlatform().instance) {
      // On Another nothing has been made yet and m_Initialised stays false. The event handling and
      // Shutdown then do nothing, and the first Frame returns true and ends the loop.
      if (instance->Claim(cScreen::kWindowClass) == eInstanceClaim::Another) {
        m_QuitRequested = true;
        return;
      }
    }
  }

  m_ResetPending = false;
  m_Starting = true;
  OpenEditorLink();
  m_Console = TNEW cConsole();
  m_Console->Init();
  // Lines logged before this call do not reach the console, so it comes ahead of the first
  // start-up messages.
  SetLogConsole(m_Console);
  m_Console->SetForwarder(this);

  ::Log(cString("Tesk Engine [") + __DATE__ + " / " + __TIME__ + "]");
  ::Log("Application: " + m_ApplicationName);
  ::Log(" ");
  ::Log(" ");
  ::Log(kDashes);
  LogTesk("Initializing...");

  m_JobHandler = TNEW cJobHandler();
  m_JobHandler->Init();
  m_Interpreter = TNEW cInterpreter();
  m_Interpreter->SetRoot(this);
  m_FileSystem = TNEW cFileSystem();

  const cString userPath = GetUserPath();
  if (userPath.IsEmpty()) {
    // Never the file system's root instead: the game runs, and keeps nothing.
    Log("Cannot find the user folder. The configuration, the profiles and the saves are not kept.", 3);
  } else {
    m_FileSystem->SetUserFolder(userPath);
    if (cFileService* files = GetPlatform().files) {
      files->MakeFolder(userPath + "/OrvaneGames");
      files->MakeFolder(userPath + "/OrvaneGames/Kestrova");
    }
    Log("User path: " + userPath + "/OrvaneGames/Kestrova", 0);
  }

  m_Interpreter->LoadLanguage();
  // The commands must be known before the script that uses them runs, and the script must run
  // before CreateScreen reads the size and the windowed flag it may set.
  RegisterCommands();
  RunConfiguration();

  m_Initialised = true;  // from here on, shutdown takes down what was made
  CreateScreen();
  if (!m_ScreenCreated) {
    // The fatal box has been shown: without a device there is nothing to draw.
    m_Failed = true;
    m_QuitRequested = true;
    m_Starting = false;
    // Added on this path too, because Shutdown removes both children however the start-up ended.
    AddChild(m_FileSystem);
    AddChild(m_Interpreter);
    return;
  }
  CreateSoundManager();

  LogTesk("Initialization completed.");
  ::Log(" ");
  LogTesk("Initializing application...");
  InitApplication();
  LogTesk("Application initialized.");
  ::Log(kDashes);
  ::Log(" ");
  NotifyEditor(0, "start", nullptr);

  if (cClockService* clock = GetPlatform().clock) {
    // Read after InitApplication, so that the loading time does not count in the first frame's dt.
    m_PreviousCounter = m_CurrentCounter = clock->GetCounter();
    m_CounterFrequency = clock->GetCounterFrequency();
    m_PreviousTick = m_CurrentTick = clock->GetTickCount();
  }
  AddChild(m_FileSystem);
  AddChild(m_Interpreter);
  m_Starting = false;
}

// Runs while renderer, interface and sound manager are null, both in Init and in Reset, so the
// commands in the script just store their values. The file is opened only to see whether it
// exists; the interpreter is given the name without its extension.
void cTesk::RunConfiguration() {
  const cString prefix = kUserPrefix;
  cFS_File* file = m_FileSystem->Open(prefix + "config.tsc");
  if (file->Exists()) {
    LogTesk("Config file found. Loading...");
    m_Interpreter->Run(prefix + "config", nullptr);
  }
  m_FileSystem->Close(file);
  LogTesk("Config loaded.");
}

// Overwrites the pointer without deleting, so the caller must have none: Init calls it once, and
// Reset deletes the old manager first.
void cTesk::CreateSoundManager() {
  m_SoundManager = TNEW cSoundManager();
  m_SoundManager->SetMusicVolume(m_MusicVolume);
  m_SoundManager->SetSFXVolume(m_EffectVolume);
}

void cTesk::CreateScreen() {
  if (m_ScreenCreated) DestroyScreen();
  m_Renderer = TNEW cRenderer();
  sScreenRequest request;
  request.title = kWindowTitle;
  request.width = m_ScreenWidth;
  request.height = m_ScreenHeight;
  request.windowed = m_Windowed;
  request.visible = m_WindowVisible;
  if (!m_Renderer->Create() || !m_Renderer->InitDevice(request)) {
    // Neither the interface nor a child link exists yet, so the renderer is all there is to undo.
    // Callers learn of the failure from m_ScreenCreated, which stays false.
    delete m_Renderer;
    m_Renderer = nullptr;
    return;
  }
  m_Interface = TNEW cInterface();
  m_Interface->SetCustomCursors(m_CustomCursors);
  m_Interface->Init();
  // Takes the size the renderer reports, not the requested one, which may be 0 x 0 or have been
  // replaced by a fallback mode.
  m_Interface->SetMouseMax(m_Renderer->GetScreenWidth(), m_Renderer->GetScreenHeight());

  m_ConsoleView = TNEW cConsoleView();
  m_ConsoleView->CreateVisuals();
  m_ConsoleView->SetConsole(m_Console);
  m_ConsoleView->NeedLayout();
  m_Interface->AddObject(m_ConsoleView);

  AddChild(m_Renderer);
  AddChild(m_Interface);
  m_ScreenCreated = true;
}

// Undoes CreateScreen in reverse: the view leaves the interface while that still exists, and the
// renderer goes last. Without a screen it does nothing, so callers need not check.
void cTesk::DestroyScreen() {
  if (!m_ScreenCreated) return;
  if (m_ConsoleView) {
    m_Interface->RemoveObject(m_ConsoleView);
    delete m_ConsoleView;
    m_ConsoleView = nullptr;
  }
  if (m_Interface) {
    m_Interface->Release();
    RemoveChild(m_Interface);
    delete m_Interface;
    m_Interface = nullptr;
  }
  if (m_Renderer) {
    m_Renderer->Shutdown();
    RemoveChild(m_Renderer);
    delete m_Renderer;
    m_Renderer = nullptr;
  }
  m_ScreenCreated = false;
}

bool cTesk::Frame() {
  cClockService* clock = GetPlatform().clock;
  if (clock) {
    m_CurrentCounter = clock->GetCounter();
    m_CurrentTick = clock->GetTickCount();
  }
  float dt;
  if (m_TickMode) {
    // The unsigned difference survives the wrap of the tick count: from 4294967290 to 10 it is 16,
    // so dt is 0.016. A difference of 2^31 or more turns negative in the cast, and adding 2^32
    // restores it.
    int64_t ticks = static_cast<int32_t>(m_CurrentTick - m_PreviousTick);
    if (ticks < 0) ticks += 4294967296LL;
    dt = static_cast<float>(ticks) / 1000.0f;
  } else {
    dt = static_cast<float>(m_CurrentCounter - m_PreviousCounter) / static_cast<float>(m_CounterFrequency);
  }
  // A counter that ran backwards costs one frame of no time; from the next frame on the
  // millisecond ticks are used, and nothing here switches back.
  if (dt < 0.0f) {
    dt = 0.0f;
    m_TickMode = true;
  }
  if (cPlatformWindow* window = cScreen::GetMainWindow()) {
    // Drawn into the host's surface, the game is in front whenever the host
    // is, though the host's own window holds the focus.
    const bool embedded = cScreen::GetHostSurface() != 0 && ::IsEditorRunning();
    // Only time stands still for a window that is minimised or behind others: update and drawing
    // still run, with a dt of 0.
    if (window->IsMinimised() || (!window->IsForeground() && !embedded)) dt = 0.0f;
  }
  // A queued world load needs the frames to reach its loading state: the
  // reset waits for the queue to drain, and the frames go on meanwhile.
  if (m_ResetPending && (!m_JobHandler || m_JobHandler->GetQueueLength() == 0)) {
    m_ResetPending = false;
    Reset();
    // The rest of the frame is skipped after a reset. If the reset failed, its quit request is
    // returned by the next step.
    return false;
  }
  if (m_Initialised && m_Renderer) {
    cLock* lock = GetFrameLock();
    if (lock) lock->Enter();
    if (m_Renderer->HasBackBuffer()) Update(dt);
    m_Renderer->Render(dt);
    const bool wait = m_Renderer->HasBackBuffer() && m_JobHandler && m_JobHandler->GetQueueLength() > 0;
    if (lock) lock->Leave();
    // Not under the lock: the queued job may be waiting for it.
    if (wait) PlatformSleep(m_JobHandler->GetFrameWait());
    if (lock) lock->Enter();
    if (m_SoundManager) m_SoundManager->Update(dt);
    if (lock) lock->Leave();
  }
  // Moved on for paused frames as well, so the time spent in the background does not arrive as one
  // large dt on return.
  m_PreviousTick = m_CurrentTick;
  m_PreviousCounter = m_CurrentCounter;
  return m_QuitRequested;
}

void cTesk::Reset() {
  while (m_JobHandler && m_JobHandler->GetQueueLength() > 0) PlatformSleep(100);
  m_Starting = true;
  ShutdownApplication();
  if (m_SoundManager) {
    // Read back from the manager, so the volumes in use carry over to the new one unless the
    // script sets others.
    m_EffectVolume = m_SoundManager->GetSFXVolume();
    m_MusicVolume = m_SoundManager->GetMusicVolume();
    delete m_SoundManager;
    m_SoundManager = nullptr;
  }
  DestroyScreen();
  if (!m_Windowed) {
    // A windowed screen is made and taken down once before the full-screen one.
    m_Windowed = true;
    CreateScreen();
    // Returns at once if the windowed screen could not be made; only the creation after the script
    // decides whether the reset failed.
    DestroyScreen();
    m_Windowed = false;
  }
  RunConfiguration();
  CreateScreen();
  if (!m_ScreenCreated) {
    m_Failed = true;
    m_QuitRequested = true;
    m_Starting = false;
    return;
  }
  CreateSoundManager();
  InitApplication();
  m_Starting = false;
}

void cTesk::Shutdown() {
  if (!m_Initialised) return;
  RemoveChild(m_FileSystem);
  RemoveChild(m_Interpreter);
  if (m_JobHandler) {
    // Stopped first, so that no job is at work on what the following steps take down.
    m_JobHandler->Shutdown();
    delete m_JobHandler;
    m_JobHandler = nullptr;
  }
  // Also reached after a start-up or reset that got no screen, so the hook cannot count on a
  // matching InitApplication before it.
  ShutdownApplication();
  delete m_SoundManager;
  m_SoundManager = nullptr;
  DestroyScreen();
  delete m_Interpreter;
  m_Interpreter = nullptr;
  if (m_Console) {
    // Forwarder and log are detached before the delete, as later steps may still log.
    m_Console->SetForwarder(nullptr);
    SetLogConsole(nullptr);
    m_Console->Shutdown();
    delete m_Console;
    m_Console = nullptr;
  }
  delete m_FileSystem;
  m_FileSystem = nullptr;
  CloseEditorLink();
  // Given up only after the services are gone, so until then another start still finds this one.
  if (cInstanceService* instance = GetPlatform().instance) instance->Release();
  m_Initialised = false;
}
