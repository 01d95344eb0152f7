#pragma once
// What the game's fuzz targets run in: one headless game started once on the
// shipped data, with one live world (and level) loaded once, into which the
// lines of every input are run as a load runs them, and which is put back
// as it was after each input: what the input spawned goes, and the
// properties of the world, the level and every entity it had are as before.
// An input that takes the world away (a load, a quit, an entity of the
// world's own despawned) has it loaded again. The build's Data folder is read
// into the in-memory disk at the start, with small stand-ins for its pictures
// and models, and the user folder lives there too, so an input costs no
// disk. There is no job thread: a world loads at once on the calling thread,
// as the game does when its thread cannot start.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/cConsole.h"
#include "core/cInterpreter.h"
#include "game/cGame.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "gui/cFader.h"
#include "gui/cInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "scene/cEntityRef.h"
#include "WorldParts.h"

class cFuzzGame {
 public:
  static constexpr const char* kUser = "/headless/.local/share/OrvaneGames/Kestrova/";
  // The profile every input plays as.
  static constexpr const char* kProfile = "profile0";

  cFuzzGame() {
    LoadData(TESK_FUZZ_DATA);
    m_Platform.GetClock().SetSleepPause(0);
    // Never a job thread, also in the game started again after an input that
    // quit or failed it: a load there would run beside the next inputs' lines
    // on the live world.
    m_Platform.GetThreads().FailNextStarts(std::numeric_limits<int32_t>::max());
    m_Platform.Install();
    Start();
  }
  ~cFuzzGame() {
    if (m_Live)
      std::fprintf(stderr, "Inputs that took the live world away, so that it was loaded again: %lld.\n",
                   static_cast<long long>(m_Reloads));
    Stop();
  }

  cGame& Game() { return *m_Game; }
  cHeadlessPlatform& Platform() { return m_Platform; }

  void PutUser(const std::string& name, const std::string& bytes) {
    m_Platform.GetFiles().AddFile((kUser + name).c_str(), bytes);
  }
  void PutData(const std::string& name, const std::string& bytes) {
    m_Platform.GetFiles().AddFile(("Data/" + name).c_str(), bytes);
  }
  void Run(const std::string& line) { m_Game->GetInterpreter()->Execute(nullptr, line.c_str()); }

  // Frames of that many seconds: the game's and the interface's steps, as
  // the shell runs them, without drawing. A drawn frame would take most of
  // an input's time in the load screen's blur, which no input changes.
  void Frames(int32_t count, float seconds) {
    EnterPlay();
    for (int32_t i = 0; i < count; ++i) {
      m_Platform.GetClock().Advance(static_cast<int64_t>(seconds * 1000.0f));
      m_Game->Update(seconds);
      if (cInterface* ui = m_Game->GetInterface()) ui->Update(seconds);
    }
  }

  // Into play at once after a load: the fades between the load screen and
  // the day are no input's doing, and would take the frames an input has.
  void EnterPlay() {
    cInterface* ui = m_Game->GetInterface();
    cFader* middle = ui ? ui->GetMiddleFader() : nullptr;
    for (int32_t i = 0; i < 3 && m_Game->GetState() != m_Game->GetTargetState(); ++i) {
      m_Game->UpdateState();
      if (middle) middle->Update(kFadeSkip, kFadeSkip);
    }
  }

  // The shipped worlds from now on without their scenery (props, animated
  // props, grass): a level's story finds its places and flowers in them,
  // and each loads in a fraction of the time.
  void DropScenery() {
    for (auto& [name, bytes] : m_Worlds) {
      bytes = sWorldParts::Split(bytes).Without({"STATIC", "ANIMATED", "FOLIAGECONTROL"});
      PutData("Worlds/" + name, bytes);
    }
  }

  // The world every input is run into from now on: with a level name that
  // level (and its world), else an empty world with no level.
  void KeepLive(const std::string& level) {
    m_LiveLevelName = level;
    m_Worlds[kLiveWorld + std::string(".tsc")] = "";
    PutData(std::string("Worlds/") + kLiveWorld + ".tsc", "");
    LoadLive();
  }
  cGameWorld& World() { return *m_Game->GetWorld(); }

