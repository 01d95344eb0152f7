// What a person clicks on the field is what the game hears. On every world
// and at every screen shape, the pointer brought onto the middle of what is
// drawn for a flower place, a flower of each kind grown on it (in bloom and at
// each other stage), a seed packet lying on a seed place, an item or a jar
// reaches that entity; and the camera, leaning after the pointer, moves
// the target by less than a tenth of the screen while the pointer travels
// onto it from the middle of the screen. What is drawn is read from the
// recording device's draws (the entity's, found by drawing the frame with and
// without it), never from the detector spheres. So is what the first lesson
// shows while the pointer rests on the seed bag its hint points at: the hint
// and the info panel, drawn apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/cJobHandler.h"
#include "entities/ceBug.h"
#include "entities/ceCamera.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceMouseDetectorSphere.h"
#include "entities/ceMouseRayCast.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cRenderer.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessDevice.h"
#include "support/GameRun.h"
#include "support/ShippedDataGame.h"

namespace {

struct sScreen {
  int32_t width, height;
};

struct sCase {
  int32_t world;  // 1 to 4: its first level is played
  sScreen screen;
  // Besides in bloom, the flower of each kind is grown to this stage: each
  // screen sees every stage on one of the worlds.
  int32_t stage;
};

const sScreen kScreens[] = {{800, 600}, {1024, 768}, {1280, 1024}, {1920, 1200}, {1920, 1080}};
const int32_t kOtherStages[] = {ceFlower::kSeedling, ceFlower::kGrowing, ceFlower::kDrooping, ceFlower::kWithered};

std::vector<sCase> Cases() {
  std::vector<sCase> out;
  for (int32_t world = 1; world <= 4; ++world)
    for (int32_t s = 0; s < 5; ++s) out.push_back({world, kScreens[s], kOtherStages[(world - 1 + s) % 4]});
  return out;
}

// The items a new player of every world owns here: every item no other item
// is the upgrade of (upgrades stand where the item they replace stood).
std::string Profile(const std::string& level) {
  std::set<std::string> items, upgrades;
  for (const auto& entry : std::filesystem::directory_iterator(TESK_DATA_SOURCES "/Scripts/Items")) {
    items.insert(entry.path().stem().string());
    std::ifstream in(entry.path(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      const std::string key = "sp \"Upgrade\" \"";
      if (line.rfind(key, 0) == 0) upgrades.insert(line.substr(key.size(), line.find('"', key.size()) - key.size()));
    }
  }
  std::string out = "sp \"PlayerName\" \"Ann\"\r\n";
  for (const std::string& item : items)
    if (!upgrades.count(item))
      out += "SetItemState \"" + item + "\" " + std::to_string(cProfile::kItemOwned) + "\r\n";
  return out + "SetLevelState \"" + level + "\" " + std::to_string(cProfile::kLevelUnlocked) + "\r\n";
}

// A point of the screen in pixels.
struct sPoint {
  float x = 0, y = 0;
};

// The pixels a set of draws covers, as a bitmap of the screen.
class cCoverage {
 public:
  cCoverage(int32_t width, int32_t height) : m_Width(width), m_Height(height), m_Bits(size_t(width) * height) {}

  // The draw's triangles through its world, view and projection matrices
  // (row vectors, as the device takes them).
  void Add(const sDrawRecord& draw) {
    if (draw.type != ePrimitive::TriangleList || draw.stride < 12) return;
    // Only positions in the scene's space: the interface's are on the screen already.
    if ((draw.state.fvf & 0x00E) != 0x002) return;
    float m[16];
    Multiply(draw.state.world.m, draw.state.view.m, m);
    float wvp[16];
    Multiply(m, draw.state.projection.m, wvp);
    const size_t vertices = draw.vertices.size() / draw.stride;
    const uint32_t cull = draw.state.Get(eRenderState::CullMode);
    for (size_t i = 0; i + 2 < draw.indices.size(); i += 3) {
      float sx[3], sy[3];
      bool front = true;
      for (int k = 0; k < 3; ++k) {
        const size_t v = draw.indices[i + k] - draw.minVertex;
        if (v >= vertices) return;
        const auto* p = reinterpret_cast<const float*>(draw.vertices.data() + v * draw.stride);
        const float x = p[0] * wvp[0] + p[1] * wvp[4] + p[2] * wvp[8] + wvp[12];
        const float y = p[0] * wvp[1] + p[1] * wvp[5] + p[2] * wvp[9] + wvp[13];
        const float w = p[0] * wvp[3] + p[1] * wvp[7] + p[2] * wvp[11] + wvp[15];
        if (w <= 0.01f) front = false;
        sx[k] = (x / w * 0.5f + 0.5f) * m_Width;
        sy[k] = (0.5f - y / w * 0.5f) * m_Height;
      }
      if (!front) continue;
      // The device's culling: on the screen, y down, a positive cross is a clockwise turn.
      const float cross = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
      if ((cull == eCull::CCW && cross < 0.0f) || (cull == eCull::CW && cross > 0.0f)) continue;
      Fill(sx, sy);
    }
  }
  int64_t Count() const { return std::count(m_Bits.begin(), m_Bits.end(), true); }
  int64_t CountShared(const cCoverage& other) const {
    int64_t n = 0;
    for (size_t i = 0; i < m_Bits.size() && i < other.m_Bits.size(); ++i) n += m_Bits[i] && other.m_Bits[i];
    return n;
  }
  bool At(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height && m_Bits[size_t(y) * m_Width + x];
  }
  // Where a person aims at the shape: its thickest part, the covered pixel
  // farthest from the shape's edge (a pipe or a leg leading away does not
  // draw the aim off the body), the one nearest the shape's middle among equals.
  bool Middle(sPoint& out) const {
    const int32_t w = m_Width, h = m_Height;
    std::vector<int32_t> d(size_t(w) * h, 0);
    double sx = 0, sy = 0;
    int64_t n = 0;
    // The box of the covered pixels: outside it every distance is nought,
    // so the passes below need not walk the rest of the screen.
    int32_t left = w, right = -1, top = h, bottom = -1;
    constexpr int32_t kFar = 1 << 20;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (m_Bits[size_t(y) * w + x]) {
          d[size_t(y) * w + x] = kFar, sx += x, sy += y, ++n;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (n == 0) return false;
    const auto at = [&](int32_t x, int32_t y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : d[size_t(y) * w + x]; };
    // Two passes of a 3-4 chamfer: the distance to the nearest uncovered pixel.
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x) {
        int32_t& v = d[size_t(y) * w + x];
        if (v) v = std::min({v, at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4, at(x + 1, y - 1) + 4});
      }
    for (int32_t y = bottom; y >= top; --y)
      for (int32_t x = right; x >= left; --x) {
        int32_t& v = d[size_t(y) * w + x];
        if (v) v = std::min({v, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4, at(x - 1, y + 1) + 4});
      }
    const float cx = static_cast<float>(sx / n), cy = static_cast<float>(sy / n);
    int32_t best = 0;
    float nearest = 0.0f;
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x) {
        const int32_t v = d[size_t(y) * w + x];
        const float r = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (v > best || (v == best && v > 0 && r < nearest)) best = v, nearest = r, out = {x + 0.5f, y + 0.5f};
      }
    return true;
  }

 private:
  static void Multiply(const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
  }
  void Fill(const float* x, const float* y) {
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (std::fabs(area) < 1e-6f) return;
    const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int32_t x1 = std::min(m_Width - 1, static_cast<int32_t>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int32_t y1 = std::min(m_Height - 1, static_cast<int32_t>(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int32_t py = y0; py <= y1; ++py) {
      for (int32_t px = x0; px <= x1; ++px) {
        const float cx = px + 0.5f, cy = py + 0.5f;
        const float a = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
        const float b = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
        if (a >= 0 && b >= 0 && a + b <= 1) m_Bits[size_t(py) * m_Width + px] = true;
      }
    }
  }

  int32_t m_Width, m_Height;
  std::vector<bool> m_Bits;
};

// A draw told apart from the others by its vertices, indices, place and
// texture. Eight bytes at a time: every frame's draws are hashed several
// times a probe, and a byte at a time made this most of the test's work.
uint64_t Signature(const sDrawRecord& draw) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    const auto word = [&h](uint64_t w) {
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    };
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      word(w);
    }
    uint64_t tail = bytes;
    for (; i < bytes; ++i) tail = (tail << 8) | p[i];
    word(tail);
  };
  mix(draw.vertices.data(), draw.vertices.size());
  mix(draw.indices.data(), draw.indices.size() * sizeof(uint32_t));
  mix(draw.state.world.m, sizeof draw.state.world.m);
  mix(&draw.state.textures[0], sizeof draw.state.textures[0]);
  return h;
}

