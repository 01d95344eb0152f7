// The first level's field in play on a real window and device with the
// generated data: a blooming cactus shooting its thorns at a runner that came
// close, and a power-up slot whose four pieces are all found pulsing at the
// top right. The frames are read back and written as pictures.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameGlFixture.h"
#include "PngWriter.h"
#include "XDisplayProbe.h"
#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCamera.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "game/cLevel.h"

namespace {

namespace fs = std::filesystem;

int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }
bool Differs(uint32_t a, uint32_t b) {
  return std::abs(Red(a) - Red(b)) + std::abs(Green(a) - Green(b)) + std::abs(Blue(a) - Blue(b)) > 40;
}

class DefenceGlTest : public GameGlFixture {
 protected:
  void Shoot(std::vector<uint32_t>& frame) { ASSERT_TRUE(Capture(frame, width, height)); }
  // A part of a frame about (cx, cy), each pixel drawn as a square of `scale`.
  void WriteCloseUp(const std::vector<uint32_t>& frame, float cx, float cy, int w, int h, int scale,
                    const std::string& name) {
    std::vector<uint32_t> out(static_cast<size_t>(w * scale) * static_cast<size_t>(h * scale));
    for (int y = 0; y < h * scale; ++y)
      for (int x = 0; x < w * scale; ++x) {
        const int sx = std::clamp(static_cast<int>(cx) - w / 2 + x / scale, 0, width - 1);
        const int sy = std::clamp(static_cast<int>(cy) - h / 2 + y / scale, 0, height - 1);
        out[static_cast<size_t>(y) * static_cast<size_t>(w * scale) + static_cast<size_t>(x)] =
            frame[static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)];
      }
    fs::create_directories(TESK_PICTURES);
    const std::string path = std::string(TESK_PICTURES) + "/" + name;
    ASSERT_TRUE(WritePng(path, out, w * scale, h * scale)) << path;
    pictures += " " + path;
  }
  // Pixels that differ between two frames in a rectangle of pixels.
  int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
        const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        n += Differs(a[i], b[i]);
      }
    return n;
  }
  // The empty flower place nearest the middle of the picture.
  ceFlower* MiddlePlace() const {
    cGroup* flowers = FindGroup("Flowers");
    ceFlower* best = nullptr;
    float nearest = 0.0f;
    for (int32_t i = 0; flowers && i < flowers->GetCount(); ++i) {
      auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i));
      if (!flower || flower->GetState() != ceFlower::kEmpty) continue;
      float px, py;
      Project(flower->GetPosition(), px, py);
      const float d = (px - width * 0.5f) * (px - width * 0.5f) + (py - height * 0.55f) * (py - height * 0.55f);
      if (!best || d < nearest) best = flower, nearest = d;
    }
    return best;
  }
  int CountThorns() const {
    int n = 0;
    cGameWorld* world = game->GetWorld();
    for (int32_t i = 0; i < world->GetChildCount(); ++i) {
      auto* thorn = dynamic_cast<ceCollectible*>(world->GetChild(i));
      n += thorn && !thorn->IsDead() && thorn->GetClass() == ceCollectible::kThorn && thorn->GetFlightState() != 0;
    }
    return n;
  }
};

TEST_F(DefenceGlTest, ACactusShootsAtARunnerNearItAndAFullPowerUpSlotPulses) {
  // The pointer away from the slots, so that the view reaches over the beds.
  ASSERT_NO_FATAL_FAILURE(PlayLevelPastItsStory("level_1_01", 0.5f, 0.2f));
  cGameWorld* world = game->GetWorld();
  std::vector<uint32_t> before, fire, bright, dim;
  Shoot(before);

  // A cactus in bloom on the place in the middle, a runner a few steps from it.
  ceFlower* cactus = MiddlePlace();
  ASSERT_NE(cactus, nullptr);
  cactus->SetFlowerIndex(ceFlower::kCactus, false);
  cactus->SetState(ceFlower::kBlooming);
  // A long bloom: it does not droop while the test runs.
  cactus->SetProperty("Save_NectarMidTimer", 100.0f);
  cactus->SetProperty("Save_ReloadTimer", 5.0f);
  const cVector at = cactus->GetPosition();
  ceBug* runner = world->SpawnBug("runner", "runner", 1, "");
  ASSERT_NE(runner, nullptr);
  ASSERT_TRUE(RunUntil([&] { return runner->IsClassLoaded(); }, kJobSeconds)) << "the pest's class loaded";
  runner->SetPosition({at.x + 24.0f, at.y + 4.0f, at.z});
  const float health = runner->GetHealth();
  cactus->SetProperty("Save_ReloadTimer", 0.3f);
  ASSERT_TRUE(RunUntil([&] { return CountThorns() > 0; }, 2.0)) << "the cactus never shot";
  RunFor(0.4);  // the thorn half-way
  Shoot(fire);
  Write(fire, "defence_cactus_fires.png");
  ASSERT_TRUE(RunUntil([&] { return runner->GetHealth() < health || runner->IsDying(); }, 3.0)) << "never hit";
  float cx, cy;
  Project(at, cx, cy);
  WriteCloseUp(fire, cx - 25.0f, cy - 20.0f, 220, 130, 4, "defence_cactus_fires_close.png");
  const int around = Changed(before, fire, static_cast<int>(cx) - 80, static_cast<int>(cy) - 100,
                             static_cast<int>(cx) + 80, static_cast<int>(cy) + 40);
  EXPECT_GT(around, 300) << "no cactus and runner where they stand; see" << pictures;

  // Slot 0 holds the pesticide with all four pieces found: once they have
  // grown in, it pulses, one beat a second.
  cLevel* level = game->GetLevel();
  level->SetProperty("PowerUpType0", 2.0f);
  for (const char* found : {"PowerUpFound00", "PowerUpFound01", "PowerUpFound02", "PowerUpFound03"})
    level->SetProperty(found, 1.0f);
  RunFor(1.5);
  // The slot's 256 units square at the top right, half a unit a pixel.
  const int x0 = width - 128, y1 = 128;
  // A beat and a bit, a shot every tenth of a second: the two that differ
  // most are its bright and its dim phase, however the frames fall on a
  // busy machine.
  std::vector<std::vector<uint32_t>> beat(12);
  for (std::vector<uint32_t>& shot : beat) {
    RunFor(0.1);
    Shoot(shot);
  }
  int pulse = 0;
  for (size_t i = 0; i < beat.size(); ++i) {
    for (size_t j = i + 1; j < beat.size(); ++j) {
      const int differ = Changed(beat[i], beat[j], x0, 0, width, y1);
      if (differ > pulse) pulse = differ, bright = beat[i], dim = beat[j];
    }
  }
  if (bright.empty()) bright = dim = beat.front();
  Write(bright, "powerup_slot_bright.png");
  Write(dim, "powerup_slot_dim.png");
  // Before the cactus came the slot was empty; the view has not moved since.
  const int shown = Changed(before, bright, x0, 0, width, y1);
  EXPECT_GT(shown, 128 * 128 / 4) << "no badge in the slot; see" << pictures;
  EXPECT_GT(pulse, 128 * 128 / 10) << "the slot does not pulse; see" << pictures;
  std::printf("around the cactus %d pixels; the slot %d, its pulse %d; pictures:%s\n", around, shown, pulse,
              pictures.c_str());
}

}  // namespace
