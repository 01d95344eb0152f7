// The campaign as it ships: every level script loads into a level without a
// word in the log and names only what exists (its world, its music, the texts
// it shows, the seeds and items it offers, the levels it waits for); every
// item script loads as an item prototype with its model; the unlock rules
// open the whole campaign from a new player's two levels; the names the
// game's code asks for by name are there and are what the code expects; and
// every name of the code's table and of the shipped scripts and worlds
// resolves.

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CodeNames.h"
#include "DataFixture.h"
#include "core/cCommand.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "game/cLevel.h"

namespace {

// The map is 1821 x 1024 units; a marker (102 x 128 interface units, shown
// 1200 high) covers 87 x 109 of them from its top left corner.
constexpr float kMapWidth = 1821, kMapHeight = 1024, kMarkerWidth = 87, kMarkerHeight = 109;
// Part of the map hides under the bar at the bottom of the map screen.
constexpr float kMapBar = 917;
// The last level is the finale's scene, with no day.
constexpr const char* kFinale = "level_4_11";

struct sQueued {
  std::string command;
  std::vector<std::string> arguments;  // as written, then the template's defaults
};

struct sLevelData {
  std::string name, world, type, music, nameText, description;
  float mapX = 0, mapY = 0, goal = 0, expert = 0, day = 0;
  int32_t tutorial = 0;
  std::vector<std::string> unlocks;
  std::vector<sQueued> queue;
  std::set<int32_t> orderKinds;
};

// A name a shipped script or world mentions, and the line that does.
struct sMention {
  eNamed kind;
  std::string name, where;
};

struct sItemData {
  std::string name, itemClass, upgrade, world, model, click, specAnim, nameText;
  int32_t level = 0;
  bool locked = false;
  float price = 0;
};

std::string Text(const cString& s) { return std::string(s.GetText(), static_cast<size_t>(s.GetLength())); }

class CampaignDataTest : public cDataFixture {
 protected:
  void SetUp() override {
    cDataFixture::SetUp();
    interpreter.LoadLanguage();
    log.Clear();
  }

  std::vector<std::string> Scripts(const char* folder) {
    std::vector<cString> names;
    files.List(folder, "*.tsc", names);
    std::vector<std::string> out;
    for (const cString& name : names) out.push_back(Text(name.Left(name.GetLength() - 4)));
    return out;
  }
  bool Exists(const std::string& path) {
    cFS_File* file = files.Open(path.c_str());
    const bool exists = file->Exists();
    files.Close(file);
    return exists;
  }
  // Looked up without the lookup's own complaint about a missing id.
  bool HasText(const std::string& id) {
    const auto* text = interpreter.GetTexts().FindAs<cTextData>(id.c_str());
    return text && !text->m_Text.IsEmpty();
  }
  // Looked up where the engine looks for each kind.
  bool Resolves(eNamed kind, const std::string& name) {
    switch (kind) {
      case eNamed::kTexture:
        return Exists("Textures/" + name + ".ttx");
      case eNamed::kMaterial:
        return renderer.GetResourceManager()->GetMaterial(name.c_str(), true) != nullptr;
      case eNamed::kModel:
        return Exists("Models/" + name + ".t3d");
      case eNamed::kAnimation:
        return Exists("Models/" + name + ".tan");
      case eNamed::kSound:
        return Exists("Audio/" + name + ".ogg");
      case eNamed::kText:
        return HasText(name);
      case eNamed::kFont:
        return Exists("Textures/Fonts/" + name + ".ttx") && Exists("FontMetrics/" + name + ".tfm");
      case eNamed::kScript:
        return Exists(name + ".tsc");
      case eNamed::kLevel:
        return Exists("Scripts/Levels/" + name + ".tsc");
      case eNamed::kItem:
        return Exists("Scripts/Items/" + name + ".tsc");
      case eNamed::kBug:
        return Exists("Scripts/Bugs/" + name + ".tsc");
      case eNamed::kWorld:
        return Exists("Worlds/" + name + ".tsc");
      case eNamed::kBeside: {
        cString path;
        return disk.ResolvePath(cString(), name.c_str(), path) && disk.Probe(path).IsFile();
      }
    }
    return false;
  }

