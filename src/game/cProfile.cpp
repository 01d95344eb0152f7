/*
 * Keeps a player's progress and settings and stores them as a script. Level and item states live
 * in two lists keyed by name, and the rest in registered properties. Save writes both as command
 * and property lines; Load resets everything and runs that script, whose state lines come back
 * through ExecuteCommand to the same setters. Load must come before Save, because it sets the file
 * name that Save writes to.
 */
#include "game/cProfile.h"

#include "app/cTesk.h"
#include "core/cCommand.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "entities/ceItem.h"
#include "game/cGame.h"
#include "game/cLevel.h"

namespace {
const char* const kTrophyNames[cProfile::kTrophyCount] = {"TrophyValue0", "TrophyValue1", "TrophyValue2",
                                                          "TrophyValue3", "TrophyValue4", "TrophyValue5",
                                                          "TrophyValue6", "TrophyValue7"};
// The levels every new player may play.
const char* const kFirstLevels[] = {"level_1_01", "challenge_01"};

// Finds the record for a name, or adds one, and returns its state for reading or writing. Even a
// plain read therefore adds a record, which the next Save writes out. The reference is good only
// until the list is emptied, as Reset does.
template <typename tRecord>
int32_t& StateIn(cSortedList& list, const cString& name) {
  auto* record = list.FindAs<tRecord>(name);
  if (!record) {
    record = TNEW tRecord();
    list.AddNamed(record, name);
  }
  return record->m_State;
}

// Writes one line for each record in the form ExecuteCommand reads back, such as SetLevelState
// "level_1_01" 1. The command word must match the one registered in the constructor.
template <typename tRecord>
void AppendStates(cString& out, const char* command, const cSortedList& list) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const auto* record = list.GetAs<tRecord>(i);
    out += command;
    out += " \"";
    out += record->GetName();
    out += "\" ";
    out += cString::FromInt(record->m_State, 0);
    out += "\r\n";
  }
}
}  // namespace

cProfile::cProfile() {
  m_Type = "PROFILE";
  m_Name = "Profile";
  cInterpreter* interpreter = cInterpreter::GetInstance();
  // The commands are registered once for the type, not for each profile. m_Type must be set before
  // this test.
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) {
    interpreter->AddCommand(this, kMissionInProgress, "MissionInProgress 0");
    interpreter->AddCommand(this, kSetItemState, "SetItemState null 0");
    interpreter->AddCommand(this, kSetLevelState, "SetLevelState null 0");
  }
  RegisterStringProperty("PlayerName", kPlayerName, cString(), 0);
  RegisterProperty("PlayTime", kPlayTime, 0.0f, 0);
  RegisterProperty("SFXVolume", kSFXVolume, 1.0f, 0);
  RegisterProperty("MusicVolume", kMusicVolume, 0.6f, 0);
  RegisterProperty("CustomCursors", kCustomCursors, 1.0f, 0);
  RegisterProperty("TotalMoney", kTotalMoney, 0.0f, 0);
  // The ids are counted up from kTrophyValue0, so the trophy ids must stay consecutive and in the
  // order of kTrophyNames.
  for (int32_t i = 0; i < kTrophyCount; ++i) RegisterProperty(kTrophyNames[i], kTrophyValue0 + i, 0.0f, 0);
}

cProfile::~cProfile() {
  m_LevelStates.DeleteAll();
  m_ItemStates.DeleteAll();
}

cString cProfile::ScriptOf(const cString& fileName) { return cString(cTesk::kUserPrefix) + fileName; }

// Accepts "profile" followed by one or more digits: "Profile12" passes, while "profile" and
// "profile1a" do not.
bool cProfile::IsProfileName(const cString& fileName) {
  static constexpr char kPrefix[] = "profile";
  constexpr int32_t prefix = sizeof kPrefix - 1;
  if (fileName.GetLength() <= prefix) return false;
  // File names match without regard to case.
  for (int32_t i = 0; i < fileName.GetLength(); ++i) {
    const char c = fileName[i];
    // Setting bit 0x20 turns an ASCII capital into its small letter; after the prefix only digits
    // are let through.
    if (i < prefix ? (c | 0x20) != kPrefix[i] : (c < '0' || c > '9')) return false;
  }
  return true;
}

