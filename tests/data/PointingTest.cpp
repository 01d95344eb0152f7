// What the tutorial's arrows and a flower's need icons point at is what a
// person sees them point at. On the first world at every screen shape, each
// hint arrow the first levels' lessons show ends, in the middle of its bob,
// on or within 16 pixels of what is drawn for the thing its hint names and
// nearer to that than to any other thing a player clicks, and stays within
// 16 pixels of it as it bobs; so does the lower end of each need icon of a
// flower at every stage of its growth, over its own flower. What is drawn is
// read from the recording device's draws, each given to the thing that drew
// it by drawing the frame with some of the things held back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/cGroup.h"
#include "core/cInterpreter.h"
#include "entities/ceBug.h"
#include "entities/ceCollectible.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceJar.h"
#include "entities/ceTextHolder.h"
#include "entities/ceWayPoint.h"
#include "game/cGameWorld.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cRenderer.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "gui/cInterface.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "support/DrawnPixels.h"
#include "support/GameRun.h"
#include "support/ShippedDataGame.h"

namespace {

struct sScreen {
  int32_t width, height;
};

constexpr float kReach = 16.0f;
// Long frames, the world's longest: the field moves on in few of them.
constexpr float kFrame = 0.19f;
constexpr float kPi = 3.14159265f;
// The arrow's picture ends its point this far above the bottom of its quad.
constexpr float kArrowTipMargin = 3.0f / 128.0f;

// A thing on the field a player clicks, and the bodies that draw it.
struct sThing {
  std::string name;
  cBody* entity;
  std::vector<cBody*> bodies;
};

// Each pixel of the screen given to the nearest thing drawn there.
class cNearest {
 public:
  cNearest(int32_t width, int32_t height)
      : m_Width(width), m_Height(height), m_Owner(size_t(width) * height, -1), m_Depth(size_t(width) * height) {}
  void Add(const sDrawRecord& draw, int32_t owner) {
    ForEachDrawnPixel(draw, m_Width, m_Height, [&](int32_t x, int32_t y, float depth) {
      const size_t i = size_t(y) * m_Width + x;
      if (m_Owner[i] < 0 || depth < m_Depth[i]) m_Owner[i] = owner, m_Depth[i] = depth;
    });
  }
  // How far the point lies from each thing's pixels (0 on one), up to `reach`.
  void Distances(sPoint at, float reach, std::vector<float>& out) const {
    const int32_t px = static_cast<int32_t>(std::floor(at.x)), py = static_cast<int32_t>(std::floor(at.y));
    const int32_t r = static_cast<int32_t>(std::ceil(reach));
    for (int32_t y = std::max(0, py - r); y <= std::min(m_Height - 1, py + r); ++y)
      for (int32_t x = std::max(0, px - r); x <= std::min(m_Width - 1, px + r); ++x) {
        const int32_t owner = m_Owner[size_t(y) * m_Width + x];
        if (owner < 0) continue;
        const float d = x == px && y == py ? 0.0f : std::hypot(x + 0.5f - at.x, y + 0.5f - at.y);
        if (d < out[owner]) out[owner] = d;
      }
  }

