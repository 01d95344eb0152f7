// Flower places: their kinds and state models, their saved state, the needs
// and deliveries that bees deal in, and changes of kind on the job thread
// that must not outlive the place.

#include <chrono>
#include <set>
#include <thread>

#include "entities/ceFlower.h"
#include "game/WorldFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSkin.h"
#include "graphics/cSprite.h"

namespace {

class FlowerTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    // Kind 2 (an ordinary kind), 7 (the rose) and the weed, each with its five stages and a post.
    const char* const kinds[][2] = {{"03", "flowers/tulip"}, {"08", "flowers/rose"}, {"09", "flowers/weed"}};
    for (const auto& kind : kinds) {
      AddData(std::string("Scripts/Flowers/flower_") + kind[0] + ".tsc",
              Lines({("sp \"Model\" \"" + std::string(kind[1]) + "\"").c_str(), "sp \"PostModel\" \"flowers/post\"",
                     "sp \"ScaleFactor\" 1.5", "sp \"WaterNeed\" 2", "sp \"WaterMidTime\" 4", "sp \"WaterTime\" 30",
                     "sp \"GrowTime\" 6", "sp \"NectarMidTime\" 3", "sp \"Color\" \"ff8040\""}));
      for (int stage = 1; stage <= 5; ++stage) {
        const std::string name = std::string("Models/") + kind[1] + "_0" + std::to_string(stage);
        AddData(name + ".t3dt", BugModel());
        AddData(name + ".tant", BugAnimation());
      }
      AddData(std::string("Models/") + kind[1] + "_03_shoot.tant", BugAnimation());
    }
    AddData("Models/flowers/post.t3dt", BugModel());
    AddData("Models/flowers/post.tant", BugAnimation());
    Start();
    LoadAndPlay("LoadLevel fixture");
  }

  ceFlower* Place(const char* name) { return dynamic_cast<ceFlower*>(World()->SpawnEntity(name, "FLOWER")); }

  static void RunLines(cModule* module, const std::string& text) { GameFixture::RunLines(module, text.c_str()); }
  // The colour of the model's first mesh.
  static uint32_t ColorOf(const cAnimatedObject* model) {
    for (int32_t i = 0; i < model->GetNodeCount(); ++i)
      if (const cSkin* skin = cAnimatedObject::SkinOf(model->GetNode(i))) return skin->GetColor();
    return 0;
  }
  // Within a step of each channel: a fade toward the colour it has loses a little to rounding.
  static bool Close(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (d < -2 || d > 2) return false;
    }
    return true;
  }
  bool Drained() const { return cJobHandler::GetInstance()->GetQueueLength() == 0; }
};

