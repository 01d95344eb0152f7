#pragma once
// One player's progress: name, play time, volumes and cursor setting, money,
// the eight trophy counters, the state of every level and shop item, and
// whether a mission was left running. Kept as a command script in the user
// folder ("profile" and a number) that restores the profile when run on it.

#include "core/cModule.h"
#include "core/cSortedList.h"

class cProfile : public cModule {
 public:
  enum eCommandId { kMissionInProgress = 0, kSetItemState = 1, kSetLevelState = 2 };
  enum ePropertyId {
    kPlayerName = 0,  // shares its id with the module's "Name"
    kPlayTime = 1,
    kSFXVolume = 2,
    kMusicVolume = 3,
    kCustomCursors = 4,
    kTotalMoney = 5,
    kTrophyValue0 = 6,
  };
  static constexpr int32_t kTrophyCount = 8;
  enum eLevelState { kLevelLocked = 0, kLevelUnlocked = 1, kLevelCompleted = 2, kLevelExpert = 3 };
  enum eItemState { kItemNotOffered = 0, kItemReplaced = 1, kItemOffered = 2, kItemOwned = 3 };

  class cLevelState : public cSearchable {
   public:
    int32_t m_State = 0;
  };
  class cItemState : public cSearchable {
   public:
    int32_t m_State = 0;
  };

  cProfile();
  ~cProfile() override;

  void ExecuteCommand(cCommand* command) override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // A state that has no record reads as 0, and the record is made.
  int32_t GetLevelState(const cString& level);
  int32_t GetItemState(const cString& item);
  void SetLevelState(const cString& level, int32_t state);
  void SetItemState(const cString& item, int32_t state);
  // An unlocked item is owned from the start when it is free, else offered;
  // an item already bought, offered or replaced by its upgrade keeps its state.
  void RaiseDefaultItemState(const cString& item, float price);

  void Reset();
  void ApplyDefaultUnlocks();
  // Reads the profile's file, or makes it with the defaults when there is none.
  void Load(const cString& fileName);
  // A profile's file is being read, by any profile.
  static bool IsLoading();
  // Writes the file from scratch; false, with a line, when it did not reach the disk.
  bool Save(bool missionInProgress);
  using cModule::Save;
  void LevelCompleted(const cString& level, bool expert);

  bool IsMissionInProgress() const { return m_MissionInProgress; }
  const cString& GetFileName() const { return m_FileName; }
  const cSortedList& GetLevelStates() const { return m_LevelStates; }
  const cSortedList& GetItemStates() const { return m_ItemStates; }

  // "@" + the user folder's path to the profile's script, without ".tsc".
  static cString ScriptOf(const cString& fileName);
  // "profile" followed by a number, as the game names a profile's file: no
  // other file of the user folder (the configuration, a saved day) is a player.
  static bool IsProfileName(const cString& fileName);

 private:
  void DropControlBytes();

  cString m_FileName;
  cSortedList m_LevelStates;
  cSortedList m_ItemStates;
  bool m_MissionInProgress = false;
};