 private:
  int32_t m_Width, m_Height;
  std::vector<int32_t> m_Owner;
  std::vector<float> m_Depth;
};

class PointingTest : public ShippedDataGame, public ::testing::WithParamInterface<sScreen> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("Data/Scripts/init.tsc")) << "run in the build folder";
    const sScreen s = GetParam();
    MakeUserFolder("pointing", {{"config.tsc", "screensize " + std::to_string(s.width) + " " +
                                                   std::to_string(s.height) + "\r\nfullscreen 0\r\nLastProfile profile0\r\n"},
                                {"profile0.tsc", "sp \"PlayerName\" \"Ann\"\r\nSetLevelState \"level_1_01\" " +
                                                     std::to_string(cProfile::kLevelUnlocked) + "\r\n"}});
    platform.GetDisplay().SetFullScreenArea(4096, 4096);
    // The job thread in step with the frames.
    clock.SetLockstep(true);
  }

  cGameWorld* World() const { return game->GetWorld(); }
  cLevel* Level() const { return game->GetLevel(); }
  // Frames whose draws nobody reads: the device keeps none of them.
  void Frames(float seconds) {
    for (; seconds > 0.0f; seconds -= kFrame) Step(kFrame);
  }

  // The first level's day under way with the conveyor's jars at their
  // spots, no order's text over the field and the pointer off it.
  void StartTheDay() {
    ASSERT_NO_FATAL_FAILURE(BeginDay("level_1_01"));
    width = cRenderer::Get()->GetScreenWidth();
    height = cRenderer::Get()->GetScreenHeight();
    ASSERT_EQ(width, GetParam().width);
    ASSERT_EQ(height, GetParam().height);
    Level()->SetProperty("DayTime", 100000.0f);
    for (int32_t slot = 0; slot < cGameWorld::kConveyorJars; ++slot)
      if (ceJar* jar = World()->GetJar(slot); jar && jar->GetState() == ceJar::kWaiting) jar->Start();
    ASSERT_TRUE(StepInGameTimeUntil([this](float s) { Step(s); },
                                    [this] { return World()->GetJar(2)->GetState() == ceJar::kAtFillingSpot; }, 120.0f,
                                    kFrame));
    // The pointer over the sky, hovering nothing.
    cInterface* ui = cInterface::GetInterface();
    ui->SetMouseMax(cRenderer::Get()->GetVirtualWidth(), 1200);
    ui->SetMousePosition(static_cast<int16_t>(cRenderer::Get()->GetVirtualWidth() / 2), 20);
    ForgetRecords();
    platform.GetRender().GetDevice()->SetRecording(false);
  }

  // Everything clickable now: every place with its plot, every item with a
  // detector, the jars, the packets and pieces lying about.
  std::vector<sThing> Things() const {
    std::vector<sThing> out;
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      cBody* child = World()->GetChildBody(i);
      if (!child->IsShown()) continue;
      const std::string name = child->GetName().GetText();
      if (auto* flower = dynamic_cast<ceFlower*>(child)) {
        out.push_back({name, flower, {flower, World()->FindEntity(("plot" + name.substr(6)).c_str())}});
      } else if (auto* item = dynamic_cast<ceItem*>(child); item && item->GetMouseDetector()) {
        out.push_back({name, item, {item}});
      } else if (dynamic_cast<ceJar*>(child)) {
        out.push_back({name, child, {child}});
      } else if (auto* piece = dynamic_cast<ceCollectible*>(child); piece && piece->IsClickable()) {
        out.push_back({name, piece, {piece}});
      }
    }
    return out;
  }

  // The steady draws of the frame, each with the index of the thing that
  // drew it (-1 for the rest): thing i is held back in the frames of the
  // bits of i + 1, and a draw missing from those frames is its.
  void Attribute(const std::vector<sThing>& things, std::vector<sDrawRecord>& draws, std::vector<int32_t>& owners) {
    draws = Draws();
    std::multiset<uint64_t> steady;
    for (const sDrawRecord& d : Draws()) steady.insert(Signature(d));
    std::vector<std::function<void(bool)>> hiders;
    for (const sThing& t : things) hiders.push_back(TreeHider(t.bodies));
    int32_t bits = 0;
    while ((size_t(1) << bits) <= things.size()) ++bits;
    std::vector<std::multiset<uint64_t>> shown(static_cast<size_t>(bits));
    for (int32_t b = 0; b < bits; ++b) {
      for (size_t i = 0; i < things.size(); ++i)
        if ((i + 1) >> b & 1) hiders[i](true);
      for (const sDrawRecord& d : Draws()) shown[b].insert(Signature(d));
      for (size_t i = 0; i < things.size(); ++i)
        if ((i + 1) >> b & 1) hiders[i](false);
    }
    owners.assign(draws.size(), -1);
    for (size_t k = 0; k < draws.size(); ++k) {
      const uint64_t sig = Signature(draws[k]);
      if (const auto it = steady.find(sig); it != steady.end()) {
        steady.erase(it);
      } else {
        owners[k] = -2;  // it changed between two still frames: nobody's
        continue;
      }
      size_t code = 0;
      for (int32_t b = 0; b < bits; ++b) {
        if (const auto it = shown[b].find(sig); it != shown[b].end())
          shown[b].erase(it);
        else
          code |= size_t(1) << b;
      }
      owners[k] = code >= 1 && code <= things.size() ? static_cast<int32_t>(code - 1) : -1;
    }
  }

  // The textures of a flower's need icons.
  static std::set<const cDeviceTexture*> IconTextures(ceFlower* flower) {
    std::set<const cDeviceTexture*> out;
    for (int32_t i = 0; i < ceFlower::kIcons; ++i)
      if (cSprite* icon = flower->GetIcon(i))
        if (cTexture* texture = icon->GetSubsetTexture(0, 0)) out.insert(texture->GetD3DTexture());
    return out;
  }

  // The screen's shift for one world unit up at the point.
  sPoint UnitUp(const sDrawRecord& draw, const cVector& at) const {
    sPoint a, b;
    if (!ProjectPoint(draw.state.view.m, draw.state.projection.m, at.x, at.y, at.z, width, height, a) ||
        !ProjectPoint(draw.state.view.m, draw.state.projection.m, at.x, at.y, at.z - 1.0f, width, height, b))
      return {};
    return {b.x - a.x, b.y - a.y};
  }

  // The bottom edge's middle of a sprite's quad, and the way from it to its top edge's.
  static bool QuadBottom(const std::vector<sPoint>& v, sPoint& bottom, sPoint& up) {
    if (v.size() != 4) return false;
    // Vertices 0 and 1 are its top edge, 2 and 3 its bottom edge.
    bottom = {(v[2].x + v[3].x) / 2, (v[2].y + v[3].y) / 2};
    up = {(v[0].x + v[1].x) / 2 - bottom.x, (v[0].y + v[1].y) / 2 - bottom.y};
    return true;
  }

  // A point that bobs from `from` to `to` by way of `rest`: where it rests it
  // lies on or near the thing's pixels and nearer them than any other
  // thing's; all the way it stays near them.
  void ExpectPointsAt(const std::string& what, sPoint from, sPoint rest, sPoint to, const std::vector<sThing>& things,
                      int32_t target, const cNearest& drawn) {
    const auto at = [&](sPoint p, std::vector<float>& d) {
      d.assign(things.size(), std::numeric_limits<float>::infinity());
      drawn.Distances(p, 120.0f, d);
    };
    const auto where = [](sPoint p) { return std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)); };
    std::vector<float> d;
    at(rest, d);
    int32_t nearest = -1;
    for (size_t i = 0; i < things.size(); ++i)
      if (static_cast<int32_t>(i) != target && (nearest < 0 || d[i] < d[nearest])) nearest = static_cast<int32_t>(i);
    const std::string other = nearest >= 0 && std::isfinite(d[nearest])
                                  ? things[nearest].name + " at " + std::to_string(d[nearest]) + " px"
                                  : "nothing near";
    EXPECT_LE(d[target], kReach) << what << " rests at " << where(rest) << ", " << d[target] << " px from "
                                 << things[target].name << "; nearest other: " << other;
    if (nearest >= 0) {
      EXPECT_LT(d[target], d[nearest]) << what << " rests at " << where(rest) << ", nearer " << other << " than "
                                       << things[target].name << " (" << d[target] << " px)";
    }
    for (const sPoint end : {from, to}) {
      at(end, d);
      EXPECT_LE(d[target], kReach) << what << " bobs to " << where(end) << ", " << d[target] << " px from "
                                   << things[target].name;
    }
  }

  // The shown arrow's tip ends at the target as it bobs.
  void ExpectArrowAt(const std::string& what, cBody* target) {
    ceTextHolder* holder = Level()->GetTutorialArrow();
    ASSERT_NE(holder, nullptr);
    const std::vector<sThing> things = Things();
    int32_t index = -1;
    for (size_t i = 0; i < things.size(); ++i)
      if (things[i].entity == target) index = static_cast<int32_t>(i);
    ASSERT_GE(index, 0) << what << ": the target is among the things a player clicks";
    std::vector<sDrawRecord> draws;
    std::vector<int32_t> owners;
    Attribute(things, draws, owners);
    // The icons drawn in front of a flower behind hide it as the rest does.
    cNearest drawn(width, height);
    const cDeviceTexture* arrow = holder->GetArrow()->GetSubsetTexture(0, 0)->GetD3DTexture();
    bool shown = false;
    sPoint bottom, up;
    for (size_t k = 0; k < draws.size(); ++k) {
      const int32_t o = owners[k];
      if (o >= 0) {
        drawn.Add(draws[k], o);
      } else if (draws[k].state.textures[0] == arrow && !shown) {
        shown = QuadBottom(ProjectedVertices(draws[k], width, height), bottom, up);
      }
    }
    ASSERT_TRUE(shown) << what << ": the arrow is drawn";
    // The bob lifts both edges by up to a fifth of the quad's height.
    const float v = 0.1f * std::sin(kPi * holder->GetAge()) - 0.1f;
    const auto tip = [&](float offset) {
      const float lift = kArrowTipMargin - (offset - v);
      return sPoint{bottom.x + up.x * lift, bottom.y + up.y * lift};
    };
    ExpectPointsAt(what + ", its arrow's tip,", tip(0.0f), tip(-0.1f), tip(-0.2f), things, index, drawn);
  }

  // Each need icon drawn for a flower stands with its lower end on that
  // flower as it bobs; how many icons were seen.
  int32_t ExpectIconsOverTheirFlowers(const std::string& what) {
    const std::vector<sThing> things = Things();
    std::vector<sDrawRecord> draws;
    std::vector<int32_t> owners;
    Attribute(things, draws, owners);
    cNearest bodies(width, height);
    std::vector<std::set<const cDeviceTexture*>> iconTextures(things.size());
    for (size_t i = 0; i < things.size(); ++i)
      if (auto* flower = dynamic_cast<ceFlower*>(things[i].entity)) iconTextures[i] = IconTextures(flower);
    for (size_t k = 0; k < draws.size(); ++k)
      if (owners[k] >= 0 && !iconTextures[owners[k]].count(draws[k].state.textures[0])) bodies.Add(draws[k], owners[k]);
    int32_t seen = 0;
    for (size_t k = 0; k < draws.size(); ++k) {
      const int32_t o = owners[k];
      if (o < 0 || !iconTextures[o].count(draws[k].state.textures[0])) continue;
      auto* flower = static_cast<ceFlower*>(things[o].entity);
      sPoint bottom, up;
      if (!QuadBottom(ProjectedVertices(draws[k], width, height), bottom, up)) continue;
      ++seen;
      // The icons bob a unit up and down.
      const sPoint unit = UnitUp(draws[k], flower->GetWorldPosition());
      const float now = std::sin(kPi * flower->GetClock());
      const auto end = [&](float to) { return sPoint{bottom.x + unit.x * (to - now), bottom.y + unit.y * (to - now)}; };
      ExpectPointsAt(what + ": an icon of " + things[o].name + "'s lower end", end(-1.0f), end(0.0f), end(1.0f), things,
                     o, bodies);
    }
    return seen;
  }

  enum eNeed { kNothing, kWater, kCompost, kNectar };
  // The place grows a flower of the kind to the stage, wanting what is said and nothing else.
  static void Grow(ceFlower* flower, int32_t kind, int32_t stage, eNeed need) {
    if (flower->GetFlowerIndex() != kind || !flower->IsReady()) flower->SetFlowerIndex(kind, false);
    flower->SetState(stage);
    flower->SetProperty("Save_BloomingsLeft", 2.0f);
    flower->SetProperty("Save_WateringsLeft", 1.0f);
    flower->SetProperty("Save_CompostLeft", need == kCompost ? 1.0f : 0.0f);
    flower->SetProperty("Save_WaterMidTimer", need == kWater || need == kCompost ? 0.0f : 100000.0f);
    // Short of water: the warning blinks too.
    flower->SetProperty("Save_WaterTimerMax", need == kWater ? 100.0f : 0.0f);
    flower->SetProperty("Save_WaterTimer", need == kWater ? 14.0f : 0.0f);
    flower->SetProperty("Save_NectarsLeft", need == kNectar ? 1.0f : 0.0f);
    flower->SetProperty("Save_NectarMidTimer", need == kNectar ? 0.0f : 100000.0f);
  }

  // Nothing grows, nothing lies about, no seed is held and no arrow shows.
  void ClearTheField() {
    cLevel* level = Level();
    if (ceTextHolder* arrow = level->GetTutorialArrow()) {
      level->HintDone(level->GetTutorialArrowId());
      arrow->Kill();
    }
    for (ceFlower* flower : Flowers()) {
      flower->Reset();
      flower->SetInstantIndex(-1, false);
    }
    if (cGroup* collectibles = FindGroup("Collectibles"))
      for (int32_t i = 0; i < collectibles->GetCount(); ++i)
        if (auto* c = dynamic_cast<cBody*>(collectibles->GetMember(i))) c->Kill();
    World()->SelectSeedKind(-1);
    World()->GetHUD()->SetMode(cGameInterface::kModeDay);
    for (const char* stage : {"CompletionLevel_Planting", "CompletionLevel_WateringThrowing", "CompletionLevel_Honey",
                              "CompletionLevel_PowerUp"})
      level->SetProperty(stage, 9.0f);
    level->SetProperty("TutorialLevel", 0.0f);
  }
  std::vector<ceFlower*> Flowers() const {
    std::vector<ceFlower*> out;
    if (cGroup* flowers = FindGroup("Flowers"))
      for (int32_t i = 0; i < flowers->GetCount(); ++i)
        if (auto* flower = dynamic_cast<ceFlower*>(flowers->GetMember(i))) out.push_back(flower);
    return out;
  }
  // The lesson at the stages given, and the arrow it shows once it has come in.
  void Teach(int32_t lesson, int32_t planting, int32_t watering, int32_t honey, int32_t powerUp) {
    cLevel* level = Level();
    level->SetProperty("CompletionLevel_Planting", static_cast<float>(planting));
    level->SetProperty("CompletionLevel_WateringThrowing", static_cast<float>(watering));
    level->SetProperty("CompletionLevel_Honey", static_cast<float>(honey));
    level->SetProperty("CompletionLevel_PowerUp", static_cast<float>(powerUp));
    level->SetProperty("TutorialLevel", static_cast<float>(lesson));
  }
  // Frames until the arrow of the id has faded in; false when it never came.
  bool ArrowCameIn(const char* id) {
    for (float waited = 0.0f; waited < 6.0f; waited += kFrame) {
      Step(kFrame);
      ceTextHolder* arrow = Level()->GetTutorialArrow();
      if (arrow && Level()->GetTutorialArrowId().Equals(id) && arrow->GetPhase() == ceTextHolder::kHolding) return true;
    }
    return false;
  }

  // A seed packet lying where it fell, one a player picks up; or one a bee carries.
  ceCollectible* DropPacket(const cVector& at, bool dropped) {
    auto* packet = dynamic_cast<ceCollectible*>(World()->SpawnEntity("seed_dropped", "COLLECTIBLE"));
    if (!packet) return nullptr;
    packet->SetClass(ceCollectible::kSeedPacket);
    packet->SetSubIndex(1);
    packet->SetPosition({at.x, at.y, at.z - 1.0f});
    packet->SetDropped(dropped);
    packet->SetClickable(dropped);
    return packet;
  }

  int32_t width = 0, height = 0;
};