TEST_F(FlowerTest, AKindLoadsItsStateModelsAndTheWeedStartsAsASeedling) {
  ceFlower* flower = Place("bed");
  ASSERT_NE(flower, nullptr);
  EXPECT_EQ(flower->GetState(), ceFlower::kEmpty);
  EXPECT_TRUE(flower->IsInGroup("Flowers"));
  ASSERT_NE(flower->GetDetector(0), nullptr);
  EXPECT_EQ(std::string(flower->GetDetector(1)->GetName().GetText()).rfind("MouseDetectorB", 0), 0u);
  EXPECT_FLOAT_EQ(flower->GetDetector(0)->GetRadius(), 3.5f);
  EXPECT_FLOAT_EQ(flower->GetDetector(1)->GetRadius(), 2.5f);
  EXPECT_EQ(flower->GetDetector(1)->GetOwner(), flower);

  const size_t logged = Log().size();
  flower->SetFlowerIndex(7, false);
  EXPECT_EQ(Log().size(), logged) << "every model and animation is there";
  EXPECT_TRUE(flower->IsReady());
  EXPECT_EQ(flower->GetState(), ceFlower::kEmpty) << "an ordinary kind leaves the state";
  for (int32_t i = 0; i < ceFlower::kStateModels; ++i) {
    cAnimatedObject* model = flower->GetStateModel(i);
    ASSERT_GT(model->GetNodeCount(), 0) << i;
    // Named after its file: the post, then the kind's stages 01 to 05.
    EXPECT_EQ(std::string(model->GetName().GetText()),
              i == 0 ? std::string("flowers.post") : "flowers.rose_0" + std::to_string(i));
    EXPECT_FALSE(model->IsSaveable()) << i;
    EXPECT_TRUE(model->IsSuspended()) << "a new model fades in from frozen";
    EXPECT_FLOAT_EQ(model->GetScale(), i == 0 ? 0.7f : 1.5f) << i;
    EXPECT_EQ(ColorOf(model), 0x0E808080u);
    // The rose's bloom has a second track: the shot.
    EXPECT_EQ(model->GetNode(0)->HasAnimation(1), i == ceFlower::kBlooming - 1) << i;
  }
  EXPECT_EQ(flower->GetColor(), 0x00FF8040u);

  // A synchronous change to the weed: a seedling with its waterings and timers, a little raised.
  flower->SetFlowerIndex(ceFlower::kWeed, false);
  EXPECT_EQ(flower->GetState(), ceFlower::kSeedling);
  EXPECT_EQ(flower->GetWateringsLeft(), 2);
  EXPECT_EQ(flower->GetCompostLeft(), 0);
  EXPECT_FLOAT_EQ(flower->GetWaterMidTimer(), 4.0f);
  EXPECT_FLOAT_EQ(flower->GetWaterTimer(), 30.0f);
  EXPECT_FLOAT_EQ(flower->GetWaterTimerMax(), 30.0f);
  EXPECT_FLOAT_EQ(flower->GetGrowTimer(), 6.0f);
  EXPECT_FLOAT_EQ(flower->GetStateModel(1)->GetPosition().z, -1.0f);

  // A kind outside 0-8 is kept but loads nothing.
  const size_t before = Log().size();
  flower->SetFlowerIndex(12, false);
  EXPECT_EQ(flower->GetFlowerIndex(), 12);
  EXPECT_EQ(Log().size(), before);
  EXPECT_TRUE(flower->IsReady());
}

TEST_F(FlowerTest, ASaveWritesTheKindFirstAndReadsBackTheLiveState) {
  ceFlower* flower = Place("bed");
  ceBug* bee = dynamic_cast<ceBug*>(World()->SpawnEntity("bee7", "BUG"));
  ASSERT_NE(bee, nullptr);
  flower->SetFlowerIndex(2, false);
  RunLines(flower, Lines({"sp \"Save_State\" 3", "sp \"Save_WateringsLeft\" 2.9", "sp \"Save_WaterTimer\" 12.5",
                          "sp \"Save_BloomingsLeft\" -1.5", "sp \"Save_InstantIndex\" 4",
                          "sp \"Save_WorkerBeeID\" bee7", "sp \"Color\" \"00ff8040\""}));
  EXPECT_EQ(flower->GetWateringsLeft(), 2) << "truncated";
  EXPECT_EQ(flower->GetBloomingsLeft(), -1) << "toward zero";
  EXPECT_EQ(flower->GetInstantIndex(), 4);
  EXPECT_EQ(flower->GetWorkerBee(), bee);
  EXPECT_EQ(flower->GetStringProperty("Color"), "ff8040") << "no leading zeros";

  const std::string saved = flower->Save(cString(), false).GetText();
  const size_t kind = saved.find("\"Save_FlowerIndex\"");
  ASSERT_NE(kind, std::string::npos);
  EXPECT_LT(kind, saved.find("\"Save_State\"")) << saved;
  EXPECT_NE(saved.find("\"Save_WorkerBeeID\" \"bee7\""), std::string::npos) << saved;

  ceFlower* copy = Place("copy");
  RunLines(copy, saved);
  EXPECT_EQ(copy->GetFlowerIndex(), 2);
  EXPECT_TRUE(copy->IsReady());
  EXPECT_EQ(copy->GetState(), 3);
  EXPECT_FLOAT_EQ(copy->GetWaterTimer(), 12.5f);
  EXPECT_EQ(copy->GetInstantIndex(), 4);
  EXPECT_EQ(copy->GetWorkerBee(), bee);
  EXPECT_EQ(CountHolding("property"), 0) << "every saved line is the flower's";

  // A bee that went leaves no pointer behind; a name the world lacks gives none.
  World()->RemoveEntity(bee);
  EXPECT_EQ(copy->GetWorkerBee(), nullptr);
  copy->SetStringProperty("Save_WorkerBeeID", "nobody");
  EXPECT_EQ(copy->GetWorkerBee(), nullptr);
}