void cProfile::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kMissionInProgress:
      m_MissionInProgress = command->GetArgNumber(0) != 0.0f;
      break;
    case kSetItemState:
      SetItemState(command->GetArgText(0), command->GetArgInt(1));
      break;
    case kSetLevelState:
      SetLevelState(command->GetArgText(0), command->GetArgInt(1));
      break;
    default:
      break;
  }
}

// The values live in the properties themselves. "PlayerName" shares the id
// of the module's "Name", which alone goes on to the module: a player's name
// never renames the profile, whose name is its file's.
void cProfile::UpdateProperty(cProperty* property) {
  if (property->GetRegisteredName().Equals("Name")) cModule::UpdateProperty(property);
}

void cProfile::CommitProperty(cProperty* property) {
  if (property->GetRegisteredName().Equals("Name")) cModule::CommitProperty(property);
}

int32_t cProfile::GetLevelState(const cString& level) { return StateIn<cLevelState>(m_LevelStates, level); }
int32_t cProfile::GetItemState(const cString& item) { return StateIn<cItemState>(m_ItemStates, item); }
void cProfile::SetLevelState(const cString& level, int32_t state) {
  StateIn<cLevelState>(m_LevelStates, level) = state;
}
void cProfile::SetItemState(const cString& item, int32_t state) { StateIn<cItemState>(m_ItemStates, item) = state; }

// Gives an item its starting state without lowering one already reached. A free item becomes
// owned, even if it was only offered; one with a price goes from not offered to offered.
void cProfile::RaiseDefaultItemState(const cString& item, float price) {
  int32_t& state = StateIn<cItemState>(m_ItemStates, item);
  if (price == 0.0f) {
    if (state == kItemNotOffered || state == kItemOffered) state = kItemOwned;
  } else if (state == kItemNotOffered) {
    state = kItemOffered;
  }
}

// Puts states and settings back to the values the constructor registers, so a changed default has
// to be changed in both places.
void cProfile::Reset() {
  m_MissionInProgress = false;
  m_LevelStates.DeleteAll();
  m_ItemStates.DeleteAll();
  SetProperty("PlayTime", 0.0f);
  SetProperty("SFXVolume", 1.0f);
  SetProperty("MusicVolume", 0.6f);
  SetProperty("CustomCursors", 1.0f);
  SetProperty("TotalMoney", 0.0f);
  for (const char* trophy : kTrophyNames) SetProperty(trophy, 0.0f);
}

// A name can be typed without control characters only: a file that holds
// them anyway gives the name without them.
void cProfile::DropControlBytes() {
  const cString name = GetStringProperty("PlayerName");
  cString kept;
  for (int32_t i = 0; i < name.GetLength(); ++i) {
    // Read as unsigned so that bytes from 128 up, as in accented letters, are kept; as a signed
    // char they would be negative and fail the test below.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 32 && c != 127) kept += name[i];
  }
  if (kept.GetLength() != name.GetLength()) SetStringProperty("PlayerName", kept);
}

// Runs after a profile's script, so it only raises states: what the file already grants stays.
// Without a game the first levels are still unlocked, but no items are looked at.
void cProfile::ApplyDefaultUnlocks() {
  for (const char* level : kFirstLevels) {
    int32_t& state = StateIn<cLevelState>(m_LevelStates, level);
    if (state < kLevelUnlocked) state = kLevelUnlocked;
  }
  cGame* game = cGame::Get();
  if (!game) return;
  const cSortedList& items = game->GetItems();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    auto* item = items.GetAs<ceItem>(i);
    if (item->GetProperty("Locked") == 0.0f) RaiseDefaultItemState(item->GetName(), item->GetProperty("Price"));
  }
}

