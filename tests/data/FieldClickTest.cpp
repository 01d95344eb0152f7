// What a person clicks on the field is what the game hears. On every world
// and at every screen shape, the pointer brought onto the middle of what is
// drawn for a flower place, a flower of each kind grown on it (in bloom and at
// each other stage), a seed packet lying on a seed place, an item or a jar
// reaches that entity; each of them is wholly on the screen and clear of the
// HUD with the view leaning nowhere, and the camera, leaning after the
// pointer, keeps the point the pointer arrived on under it. What is drawn
// is read from the recording device's draws (the entity's, found by drawing
// the frame with and without it), never from the detector spheres. So is
// what the first lesson shows while the pointer rests on the seed bag its
// hint points at: the hint and the info panel, drawn apart.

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
#include "graphics/cSprite.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "interface/cGameInterface.h"
#include "interface/cMenuInterface.h"
#include "platform/headless/cHeadlessDevice.h"
#include "support/DrawnPixels.h"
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
  // The frame as it stands, drawn twice: the draws that change from one
  // still frame to the next (something the pointer rests on glows) are no
  // one's; only the steady ones count.
  struct sStill {
    std::vector<sDrawRecord> draws;
    std::multiset<uint64_t> steady;
  };
  sStill Still() {
    sStill still{Draws(), {}};
    for (const sDrawRecord& d : Draws()) still.steady.insert(Signature(d));
    return still;
  }
  // The steady draws of the still frame that are drawn no more while `hide`
  // (true) holds something back. Only the field's draws, as the HUD draws
  // its portrait in its own view; with `screen`, the HUD's too.
  std::vector<const sDrawRecord*> DrawsOf(const sStill& still, const std::function<void(bool)>& hide, bool screen) {
    std::multiset<uint64_t> steady = still.steady, rest;
    hide(true);
    for (const sDrawRecord& d : Draws()) rest.insert(Signature(d));
    hide(false);
    std::vector<const sDrawRecord*> out;
    const cMatrix& view = World()->GetLayer()->GetView();
    for (const sDrawRecord& d : still.draws) {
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
        out.push_back(&d);
    }
    return out;
  }
  cCoverage Cover(const std::vector<const sDrawRecord*>& draws, const sPoint* probe = nullptr) const {
    cCoverage coverage(width, height, probe);
    for (const sDrawRecord* d : draws) coverage.Add(*d);
    return coverage;
  }
  // The pixels that what `hide` holds back covers in the frame as it stands.
  cCoverage DrawnOf(const std::function<void(bool)>& hide, bool screen) {
    const sStill still = Still();
    return Cover(DrawsOf(still, hide, screen));
  }

  // The HUD's widgets that stand over the field through the day.
  std::vector<std::pair<const char*, cInterfaceObject*>> HudCovers() const {
    cGameInterface* hud = World()->GetHUD();
    std::vector<std::pair<const char*, cInterfaceObject*>> out;
    for (const auto& [name, w] : std::initializer_list<std::pair<const char*, cInterfaceObject*>>{
             {"the bottom bar", hud->GetBottomBar()},
             {"the coin feeder", hud->GetFeederBase()},
             {"the coin feeder", hud->GetFeederTop()},
             {"the portrait", hud->GetPortraitFrame()},
             {"the clock", hud->GetClockPanel()},
             {"the speech box", hud->GetSpeechBox()},
             {"the menu button", game->GetMenu()->GetGameMenuButton()}}) {
      bool shown = true;
      for (cModule* m = w; m && m != cInterface::GetInterface(); m = m->GetParent())
        if (auto* o = dynamic_cast<cInterfaceObject*>(m); o && (o->IsHidden() || !o->IsVisible())) shown = false;
      if (auto* image = dynamic_cast<ciImagePanel*>(w); image && (image->GetSprite()->GetColor() >> 24) == 0) shown = false;
      if (shown) out.push_back({name, w});
    }
    return out;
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

  // The level started and its day running, a seed packet at each corner of
  // the square round each seed place where a dropped seed lands (but where
  // it would lie over a flower's place, whose click it would rightly take),
  // and the conveyor's jars at their filling spots.
  void PlayTheDay() {
    ASSERT_NO_FATAL_FAILURE(BeginDay(level.c_str()));
    width = cRenderer::Get()->GetScreenWidth();
    height = cRenderer::Get()->GetScreenHeight();
    ASSERT_EQ(width, GetParam().screen.width);
    ASSERT_EQ(height, GetParam().screen.height);
    for (int32_t slot = 0; slot < cGameWorld::kConveyorJars; ++slot)
      if (ceJar* jar = World()->GetJar(slot); jar && jar->GetState() == ceJar::kWaiting) jar->Start();
    int32_t packets = 0;
    const auto overAFlower = [this](const cVector& at) {
      for (int32_t i = 0; i < World()->GetChildCount(); ++i)
        if (auto* flower = dynamic_cast<ceFlower*>(World()->GetChild(i));
            flower && VectorDistanceSquared(flower->GetPosition(), at) < 8.0f * 8.0f)
          return true;
      return false;
    };
    for (int32_t i = 0; i < World()->GetChildCount(); ++i) {
      auto* place = dynamic_cast<ceWayPoint*>(World()->GetChild(i));
      if (!place || !place->IsSeedPlace()) continue;
      for (const float across : {-3.0f, 3.0f}) {
        for (const float deep : {-3.0f, 3.0f}) {
          const cVector at = place->GetPosition();
          if (overAFlower({at.x + across, at.y + deep, at.z})) continue;
          auto* packet = dynamic_cast<ceCollectible*>(World()->SpawnEntity("seed_dropped", "COLLECTIBLE"));
          ASSERT_NE(packet, nullptr);
          packet->SetClass(ceCollectible::kSeedPacket);
          packet->SetSubIndex(packets++ % 4);
          packet->SetPosition({at.x + across, at.y + deep, at.z - 1.0f});
          packet->SetDropped(true);
          packet->SetClickable(true);
        }
      }
    }
    EXPECT_GT(packets, 0) << "a seed lands clear of the flowers somewhere";
    const auto atSpots = [this] {
      for (int32_t slot = 0; slot < cGameWorld::kConveyorJars; ++slot)
        if (World()->GetJar(slot)->GetState() != ceJar::kAtFillingSpot) return false;
      return true;
    };
    for (int i = 0; i < 1200 && !atSpots(); ++i) Frame(0.05f);
    EXPECT_TRUE(atSpots()) << "the jars stop at their filling spots";
    ForgetRecords();
  }
  // The last eight places, the nearest, each grow a flower of one kind to
  // the stage (the weed, which is pulled rather than grown, is not among
  // them), and hold it there; its models have grown in. The flowers, as targets.
  std::vector<sTarget> GrowEachKind(int32_t stage) {
    std::vector<sTarget> out;
    for (int32_t i = World()->GetChildCount() - 1; i >= 0 && out.size() < ceFlower::kWeed; --i) {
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

  // The pointer brought from the middle of the screen onto the middle of
  // what is drawn of the target, all of which is on the screen and clear of
  // the HUD; then the camera leans after it and settles. The point of the
  // target the pointer arrived on moves by a third of the target's width at
  // most, and by 10 pixels, so the target stays under the pointer, and a
  // click there reaches it. How far that point moved, in pixels, or -1.
  float BringThePointerOnto(const sTarget& target) {
    SCOPED_TRACE(target.name);
    PointAt({width / 2.0f, height / 2.0f});
    const auto hide = TreeHider({target.body, target.plot});
    const sStill still = Still();
    const std::vector<const sDrawRecord*> draws = DrawsOf(still, hide, false);
    const cCoverage before = Cover(draws);
    sPoint aim;
    float thickness = 0.0f;
    if (!before.Middle(aim, &thickness)) {
      ADD_FAILURE() << "nothing of it is drawn";
      return -1.0f;
    }
    // The point of it the pointer arrives on, and where the settled view draws that point.
    const cCoverage probed = Cover(draws, &aim);
    float under[3];
    if (!probed.Probed(under)) {
      ADD_FAILURE() << "nothing of it is drawn at its middle";
      return -1.0f;
    }
    // All of it on the screen, none under the HUD, with the view leaning nowhere.
    EXPECT_FALSE(before.TouchesEdge()) << "the screen's edge cuts it";
    for (const auto& [name, widget] : HudCovers()) {
      float x = 0.0f, y = 0.0f;
      WidgetCorner(widget, x, y);
      const float scale = static_cast<float>(height) / cInterfaceObject::kHeight;
      EXPECT_EQ(before.CountIn(x * scale, y * scale, (x + widget->GetWidth()) * scale, (y + widget->GetHeight()) * scale), 0)
          << "under " << name;
    }
    PointAt(aim);
    const cCoverage after = DrawnOf(hide, false);
    const sPoint to = after.Project(under);
    const float moved = std::hypot(to.x - aim.x, to.y - aim.y);
    worstShare = std::max(worstShare, moved / thickness);
    EXPECT_LE(moved, std::min(10.0f, thickness / 3.0f))
        << "it slides from under the pointer at " << aim.x << ", " << aim.y << ", " << thickness << " px across";
    EXPECT_TRUE(after.At(static_cast<int32_t>(aim.x), static_cast<int32_t>(aim.y))) << "the pointer is off it";
    if (!Reaches(target.reaches)) {
      const cBody* instead = World()->GetHoveredEntity();
      const cInterfaceObject* widget = cInterface::GetInterface()->GetHoveredObject();
      ADD_FAILURE() << "a click at " << aim.x << ", " << aim.y << " of " << width << " x " << height
                    << " misses it for " << (instead ? instead->GetName().GetText() : "nothing")
                    << (widget != World()->GetHUD() ? ", under a widget of the HUD" : "") << "; the ray touches "
                    << World()->GetRayCast()->GetContactCount() << " bodies";
    }
    ForgetRecords();
    return moved;
  }
  // The farthest any of the targets moved, with its name.
  std::string BringThePointerOntoEach(const std::vector<sTarget>& targets) {
    float worst = 0.0f;
    std::string name;
    for (const sTarget& target : targets) {
      const float moved = BringThePointerOnto(target);
      if (moved > worst) worst = moved, name = target.name;
    }
    char line[128];
    std::snprintf(line, sizeof line, "%.1f px (%s), at most %.2f of a width", worst, name.c_str(), worstShare);
    return line;
  }

  float worstShare = 0.0f;  // the most a target moved for its width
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