// One thing on the field that a player clicks.
struct sTarget {
  std::string name;
  cBody* body;      // what is hidden to find its draws
  cBody* reaches;   // what a click on it must reach
  cBody* plot = nullptr;  // a flower place's plot of soil
};

class FieldClickTest : public ShippedDataGame, public ::testing::WithParamInterface<sCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/init.tsc")) << "run in the build folder";
    const sScreen s = GetParam().screen;
    level = "level_" + std::to_string(GetParam().world) + "_01";
    MakeUserFolder("clicks", {{"config.tsc", "screensize " + std::to_string(s.width) + " " + std::to_string(s.height) +
                                                 "\r\nfullscreen 0\r\nLastProfile profile0\r\n"},
                              {"profile0.tsc", Profile(level)}});
    // A desktop that holds a window of the screen's size.
    platform.GetDisplay().SetFullScreenArea(4096, 4096);
    // The job thread in step with the frames: its loads and a bee's class
    // land at the same frame on a busy machine, and the field stands as it
    // stands on an idle one.
    clock.SetLockstep(true);
    // Only the frames drawn again to be looked at (Draws) are recorded:
    // copying every draw of every other frame cost more than playing them.
    platform.GetRender().SetRecording(false);
  }

  cGameWorld* World() const { return game->GetWorld(); }
  // A frame; the jobs it queued (a bee's class, a sound) run in step with
  // the frames' clock.
  void Frame(float seconds) {
    Step(seconds);
    // The file service keeps every call until told to let go of them.
    ForgetRecords();
  }
  // The frame drawn again as it stands, recorded: no time passes, nothing moves.
  std::vector<sDrawRecord> Draws() {
    cHeadlessDevice* device = platform.GetRender().GetDevice();
    device->ClearCalls();
    device->SetRecording(true);
    Step(0.0f);
    device->SetRecording(false);
    std::vector<sDrawRecord> draws = device->GetDraws();
    device->ClearCalls();
    return draws;
  }
  // The pointer at (x, y) pixels, the camera at once where it leans for it,
  // and the picking ray aimed through it.
  void PointAt(sPoint at) {
    cInterface* ui = cInterface::GetInterface();
    cRenderer* renderer = cRenderer::Get();
    const float v = static_cast<float>(renderer->GetVirtualWidth());
    ui->SetMouseMax(renderer->GetVirtualWidth(), 1200);
    ui->SetMousePosition(static_cast<int16_t>(std::lround(at.x * v / width)),
                         static_cast<int16_t>(std::lround(at.y * 1200.0f / height)));
    // Frames of two of the world's fixed steps: one of 0.01 s may end just short of a step.
    for (int i = 0; i < 3; ++i) {
      Frame(0.02f);
      ceCamera* camera = World()->GetCamera();
      camera->SetEye(camera->GetEye(), true);
      camera->SetLookAt(camera->GetLookAtTarget(), true);
    }
    for (int i = 0; i < 4; ++i) Frame(0.05f);
  }
  // Hides or shows again the bodies and everything below them: a hidden
  // body's children are still drawn, so the whole tree is hidden.
  static std::function<void(bool)> TreeHider(std::initializer_list<cBody*> roots) {
    std::vector<std::pair<cBody*, bool>> tree;
    const std::function<void(cBody*)> collect = [&](cBody* body) {
      tree.push_back({body, body->IsVisible()});
      for (int32_t i = 0; i < body->GetChildCount(); ++i)
        if (auto* child = dynamic_cast<cBody*>(body->GetChild(i))) collect(child);
    };
    for (cBody* root : roots)
      if (root) collect(root);
    return [tree](bool hidden) {
      for (const auto& [body, shown] : tree) body->SetVisible(hidden ? false : shown);
    };
  }
  // The pixels that the steady draws of the frame cover and that are drawn
  // no more while `hide` (true) holds something back. Draws that change from
  // one still frame to the next (something the pointer rests on glows) are
  // no one's: only the steady ones count. Only the field's draws, as the
  // HUD draws its portrait in its own view; with `screen`, the HUD's too.
  cCoverage DrawnOf(const std::function<void(bool)>& hide, bool screen) {
    const std::vector<sDrawRecord> with = Draws(), again = Draws();
    std::multiset<uint64_t> steady, rest;
    for (const sDrawRecord& d : again) steady.insert(Signature(d));
    hide(true);
    for (const sDrawRecord& d : Draws()) rest.insert(Signature(d));
    hide(false);
    cCoverage coverage(width, height);
    const cMatrix& view = World()->GetLayer()->GetView();
    for (const sDrawRecord& d : with) {
      const uint64_t signature = Signature(d);
      if (const auto it = steady.find(signature); it != steady.end())
        steady.erase(it);
      else
        continue;
      if (!screen &&
          !std::equal(view.m, view.m + 16, d.state.view.m, [](float a, float b) { return std::fabs(a - b) < 1e-3f; }))
        continue;
      if (const auto it = rest.find(signature); it != rest.end())
        rest.erase(it);
      else
        coverage.Add(d);
    }
    return coverage;
  }
  // Where the target is drawn now; false when none of it is.
  bool DrawnMiddle(const sTarget& target, sPoint& out) {
    return DrawnOf(TreeHider({target.body, target.plot}), false).Middle(out);
  }

  // What a press of the left button would reach now: nothing over a widget
  // of the HUD; through a bee, the nearest other thing under the pointer.
  bool Reaches(const cBody* expected) {
    cGameWorld* world = World();
    cInterface* ui = cInterface::GetInterface();
    if (ui->GetHoveredObject() != world->GetHUD()) return false;
    ceMouseRayCast* ray = world->GetRayCast();
    if (dynamic_cast<const ceCollectible*>(expected)) {
      for (int32_t i = 0; i < ray->GetContactCount(); ++i)
        if (ray->GetContact(i).GetOther(ray) == expected) return true;
      return false;
    }
    cBody* pick = ray->GetPickedBody();
    if (dynamic_cast<ceBug*>(pick)) {
      pick = nullptr;
      float best = 0.0f;
      for (int32_t i = 0; i < ray->GetContactCount(); ++i) {
        cBody* other = ray->GetContact(i).GetOther(ray);
        if (!other || dynamic_cast<ceBug*>(other)) continue;
        const float d = VectorDistanceSquared(other->GetPosition(), ray->GetPosition());
        if (!pick || d < best) pick = other, best = d;
      }
    }
    if (auto* sphere = dynamic_cast<ceMouseDetectorSphere*>(pick)) pick = sphere->GetOwner();
    return pick == expected;
  }

  // The level started and its day running, a seed packet on each seed place
  // and the conveyor's jars at their filling spots.
  void PlayTheDay() {
    game = TNEW cGame();
    game->Init();
    ASSERT_TRUE(game->IsInitialised());
    game->GetConsole()->SetEchoToStderr(false);
    width = cRenderer::Get()->GetScreenWidth();
    height = cRenderer::Get()->GetScreenHeight();
    ASSERT_EQ(width, GetParam().screen.width);
    ASSERT_EQ(height, GetParam().screen.height);
    cMenuInterface* menu = game->GetMenu();
    menu->SetState(cMenuInterface::kStateLeaving);
    menu->SetVisible(false);
    game->LoadLevel(level.c_str());
    ASSERT_TRUE(StepInGameTimeUntil([this](float s) { Step(s); }, [this] { return IsLoadOver(*game) && World(); }, 120.0f))
        << "the world load was over within two minutes of play";
    cLevel* played = game->GetLevel();
    for (int i = 0; i < 600 && !played->IsStarted(); ++i) {
      played->StartSkip();
      cGameInterface* hud = World()->GetHUD();
      // A level that opens its shop first waits for START.
      if (hud->GetMode() == cGameInterface::kModeShop && hud->GetStartButton() && hud->GetStartButton()->IsEnabled())
        hud->SetMode(cGameInterface::kModeDay);
      Frame(0.05f);
    }
    ASSERT_TRUE(played->IsStarted());
    // No order's text sweeps over the field.
    played->SetProperty("Save_OrderTimer", 100000.0f);
    for (int32_t slot = 0; slot < cGameWorld::kConveyorJars; ++slot)
      if (ceJar* jar = World()->GetJar(slot); jar && jar->GetState() == ceJar::kWaiting) jar->Start();
    int32_t packets = 0;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* place = dynamic_cast<ceWayPoint*>(World()->GetChild(i));
      if (!place || !place->IsSeedPlace()) continue;
      auto* packet = dynamic_cast<ceCollectible*>(World()->SpawnEntity("seed_dropped", "COLLECTIBLE"));
      ASSERT_NE(packet, nullptr);
      packet->SetClass(ceCollectible::kSeedPacket);
      packet->SetSubIndex(packets++ % 4);
      const cVector at = place->GetPosition();
      packet->SetPosition({at.x, at.y, at.z - 1.0f});
      packet->SetDropped(true);
      packet->SetClickable(true);
    }
    const auto atSpots = [this] {
      for (int32_t slot = 0; slot < cGameWorld::kConveyorJars; ++slot)
        if (World()->GetJar(slot)->GetState() != ceJar::kAtFillingSpot) return false;
      return true;
    };
    for (int i = 0; i < 1200 && !atSpots(); ++i) Frame(0.05f);
    EXPECT_TRUE(atSpots()) << "the jars stop at their filling spots";
    ForgetRecords();
  }
  // The first eight places each grow a flower of one kind to the stage (the
  // weed, which is pulled rather than grown, is not among them), and
  // hold it there; its models have grown in. The flowers, as targets.
  std::vector<sTarget> GrowEachKind(int32_t stage) {
    std::vector<sTarget> out;
    for (int32_t i = 0; i < World()->GetChildCount() && out.size() < ceFlower::kWeed; ++i) {
      auto* flower = dynamic_cast<ceFlower*>(World()->GetChild(i));
      if (!flower || !flower->IsShown()) continue;
      const int32_t kind = static_cast<int32_t>(out.size());
      flower->SetFlowerIndex(kind, false);
      flower->SetState(stage);
      // No need comes and no stage ends while the test looks.
      flower->SetProperty("Save_WateringsLeft", 1.0f);
      flower->SetProperty("Save_CompostLeft", 0.0f);
      flower->SetProperty("Save_WaterMidTimer", 100000.0f);
      flower->SetProperty("Save_NectarMidTimer", 100000.0f);
      out.push_back({std::string(flower->GetName().GetText()) + " of kind " + std::to_string(kind) + " at stage " +
                         std::to_string(stage),
                     flower, flower});
    }
    for (int i = 0; i < 60; ++i) Frame(0.05f);
    return out;
  }
  std::vector<sTarget> Targets() const {
    std::vector<sTarget> out;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      cBody* child = World()->GetChildBody(i);
      if (!child->IsShown()) continue;
      const std::string name = child->GetName().GetText();
      if (auto* flower = dynamic_cast<ceFlower*>(child); flower && flower->GetState() == ceFlower::kEmpty) {
        // "flower07" stands on "plot07".
        out.push_back({name, flower, flower, World()->FindEntity(("plot" + name.substr(6)).c_str())});
      } else if (auto* item = dynamic_cast<ceItem*>(child); item && item->GetMouseDetector()) {
        out.push_back({name, item, item});
      } else if (auto* jar = dynamic_cast<ceJar*>(child)) {
        out.push_back({name, jar, jar});
      } else if (auto* packet = dynamic_cast<ceCollectible*>(child); packet && packet->IsClickable()) {
        out.push_back({name, packet, packet});
      }
    }
    return out;
  }

  // The pointer brought from the middle of the screen onto the target,
  // following it as the view leans: the target moves by less than a tenth
  // of the screen and a click there reaches it. How far it moved, or -1.
  float BringThePointerOnto(const sTarget& target) {
    SCOPED_TRACE(target.name);
    PointAt({width / 2.0f, height / 2.0f});
    sPoint rest;
    if (!DrawnMiddle(target, rest)) {
      ADD_FAILURE() << "nothing of it is drawn";
      return -1.0f;
    }
    sPoint hand = rest, seen = rest;
    bool drawn = true, still = false;
    std::vector<sPoint> pointed;
    // Within a few pixels: the thickest part of a shape is found to a pixel or two.
    const auto near = [this](const sPoint& a, const sPoint& b) {
      return std::hypot(a.x - b.x, a.y - b.y) < std::max(3.0f, 0.01f * height);
    };
    for (int i = 0; i < 12 && drawn && !still; ++i) {
      hand = seen;
      PointAt(hand);
      pointed.push_back(hand);
      drawn = DrawnMiddle(target, seen);
      // A middle found again where the pointer was before has not slid: what
      // the pointer hovers is drawn brighter, and the thickest part of the
      // shape can move between two places on it as the pointer does.
      still = std::any_of(pointed.begin(), pointed.end(), [&](const sPoint& p) { return near(seen, p); });
    }
    if (!drawn) {
      ADD_FAILURE() << "it left the screen";
      return -1.0f;
    }
    EXPECT_TRUE(still) << "the target keeps sliding away from the pointer";
    const float dx = std::fabs(seen.x - rest.x) / width, dy = std::fabs(seen.y - rest.y) / height;
    EXPECT_LT(std::max(dx, dy), 0.1f) << "drawn at " << rest.x << ", " << rest.y << " with the pointer in the middle, at "
                                      << seen.x << ", " << seen.y << " under it";
    EXPECT_TRUE(seen.x >= 0.0f && seen.y >= 0.0f && seen.x < width && seen.y < height);
    if (!Reaches(target.reaches)) {
      const cBody* instead = World()->GetHoveredEntity();
      const cInterfaceObject* widget = cInterface::GetInterface()->GetHoveredObject();
      ADD_FAILURE() << "a click at " << seen.x << ", " << seen.y << " of " << width << " x " << height
                    << " misses it for " << (instead ? instead->GetName().GetText() : "nothing")
                    << (widget != World()->GetHUD() ? ", under a widget of the HUD" : "") << "; the ray touches "
                    << World()->GetRayCast()->GetContactCount() << " bodies";
    }
    ForgetRecords();
    return std::max(dx, dy);
  }
  // The farthest any of the targets moved, with its name.
  std::string BringThePointerOntoEach(const std::vector<sTarget>& targets) {
    float worst = 0.0f;
    std::string name;
    for (const sTarget& target : targets) {
      const float moved = BringThePointerOnto(target);
      if (moved > worst) worst = moved, name = target.name;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%.3f of the screen (%s)", worst, name.c_str());
    return line;
  }

  std::string level;
  int32_t width = 0, height = 0;
};