namespace {
// A count rather than a flag, so a load that starts within another does not end the loading state
// early.
int32_t g_Loading = 0;
}  // namespace

bool cProfile::IsLoading() { return g_Loading > 0; }

void cProfile::Load(const cString& fileName) {
  ++g_Loading;
  // The script only sets what it names, so the previous player's states must be gone before it
  // runs.
  Reset();
  m_FileName = fileName;
  SetName(fileName);
  cFileSystem* files = cFileSystem::GetInstance();
  // Opened only to learn whether the profile exists; RunScript reads it by name.
  cFS_File* file = files ? files->Open(ScriptOf(fileName) + ".tsc") : nullptr;
  if (file && file->Exists()) {
    RunScript(this, ScriptOf(fileName));
    DropControlBytes();
    ApplyDefaultUnlocks();
  } else {
    ApplyDefaultUnlocks();
    // A new profile is written at once, with its default unlocks already in it.
    Save(false);
  }
  if (file) files->Close(file);
  --g_Loading;
}

bool cProfile::Save(bool missionInProgress) {
  // The member is set as well as the written line, so saving also changes what the running profile
  // reports.
  m_MissionInProgress = missionInProgress;
  cString text = missionInProgress ? "MissionInProgress 1\r\n" : "MissionInProgress 0\r\n";
  AppendStates<cLevelState>(text, "SetLevelState", m_LevelStates);
  AppendStates<cItemState>(text, "SetItemState", m_ItemStates);
  text += cModule::Save(cString(), false);
  cFileSystem* files = cFileSystem::GetInstance();
  // A failed write is logged and returned as false; the states in memory are kept.
  if (!files || !files->WriteWhole(ScriptOf(m_FileName) + ".tsc", text.GetText(), text.GetLength())) {
    Log("Cannot save profile '" + m_FileName + "'. The file cannot be written.", 3);
    return false;
  }
  Log("Profile '" + m_FileName + "' = '" + GetStringProperty("PlayerName") + "' saved.", 0);
  return true;
}

// Records a finished level, recounts two trophies, unlocks the levels that now qualify and saves
// the profile.
void cProfile::LevelCompleted(const cString& level, bool expert) {
  int32_t& state = StateIn<cLevelState>(m_LevelStates, level);
  const int32_t reached = expert ? kLevelExpert : kLevelCompleted;
  // Finishing without expert afterwards does not take an expert result away.
  if (state < reached) state = reached;

  cGame* game = cGame::Get();
  if (game) {
    const cSortedList& levels = game->GetLevels();
    int32_t challenges = 0, others = 0;
    for (int32_t i = 0; i < levels.GetCount(); ++i) {
      auto* entry = levels.GetAs<cLevel>(i);
      // Counted from scratch each time, with the level just finished already raised, so replaying
      // one does not count it twice.
      if (GetLevelState(entry->GetName()) != kLevelExpert) continue;
      if (entry->GetStringProperty("Type").Equals("challenge"))
        ++challenges;
      else
        ++others;
    }
    SetProperty(kTrophyNames[0], static_cast<float>(challenges));
    SetProperty(kTrophyNames[1], static_cast<float>(others));

    for (int32_t i = 0; i < levels.GetCount(); ++i) {
      auto* entry = levels.GetAs<cLevel>(i);
      const cArray<cString*>& prerequisites = entry->GetUnlockNames();
      // An empty list would leave "all" true and unlock a level that names no prerequisites.
      if (prerequisites.GetCount() == 0) continue;
      bool all = true;
      // If a level names two others and one is completed but the other merely unlocked, it stays
      // as it is.
      for (const cString* name : prerequisites) all = all && GetLevelState(*name) >= kLevelCompleted;
      if (!all) continue;
      int32_t& unlocked = StateIn<cLevelState>(m_LevelStates, entry->GetName());
      if (unlocked < kLevelUnlocked) unlocked = kLevelUnlocked;
    }
  }
  // Also clears the mission in progress, in memory and in the file.
  Save(false);
}
