#pragma once
// The game's application. Over the engine's start-up it builds the game's
// parts (the load screen, the world with its HUD, the menu, the editor) and
// its catalogues of levels, item prototypes, flower kinds and player
// profiles; each frame it moves between playing, loading and quitting
// through the screen's faders; and it keeps the configuration, the high
// scores and the current player.

#include <atomic>

#include "app/cTesk.h"
#include "core/cSortedList.h"
#include "platform/api/cLock.h"

class cEditor;
class cGameWorld;
class cLevel;
class cLoadScreen;
class cMenuInterface;
class cProfile;
class ceFlower;

class cGame : public cTesk {
 public:
  enum eState { kStateInitial = 0, kStatePlaying = 1, kStateLoading = 3, kStateQuitting = 4 };
  enum eCommandId {
    kLoadWorldCommand = 0,
    kLoadWorldSaveCommand = 1,
    kSaveWorldCommand = 2,
    kLoadLevelCommand = 3,
    kLastProfile = 4,
    kHighScore = 5,
  };
  enum eJobId { kLoadWorldJob = 0, kLoadWorldSaveJob = 1 };
  static constexpr int32_t kTableSize = 5;
  // The place of a score that does not enter a table.
  static constexpr int32_t kNoPlace = kTableSize;
  static constexpr int32_t kFlowerKinds = 8;

  // One level's five best results, lowest score first; a score of 0 marks an
  // empty entry, and empty entries come last.
  class cHighScores : public cSearchable {
   public:
    struct sEntry {
      cString name = "-";
      float score = 0.0f;
    };
    sEntry m_Entries[kTableSize];
  };

  cGame();
  ~cGame() override;

  // The game while it exists.
  static cGame* Get();

  void InitApplication() override;
  void ShutdownApplication() override;
  void Update(float dt) override;
  void RequestQuit() override;
  void RegisterCommands() override;
  void ExecuteCommand(cCommand* command) override;
  cLock* GetFrameLock() override { return &m_FrameLock; }
  void OnJob(cJob* job) override;

  // A world of the data folder, or with saved one of the user folder; with
  // asynchronous on the job thread while the load screen shows.
  void LoadWorld(const cString& name, bool asynchronous, bool saved);
  // The level of that name, then its world on the job thread.
  void LoadLevel(const cString& name);
  // The current player's saved level and world.
  void LoadGame();
  // The level's script alone (a level of the data folder, or with fromSave
  // the user folder's), run as a level load runs it: any load its lines ask
  // for is refused. Without a level there is nothing to read into.
  void ReadLevel(const cString& name, bool fromSave);
  // A world file's lines alone, run into the live world as a world load runs
  // them, with any load they ask for refused; false when there is no file.
  // Both run on the thread that loads worlds: the main one when the game has
  // no job thread.
  bool ReadWorld(const cString& name, bool saved);
  // Writes the world file; an old one of the data folder is kept as a
  // backup first. False, with a line, when nothing or not all was written.
  bool SaveWorld(bool user, const cString& name);
  // The player's level and world, then the player with the mission in
  // progress; before the level's start only the player.
  void SaveGame();
  // The world file's text: the world's properties, a spawn line for every
  // saved entity, then every saved entity's block.
  cString WorldText() const;

  // The state to move to; a second quit ends the program at once.
  void SetState(int32_t state);
  void UpdateState();
  int32_t GetState() const { return m_State.load(); }
  int32_t GetTargetState() const { return m_TargetState.load(); }
  bool IsInFrame() const { return m_InFrame.load(); }
  // A world load is queued or under way: the level's rules wait for it.
  bool IsLoadPending() const;
  // A world is being loaded: from its job's start, through the fade into the
  // loading state, to its end.
  bool IsWorldLoading() const { return m_WorldLoading.load(); }
  bool IsMenuLevel();

  // The place 0-4 the score takes in the key's table, or kNoPlace.
  int32_t AddHighScore(const cString& key, const cString& name, float score);
  int32_t AddLevelScore(float score);
  // Writes "config.tsc"; false, with a line, when it did not reach the disk.
  bool SaveConfig();
  // The player of that profile file becomes the current one.
  void SetProfile(const cString& fileName);
  // No player is current any more, nor the last one in the configuration.
  void ForgetProfile();

  cProfile* GetProfile() const { return m_Profile; }
  cLevel* GetLevel() const { return m_Level; }
  // The current level, owned by the game from now on.
  void SetLevel(cLevel* level);
  cGameWorld* GetWorld() const { return m_World; }
  cMenuInterface* GetMenu() const { return m_Menu; }
  cEditor* GetEditor() const { return m_Editor; }
  cLoadScreen* GetLoadScreen() const { return m_LoadScreen; }
  const cSortedList& GetHighScores() const { return m_HighScores; }
  const cSortedList& GetLevels() const { return m_Levels; }
  const cSortedList& GetProfiles() const { return m_Profiles; }
  // The catalogue takes the profile and keeps it in the order of its file name.
  void AddProfile(cProfile* profile);
  // Out of the catalogue and freed.
  void DeleteProfile(const cString& fileName);
  const cSortedList& GetItems() const { return m_Items; }
  const cSortedList& GetFlowerKinds() const { return m_FlowerKinds; }
  ceFlower* GetFlowerKind(int32_t kind) const;

 private:
  void LoadCatalogues();
  float FadeTime() const;
  // Waits until the main thread has reached the load's state and holds the
  // frame lock; false when the load is to be given up.
  bool WaitForLoadingState();
  // The target state becomes the state unless a quit is asked for; false then.
  bool MoveTarget(int32_t state);
  // True, with a line, when a level's or a world's script asks for a load
  // while it loads: the level would be reset under its own load.
  bool RefuseLoad(const cString& what);
  // The world file's lines with the world as the current module.
  bool RunWorldFile(const cString& name, bool saved);

  cSortedList m_HighScores;
  cSortedList m_Levels;
  cSortedList m_Profiles;
  cSortedList m_Items;
  cSortedList m_FlowerKinds;
  cGameWorld* m_World = nullptr;
  cMenuInterface* m_Menu = nullptr;
  cLoadScreen* m_LoadScreen = nullptr;
  cEditor* m_Editor = nullptr;
  cLevel* m_Level = nullptr;
  cProfile* m_Profile = nullptr;
  // The job thread reads and sets these while it loads a world.
  std::atomic<int32_t> m_State{kStateInitial};
  std::atomic<int32_t> m_TargetState{kStateInitial};
  // A transition's first half has been started and waits for its fade.
  std::atomic<bool> m_Phase{false};
  std::atomic<bool> m_InFrame{false};
  // A world is being cleared and built; a level script is running to load a level.
  std::atomic<bool> m_WorldLoading{false};
  bool m_LevelLoading = false;
  // Taken by the shell around every frame, and by a world load while it
  // clears and builds the world.
  cLock m_FrameLock;
};
