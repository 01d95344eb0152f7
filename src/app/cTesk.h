#pragma once
// The engine's application: the root of the module tree and the owner of
// every engine service. It starts them in a fixed order, runs the engine
// commands and the configuration script, steps one frame whenever the event
// loop is idle, and shuts the services down in a fixed order. The game's
// application class derives from it and fills its hooks.

#include <atomic>
#include <cstdint>

#include "core/cConsole.h"
#include "core/cModule.h"
#include "core/cWorker.h"

class cConsoleView;
class cLock;
class cFileSystem;
class cInterface;
class cInterpreter;
class cJobHandler;
class cRenderer;
class cSoundManager;

class cTesk : public cModule, public cWorker, public cLogForwarder {
 public:
  enum eCommand {
    kQuit = 101,
    kScreenSize = 102,
    kFullscreen = 103,
    kReset = 104,
    kHide = 105,
    kShow = 106,
    kSFXVolume = 107,
    kMusicVolume = 108,
    kCustomCursors = 109,
  };
  static constexpr const char* kWindowTitle = "Kestrova: Velloran";
  static constexpr const char* kUserFolder = "OrvaneGames\\Kestrova";
  static constexpr const char* kUserPrefix = "@OrvaneGames\\Kestrova\\";

  cTesk();
  ~cTesk() override;

  static cTesk* GetApplication();
  static cJobHandler* GetJobHandler();
  static cInterface* GetInterface();
  static bool IsWindowVisible();

  // Hooks of the game, called in start-up, reset and shutdown, and each frame.
  virtual void InitApplication();
  virtual void ShutdownApplication();
  virtual void Update(float dt);
  virtual void RequestQuit();
  virtual void RegisterCommands();
  // Held around each frame's update, drawing and sound, so that another
  // thread holding it keeps every frame out; none by default.
  virtual cLock* GetFrameLock();

  void ExecuteCommand(cCommand* command) override;
  void ForwardLogLine(const cString& line) override;

  void Init();
  // One frame step; true means quit.
  bool Frame();
  void Shutdown();
  void CreateScreen();
  void DestroyScreen();

  // The user's data folder; the game's files live below it in kUserFolder.
  cString GetUserPath() const;
  bool IsEditorRunning() const;
  void NotifyEditor(int32_t length, const cString& key, const void* payload);

  bool IsInitialised() const { return m_Initialised; }
  bool IsQuitRequested() const { return m_QuitRequested; }
  // Start-up ended without a screen: the fatal box was shown and the program must end.
  bool HasFailed() const { return m_Failed; }
  bool IsScreenCreated() const { return m_ScreenCreated; }
  // The next frame step runs the reset, once no job is queued.
  void SetResetPending() { m_ResetPending = true; }
  bool IsResetPending() const { return m_ResetPending; }
  bool IsCustomCursors() const { return m_CustomCursors; }
  bool IsWindowed() const { return m_Windowed; }
  int32_t GetScreenWidth() const { return m_ScreenWidth; }
  int32_t GetScreenHeight() const { return m_ScreenHeight; }
  float GetStoredSFXVolume() const { return m_EffectVolume; }
  float GetStoredMusicVolume() const { return m_MusicVolume; }
  cRenderer* GetRenderer() const { return m_Renderer; }
  cSoundManager* GetSoundManager() const { return m_SoundManager; }
  cConsole* GetConsole() const { return m_Console; }
  cConsoleView* GetConsoleView() const { return m_ConsoleView; }
  cInterpreter* GetInterpreter() const { return m_Interpreter; }
  cFileSystem* GetFileSystem() const { return m_FileSystem; }
  const cString& GetApplicationName() const { return m_ApplicationName; }

 protected:
  void SetApplicationName(const cString& name) { m_ApplicationName = name; }

 private:
  void RunConfiguration();
  void CreateSoundManager();
  void Reset();
  void LogTesk(const cString& message);

  bool m_Initialised = false;
  // A world load on the job thread may ask for the end too.
  std::atomic<bool> m_QuitRequested{false};
  bool m_ScreenCreated = false;
  bool m_Failed = false;
  cRenderer* m_Renderer = nullptr;
  cFileSystem* m_FileSystem = nullptr;
  cConsole* m_Console = nullptr;
  cJobHandler* m_JobHandler = nullptr;
  cInterface* m_Interface = nullptr;
  cInterpreter* m_Interpreter = nullptr;
  cConsoleView* m_ConsoleView = nullptr;
  cSoundManager* m_SoundManager = nullptr;
  int64_t m_PreviousCounter = 0;
  int64_t m_CurrentCounter = 0;
  int64_t m_CounterFrequency = 1;
  uint32_t m_PreviousTick = 0;
  uint32_t m_CurrentTick = 0;
  bool m_TickMode = false;
  cString m_ApplicationName;
  bool m_WindowVisible = true;
  float m_EffectVolume = 1.0f;
  float m_MusicVolume = 0.6f;
  bool m_Windowed = false;
  int32_t m_ScreenWidth = 0;
  int32_t m_ScreenHeight = 0;
  bool m_CustomCursors = true;
  bool m_ResetPending = false;
  // Start-up or a reset runs: a reset asked for now is refused.
  bool m_Starting = false;
};