TEST_F(FlowerTest, DeliveriesMeetTheNeedsAndEveryActionForgetsTheBee) {
  ceFlower* flower = Place("bed");
  ceBug* bee = dynamic_cast<ceBug*>(World()->SpawnEntity("bee", "BUG"));
  flower->SetFlowerIndex(2, false);
  RunLines(flower, Lines({"sp \"Save_State\" 2", "sp \"Save_WateringsLeft\" 1", "sp \"Save_CompostLeft\" 1",
                          "sp \"Save_WaterTimer\" 10", "sp \"Save_WaterTimerMax\" 10"}));
  flower->SetWorkerBee(bee);
  EXPECT_TRUE(flower->NeedsCompost());
  EXPECT_FALSE(flower->NeedsCompostAndFree());
  EXPECT_FALSE(flower->NeedsWater()) << "compost comes first";

  flower->DeliverCompost();
  EXPECT_EQ(flower->GetCompostLeft(), 0);
  EXPECT_EQ(flower->GetWorkerBee(), nullptr);
  EXPECT_FLOAT_EQ(flower->GetWaterMidTimer(), 4.0f);
  EXPECT_FALSE(flower->NeedsWater()) << "the next need waits for its timer";
  RunLines(flower, Lines({"sp \"Save_WaterMidTimer\" 0"}));
  EXPECT_TRUE(flower->NeedsWaterAndFree());

  flower->SetWorkerBee(bee);
  flower->DeliverWater();
  EXPECT_EQ(flower->GetWateringsLeft(), 0);
  EXPECT_FLOAT_EQ(flower->GetWaterTimer(), 30.0f);
  EXPECT_EQ(flower->GetWorkerBee(), nullptr);

  // With nothing left to deliver no timer moves, but the bee is still let go.
  RunLines(flower, Lines({"sp \"Save_WaterTimer\" 7"}));
  flower->SetWorkerBee(bee);
  flower->DeliverWater();
  flower->DeliverCompost();
  EXPECT_FLOAT_EQ(flower->GetWaterTimer(), 7.0f);
  EXPECT_EQ(flower->GetWorkerBee(), nullptr);

  // No drop waiting: none taken, the bee forgotten all the same.
  flower->SetWorkerBee(bee);
  EXPECT_EQ(flower->TakeNectar(), nullptr);
  EXPECT_EQ(flower->GetWorkerBee(), nullptr);
  auto* drop = dynamic_cast<ceCollectible*>(World()->SpawnEntity("nectar", "COLLECTIBLE"));
  flower->SetNectar(drop);
  RunLines(flower, Lines({"sp \"Save_NectarsLeft\" 2"}));
  EXPECT_TRUE(flower->HasNectar());
  EXPECT_EQ(flower->TakeNectar(), drop);
  EXPECT_FALSE(flower->HasNectar());
  EXPECT_FLOAT_EQ(flower->GetNectarMidTimer(), 3.0f);

  // A planned place let go is empty again; a pest leaves an empty place and kills the drop.
  flower->SetState(ceFlower::kPlanned);
  flower->SetWorkerBee(bee);
  flower->ReleaseWorkerBee();
  EXPECT_EQ(flower->GetState(), ceFlower::kEmpty);
  EXPECT_EQ(flower->GetWorkerBee(), nullptr);
  flower->SetNectar(drop);
  flower->SetState(ceFlower::kBlooming);
  flower->Reset();
  EXPECT_TRUE(drop->IsDead());
  EXPECT_EQ(flower->GetNectar(), nullptr);
  EXPECT_EQ(flower->GetState(), ceFlower::kEmpty);
  EXPECT_FLOAT_EQ(flower->GetWaterTimerMax(), 0.0f);

  // Only an empty place turns into a weed.
  flower->SetState(ceFlower::kGrowing);
  flower->BecomeWeed();
  EXPECT_EQ(flower->GetPendingJobs(), 0);
  EXPECT_EQ(flower->GetFlowerIndex(), 2);
}

