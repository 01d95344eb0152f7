#pragma once
// What the game's fuzz targets run in: one headless game started once on the
// shipped data, into which every input is loaded and which is cleared after
// it. The build's Data folder is read into the in-memory disk at the start,
// with small stand-ins for its pictures and models, and the user folder
// lives there too, so an input costs no disk. There is no job thread: a
// world loads at once on the calling thread, as the game does when its
// thread cannot start.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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
#include "WorldParts.h"

class cFuzzGame {
 public:
  static constexpr const char* kUser = "/headless/.local/share/OrvaneGames/Kestrova/";
  // The profile every input plays as.
  static constexpr const char* kProfile = "profile0";

  cFuzzGame() {
    LoadData(TESK_FUZZ_DATA);
    m_Platform.GetClock().SetSleepPause(0);
    m_Platform.GetThreads().FailNextStarts(1);
    m_Platform.Install();
    Start();
  }
  ~cFuzzGame() { Stop(); }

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

  // Back to what the game was before the input: no world, no level, no
  // player, the start's configuration; the records of calls dropped.
  void Clear() {
    // A quit is never taken back: only a new game loads again.
    if (m_Game->GetTargetState() == cGame::kStateQuitting || m_Game->HasFailed()) {
      Stop();
      Start();
      return;
    }
    cGame& game = *m_Game;
    if (cGameWorld* world = game.GetWorld()) {
      world->Clear();
      world->SetPaused(false);
    }
    game.SetLevel(nullptr);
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
  static constexpr int32_t kScreen = 64;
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
  // The shipped worlds by file name, which an input may write over.
  std::map<std::string, std::string> m_Worlds;
};

// Made on first use and taken down at exit, before the allocator's pools go.
inline cFuzzGame& FuzzGame() {
  static cFuzzGame game;
  return game;
}
