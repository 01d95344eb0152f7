// Contact sheets of the field's growth and equipment, drawn by the renderer
// in a real window from the build's converted Data/: every flower kind in
// its six state models as a flower place loads them (the planting mound,
// then sprout to withered), and every item of the first world stood on its
// reference point. Each cell must show something painted; the pictures are
// written for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PngWriter.h"
#include "cRealPlatform.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "entities/ceFlower.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cRenderer.h"
#include "support/LogCapture.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr uint32_t kSky = 0xFFB8D8F0;

// A view from the eye straight along +y, the world's up (-z) up on screen and +x to the right.
cMatrix ViewAlongY(const cVector& eye) {
  cMatrix m;
  m.m[0] = 1, m.m[1] = 0, m.m[2] = 0;
  m.m[4] = 0, m.m[5] = 0, m.m[6] = 1;
  m.m[8] = 0, m.m[9] = -1, m.m[10] = 0;
  m.m[12] = -eye.x, m.m[13] = eye.z, m.m[14] = -eye.y;
  return m;
}

class FlowersItemsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cRealPlatform::HasDisplay()) GTEST_SKIP() << "no display: ./test.sh runs these under Xvfb";
    std::filesystem::current_path(TESK_BUILD_FOLDER);
    ASSERT_TRUE(real.Install()) << real.sdl.GetDisplay().GetError().GetText();
    ASSERT_TRUE(cRealPlatform::OpenWindow(renderer, kWidth, kHeight));
    world = TNEW cLayer();
    world->SetSortKey(128);
    world->EnableBodyUpdates();
    world->SetClearColor(kSky);
    key.SetDirectional(0.35f, 0.6f, 0.7f, 0.65f);
    fill.SetDirectional(-0.6f, 0.3f, 0.3f, 0.35f);
    lights.Add(&key);
    lights.Add(&fill);
    world->SetLights(&lights);
    renderer.AddLayer(world);
  }
  void TearDown() override {
    delete world;
    renderer.Shutdown();
    real.Uninstall();
  }

  // Draws a few frames and writes the last one.
  void Draw(const char* picture) {
    for (int i = 0; i < 10; ++i) renderer.Render(0.02f);
    real.sdl.GetDisplay().PumpEvents();
    int32_t w = 0, h = 0;
    ASSERT_TRUE(cRenderer::GetDevice()->CaptureBackBuffer(frame, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    std::filesystem::create_directories(TESK_PICTURES);
    const std::string path = std::string(TESK_PICTURES) + "/" + picture;
    EXPECT_TRUE(WritePng(path, frame, kWidth, kHeight)) << path;
  }

  // The pixels of the cell that are not sky, and how many colours they hold.
  void Cell(int left, int top, int width, int height, int& covered, size_t& colours) const {
    covered = 0;
    std::set<uint32_t> seen;
    for (int y = std::max(top, 0); y < std::min(top + height, kHeight); ++y) {
      for (int x = std::max(left, 0); x < std::min(left + width, kWidth); ++x) {
        const uint32_t p = frame[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu;
        if (p == (kSky & 0xFFFFFFu)) continue;
        ++covered;
        seen.insert(p & 0xF0F0F0u);
      }
    }
    colours = seen.size();
  }

  cRealPlatform real;
  cLogCapture log;
  cInterpreter interpreter;
  cFileSystem files;
  cRenderer renderer;
  cLayer* world = nullptr;
  cLight key, fill;
  cArray<cLight*> lights;
  std::vector<uint32_t> frame;
};

TEST_F(FlowersItemsGlTest, EveryFlowerKindInEachOfItsStateModels) {
  // Two blocks of kinds side by side, each row one kind from the mound to the withered stalk.
  constexpr float kColumn = 10.5f, kRow = 15.0f;
  constexpr int kRows = 5;
  const cVector eye{0.0f, -78.0f, 22.0f};
  world->GetView() = ViewAlongY(eye);
  std::vector<ceFlower*> flowers;
  for (int32_t kind = 0; kind <= ceFlower::kWeed; ++kind) {
    auto* flower = TNEW ceFlower();
    flower->BuildModel();
    flower->SetFlowerIndex(kind, false);
    ASSERT_TRUE(flower->IsReady()) << kind;
    // The life cycle would show one model at a time; here all six stand in a row.
    flower->Update(0.0f, 0.0f);
    const int block = kind / kRows, row = kind % kRows;
    flower->SetPosition((block * 6.5f - 6.0f) * kColumn, 0.0f, row * kRow - 6.0f);
    for (int32_t i = 0; i < ceFlower::kStateModels; ++i) {
      cAnimatedObject* model = flower->GetStateModel(i);
      ASSERT_GT(model->GetNodeCount(), 0) << kind << " " << i;
      model->SetColor(0xFF808080u);
      model->SetSuspended(false);
      // The place faces +x: its own y axis runs along the world's x.
      model->SetPosition(0.0f, i * kColumn, model->GetPosition().z);
    }
    world->AddBody(flower);
    flowers.push_back(flower);
  }
  Draw("flowers.png");
  // Each model over the middle of its cell: something painted stands there.
  for (int32_t kind = 0; kind <= ceFlower::kWeed; ++kind) {
    for (int32_t i = 0; i < ceFlower::kStateModels; ++i) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", model " << i);
      const int block = kind / kRows, row = kind % kRows;
      const float x = (block * 6.5f - 6.0f + i) * kColumn, z = row * kRow - 6.0f;
      // The projection of the cell's ground point and the space above it.
      const float scale = static_cast<float>(kHeight) / (2.0f * 0.57735f * -eye.y);
      const int px = static_cast<int>(kWidth / 2 + (x - eye.x) * scale);
      const int py = static_cast<int>(kHeight / 2 + (z - eye.z) * scale);
      int covered = 0;
      size_t colours = 0;
      Cell(px - static_cast<int>(kColumn * scale / 2), py - static_cast<int>(12 * scale),
           static_cast<int>(kColumn * scale), static_cast<int>(13 * scale), covered, colours);
      EXPECT_GT(covered, 25) << "nothing drawn";  // a seedling of the smallest kind covers about 30
      EXPECT_GT(colours, 3u) << "not painted";
    }
  }
  for (ceFlower* flower : flowers) world->RemoveBody(flower);
  for (ceFlower* flower : flowers) delete flower;
  for (const sLoggedEntry& entry : log.Entries()) EXPECT_LT(entry.level, 2) << entry.Line();
}