TEST_F(FlowerTest, AChangeOfKindQueuedForAPlaceThatWentNeverRuns) {
  // Held frame lock: the job waits, as it would behind a frame being drawn.
  cLock* frame = game->GetFrameLock();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ceFlower* flower = Place("doomed");
    frame->Enter();
    flower->SetFlowerIndex(ceFlower::kWeed, true);
    EXPECT_TRUE(flower->IsSuspended()) << "frozen until its job has run";
    if (round > 0) std::this_thread::sleep_for(std::chrono::milliseconds(150 * round));
    World()->RemoveEntity(flower);
    frame->Leave();
    EXPECT_TRUE(StepUntil([&] { return Drained(); }));
  }

  // A load clears the world before the job's turn comes.
  ceFlower* flower = Place("cleared");
  Run("LoadWorld meadow");
  flower->SetFlowerIndex(3, true);
  EXPECT_TRUE(StepUntil([&] {
    return game->GetState() == cGame::kStatePlaying && game->GetTargetState() == cGame::kStatePlaying && Drained();
  }));
  EXPECT_FALSE(HasChild("cleared"));

  // A job that does run leaves the place ready and shown.
  flower = Place("kept");
  flower->SetFlowerIndex(2, true);
  EXPECT_TRUE(StepUntil([&] { return Drained(); }));
  EXPECT_TRUE(flower->IsReady());
  EXPECT_FALSE(flower->IsSuspended());
  EXPECT_EQ(flower->GetFlowerIndex(), 2);
}

TEST_F(FlowerTest, ABonusSpotsGizmoDropsInAndGlintsAndTheWaterWarningBlinksFromFifteenSecondsLeft) {
  ceFlower* flower = Place("bonus");
  flower->SetFlowerIndex(2, false);
  cSprite* gizmo = flower->GetBonusGizmo();
  ASSERT_NE(gizmo, nullptr);
  flower->Update(0.01f, 0.0f);
  EXPECT_FALSE(gizmo->IsVisible()) << "no bonus spot, nothing to fade";
  flower->SetInstantIndex(3, false);
  for (int i = 0; i < 50; ++i) flower->Update(0.01f, 0.0f);
  EXPECT_NEAR(flower->GetGizmoFade(), 0.5f, 1e-4f);
  EXPECT_TRUE(gizmo->IsVisible());
  EXPECT_NEAR(gizmo->GetLocalMatrix().GetTranslation().z, -5.8f, 1e-3f) << "half way down";
  EXPECT_NEAR(gizmo->GetWidth(), 12.5f, 1e-3f) << "shrinking from 20 to 5";
  EXPECT_NEAR(static_cast<int>(gizmo->GetColor() >> 24), 96, 1) << "white at 192 x the fade";
  for (int i = 0; i < 60; ++i) flower->Update(0.01f, 0.0f);
  EXPECT_FLOAT_EQ(flower->GetGizmoFade(), 1.0f);
  EXPECT_FLOAT_EQ(gizmo->GetWidth(), 5.0f);
  // Landed, it changes its alpha every third of a second.
  std::set<uint32_t> glints;
  for (int i = 0; i < 70; ++i) {
    flower->Update(0.01f, 0.0f);
    glints.insert(gizmo->GetColor());
  }
  EXPECT_EQ(glints, (std::set<uint32_t>{0xC0FFFFFFu, 0xE0FFFFFFu}));
  // Given up, it shrinks and darkens where it is.
  flower->SetInstantIndex(-1, false);
  for (int i = 0; i < 50; ++i) flower->Update(0.01f, 0.0f);
  EXPECT_NEAR(gizmo->GetWidth(), 2.5f, 0.06f);
  EXPECT_FLOAT_EQ(gizmo->GetLocalMatrix().GetTranslation().z, -0.8f);

  // A flower in need of water: no warning above 15 s left, a blink and a beep each second below.
  RunLines(flower, Lines({"sp \"Save_State\" 3", "sp \"Save_WateringsLeft\" 1", "sp \"Save_WaterTimerMax\" 30",
                          "sp \"Save_WaterTimer\" 15.5"}));
  ASSERT_TRUE(flower->NeedsWater());
  cSprite* warning = flower->GetIcon(ceFlower::kWaterWarning);
  flower->Update(0.01f, 0.0f);
  EXPECT_FALSE(warning->IsVisible());
  EXPECT_TRUE(flower->GetIcon(ceFlower::kWaterBack)->IsVisible());
  // Each update first runs the timer a step down.
  RunLines(flower, Lines({"sp \"Save_WaterTimer\" 14.26"}));
  flower->Update(0.01f, 0.0f);
  EXPECT_TRUE(warning->IsVisible());
  EXPECT_EQ(warning->GetColor() >> 24, 63u) << "a quarter into its second";
  platform.GetFiles().ClearCalls();
  // The timer counts down: 13.995 after the step was 14.005 before it.
  RunLines(flower, Lines({"sp \"Save_WaterTimer\" 14.005"}));
  flower->Update(0.01f, 0.0f);
  int beeps = 0;
  for (const sFileCall& call : platform.GetFiles().GetCalls(eFileOp::Resolve))
    beeps += std::string(call.path.GetText()).find("item_flower_warning") != std::string::npos;
  EXPECT_EQ(beeps, 1) << "the timer crossed a whole second";
  // The first update of a fresh need shows nothing yet: the icons fade in.
  RunLines(flower, Lines({"sp \"Save_WaterTimer\" 30"}));
  flower->Update(0.0f, 0.0f);
  EXPECT_EQ(flower->GetIcon(ceFlower::kWaterBack)->GetColor() >> 24, 0u);
}