  // Back to what the game was before the input: the live world as it was
  // loaded, no player, the start's configuration; the records of calls dropped.
  void Clear() {
    // A quit is never taken back: only a new game loads again.
    if (m_Game->GetTargetState() == cGame::kStateQuitting || m_Game->HasFailed()) {
      Stop();
      Start();
      if (m_Live) LoadLive();
      return;
    }
    cGame& game = *m_Game;
    // An input that switched the editor on leaves it off, its handles and grids gone.
    Run("*/Editor/EditMode 0");
    Run("*/Editor/sp \"View_SubObjects\" 0");
    if (m_Live) {
      if (!PutBack()) {
        ++m_Reloads;
        LoadLive();
      }
    } else {
      if (cGameWorld* world = game.GetWorld()) {
        world->Clear();
        world->SetPaused(false);
      }
      game.SetLevel(nullptr);
    }
    if (game.GetProfile()) game.ForgetProfile();
    while (game.GetProfiles().GetCount() > 0)
      game.DeleteProfile(game.GetProfiles().Get(0)->GetName());
    // The tables are the configuration's; a start without one has none.
    const_cast<cSortedList&>(game.GetHighScores()).DeleteAll();
    if (game.GetScreenWidth() != kScreen || game.GetScreenHeight() != kScreen)
      Run("screensize " + std::to_string(kScreen) + " " + std::to_string(kScreen));
    Run("fullscreen 0");
    Run("customcursors 0");
    Run("show");
    // A script that entered a module and never left it leaves no trace either.
    game.GetInterpreter()->SetCurrentModule(&game);
    // What the input wrote is gone, and a shipped world it wrote over is back.
    // The shipped worlds are large: they are put back only when the input wrote among them.
    if (Wrote("data/worlds/")) Restore("Data/Worlds", m_Worlds);
    Restore(std::string(kUser, std::strlen(kUser) - 1), {{"config.tsc", kConfig}});
    Forget();
  }

  // The recording device keeps every draw, the disk every call and the clock every sleep.
  void Forget() {
    m_Platform.GetFiles().ClearCalls();
    m_Platform.GetClock().ClearSleeps();
    if (cHeadlessDevice* device = m_Platform.GetRender().GetDevice()) device->ClearCalls();
  }