TEST_P(FieldClickTest, APointerBroughtOntoWhatIsDrawnReachesItWhileTheCameraKeepsItNearlyStill) {
#ifdef TESK_SANITIZED
  // Geometry on the shipped worlds, each case ten minutes under the
  // sanitizers: the pointer's code runs there in the window and menu tests.
  GTEST_SKIP() << "the field's geometry is checked in the normal build";
#endif
  ASSERT_NO_FATAL_FAILURE(PlayTheDay());
  const std::vector<sTarget> targets = Targets();
  std::map<std::string, int32_t> kinds;
  for (const sTarget& t : targets) {
    ++kinds[dynamic_cast<ceFlower*>(t.body) ? "flower" : dynamic_cast<ceItem*>(t.body) ? "item"
            : dynamic_cast<ceJar*>(t.body)  ? "jar" : "packet"];
    if (dynamic_cast<ceFlower*>(t.body)) {
      EXPECT_NE(t.plot, nullptr) << t.name << ": a place shows its plot";
    }
  }
  EXPECT_GE(kinds["flower"], 12);
  EXPECT_GE(kinds["item"], 12);
  EXPECT_EQ(kinds["jar"], 4);
  EXPECT_GE(kinds["packet"], 2);
  const std::string worst = BringThePointerOntoEach(targets);
  std::printf("%s at %d x %d: %zu targets; the most one moved %s\n", level.c_str(), width, height, targets.size(),
              worst.c_str());
  // A flower of each kind in bloom and at the case's other stage: a click on what is drawn of it reaches it.
  for (const int32_t stage : {static_cast<int32_t>(ceFlower::kBlooming), GetParam().stage}) {
    const std::vector<sTarget> grown = GrowEachKind(stage);
    EXPECT_EQ(grown.size(), static_cast<size_t>(ceFlower::kWeed));
    std::printf("flowers at stage %d: the most one moved %s\n", stage, BringThePointerOntoEach(grown).c_str());
  }
}