  // Every name the shipped scripts and worlds mention, each line split as the
  // interpreter splits it. A path under a property not known here would go
  // unchecked: it is returned in `unknown`.
  std::vector<sMention> Mentions(std::vector<std::string>& unknown) {
    const std::map<std::string, eNamed> kNaming = {
        {"Model", eNamed::kModel},
        {"PostModel", eNamed::kModel},
        {"Animation", eNamed::kAnimation},
        {"ClickAnim", eNamed::kAnimation},
        {"SpecAnim", eNamed::kAnimation},
        {"AnimWalk", eNamed::kAnimation},
        {"AnimIdle", eNamed::kAnimation},
        {"AnimIdle2", eNamed::kAnimation},
        {"AnimTalk", eNamed::kAnimation},
        {"AnimTalk2", eNamed::kAnimation},
        {"AnimGrab", eNamed::kAnimation},
        {"AnimGrabHeavy", eNamed::kAnimation},
        {"AnimSpecialMove", eNamed::kAnimation},
        {"Material0", eNamed::kMaterial},
        {"Material1", eNamed::kMaterial},
        {"AmbientSfx", eNamed::kSound},
        {"Ambient2Sfx", eNamed::kSound},
        {"Music", eNamed::kSound},
        {"Icon", eNamed::kTexture},
        {"World", eNamed::kWorld},
        {"WorldID", eNamed::kWorld},
        {"Upgrade", eNamed::kItem},
        {"NameText", eNamed::kText},
        {"Description", eNamed::kText},
        {"DescText", eNamed::kText},
        {"DescTextB", eNamed::kText},
    };
    // The level commands that name something, and the argument that does.
    const std::map<std::string, std::pair<int32_t, eNamed>> kQueued = {
        {"talk", {1, eNamed::kText}},
        {"guitext", {1, eNamed::kText}},
        {"changemusic", {0, eNamed::kSound}},
        {"unlockitem", {0, eNamed::kItem}},
    };
    std::vector<sMention> out;
    for (const char* folder :
         {"Scripts", "Scripts/Levels", "Scripts/Items", "Scripts/Flowers", "Scripts/Bugs", "Worlds"}) {
      for (const std::string& script : Scripts(folder)) {
        const std::string path = std::string(folder) + "/" + script;
        const bool flower = std::string(folder) == "Scripts/Flowers";
        cFS_File* file = files.Open((path + ".tsc").c_str());
        const std::string text(reinterpret_cast<const char*>(file->GetData()), static_cast<size_t>(file->GetSize()));
        files.Close(file);
        size_t start = 0;
        for (int32_t number = 1; start < text.size(); ++number) {
          const size_t end = std::min(text.find('\n', start), text.size());
          std::string line = text.substr(start, end - start);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          start = end + 1;
          const std::string where = path + ":" + std::to_string(number);
          const auto mention = [&](eNamed kind, const std::string& name) {
            if (!name.empty() && name != "0" && name != "none" && name != "all") out.push_back({kind, name, where});
          };
          cCommand command;
          command.Parse(false, "X", 0, line.c_str());
          const std::string name = Text(command.GetCommandName());
          if (name == "UnlockLevel") mention(eNamed::kLevel, Text(command.GetArgText(0)));
          if (name == "Script") {
            cCommand queued;
            queued.Parse(false, "X", 0, command.GetArgText(0));
            const auto found = kQueued.find(Text(queued.GetCommandName()));
            if (found == kQueued.end()) continue;
            const std::string argument = Text(queued.GetArgText(found->second.first));
            mention(found->second.second, (found->first == "changemusic" ? "music/" : "") + argument);
          }
          if ((name != "sp" && name != "setproperty") || command.GetArgumentCount() != 2) continue;
          const std::string property = Text(command.GetArgText(0)), value = Text(command.GetArgText(1));
          const auto found = kNaming.find(property);
          if (found == kNaming.end()) {
            if (value.find('/') != std::string::npos) unknown.push_back(where + ": " + property + " " + value);
          } else if (flower && property == "Model") {
            // A flower's model is the stem of its five stages' names; the cactus and the rose shoot from their blooms.
            for (int32_t stage = 1; stage <= 5; ++stage) {
              mention(eNamed::kModel, value + "_0" + std::to_string(stage));
              mention(eNamed::kAnimation, value + "_0" + std::to_string(stage));
            }
            if (script == "flower_07" || script == "flower_08") mention(eNamed::kAnimation, value + "_03_shoot");
          } else {
            mention(found->second, (property == "Music" ? "music/" : "") + value);
            // The info panel names a jar's honey by its kind's name.
            if (flower && property == "NameText" && script != "flower_09") mention(eNamed::kText, "JARFOR_" + value);
          }
        }
      }
    }
    return out;
  }

