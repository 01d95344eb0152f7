#pragma once
// The game with a level whose world is a small belt: three conveyor paths
// from their start past their filling spot to the belt's end, a player, a
// few language texts, four flower places and a honey model whose fill runs 3.333 s. The level
// is loaded and played; tests then drive the jars, the level and the HUD.

#include "entities/ceFlower.h"
#include "entities/ceJar.h"
#include "entities/ceTextHolder.h"
#include "game/WorldFixture.h"

class DayFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    AddBelt();
    AddData("Scripts/Items/seeds_belt.tsc", Lines({"sp \"ItemClass\" \"seed\"", "sp \"WorldID\" \"belt\"",
                                                   "sp \"ItemLevel\" 0", "sp \"Position\" 50 0 0"}));
    AddData("Scripts/Levels/beltday.tsc",
            Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"belt\"", "sp \"DayTime\" 600", "sp \"MoneyGoal\" 100",
                   "sp \"MoneyExpert\" 200"}));
    AddUser("profile0.tsc", Lines({"sp \"PlayerName\" \"Ann\""}));
    AddUser("config.tsc", Lines({"screensize 320 240", "fullscreen 0", "LastProfile profile0"}));
    Start();
    LoadAndPlay("LoadLevel beltday");
    platform.GetFiles().ClearCalls();
  }

  // The belt's world, its meter, the texts the day shows and the honey model.
  void AddBelt() {
    AddData("Worlds/belt.tsc", Belt());
    AddData("Scripts/Items/meter_belt.tsc",
            Lines({"sp \"ItemClass\" \"meter\"", "sp \"WorldID\" \"belt\"", "sp \"Position\" 30 30 0"}));
    std::string texts;
    for (const char* piece : {"SCORE_COMPLETED", "Full", "SCORE_DELICIOUSBONUS", "Delicious", "SCORE_UNBVBBONUS",
                              "Unbelievable", "GUI_MAKE", "Make", "GUI_MAKEMORE", "Make more", "GUI_NEWORDER", "New",
                              "GUI_30SECLEFT", "Hurry", "GUI_TIMESUP", "Late", "SCORE_ORDERCOMPLETED", "Done"})
      texts += std::string(piece) + '\0';
    AddData("Scripts/lang0.tln", texts);
    // Honey whose fill runs 3.333 s: 50 keys at 15 a second.
    AddData("Models/Props/honey.t3dt", BugModel());
    AddData("Models/Props/honey.tant",
            Lines({"*BONE Body", "*LOCALPOS 0 0 0 0", "*LOCALPOS 50 0 0 1", "*LOCALROT 0 0 0 0", "*LOCALROT 50 0 0 0"}));
  }

  // Slot s runs from (-60, y) past its spot at (-30, y) to the end at (0, y), y = 20 s.
  static std::string Belt() {
    std::vector<std::string> lines;
    std::vector<std::string> blocks;
    for (int slot = 0; slot < 3; ++slot) {
      const std::string s = std::to_string(slot + 1), y = std::to_string(20 * slot);
      for (const char* part : {"start", "fill", "end"}) lines.push_back("SpawnEntity \"jar" + s + "_" + part + "\" \"WAYPOINT\"");
      blocks.insert(blocks.end(), {"> \"jar" + s + "_start\"", "\tConnectTo \"jar" + s + "_fill\"",
                                   "\tsp \"JarWaypointID\" " + s, "\tsp \"Position\" -60 " + y + " 0", "\t<",
                                   "> \"jar" + s + "_fill\"", "\tConnectTo \"jar" + s + "_end\"",
                                   "\tsp \"JarWaypointID\" " + std::to_string(slot + 4),
                                   "\tsp \"Position\" -30 " + y + " 0", "\t<", "> \"jar" + s + "_end\"",
                                   "\tsp \"Position\" 0 " + y + " 0", "\t<"});
    }
    // Flower places for the bonus spots.
    for (int place = 1; place <= 4; ++place) {
      const std::string name = "place" + std::to_string(place);
      lines.push_back("SpawnEntity \"" + name + "\" \"FLOWER\"");
      blocks.insert(blocks.end(), {"> \"" + name + "\"", "\tsp \"Position\" " + std::to_string(20 * place) + " -40 0", "\t<"});
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    for (const std::string& line : blocks) out += line + "\r\n";
    return out;
  }

  ceJar* JarOf(int32_t i) const { return World()->GetJar(i); }
  // The flower places that are bonus spots now.
  int BonusSpots() const {
    int n = 0;
    for (int place = 1; place <= 4; ++place) {
      auto* flower = dynamic_cast<ceFlower*>(World()->FindEntity(("place" + std::to_string(place)).c_str()));
      n += flower && flower->GetInstantIndex() != -1;
    }
    return n;
  }
  cLevel* Level() const { return game->GetLevel(); }
  cProfile* Player() const { return game->GetProfile(); }
  static void Run(ceJar* jar, float seconds) {
    for (int32_t n = static_cast<int32_t>(seconds * 100.0f + 0.5f); n > 0; --n) jar->Update(0.01f, 0.01f);
  }
  // A conveyor jar ordered, brought in and standing at its spot.
  ceJar* AtSpot(int32_t slot, int32_t kind, int32_t portions) {
    ceJar* jar = JarOf(slot);
    jar->SetOrder(slot, kind);
    jar->Start();
    for (int i = 0; i < 2000 && jar->GetState() != ceJar::kAtFillingSpot; ++i) jar->Update(0.01f, 0.01f);
    EXPECT_EQ(jar->GetState(), ceJar::kAtFillingSpot);
    for (int32_t i = 0; i < portions; ++i) jar->AddHoney(kind);
    return jar;
  }
};