  // Whether the input holds one of the words of TESK_FUZZ_AVOID (separated
  // by '|', matched whatever their case): a run that looks past a known
  // fault passes over the inputs of its shape.
  static bool IsAvoided(const uint8_t* data, size_t size) {
    static const std::vector<std::string> words = AvoidedWords();
    if (words.empty()) return false;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& word : words)
      if (text.find(word) != std::string::npos) return true;
    return false;
  }

  // The input's parts, split at NUL bytes; missing parts are empty.
  static std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> parts(count);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0 && part + 1 < count) {
        ++part;
        continue;
      }
      parts[part] += static_cast<char>(data[i]);
    }
    return parts;
  }

 private:
  static constexpr const char* kLiveWorld = "fuzz_live";
  static constexpr int32_t kScreen = 64;

  // A module's properties as they were, read from the fields they are bound to.
  struct sSavedProperty {
    cProperty* property = nullptr;
    cString name;
    bool isString = false;
    bool locked = false;
    cString text;
    std::vector<float> values;
  };
  struct sSavedModule {
    cModule* module = nullptr;
    int32_t groups = 0;
    std::vector<sSavedProperty> properties;
  };
  struct sSavedEntity {
    cEntityRef<> body;
    sSavedModule state;
  };

  static sSavedModule Save(cModule* module) {
    sSavedModule saved;
    saved.module = module;
    saved.groups = module->GetGroups().GetCount();
    cSortedList& list = module->GetProperties();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      cProperty* property = list.GetAs<cProperty>(i);
      if (property->GetId() >= 0) module->UpdateProperty(property);
      sSavedProperty& entry = saved.properties.emplace_back();
      entry.property = property;
      entry.name = property->GetName();
      entry.isString = property->IsString();
      entry.locked = property->IsLocked();
      entry.text = property->GetString();
      for (int32_t v = 0; v < property->GetValueCount(); ++v) entry.values.push_back(property->GetValue(v));
    }
    return saved;
  }

  // The module's properties as saved, each written back (and applied to its
  // field) only when it changed; the ones the input made go. False when the
  // module changed past that: a group joined or left, a property locked.
  static bool PutBack(const sSavedModule& saved) {
    cModule* module = saved.module;
    if (module->GetGroups().GetCount() != saved.groups) return false;
    cSortedList& list = module->GetProperties();
    if (list.GetCount() != static_cast<int32_t>(saved.properties.size())) {
      std::set<std::string> names;
      for (const sSavedProperty& entry : saved.properties) names.insert(entry.name.GetText());
      for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
        cProperty* property = list.GetAs<cProperty>(i);
        if (names.count(property->GetName().GetText())) continue;
        list.RemoveItem(property);
        delete property;
      }
    }
    for (size_t i = 0; i < saved.properties.size(); ++i) {
      const sSavedProperty& entry = saved.properties[i];
      // Only the input's own properties ever went: the others are where they were.
      cProperty* property =
          static_cast<int32_t>(i) < list.GetCount() ? list.GetAs<cProperty>(static_cast<int32_t>(i)) : nullptr;
      if (property != entry.property) property = module->FindProperty(entry.name);
      if (!property || property->IsLocked() != entry.locked || property->IsString() != entry.isString) return false;
      if (property->GetId() >= 0) module->UpdateProperty(property);
      bool same = property->GetString().Equals(entry.text) &&
                  property->GetValueCount() == static_cast<int32_t>(entry.values.size());
      for (size_t v = 0; same && v < entry.values.size(); ++v) {
        const float now = property->GetValue(static_cast<int32_t>(v));
        same = std::memcmp(&entry.values[v], &now, sizeof now) == 0;
      }
      if (same) continue;
      property->SetString(entry.text);
      for (size_t v = 0; v < entry.values.size(); ++v) property->SetValue(static_cast<int32_t>(v), entry.values[v]);
      if (property->GetId() >= 0 && !property->IsLocked()) module->CommitProperty(property);
    }
    return true;
  }

  // The live world loaded afresh, in play, and saved as the inputs find it.
  void LoadLive() {
    cGame& game = *m_Game;
    if (cGameWorld* world = game.GetWorld()) world->Clear();
    game.SetLevel(nullptr);
    if (m_LiveLevelName.empty())
      game.LoadWorld(kLiveWorld, false, false);
    else
      game.LoadLevel(m_LiveLevelName.c_str());
    EnterPlay();
    m_Live = true;
    cGameWorld& world = World();
    m_LiveWorldName = world.GetWorldName();
    m_WorldState = Save(&world);
    m_LiveLevel = game.GetLevel();
    if (m_LiveLevel) m_LevelState = Save(m_LiveLevel);
    m_Entities.clear();
    for (int32_t i = 0; i < world.GetChildCount(); ++i) {
      sSavedEntity& entity = m_Entities.emplace_back();
      entity.body = world.GetChildBody(i);
      entity.state = Save(world.GetChildBody(i));
    }
    Forget();
  }

  // The live world as it was saved; false when the input took it away.
  bool PutBack() {
    cGame& game = *m_Game;
    cGameWorld* world = game.GetWorld();
    if (!world || world != m_WorldState.module || !world->IsActive() || game.GetLevel() != m_LiveLevel ||
        game.GetState() != cGame::kStatePlaying || game.GetTargetState() != cGame::kStatePlaying)
      return false;
    std::set<cBody*> kept;
    for (const sSavedEntity& entity : m_Entities) {
      if (!entity.body) return false;
      kept.insert(entity.body);
    }
    for (bool removed = true; removed;) {
      removed = false;
      for (int32_t i = 0; i < world->GetChildCount(); ++i) {
        if (kept.count(world->GetChildBody(i))) continue;
        world->RemoveEntity(world->GetChildBody(i));
        removed = true;
        break;
      }
    }
    for (const sSavedEntity& entity : m_Entities) {
      if (!entity.body || !PutBack(entity.state)) return false;
    }
    if (!PutBack(m_WorldState) || (m_LiveLevel && !PutBack(m_LevelState))) return false;
    world->SetWorldName(m_LiveWorldName);
    world->SetPaused(false);
    world->SetEditing(false);
    world->SetCameraMode(0);
    world->BuildFoliage();
    return true;
  }

  // Longer than any fade.
  static constexpr float kFadeSkip = 10.0f;
  static constexpr const char* kConfig = "screensize 64 64\r\nfullscreen 0\r\ncustomcursors 0\r\n";

  void Start() {
    PutUser("config.tsc", kConfig);
    m_Game = TNEW cGame();
    m_Game->Init();
    if (cConsole* console = m_Game->GetConsole()) console->SetEchoToStderr(false);
    // The menu stands aside, as it does for the editor host: its screens
    // would load their own level over the input's.
    if (cMenuInterface* menu = m_Game->GetMenu()) {
      menu->SetState(cMenuInterface::kStateLeaving);
      menu->SetVisible(false);
    }
    Forget();
  }
  void Stop() {
    m_Game->Shutdown();
    delete m_Game;
    m_Game = nullptr;
  }

  static std::vector<std::string> AvoidedWords() {
    std::vector<std::string> words;
    const char* list = std::getenv("TESK_FUZZ_AVOID");
    std::string word;
    for (const char* c = list ? list : ""; ; ++c) {
      if (*c == '|' || *c == 0) {
        if (!word.empty()) words.push_back(word);
        word.clear();
        if (*c == 0) break;
      } else {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
      }
    }
    return words;
  }

  static std::string StandInPicture() {
    const int32_t header[4] = {2, 2, 2, 2};  // size, and the size in use
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes += std::string(2 * 2 * 4, '\x7f');
    return bytes;
  }

  // Whether the input wrote, removed or made anything below that folder
  // (lower case, ending in '/'), as the disk's records of calls tell.
  bool Wrote(const std::string& folder) {
    for (eFileOp op : {eFileOp::OpenWrite, eFileOp::Save, eFileOp::Remove, eFileOp::MakeFolder}) {
      for (const sFileCall& call : m_Platform.GetFiles().GetCalls(op)) {
        std::string path = call.path.GetText();
        for (char& c : path) c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
        if (path.find(folder) != std::string::npos) return true;
      }
    }
    return false;
  }

  // The folder holds these files (name, bytes) and no others.
  void Restore(const std::string& folder, const std::map<std::string, std::string>& files) {
    cHeadlessFileService& disk = m_Platform.GetFiles();
    std::vector<cString> names;
    disk.ListFolder(folder.c_str(), "*", names);
    for (const cString& name : names)
      if (!files.count(name.GetText())) disk.RemoveFile((folder + "/" + name.GetText()).c_str());
    for (const auto& [name, bytes] : files) disk.AddFile((folder + "/" + name).c_str(), bytes);
  }

  void LoadData(const std::filesystem::path& root) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file()) continue;
      const std::string name = std::filesystem::relative(it->path(), root).generic_string();
      const std::string kind = it->path().extension().string();
      // Pictures, models and animations are no player's file, and loading
      // them would take most of each input's time: each is a small stand-in
      // under its own name, the models and animations as text that the
      // engine converts as it loads them.
      if (kind == ".ttx") {
        PutData(name, StandInPicture());
      } else if (kind == ".t3d") {
        PutData(name + "t", kStandInModel);
      } else if (kind == ".tan") {
        PutData(name + "t", kStandInAnimation);
      } else {
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes(static_cast<size_t>(it->file_size()), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        PutData(name, bytes);
        if (name.rfind("Worlds/", 0) == 0) m_Worlds[name.substr(7)] = bytes;
      }
    }
    if (error) std::fprintf(stderr, "Cannot read the data folder '%s'.\n", root.c_str());
  }

  // One bone with one triangle skinned to it, and a turn of that bone.
  static constexpr const char* kStandInModel =
      "*BONE Body\r\n*PARENT Scene_Root\r\n*NEUTRALPOS 0 0 0\r\n*MESH Skin\r\n*PARENT Body\r\n*VERTICES 3\r\n"
      "0 0 0\r\n-1 0 0\r\n0 1 0\r\n*INDICES 1\r\n0 1 2\r\n*CLUSTER skin\r\n0\r\n*DEFORMERS\r\nBody\r\n"
      "*WEIGHTS\r\n1\r\n1\r\n1\r\n";
  static constexpr const char* kStandInAnimation =
      "*BONE Body\r\n*LOCALPOS 0 0 0 0\r\n*LOCALPOS 15 0 0 1\r\n*LOCALROT 0 0 0 0\r\n*LOCALROT 15 0 0 90\r\n";

  cHeadlessPlatform m_Platform;
  cGame* m_Game = nullptr;
  // The live world and what it was like when it was loaded.
  bool m_Live = false;
  std::string m_LiveLevelName;
  cString m_LiveWorldName;
  cLevel* m_LiveLevel = nullptr;
  sSavedModule m_WorldState;
  sSavedModule m_LevelState;
  std::list<sSavedEntity> m_Entities;
  // How many inputs took the live world away, so that it was loaded again.
  int64_t m_Reloads = 0;
  // The shipped worlds by file name, which an input may write over.
  std::map<std::string, std::string> m_Worlds;
};

// Made on first use and taken down at exit, before the allocator's pools go.
inline cFuzzGame& FuzzGame() {
  static cFuzzGame game;
  return game;
}