  // Every level script, loaded as the game loads its catalogue; each queued
  // line is split as the interpreter splits it, its command found among the
  // level's and its missing arguments taken from the command's template.
  std::map<std::string, sLevelData> LoadLevels() {
    std::map<std::string, sLevelData> out;
    for (const std::string& script : Scripts("Scripts/Levels")) {
      SCOPED_TRACE(script);
      cLevel level;
      level.Load(script.c_str(), false);
      sLevelData& d = out[script];
      d.name = script;
      d.world = Text(level.GetStringProperty("World"));
      d.type = Text(level.GetStringProperty("Type"));
      d.music = Text(level.GetStringProperty("Music"));
      d.nameText = Text(level.GetStringProperty("NameText"));
      d.description = Text(level.GetStringProperty("Description"));
      d.mapX = level.GetProperty("MapX");
      d.mapY = level.GetProperty("MapY");
      d.goal = level.GetProperty("MoneyGoal");
      d.expert = level.GetProperty("MoneyExpert");
      d.day = level.GetProperty("DayTime");
      d.tutorial = static_cast<int32_t>(level.GetProperty("TutorialLevel"));
      for (const cString* name : level.GetUnlockNames()) d.unlocks.push_back(Text(*name));
      for (const cLevel::sOrderSlot* slot : level.GetOrderSlots()) {
        for (const cLevel::sOrder& order : slot->orders) {
          for (int32_t kind : order.kinds) {
            if (kind >= 0) d.orderKinds.insert(kind);
          }
        }
      }
      for (const cString* line : level.GetQueue()) {
        cCommand command;
        command.Parse(false, "LEVEL", 0, *line);
        const cCommand* templ = interpreter.FindCommand(command);
        EXPECT_NE(templ, nullptr) << "no level command: " << line->GetText();
        if (!templ) continue;
        // "setlight" takes its fog end after the nine arguments it is registered with.
        const int32_t most = templ->GetArgumentCount() + (command.GetCommandName() == "setlight" ? 1 : 0);
        EXPECT_LE(command.GetArgumentCount(), most) << "too many arguments: " << line->GetText();
        command.ApplyTemplate(*templ);
        sQueued queued{Text(command.GetCommandName()), {}};
        for (int32_t i = 0; i < command.GetArgumentCount(); ++i)
          queued.arguments.push_back(Text(command.GetArgText(i)));
        d.queue.push_back(queued);
      }
      EXPECT_TRUE(log.Entries().empty()) << log.Only();
      log.Clear();
    }
    return out;
  }

  std::map<std::string, sItemData> LoadItems() {
    std::map<std::string, sItemData> out;
    for (const std::string& script : Scripts("Scripts/Items")) {
      SCOPED_TRACE(script);
      ceItem item;
      item.Load(script.c_str());
      sItemData& d = out[script];
      d.name = script;
      d.itemClass = Text(item.GetStringProperty("ItemClass"));
      d.upgrade = Text(item.GetStringProperty("Upgrade"));
      d.world = Text(item.GetStringProperty("WorldID"));
      d.model = Text(item.GetStringProperty("Model"));
      d.click = Text(item.GetStringProperty("ClickAnim"));
      d.specAnim = Text(item.GetStringProperty("SpecAnim"));
      d.nameText = Text(item.GetStringProperty("NameText"));
      d.level = static_cast<int32_t>(item.GetProperty("ItemLevel"));
      d.locked = item.GetProperty("Locked") != 0.0f;
      d.price = item.GetProperty("Price");
      EXPECT_TRUE(log.Entries().empty()) << log.Only();
      log.Clear();
    }
    return out;
  }

