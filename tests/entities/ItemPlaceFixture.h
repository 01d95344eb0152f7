#pragma once
// The meadow with a player, training places and things for sale: a gym, a
// lab and a rest place, a shed and a tap whose upgrade is a well, all on one
// small model whose ref node and training spots stand off the bees' way; bees
// of the three worker classes that fly.

#include <string>

#include "entities/ceBug.h"
#include "entities/ceItem.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cMaterial.h"
#include "graphics/cSkin.h"

class ItemPlaceFixture : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    for (const char* bee : {"bee", "bee_strong", "bee_smart"}) {
      const std::string model = std::string("sp \"Model\" \"Bugs/") + bee + "\"";
      AddData(std::string("Scripts/Bugs/") + bee + ".tsc",
              Lines({model.c_str(), "sp \"CanFly\" 1", "sp \"Radius\" 2", "sp \"Mass\" 1", "sp \"Speed\" 40",
                     "sp \"Acceleration\" 200", "sp \"DirectionFactor\" 6", "sp \"MaxHealth\" 1"}));
    }
    AddData("Models/items/place.t3dt", PlaceModel());
    // Still animations: the spots stay where the model puts them.
    const std::string still =
        Lines({"*BONE Body", "*LOCALPOS 0 0 0 0", "*LOCALPOS 15 0 0 0", "*LOCALROT 0 0 0 0", "*LOCALROT 15 0 0 0"});
    AddData("Models/items/place_click.tant", still);
    AddData("Models/items/place_train.tant", still);
    AddData("Models/props/coin_a.t3dt", BugModel());
    AddData("Models/props/arrow_a.t3dt", BugModel());
    for (const char* part : {"gym_base", "gym_base_prop", "lab_base", "lab_base_prop", "rest_base_bee",
                             "rest_base_smart", "rest_base_strong", "rest_base_prop"}) {
      AddData(std::string("Models/bugs/") + part + ".t3dt", BugModel());
      AddData(std::string("Models/bugs/") + part + ".tant", BugAnimation());
    }
    const char* const items[][2] = {
        {"gym_t", "sp \"ItemClass\" \"gym\""},
        {"lab_t", "sp \"ItemClass\" \"lab\""},
        {"rest_t", "sp \"ItemClass\" \"rest\""},
        {"shed", "sp \"Price\" 30"},
        {"shed2", "sp \"Price\" 30"},
        {"gift", "sp \"Locked\" 1"},
        {"tap1", "sp \"Upgrade\" \"tap2\""},
        {"tap2", "sp \"Price\" 50\r\nsp \"Locked\" 1"},
    };
    for (const auto& item : items)
      AddData(std::string("Scripts/Items/") + item[0] + ".tsc",
              Lines({"sp \"WorldID\" \"meadow\"", "sp \"Model\" \"items/place\"",
                     "sp \"ClickAnim\" \"items/place_click\"", "sp \"SpecAnim\" \"items/place_train\"",
                     "sp \"RefSize\" 1", "sp \"RefOffset\" -4", "sp \"CoinOffset\" -8", item[1]}));
  }

  // The one-triangle model with a ref node at (30, 20, -3) of the world and the three training spots beside it.
  static std::string PlaceModel() {
    return Lines({"*BONE Body",
                  "*PARENT Scene_Root",
                  "*NEUTRALPOS 0 0 0",
                  "*BONE ref_place",
                  "*PARENT Body",
                  "*NEUTRALPOS -30 3 20",
                  "*BONE anim_pos_gym",
                  "*PARENT Body",
                  "*NEUTRALPOS -31 1 21",
                  "*BONE anim_pos_lab",
                  "*PARENT Body",
                  "*NEUTRALPOS -32 1 21",
                  "*BONE anim_pos_rest",
                  "*PARENT Body",
                  "*NEUTRALPOS -33 1 21",
                  "*MESH Skin",
                  "*PARENT Body",
                  "*VERTICES 3",
                  "0 0 0",
                  "-1 0 0",
                  "0 1 0",
                  "*INDICES 1",
                  "0 1 2",
                  "*CLUSTER skin",
                  "0",
                  "*DEFORMERS",
                  "Body",
                  "*WEIGHTS",
                  "1",
                  "1",
                  "1"});
  }

  // The level played until its story has started the day: a "start" that
  // came later would take the HUD out of a shop the test opened.
  void PlayWithProfile(float money) {
    Start();
    game->SetProfile("profile0");
    game->GetProfile()->SetProperty("TotalMoney", money);
    LoadAndPlay("LoadLevel fixture");
    ASSERT_TRUE(StepUntil([&] { return game->GetLevel()->IsStarted(); }));
  }
  // The bees, resting at their base.
  void SpawnBees(std::initializer_list<std::pair<const char*, const char*>> bees) {
    int32_t player = 1;
    for (const auto& [name, bugClass] : bees) World()->SpawnBug(name, bugClass, player++, "");
    ASSERT_TRUE(StepUntil([&] {
      for (const auto& bee : bees)
        if (!Bug(bee.first) || Bug(bee.first)->GetBugState() != ceBug::kIdleAtBase) return false;
      return true;
    }));
  }
  // A press on the item's detector, seen on the next step.
  // Two frames: a frame of 0.01 s may end just short of the world's next
  // fixed step, and the click waits for the step that reads it.
  void Click(ceItem* item) {
    item->GetMouseDetector()->SetClicked();
    Step(0.01f);
    Step(0.01f);
  }
  // Whether the bee has the item's training before it or is on its way.
  static bool Sent(const ceBug* bee, const ceItem* item) {
    if (bee->GetBugState() == ceBug::kGoToTraining && bee->GetCommandTarget() == item) return true;
    for (int32_t i = 0; i < bee->GetQueueLength(); ++i)
      if (bee->GetCommand(i).state == ceBug::kGoToTraining && bee->GetCommand(i).target == item) return true;
    return false;
  }

  ceItem* Item(const char* name) const { return dynamic_cast<ceItem*>(World()->FindEntity(name)); }
  ceBug* Bug(const char* name) const { return dynamic_cast<ceBug*>(World()->FindEntity(name)); }
  // Within a step of each channel: a fade lands a little off by rounding.
  static bool Close(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d < -2 || d > 2) return false;
    }
    return true;
  }
  static uint32_t ColorOf(const cAnimatedObject* model) {
    for (int32_t i = 0; i < model->GetNodeCount(); ++i)
      if (const cSkin* skin = cAnimatedObject::SkinOf(model->GetNode(i))) return skin->GetColor();
    return 0;
  }
  static std::string MaterialOf(const cAnimatedObject* model) {
    for (int32_t i = 0; i < model->GetNodeCount(); ++i) {
      if (cSkin* skin = cAnimatedObject::SkinOf(model->GetNode(i)))
        return skin->GetSubsetMaterial(0) ? skin->GetSubsetMaterial(0)->GetName().GetText() : "";
    }
    return "<no mesh>";
  }
};
