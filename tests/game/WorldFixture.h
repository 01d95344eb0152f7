#pragma once
// The game with a small level whose world is "meadow": a light, a waypoint
// with a path, a flower place, a prop, grass and a camera path; items of the
// meadow, of every world and of another world. Loads run on the real job
// thread while the test steps the main thread's frames.


#include "GameFixture.h"
#include "core/cJobHandler.h"
#include "entities/ceFlower.h"
#include "entities/ceJar.h"
#include "entities/ceMouseRayCast.h"
#include "entities/ceTextHolder.h"
#include "support/GameRun.h"

class WorldFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    AddData(
        "Scripts/Levels/fixture.tsc",
        Lines({"sp \"Type\" \"normal\"", "sp \"World\" \"meadow\"", "sp \"DayTime\" 600", "Script \"echo load-part\"",
               "Script \"waitforload\"", "Script \"echo after-load\"", "Script \"start\""}));
    AddData("Scripts/Items/bag_meadow.tsc", Lines({"sp \"ItemClass\" \"seed\"", "sp \"WorldID\" \"meadow\""}));
    AddData("Scripts/Items/well_all.tsc", Lines({"sp \"ItemClass\" \"well\"", "sp \"WorldID\" \"all\""}));
    AddData("Scripts/Items/tap_orchard.tsc", Lines({"sp \"ItemClass\" \"faucet\"", "sp \"WorldID\" \"orchard\""}));
    AddData("Worlds/meadow.tsc", Meadow());
  }

  static std::string Meadow() {
    return Lines({"sp \"Width\" 300",
                  "",
                  "SpawnEntity \"light\" \"LIGHT\"",
                  "SpawnEntity \"wp0\" \"WAYPOINT\"",
                  "SpawnEntity \"wp1\" \"WAYPOINT\"",
                  "SpawnEntity \"rose\" \"FLOWER\"",
                  "SpawnEntity \"grass\" \"FOLIAGECONTROL\"",
                  "SpawnEntity \"rock\" \"STATIC\"",
                  "",
                  "> \"wp0\"",
                  "\tConnectTo \"wp1\"",
                  "\tsp \"Position\" 10 20 -5",
                  "\tsp \"IsSeedPlace\" 1",
                  "\t<",
                  "",
                  "> \"wp1\"",
                  "\tsp \"Position\" -10 5 0",
                  "\t<",
                  "",
                  "> \"grass\"",
                  "\tsp \"Count\" 40",
                  "\tsp \"Shape\" 1",
                  "\tsp \"ShapeParam0\" 20",
                  "\t<",
                  "",
                  "> \"jar_1\"",
                  "\tsp \"Save_State\" 3",
                  "\t<",
                  ""});
  }

  // Frames of that many seconds until the condition holds, the job thread
  // waited for where only it moves the game on; false after 60 s of both real
  // and game time.
  template <typename tCondition>
  bool StepUntil(tCondition condition, float seconds = 0.05f) {
    return StepWithJobsUntil([this](float frame) { Step(frame); }, condition, 60, seconds);
  }
  // Frames of that many seconds of the fixed clock until the condition
  // holds; false after that many seconds of game time. Counted in frames, not
  // in real time, so a slow build only takes longer; a bee's class or a
  // flower's kind comes at the same frame however busy the machine.
  template <typename tCondition>
  bool PlayUntil(tCondition condition, float seconds, float limit) {
    for (float played = 0.0f; !condition(); played += seconds) {
      if (played > limit) return false;
      StepAfterJobs(seconds);
    }
    return true;
  }
  // One frame, with the job thread's work before it and the work it starts
  // done: what the test reads next is never half made by a job.
  void StepAfterJobs(float seconds) {
    WaitForJobsAlone();
    Step(seconds);
    WaitForJobsAlone();
  }

  // Runs the line and steps until the load is over; the states the frames saw.
  std::vector<int32_t> LoadAndPlay(const std::string& line) {
    std::vector<int32_t> states{game->GetState()};
    Run(line);
    const bool ended = StepUntil([&] {
      if (game->GetState() != states.back()) states.push_back(game->GetState());
      return game->GetState() == cGame::kStatePlaying && game->GetTargetState() == cGame::kStatePlaying &&
             cJobHandler::GetInstance()->GetQueueLength() == 0;
    });
    EXPECT_TRUE(ended) << line;
    return states;
  }
  cGameWorld* World() const { return game->GetWorld(); }
  // The pointer at the pixel and the camera at rest after it: the camera pans
  // after the pointer and eases to its new place, so what is put on the
  // picking ray before it rests is off the ray a few frames later (sooner on
  // a busy machine, where the jobs before took fewer frames).
  void PointAtAndSettle(int32_t x, int32_t y) {
    Ui()->SetMousePosition(x, y);
    const ceMouseRayCast* ray = World()->GetRayCast();
    ASSERT_NE(ray, nullptr);
    cVector last{1e6f, 0.0f, 0.0f};
    ASSERT_TRUE(PlayUntil([&] {
      const float moved = VectorDistanceSquared(last, ray->GetPosition());
      last = ray->GetPosition();
      return moved < 1e-4f;
    }, 0.05f, 30.0f)) << "the camera came to rest";
  }
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) names.push_back(World()->GetChild(i)->GetName().GetText());
    return names;
  }
  bool HasChild(const char* name) const { return World()->FindEntity(name) != nullptr; }
  cBody* Jar(int32_t i) const { return World()->GetJar(i); }
  // A flower in bloom, its models in place and ready to shoot at once; a
  // long bloom, so it does not droop while the test runs.
  static ceFlower* Bloom(ceFlower* flower) {
    flower->SetState(ceFlower::kBlooming);
    flower->SetProperty("Save_NectarMidTimer", 100.0f);
    flower->SetProperty("Save_ReloadTimer", 100.0f);
    flower->Update(0.01f, 0.01f);
    flower->Transform(cMatrix{}, true);
    flower->SetProperty("Save_ReloadTimer", 0.0f);
    return flower;
  }
  // The texts the world's text holders show, oldest first.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* holder = dynamic_cast<ceTextHolder*>(World()->GetChild(i));
      if (holder && holder->GetWidget()) texts.push_back(holder->GetWidget()->GetText().GetText());
    }
    return texts;
  }
  static bool Near(const cVector& a, const cVector& b) { return VectorDistanceSquared(a, b) < 1e-6f; }
};