  // The levels that must be completed before this one opens, however far back.
  static std::set<std::string> Before(const std::map<std::string, sLevelData>& levels, const std::string& name) {
    std::set<std::string> out;
    std::vector<std::string> open{name};
    while (!open.empty()) {
      const auto found = levels.find(open.back());
      open.pop_back();
      if (found == levels.end()) continue;
      for (const std::string& prerequisite : found->second.unlocks) {
        if (out.insert(prerequisite).second) open.push_back(prerequisite);
      }
    }
    return out;
  }

  static std::vector<std::string> Campaign() {
    std::vector<std::string> out;
    for (int32_t world = 1; world <= 4; ++world) {
      for (int32_t n = 1; n <= (world == 4 ? 11 : 10); ++n) {
        out.push_back("level_" + std::to_string(world) + "_" + (n < 10 ? "0" : "") + std::to_string(n));
      }
    }
    return out;
  }
};

TEST_F(CampaignDataTest, EveryLevelLoadsQuietlyAndNamesOnlyWhatExists) {
  const auto levels = LoadLevels();
  const auto items = LoadItems();
  for (const std::string& name : Campaign()) {
    EXPECT_TRUE(levels.count(name)) << name;
  }
  int32_t challenges = 0;
  for (const auto& [name, d] : levels) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Exists("Worlds/" + d.world + ".tsc")) << d.world;
    EXPECT_TRUE(Exists("Audio/music/" + d.music + ".ogg")) << d.music;
    EXPECT_TRUE(d.type == "normal" || d.type == "challenge" || d.type == "menu") << d.type;
    if (d.type == "menu") continue;
    challenges += d.type == "challenge";
    EXPECT_TRUE(HasText(d.nameText)) << d.nameText;
    EXPECT_TRUE(HasText(d.description)) << d.description;
    // The marker lies on the map, clear of the bar along its bottom.
    EXPECT_GE(d.mapX, 0.0f);
    EXPECT_LE(d.mapX + kMarkerWidth, kMapWidth);
    EXPECT_GE(d.mapY, 0.0f);
    EXPECT_LE(d.mapY + kMarkerHeight, std::min(kMapHeight, kMapBar));
    EXPECT_GT(d.goal, 0.0f);
    EXPECT_GE(d.expert, d.goal);
    // A normal day is counted down from its length; a challenge's clock counts up from 0.
    if (d.type == "normal" && name != kFinale) {
      EXPECT_GE(d.day, 120.0f);
    }
    if (d.type == "challenge") {
      EXPECT_EQ(d.day, 0.0f);
    }
    for (const std::string& prerequisite : d.unlocks) {
      EXPECT_TRUE(levels.count(prerequisite)) << prerequisite;
    }