TEST_F(FlowerTest, TheCurrentModelFadesInAndBrightensUnderThePointerAndADroopingFlowerShowsItsWitheredShadow) {
  ceFlower* flower = Place("bed");
  flower->SetFlowerIndex(2, false);
  // Growing between two waterings all along.
  RunLines(flower, Lines({"sp \"Save_State\" 3", "sp \"Save_WateringsLeft\" 1", "sp \"Save_WaterMidTimer\" 100"}));
  cAnimatedObject* growing = flower->GetStateModel(ceFlower::kGrowing - 1);
  for (int i = 0; i < 60; ++i) flower->Update(0.01f, 0.01f);
  EXPECT_FALSE(growing->IsSuspended());
  EXPECT_TRUE(Close(ColorOf(growing), 0xFF808080u))
      << std::hex << ColorOf(growing) << ": faded in within half a second";
  flower->GetDetector(0)->SetHovered();
  for (int i = 0; i < 11; ++i) flower->Update(0.01f, 0.01f);
  EXPECT_TRUE(Close(ColorOf(growing), 0xFFFFFFFFu)) << std::hex << ColorOf(growing) << ": bright within 0.1 s";
  flower->GetDetector(0)->ClearHovered();
  flower->FlashHit();
  for (int i = 0; i < 20; ++i) flower->Update(0.01f, 0.01f);
  const uint32_t bitten = ColorOf(growing);
  EXPECT_GT((bitten >> 16 & 0xFF), (bitten >> 8 & 0xFF) + 60) << std::hex << bitten << ": a bite flashes it red";

  // It droops: the growing model fades out and freezes; the withered one stays as a faint shadow.
  flower->SetState(ceFlower::kDrooping);
  for (int i = 0; i < 100; ++i) flower->Update(0.01f, 0.01f);
  EXPECT_TRUE(growing->IsSuspended());
  cAnimatedObject* withered = flower->GetStateModel(ceFlower::kWithered - 1);
  EXPECT_FALSE(withered->IsSuspended());
  EXPECT_TRUE(Close(ColorOf(withered), 0x0E808080u)) << std::hex << ColorOf(withered);
  EXPECT_FLOAT_EQ(flower->GetFadeOutTimer(ceFlower::kWithered - 1), 0.5f);
  RunLines(flower, Lines({"sp \"Save_State\" 4", "sp \"Save_NectarMidTimer\" 100"}));
  for (int i = 0; i < 100; ++i) flower->Update(0.01f, 0.01f);
  EXPECT_FALSE(withered->IsSuspended()) << "through later blooms too";
}

}  // namespace