// The first lesson's hint over the seed bag it points at, and the info panel
// the pointer resting on that bag opens: neither covers the other's pixels.
TEST_P(FieldClickTest, TheTutorialsHintAndTheInfoPanelOfTheSeedBagItPointsAtAreDrawnApart) {
#ifdef TESK_SANITIZED
  GTEST_SKIP() << "the field's geometry is checked in the normal build";
#endif
  if (GetParam().world != 1) GTEST_SKIP() << "the first world's first level is the one that teaches with hints";
  ASSERT_NO_FATAL_FAILURE(PlayTheDay());
  cLevel* played = game->GetLevel();
  for (int i = 0; i < 100 && !played->GetTutorialArrow(); ++i) Frame(0.05f);
  ceTextHolder* hint = played->GetTutorialArrow();
  ASSERT_NE(hint, nullptr) << "the lesson shows its first hint";
  ASSERT_STREQ(played->GetTutorialArrowId().GetText(), "HINT_ARROW_PICKSEED");
  ceItem* bag = World()->FindSeedItem(1);
  ASSERT_NE(bag, nullptr);
  BringThePointerOnto({"the seed bag", bag, bag});
  // The hint fully in, the panel's details shown.
  for (int i = 0; i < 50; ++i) Frame(0.05f);
  ASSERT_EQ(played->GetTutorialArrow(), hint) << "resting on the bag does not take the hint away";
  cGameInterface* hud = World()->GetHUD();
  ASSERT_FALSE(hud->GetInfoTitle()->GetText().IsEmpty()) << "the panel names the bag";
  const cCoverage panel = DrawnOf(
      [hud](bool hidden) {
        hud->GetInfoTitle()->SetHidden(hidden);
        hud->GetInfoText()->SetHidden(hidden);
        for (int32_t i = 0; i < cGameInterface::kDetails; ++i) {
          hud->GetDetailIcon(i)->SetHidden(hidden);
          hud->GetDetailCounter(i)->SetHidden(hidden);
        }
      },
      true);
  const cCoverage drawnHint = DrawnOf(TreeHider({hint}), true);
  EXPECT_GT(panel.Count(), 0) << "the panel is drawn";
  EXPECT_GT(drawnHint.Count(), 0) << "the hint is drawn";
  EXPECT_EQ(panel.CountShared(drawnHint), 0) << "pixels of the hint under the panel at " << width << " x " << height;
}

INSTANTIATE_TEST_SUITE_P(EveryWorldAndScreen, FieldClickTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<sCase>& info) {
                           return "world_" + std::to_string(info.param.world) + "_" +
                                  std::to_string(info.param.screen.width) + "x" +
                                  std::to_string(info.param.screen.height);
                         });

}  // namespace