    // What the queue shows, plays and offers.
    std::set<int32_t> seeds;
    bool waitForLoad = false, started = false;
    float timed = 0;
    for (const sQueued& q : d.queue) {
      const std::string& a0 = q.arguments.empty() ? std::string() : q.arguments[0];
      if (q.command == "waitforload") waitForLoad = true;
      if (q.command == "starttimer") started = true;
      if (q.command == "wait" && started) timed += std::stof(a0);
      // A won day's results wait for the queue: a money wait beyond the goal would hold them.
      if (q.command == "waituntilmoney") {
        EXPECT_LE(std::stof(a0), d.goal) << "waituntilmoney " << a0;
      }
      if (q.command == "talk") {
        EXPECT_TRUE(HasText(q.arguments[1])) << q.arguments[1];
      }
      if (q.command == "guitext") {
        EXPECT_TRUE(HasText(q.arguments[1])) << q.arguments[1];
      }
      if (q.command == "changemusic") {
        EXPECT_TRUE(Exists("Audio/music/" + a0 + ".ogg")) << a0;
      }
      if (q.command == "unlockitem") {
        EXPECT_TRUE(items.count(a0)) << a0;
      }
      if (q.command == "spawnpest") {
        EXPECT_TRUE(std::stoi(a0) >= 0 && std::stoi(a0) <= 2) << a0;
      }
      if (q.command == "initpowerup") {
        EXPECT_TRUE(std::stoi(a0) >= 0 && std::stoi(a0) <= 5) << a0;
      }
      if (q.command == "addseed") {
        const int32_t kind = std::stoi(a0);
        EXPECT_TRUE(kind >= 0 && kind < cLevel::kFlowerKinds) << a0;
        seeds.insert(kind);
      }
      EXPECT_NE(q.command, "actor") << "no actor classes ship";
    }
    EXPECT_TRUE(waitForLoad) << "the queue waits for the world";
    // The day's timed events end before the day does, or the results would wait for them.
    if (d.type == "normal" && d.day > 0) {
      EXPECT_LT(timed, d.day);
    }
    // A challenge ends whenever its goal is reached: it has no timed waits once its clock runs.
    if (d.type == "challenge") {
      EXPECT_EQ(timed, 0.0f);
    }
    // Orders ask only for the honey of flowers the level offers seeds of.
    for (int32_t kind : d.orderKinds) {
      EXPECT_TRUE(seeds.count(kind)) << "an order for kind " << kind;
    }
    // The seed bag of every kind offered is the player's by then: free from
    // the start, or offered by this level or one that must come before it.
    const std::set<std::string> before = Before(levels, name);
    for (int32_t kind : seeds) {
      const std::string bag = "seedbag_" + std::to_string(kind);
      const auto found = items.find(bag);
      ASSERT_NE(found, items.end()) << bag;
      if (!found->second.locked) continue;
      bool offered = false;
      for (const auto& [other, o] : levels) {
        if (other != name && !before.count(other)) continue;
        for (const sQueued& q : o.queue) offered |= q.command == "unlockitem" && q.arguments[0] == bag;
      }
      EXPECT_TRUE(offered) << bag << " is still locked";
    }
  }
  EXPECT_GE(challenges, 3);
}

// A new player has the first level and the first challenge; completing
// whatever is open opens the rest, one after another, up to the finale.
TEST_F(CampaignDataTest, TheUnlockRulesOpenTheWholeCampaignInOrder) {
  const auto levels = LoadLevels();
  std::set<std::string> open{"level_1_01", "challenge_01"};
  for (int32_t round = 0; round < 100; ++round) {
    std::vector<std::string> opened;
    for (const auto& [name, d] : levels) {
      if (open.count(name) || d.unlocks.empty()) continue;
      if (std::all_of(d.unlocks.begin(), d.unlocks.end(), [&](const std::string& u) { return open.count(u) > 0; }))
        opened.push_back(name);
    }
    if (opened.empty()) break;
    open.insert(opened.begin(), opened.end());
  }
  for (const auto& [name, d] : levels) {
    if (d.type != "menu") {
      EXPECT_TRUE(open.count(name)) << name << " never opens";
    }
  }
  // The campaign is one road: each level opens after the one before it, and
  // a world's first level after the last one of the world before.
  const std::vector<std::string> campaign = Campaign();
  for (size_t i = 1; i < campaign.size(); ++i) {
    ASSERT_TRUE(levels.count(campaign[i]));
    EXPECT_EQ(levels.at(campaign[i]).unlocks, std::vector<std::string>{campaign[i - 1]}) << campaign[i];
  }
  EXPECT_TRUE(levels.at("level_1_01").unlocks.empty());
  EXPECT_TRUE(levels.at("challenge_01").unlocks.empty());
}

// The days ask for more from world to world: each world's median goal (the
// finale, with no day, left out) stands above the median of the world before.
TEST_F(CampaignDataTest, EachWorldsMedianGoalRisesAboveTheWorldBefore) {
  const auto levels = LoadLevels();
  std::map<char, std::vector<float>> goals;  // by the world's digit in the level's name
  for (const std::string& name : Campaign()) {
    ASSERT_TRUE(levels.count(name)) << name;
    if (name != kFinale) goals[name[6]].push_back(levels.at(name).goal);
  }
  float before = 0.0f;
  for (auto& [world, list] : goals) {
    std::sort(list.begin(), list.end());
    const size_t n = list.size();
    const float median = n % 2 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2.0f;
    EXPECT_GT(median, before) << "world " << world;
    before = median;
  }
}