TEST_P(PointingTest, EveryHintArrowEndsAtWhatItNamesAndEveryNeedIconStandsOverItsFlower) {
#ifdef TESK_SANITIZED
  // Each size runs the same code: under the sanitizers one is enough.
  if (GetParam().width != 800) GTEST_SKIP() << "the other sizes run in the normal build";
#endif
  ASSERT_NO_FATAL_FAILURE(StartTheDay());
  cGameWorld* world = World();
  const std::vector<ceFlower*> places = Flowers();
  ASSERT_GE(places.size(), 12u);
  // The place the lessons pick first (the last of the file), and the one farthest from it.
  ceFlower* const last = places.back();
  ceFlower* const first = places.front();
  // A seed lying on the seed place nearest the flower, where its seeds fall,
  // and one a bee carries from its bag, which no click picks up.
  const auto seedBy = [&](ceFlower* place) -> cBody* {
    ceWayPoint* landing = nullptr;
    for (int32_t i = 0; i < world->GetChildCount(); ++i)
      if (auto* point = dynamic_cast<ceWayPoint*>(world->GetChild(i)); point && point->IsSeedPlace())
        if (!landing || VectorDistanceSquared(point->GetPosition(), place->GetPosition()) <
                            VectorDistanceSquared(landing->GetPosition(), place->GetPosition()))
          landing = point;
    if (!landing) return nullptr;
    ceCollectible* packet = DropPacket(landing->GetPosition(), true);
    DropPacket(world->FindSeedItem(1)->GetRefNode()->GetWorldPosition(), false);
    return packet;
  };
  const auto piece = [&](const char* hide) -> cBody* {
    cBody* at = world->FindEntity(hide);
    auto* hidden = at ? dynamic_cast<ceCollectible*>(world->SpawnEntity("hidden", "COLLECTIBLE")) : nullptr;
    if (!hidden) return nullptr;
    hidden->SetClass(ceCollectible::kHiddenPiece);
    hidden->SetSubIndex(0);
    hidden->SetTexture("gui/main/hidden_rain_point_01");
    hidden->FadeInMain(0.1f);
    hidden->SetDropped(true);
    hidden->SetClickable(true);
    const cVector p = at->GetPosition();
    hidden->SetPosition({p.x, p.y, p.z - 1.5f});
    return hidden;
  };
  const auto grown = [&](ceFlower* place, int32_t kind, int32_t s, eNeed need) -> cBody* {
    Grow(place, kind, s, need);
    return place;
  };

  struct sArrowCase {
    std::string what;
    const char* id;
    int32_t lesson, planting, watering, honey, powerUp;
    // Lays the field out for the hint; what its arrow names.
    std::function<cBody*()> arrange;
  };
  const std::vector<sArrowCase> arrows = {
      {"the seed bag", "HINT_ARROW_PICKSEED", 1, 0, 0, 0, 0, [&] { return world->FindSeedItem(1); }},
      {"the last empty place, a seed held", "HINT_ARROW_PLANT", 1, 1, 0, 0, 0,
       [&]() -> cBody* {
         world->SelectSeedKind(1);
         return last;
       }},
      {"the last empty place once that is planted", "HINT_ARROW_PLANTMORE", 1, 2, 0, 0, 0,
       [&]() -> cBody* {
         Grow(last, 1, ceFlower::kSeedling, kNothing);
         return places[places.size() - 2];
       }},
      {"a thirsty seedling", "HINT_ARROW_WATER", 1, 3, 0, 0, 0, [&] { return grown(last, 0, ceFlower::kSeedling, kWater); }},
      {"a thirsty bud far back", "HINT_ARROW_WATER", 1, 3, 0, 0, 0, [&] { return grown(first, 1, ceFlower::kGrowing, kWater); }},
      {"a thirsty drooping flower", "HINT_ARROW_WATER", 1, 3, 0, 0, 0,
       [&] { return grown(last, 2, ceFlower::kDrooping, kWater); }},
      {"a withered flower far back", "HINT_ARROW_WITHERED", 1, 3, 1, 0, 0,
       [&] { return grown(first, 3, ceFlower::kWithered, kNothing); }},
      {"a seed dropped near the front", "HINT_ARROW_COLLECTSEED", 1, 3, 2, 0, 0, [&] { return seedBy(last); }},
      {"a seed dropped far back", "HINT_ARROW_COLLECTSEED", 1, 3, 2, 0, 0, [&] { return seedBy(first); }},
      {"a flower's nectar", "HINT_ARROW_NECTAR", 1, 3, 3, 0, 0, [&] { return grown(last, 4, ceFlower::kBlooming, kNectar); }},
      {"the mix jar", "HINT_ARROW_FILLMIXJAR", 1, 3, 3, 1, 0,
       [&]() -> cBody* {
         ceJar* mix = world->GetJar(cGameWorld::kConveyorJars);
         mix->AddHoney(0);
         return mix;
       }},
      {"the jar of the order", "HINT_ARROW_FILLORDER", 1, 3, 3, 2, 0, [&]() -> cBody* { return world->GetJar(2); }},
      {"a piece hidden near", "HINT_ARROW_POWERUP", 1, 3, 3, 4, 0, [&] { return piece("hide01"); }},
      {"a piece hidden far into the view", "HINT_ARROW_POWERUP", 1, 3, 3, 4, 0, [&] { return piece("hide02"); }},
      {"the bag the fourth level offers in the shop", "GUI_CLICKTOBUY", 2, 9, 9, 9, 9,
       [&]() -> cBody* {
         game->GetProfile()->SetItemState("seedbag_3", cProfile::kItemOffered);
         game->GetProfile()->SetProperty("TotalMoney", 1000.0f);
         Frames(0.5f);
         world->GetHUD()->SetMode(cGameInterface::kModeShop);
         return world->FindEntity("seedbag_3");
       }},
      {"a growing weed", "HINT_ARROW_WEED", 3, 9, 9, 9, 9, [&] { return grown(last, ceFlower::kWeed, ceFlower::kGrowing, kNothing); }},
      {"a blooming weed far back", "HINT_ARROW_WEED", 3, 9, 9, 9, 9,
       [&] { return grown(first, ceFlower::kWeed, ceFlower::kBlooming, kNothing); }},
      {"a drooping weed", "HINT_ARROW_WEED", 3, 9, 9, 9, 9, [&] { return grown(last, ceFlower::kWeed, ceFlower::kDrooping, kNothing); }},
  };
  for (const sArrowCase& c : arrows) {
    const std::string what = std::string(c.id) + " at " + c.what;
    SCOPED_TRACE(what);
    ClearTheField();
    cBody* target = c.arrange();
    ASSERT_NE(target, nullptr);
    Teach(c.lesson, c.planting, c.watering, c.honey, c.powerUp);
    ASSERT_TRUE(ArrowCameIn(c.id)) << "the hint was shown";
    ExpectArrowAt(what, target);
  }

  // Every need icon at every stage, over every place, each of a kind of its own.
  struct sIconCase {
    std::string what;
    int32_t stage;
    eNeed need;
  };
  const std::vector<sIconCase> icons = {
      {"water at a seedling", ceFlower::kSeedling, kWater},    {"water at a bud", ceFlower::kGrowing, kWater},
      {"water in bloom", ceFlower::kBlooming, kWater},         {"water drooping", ceFlower::kDrooping, kWater},
      {"water withered", ceFlower::kWithered, kWater},         {"compost at a seedling", ceFlower::kSeedling, kCompost},
      {"a bee on its way for the nectar", ceFlower::kBlooming, kNectar},
  };
  ceBug* bee = nullptr;
  if (cGroup* bugs = FindGroup("Bugs"))
    for (int32_t i = 0; i < bugs->GetCount() && !bee; ++i) bee = dynamic_cast<ceBug*>(bugs->GetMember(i));
  ASSERT_NE(bee, nullptr);
  ClearTheField();
  for (const sIconCase& c : icons) {
    SCOPED_TRACE(c.what);
    // The stage's model grown in with no need first: the last need's icons
    // go (a waiting drop would leave them where they were).
    for (const eNeed need : {kNothing, c.need}) {
      for (size_t i = 0; i < places.size(); ++i) Grow(places[i], static_cast<int32_t>(i) % ceFlower::kWeed, c.stage, need);
      Frames(1.2f);
    }
    if (c.need == kNectar) {
      for (ceFlower* place : places) place->SetWorkerBee(bee);
      // The bee pipe shrunk to its size.
      Frames(0.6f);
    }
    EXPECT_GE(ExpectIconsOverTheirFlowers(c.what), static_cast<int32_t>(places.size())) << "every flower shows it";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PointingTest,
                         ::testing::Values(sScreen{800, 600}, sScreen{1024, 768}, sScreen{1280, 1024}, sScreen{1920, 1080}),
                         [](const ::testing::TestParamInfo<sScreen>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