TEST_F(FlowersItemsGlTest, EveryItemOfTheFirstWorldStandsOnItsReferencePoint) {
  struct sItem {
    const char* model;
    std::vector<const char*> parts;  // authored in the same placement
  };
  const std::vector<sItem> items = {
      {"items/faucet_w1", {}},
      {"items/faucet_w2", {}},
      {"items/faucet_w3", {}},
      {"items/faucet_w4", {}},
      {"items/bin_w1", {}},
      {"items/bin_w2", {}},
      {"items/hive_w1", {}},
      {"items/hive_w1_rest", {}},
      {"items/funnel_w1", {}},
      {"items/gym_w1", {}},
      {"items/lab_w1", {}},
      {"items/honey_meter",
       {"items/honey_meter_face_a", "items/honey_meter_face_b", "items/honey_meter_face_c",
        "items/honey_meter_finger"}},
      {"items/seedbag_0", {}},
      {"items/seedbag_1", {}},
      {"items/seedbag_2", {}},
      {"items/seedbag_3", {}},
      {"items/seedbag_4", {}},
      {"items/seedbag_5", {}},
      {"items/seedbag_6", {}},
      {"items/seedbag_7", {}},
  };
  constexpr int kColumns = 7;
  // The funnel stands on a tall post: the rows lie far apart.
  constexpr float kCell = 17.0f, kRowSpacing = 24.0f;
  const cVector eye{0.0f, -66.0f, 6.0f};
  world->GetView() = ViewAlongY(eye);
  std::vector<cAnimatedObject*> objects;
  std::vector<cVector> spots;
  for (size_t n = 0; n < items.size(); ++n) {
    SCOPED_TRACE(items[n].model);
    auto* object = TNEW cAnimatedObject();
    ASSERT_TRUE(object->LoadModel(1.0f, 0xFFFFFFFFu, items[n].model));
    object->Transform(cMatrix(), true);
    cBody* ref = dynamic_cast<cBody*>(object->FindModuleByPrefix("ref"));
    ASSERT_NE(ref, nullptr);
    const cVector at = ref->GetWorldPosition();
    const int column = static_cast<int>(n) % kColumns, row = static_cast<int>(n) / kColumns;
    const cVector spot{(column - (kColumns - 1) / 2.0f) * kCell, 0.0f, row * kRowSpacing - 8.0f};
    spots.push_back(spot);
    // Moved so that its reference point stands over the spot, its ground on the spot's.
    const cVector shift{spot.x - at.x, spot.y - at.y, spot.z};
    std::vector<cAnimatedObject*> group{object};
    for (const char* part : items[n].parts) {
      auto* piece = TNEW cAnimatedObject();
      ASSERT_TRUE(piece->LoadModel(1.0f, 0xFFFFFFFFu, part)) << part;
      if (std::string(part).find("face_a") != std::string::npos) piece->SetColor(0x00FFFFFFu);
      if (std::string(part).find("face_b") != std::string::npos) piece->SetColor(0x00FFFFFFu);
      group.push_back(piece);
    }
    for (cAnimatedObject* body : group) {
      const cVector p = body->GetPosition();
      body->SetPosition(p.x + shift.x, p.y + shift.y, p.z + shift.z);
      world->AddBody(body);
      objects.push_back(body);
    }
  }
  Draw("items.png");
  const float scale = static_cast<float>(kHeight) / (2.0f * 0.57735f * -eye.y);
  for (size_t n = 0; n < items.size(); ++n) {
    SCOPED_TRACE(items[n].model);
    const int px = static_cast<int>(kWidth / 2 + (spots[n].x - eye.x) * scale);
    const int py = static_cast<int>(kHeight / 2 + (spots[n].z - eye.z) * scale);
    int covered = 0;
    size_t colours = 0;
    Cell(px - static_cast<int>(kCell * scale / 2), py - static_cast<int>(kCell * scale * 0.9f),
         static_cast<int>(kCell * scale), static_cast<int>(kCell * scale), covered, colours);
    EXPECT_GT(covered, 60) << "nothing drawn";
    EXPECT_GT(colours, 3u) << "not painted";
  }
  for (cAnimatedObject* body : objects) world->RemoveBody(body);
  for (cAnimatedObject* body : objects) delete body;
  for (const sLoggedEntry& entry : log.Entries()) EXPECT_LT(entry.level, 2) << entry.Line();
}

}  // namespace