TEST_F(CampaignDataTest, EveryItemLoadsAsAPrototypeWithItsModelAndItsPlaceInTheShop) {
  const auto items = LoadItems();
  const auto levels = LoadLevels();
  const std::set<std::string> classes{"faucet", "bin", "seed", "hive", "funnel",
                                      "meter",  "gym", "lab",  "rest", "container"};
  std::set<std::string> unlocked;
  for (const auto& [name, d] : levels) {
    for (const sQueued& q : d.queue) {
      if (q.command == "unlockitem") unlocked.insert(q.arguments[0]);
    }
  }
  std::map<int32_t, int32_t> bags;
  for (const auto& [name, d] : items) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(classes.count(d.itemClass)) << d.itemClass;
    EXPECT_TRUE(HasText(d.nameText)) << d.nameText;
    EXPECT_TRUE(d.world == "all" || Exists("Worlds/" + d.world + ".tsc")) << d.world;
    EXPECT_TRUE(Exists("Models/" + d.model + ".t3d")) << d.model;
    EXPECT_TRUE(Exists("Models/" + d.click + ".tan")) << d.click;
    if (!d.specAnim.empty()) {
      EXPECT_TRUE(Exists("Models/" + d.specAnim + ".tan")) << d.specAnim;
    }
    EXPECT_EQ(d.itemClass == "gym" || d.itemClass == "lab" || d.itemClass == "rest", !d.specAnim.empty())
        << "a training place plays its training";
    EXPECT_GE(d.price, 0.0f);
    if (d.itemClass == "seed") ++bags[d.level];
    // A locked item is offered by some level, and only a locked one needs it.
    EXPECT_EQ(d.locked, unlocked.count(name) > 0);
    // An upgrade chain stays within its class and ends.
    std::set<std::string> seen{name};
    for (std::string next = d.upgrade; !next.empty(); next = items.at(next).upgrade) {
      ASSERT_TRUE(items.count(next)) << next;
      EXPECT_EQ(items.at(next).itemClass, d.itemClass) << next;
      ASSERT_TRUE(seen.insert(next).second) << "the chain comes back to " << next;
    }
  }
  for (int32_t kind = 0; kind < cLevel::kFlowerKinds; ++kind) {
    EXPECT_EQ(bags[kind], 1) << "seed bags of kind " << kind;
  }
}

// The names the game's code asks for by name.
TEST_F(CampaignDataTest, TheNamesTheCodeAsksForAreThereAndAreWhatItExpects) {
  const auto levels = LoadLevels();
  const auto items = LoadItems();
  const auto queues = [&](const std::string& level, const std::string& command) {
    const auto& q = levels.at(level).queue;
    return std::any_of(q.begin(), q.end(), [&](const sQueued& line) { return line.command == command; });
  };
  for (const char* name : {"level_1_01", "challenge_01", "level_4_09", "level_4_11"}) {
    EXPECT_TRUE(levels.count(name)) << name;
  }
  EXPECT_EQ(levels.at("challenge_01").type, "challenge");
  // The four nights end with the night's words; the two storms never stop once started.
  for (const char* name : {"level_1_09", "level_2_04", "level_3_07", "level_4_07"}) {
    ASSERT_TRUE(levels.count(name)) << name;
    EXPECT_TRUE(queues(name, "setlight")) << name << " darkens";
  }
  for (const char* name : {"level_3_04", "level_4_05"}) {
    ASSERT_TRUE(levels.count(name)) << name;
    EXPECT_TRUE(queues(name, "rain")) << name << " starts its storm";
  }
  // The map's locks wait for each world's first level, its path for each world's last.
  for (int32_t world = 1; world <= 4; ++world) {
    for (const char* n : {"_01", "_10"}) {
      const std::string name = "level_" + std::to_string(world) + n;
      ASSERT_TRUE(levels.count(name)) << name;
      EXPECT_EQ(levels.at(name).world, "world_" + std::to_string(world)) << name;
    }
  }
  // The finale is a scene: no day, nothing to order.
  EXPECT_FALSE(queues("level_4_11", "starttimer"));
  EXPECT_TRUE(levels.at("level_4_11").orderKinds.empty());
  // The hive's one bee in the pest hunt: the hunt is paid by the pests, so they come.
  EXPECT_TRUE(queues("level_4_09", "spawnpest"));
  // The taps and wells sound and spray by these names; the rest place's hint
  // looks for the hammock by its name.
  for (const char* name : {"faucet_w1", "faucet_w2", "faucet_w3", "faucet_w4"}) {
    ASSERT_TRUE(items.count(name)) << name;
    EXPECT_EQ(items.at(name).itemClass, "faucet") << name;
  }
  ASSERT_TRUE(items.count("hive_w1_rest"));
  EXPECT_EQ(items.at("hive_w1_rest").itemClass, "rest");
  // The lesson of each tutorial level finds what it points at.
  for (const auto& [name, d] : levels) {
    if (d.tutorial == 5) {
      EXPECT_TRUE(queues(name, "shop")) << name << " sells the hammock";
    }
    if (d.tutorial == 2 || d.tutorial == 6) {
      EXPECT_TRUE(queues(name, "shop")) << name << " teaches in the shop";
    }
  }
  // The trash can gives no compost; a compost bin is there to replace it.
  EXPECT_EQ(items.at("bin_w1").level, 0);
  EXPECT_EQ(items.at(items.at("bin_w1").upgrade).itemClass, "bin");
}

// The flower kinds and the weed: every flower script loads on a flower, the
// weed's with its models and its spit.
TEST_F(CampaignDataTest, EveryFlowerKindAndTheWeedLoad) {
  for (int32_t kind = 0; kind <= cLevel::kFlowerKinds; ++kind) {
    SCOPED_TRACE(kind);
    ceFlower flower;
    flower.SetFlowerIndex(kind, false);
    EXPECT_TRUE(HasText(Text(flower.GetStringProperty("NameText"))));
    const std::string model = Text(flower.GetStringProperty("Model"));
    for (int32_t stage = 1; stage <= 5; ++stage) {
      EXPECT_TRUE(Exists("Models/" + model + "_0" + std::to_string(stage) + ".t3d"));
    }
  }
  EXPECT_TRUE(Exists("Models/flowers/flower_09_03_shoot.tan"));
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

// Every name of the code's table and every name a shipped script or world
// mentions is there, looked up as the engine looks it up; the missing ones
// are named together.
TEST_F(CampaignDataTest, EveryNameTheCodeAndTheShippedFilesAskForResolves) {
  std::vector<std::string> missing;
  const std::vector<sCodeName> table = CodeNames();
  for (const sCodeName& entry : table) {
    if (!Resolves(entry.kind, entry.name)) missing.push_back(entry.name + " (the code)");
  }
  std::vector<std::string> unknown;
  const std::vector<sMention> mentions = Mentions(unknown);
  EXPECT_TRUE(unknown.empty()) << "names under properties of no known kind: " << testing::PrintToString(unknown);
  for (const sMention& mention : mentions) {
    if (!Resolves(mention.kind, mention.name)) missing.push_back(mention.name + " (" + mention.where + ")");
  }
  std::string list;
  for (const std::string& name : missing) list += "\n  " + name;
  EXPECT_TRUE(missing.empty()) << missing.size() << " names are missing:" << list;
  // The scan reads the worlds' entities, the levels' queues and the bugs' settings.
  const auto mentioned = [&mentions](const std::string& name) {
    return std::any_of(mentions.begin(), mentions.end(), [&](const sMention& m) { return m.name == name; });
  };
  for (const char* name : {"Worlds/tree_round", "sfx/ambient_field", "HINT_BOX_WELCOME", "Bugs/bee_fly", "faucet_w2"})
    EXPECT_TRUE(mentioned(name)) << name;
}

// Each text id is written once: a second line for an id would silently win or lose.
TEST_F(CampaignDataTest, EveryTextIdIsWrittenOnce) {
  std::ifstream in(std::string(TESK_DATA_SOURCES) + "/generator/lang0.txt");
  ASSERT_TRUE(in);
  std::set<std::string> ids;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    const std::string id = line.substr(0, line.find('\t'));
    EXPECT_TRUE(ids.insert(id).second) << id;
  }
}

}  // namespace
