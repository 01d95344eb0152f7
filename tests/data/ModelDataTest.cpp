// The generated models and animations as the game reads them: converted by
// the engine at build time, loaded here from their binary forms.

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "CodeNames.h"
#include "DataFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSkin.h"
#include "kit/Cairo.h"
#include "kit/Raster.h"

namespace {

// Animations whose length the game's code counts on, in seconds: the honey
// reaches a full jar's level at 3.333 s.
// The meter's needle sweeps the longest dial (4.0 s) over its animation.
const std::map<std::string, float> kDurations = {{"Props/honey", 3.3333f}, {"items/honey_meter_finger", 4.0f}};

class ModelDataTest : public cDataFixture {
 protected:
  // The triangles of every mesh of the object, in the authoring frame (y up,
  // +z forward), with the subsets' pictures.
  std::vector<sViewTriangle> Triangles(cAnimatedObject& object, std::vector<std::unique_ptr<cImage>>& pictures) {
    std::vector<sViewTriangle> out;
    ForEachTriangle(object, pictures, [&out](const sVertexNormalColorTex* corners[3], const cImage* picture) {
      sViewTriangle t;
      for (int k = 0; k < 3; ++k) {
        const sVertexNormalColorTex& p = *corners[k];
        // Skinned vertices are relative to the object; the loader mirrored x.
        t.p[k] = {-p.x, p.y, p.z};
        t.uv[k][0] = p.u, t.uv[k][1] = p.v;
      }
      t.texture = picture;
      out.push_back(t);
    });
    return out;
  }
};

TEST_F(ModelDataTest, EveryModelLoadsFromItsBinaryFormCleanlyWithItsTextures) {
  const std::vector<sManifestEntry> models = ReadManifest("model");
  ASSERT_GT(models.size(), kBugSubsets.size());
  for (const sManifestEntry& model : models) {
    SCOPED_TRACE(model.name);
    // The conversion left only the binary form.
    EXPECT_FALSE(std::filesystem::exists("Data/Models/" + model.name + ".t3dt"));
    EXPECT_TRUE(std::filesystem::exists("Data/Models/" + model.name + ".t3d"));
    cAnimatedObject object;
    ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, model.name.c_str()));
    EXPECT_TRUE(log.Entries().empty()) << log.Only();
    log.Clear();

    std::set<std::string> names;
    int32_t meshes = 0;
    for (int32_t n = 0; n < object.GetNodeCount(); ++n) {
      cSkin* skin = cAnimatedObject::SkinOf(object.GetNode(n));
      if (!skin) continue;
      ++meshes;
      EXPECT_TRUE(skin->IsSkinning());
      ASSERT_LE(skin->GetVertexCount(), 65535);
      const auto* v = reinterpret_cast<const sVertexNormalColorTex*>(skin->GetVertices());
      for (int32_t i = 0; i < skin->GetVertexCount(); ++i) {
        ASSERT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y) && std::isfinite(v[i].z) && std::isfinite(v[i].nx) &&
                    std::isfinite(v[i].u) && std::isfinite(v[i].v))
            << "vertex " << i;
        // Colour comes from the textures: the engine overwrites vertex colours.
        ASSERT_EQ(v[i].color, 0xFFFFFFFFu) << "vertex " << i;
      }
      for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) {
        const std::string name = skin->GetSubsetName(s).GetText();
        EXPECT_TRUE(names.insert(name).second) << "a second subset " << name;
        cTexture* texture = skin->GetSubsetTexture(s, 0);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_GT(texture->GetWidth(), 0) << texture->GetName().GetText() << " is missing";
        const uint16_t* index = skin->GetIndices16(s);
        for (int32_t i = 0; i + 2 < skin->GetIndexCount(s); i += 3) {
          const sVertexNormalColorTex &a = v[index[i]], &b = v[index[i + 1]], &c = v[index[i + 2]];
          const sVec3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ac{c.x - a.x, c.y - a.y, c.z - a.z};
          const sVec3 face = Cross(ab, ac);
          ASSERT_GT(Length(face), 1e-7f) << name << " triangle " << i / 3 << " has no area";
          // Front faces wind the engine's way: their turn agrees with the normals.
          const sVec3 normal{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
          ASSERT_GT(Dot(face, normal), 0.0f) << name << " triangle " << i / 3 << " faces inward";
        }
      }
    }
    EXPECT_EQ(meshes, 1);
    if (kBugSubsets.count(model.name)) {
      EXPECT_EQ(names, kBugSubsets.at(model.name));
    }
  }
}

TEST_F(ModelDataTest, TheModelsTheGameAsksForHaveTheNodesAndSubsetsItsCodeUses) {
  for (const sNeeds& needs : Needs()) {
    SCOPED_TRACE(needs.model);
    cAnimatedObject object;
    ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, needs.model.c_str()));
    EXPECT_TRUE(log.Entries().empty()) << log.Only();
    log.Clear();
    for (const std::string& node : needs.nodes) EXPECT_NE(object.FindNode(node.c_str()), nullptr) << node;
    std::set<std::string> subsets;
    for (int32_t n = 0; n < object.GetNodeCount(); ++n) {
      if (cSkin* skin = cAnimatedObject::SkinOf(object.GetNode(n))) {
        for (int32_t s = 0; s < skin->GetSubsetCount(); ++s) subsets.insert(skin->GetSubsetName(s).GetText());
      }
    }
    for (const std::string& subset : needs.subsets) EXPECT_TRUE(subsets.count(subset)) << subset;
  }
}

TEST_F(ModelDataTest, EveryAnimationKeysEveryNodeOfItsModelAndItsLoopsClose) {
  const std::vector<sManifestEntry> animations = ReadManifest("animation");
  ASSERT_FALSE(animations.empty());
  std::map<std::string, int> perModel;
  std::set<std::string> timed;
  for (const sManifestEntry& animation : animations) {
    SCOPED_TRACE(animation.name);
    ASSERT_GE(animation.details.size(), 3u);
    const std::string& model = animation.details[0];
    const int32_t index = std::stoi(animation.details[1]), frames = std::stoi(animation.details[2]);
    // A one-shot comes to rest where it ends; a loop must close, a spin by
    // a quarter turn of its turning node (sails that look the same).
    const std::string ending = animation.details.size() < 4 ? "" : animation.details[3];
    const bool loop = ending != "once";
    ++perModel[model];
    cAnimatedObject object;
    ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, model.c_str()));
    // The binary form holds one entry per node, in the model's node order.
    std::ifstream file("Data/Models/" + animation.name + ".tan", std::ios::binary);
    int32_t entries = -1;
    file.read(reinterpret_cast<char*>(&entries), 4);
    EXPECT_EQ(entries, object.GetNodeCount());
    ASSERT_TRUE(object.LoadAnimation(index, loop, 1.0f, animation.name.c_str()));
    EXPECT_TRUE(log.Entries().empty()) << log.Only();
    log.Clear();
    for (int32_t n = 0; n < object.GetNodeCount(); ++n) {
      cBone* node = object.GetNode(n);
      ASSERT_TRUE(node->HasAnimation(index)) << node->GetName().GetText();
      cAnimationTrack* track = node->GetTrack(index);
      ASSERT_GE(track->GetKeyCount(), 2) << node->GetName().GetText();
      const sAnimationKey& first = track->GetKey(0);
      const sAnimationKey& last = track->GetKey(track->GetKeyCount() - 1);
      EXPECT_FLOAT_EQ(first.time, 0.0f);
      EXPECT_NEAR(last.time, frames / 15.0f, 1e-5f) << node->GetName().GetText();
      for (int k = 0; k < 3 && loop; ++k) {
        EXPECT_NEAR(last.position[k], first.position[k], 1e-5f) << node->GetName().GetText();
        const float turn = std::fabs(last.rotation[k] - first.rotation[k]);
        const float quarter = 1.5707963f;
        const float off = ending == "spin" ? std::fabs(turn - quarter * std::round(turn / quarter)) : turn;
        EXPECT_NEAR(off, 0.0f, 1e-4f) << node->GetName().GetText();
      }
    }
    auto duration = kDurations.find(animation.name);
    if (duration != kDurations.end()) {
      EXPECT_NEAR(frames / 15.0f, duration->second, 1e-3f);
      timed.insert(animation.name);
    }
  }
  EXPECT_EQ(timed.size(), kDurations.size()) << "an animation the game times is missing";
  // Each bug has its walk or flight, idle, talk, grab and heavy grab; each flower stage its grow-in.
  for (const auto& [model, subsets] : kBugSubsets) EXPECT_EQ(perModel[model], 5) << model;
  for (const sNeeds& needs : Needs()) {
    if (needs.model.rfind("flowers/", 0) == 0) {
      EXPECT_GE(perModel[needs.model], 1) << needs.model;
    }
  }
  for (const char* shooter : {"flowers/flower_07_03", "flowers/flower_08_03", "flowers/flower_09_03"}) {
    EXPECT_EQ(perModel[shooter], 2) << shooter << " grows in and shoots";
  }
}

TEST_F(ModelDataTest, EveryModelSeenFromThreeViewsFillsAFairPartAndIsPainted) {
  constexpr int32_t kSize = 128;
  const std::vector<sManifestEntry> models = ReadManifest("model");
  std::filesystem::create_directories(TESK_PICTURES);
  cairo_surface_t* sheet = NewSurface(3 * kSize, static_cast<int32_t>(models.size()) * kSize);
  cairo_t* cairo = cairo_create(sheet);
  int32_t row = 0;
  for (const sManifestEntry& model : models) {
    SCOPED_TRACE(model.name);
    cAnimatedObject object;
    ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, model.name.c_str()));
    std::vector<std::unique_ptr<cImage>> pictures;
    const std::vector<sViewTriangle> triangles = Triangles(object, pictures);
    // The worlds' ground, beds and water lie flat in their world places:
    // seen edge on they may show as a line, but from above they must show.
    const bool flat = !model.details.empty() && model.details[0] == "world";
    int32_t column = 0;
    for (eView view : {kViewFront, kViewSide, kViewTop}) {
      cImage frame(kSize, kSize);
      frame.Fill(0x00FFFFFF);
      const int32_t covered = DrawView(frame, triangles, view);
      if (!flat || view == kViewTop) {
        EXPECT_GT(covered, kSize * kSize * 2 / 100) << "view " << view;
      }
      EXPECT_LT(covered, kSize * kSize * 80 / 100) << "view " << view;
      // Most of what shows is painted, not the white of a missing texture.
      int32_t painted = 0;
      for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
          const uint32_t p = frame.Get(x, y);
          const bool white = ((p >> 16) & 0xFF) > 235 && ((p >> 8) & 0xFF) > 235 && (p & 0xFF) > 235;
          painted += (p >> 24) > 0 && !white;
        }
      }
      if (covered) {
        EXPECT_GT(painted, covered / 2) << "view " << view;
      }
      cairo_surface_t* image = ToSurface(frame);
      cairo_set_source_surface(cairo, image, column++ * kSize, row * kSize);
      cairo_paint(cairo);
      cairo_surface_destroy(image);
    }
    ++row;
  }
  cairo_destroy(cairo);
  EXPECT_EQ(cairo_surface_write_to_png(sheet, (std::string(TESK_PICTURES) + "/models-loaded.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(sheet);
}

// The first mesh node's skin of a loaded object.
cSkin* MeshOf(cAnimatedObject& object) {
  for (int32_t n = 0; n < object.GetNodeCount(); ++n) {
    if (cSkin* skin = cAnimatedObject::SkinOf(object.GetNode(n))) return skin;
  }
  return nullptr;
}

// A flower that droops fades from its bloom into its drooping model, whose
// animation therefore starts in the bloom's very shape and ends bent over.
TEST_F(ModelDataTest, ADroopingFlowerStartsFromItsBloomAndComesToRestBentOver) {
  for (int kind = 1; kind <= 9; ++kind) {
    const std::string base = "flowers/flower_0" + std::to_string(kind);
    SCOPED_TRACE(base);
    cAnimatedObject bloom, droop;
    ASSERT_TRUE(bloom.LoadModel(1.0f, 0xFFFFFFFFu, (base + "_03").c_str()));
    ASSERT_TRUE(droop.LoadModel(1.0f, 0xFFFFFFFFu, (base + "_04").c_str()));
    ASSERT_TRUE(droop.LoadAnimation(0, false, 1.0f, (base + "_04").c_str()));
    const cSkin* from = MeshOf(bloom);
    cSkin* to = MeshOf(droop);
    ASSERT_TRUE(from && to);
    ASSERT_EQ(from->GetVertexCount(), to->GetVertexCount());
    // At rest (the model as loaded) the drooping flower's head has moved away.
    const cMatrix& nektar = droop.FindNode("nektar")->GetPoseMatrix();
    const float rest[3] = {nektar.m[12], nektar.m[13], nektar.m[14]};
    droop.PlayAnimation(0);
    droop.SetAnimationTime(0, 0.0f);
    droop.Update(1.0f, 0.0f);
    droop.ForceSkinUpdate();
    droop.Transform(cMatrix(), false);
    EXPECT_GT(std::hypot(nektar.m[12] - rest[0], nektar.m[13] - rest[1], nektar.m[14] - rest[2]), 0.5f);
    const auto* a = reinterpret_cast<const sVertexNormalColorTex*>(from->GetVertices());
    const auto* b = reinterpret_cast<const sVertexNormalColorTex*>(to->GetVertices());
    float worst = 0.0f;
    for (int32_t i = 0; i < from->GetVertexCount(); ++i) {
      worst = std::fmax(worst, std::hypot(a[i].x - b[i].x, a[i].y - b[i].y, a[i].z - b[i].z));
    }
    // Within a hundredth of the flower's size: no jump to see.
    EXPECT_LT(worst, 0.08f);
  }
}

// Poses the object at a time of one of its animations and skins it.
void PoseAt(cAnimatedObject& object, int32_t index, float time) {
  object.PlayAnimation(index);
  object.SetAnimationTime(index, time);
  object.Update(1.0f, 0.0f);
  object.ForceSkinUpdate();
  object.Transform(cMatrix(), false);
}

// The highest and lowest point of a skin, up being the model's y (the
// world's -z), over the vertices within `radius` of a world point (x, y).
std::pair<float, float> Heights(const cSkin* skin, float x = 0, float y = 0, float radius = 1e9f) {
  const auto* v = reinterpret_cast<const sVertexNormalColorTex*>(skin->GetVertices());
  float low = 1e9f, high = -1e9f;
  for (int32_t i = 0; i < skin->GetVertexCount(); ++i) {
    // The loaded model's x, z are the world's x, y.
    if (std::hypot(v[i].x - x, v[i].z - y) > radius) continue;
    low = std::fmin(low, v[i].y), high = std::fmax(high, v[i].y);
  }
  return {low, high};
}

// The honey's top follows the fill level: a fifth of the column at the
// start of its animation (one portion), the whole of it at 3.333 s.
TEST_F(ModelDataTest, TheHoneyRisesFromOnePortionToAFullJarOverItsAnimation) {
  cAnimatedObject honey;
  ASSERT_TRUE(honey.LoadModel(1.0f, 0xFFFFFFFFu, "Props/honey"));
  ASSERT_TRUE(honey.LoadAnimation(0, false, 1.0f, "Props/honey"));
  const auto [bottom, full] = Heights(MeshOf(honey));
  ASSERT_GT(full - bottom, 5.0f);
  PoseAt(honey, 0, 0.0f);
  EXPECT_NEAR(Heights(MeshOf(honey)).second, bottom + 0.2f * (full - bottom), 0.05f);
  PoseAt(honey, 0, 3.3333f / 2.0f);
  EXPECT_NEAR(Heights(MeshOf(honey)).second, bottom + 0.6f * (full - bottom), 0.05f);
  PoseAt(honey, 0, 3.3333f);
  EXPECT_NEAR(Heights(MeshOf(honey)).second, full, 0.05f);
  // Inside the jar, below its shoulder.
  cAnimatedObject jar;
  ASSERT_TRUE(jar.LoadModel(1.0f, 0xFFFFFFFFu, "Props/jar_01"));
  EXPECT_LT(full, Heights(MeshOf(jar)).second * 0.85f);
  EXPECT_GE(bottom, Heights(MeshOf(jar)).first);
}

// The game sets the mix jar's middle at (22.5, 22.5, -6.5): its stand stands
// there, up to the jar's foot.
TEST_F(ModelDataTest, TheMixJarsStandIsWhereTheGamePutsTheMixJar) {
  cAnimatedObject stand;
  ASSERT_TRUE(stand.LoadModel(1.0f, 0xFFFFFFFFu, "Props/jar_stand"));
  const auto [low, high] = Heights(MeshOf(stand), 22.5f, 22.5f, 4.0f);
  EXPECT_NEAR(low, 0.0f, 0.05f);
  EXPECT_NEAR(high, 1.7f, 0.05f);  // a jar's middle stands 4.8 above its foot
}

// A thorn is turned toward its target: it points along its forward axis
// (the model's +z), a needle and not a ball.
TEST_F(ModelDataTest, TheThornsPointAlongTheirForwardAxis) {
  for (const char* name : {"props/spike_cactus", "props/spike_rose"}) {
    SCOPED_TRACE(name);
    cAnimatedObject thorn;
    ASSERT_TRUE(thorn.LoadModel(1.0f, 0xFFFFFFFFu, name));
    const cSkin* skin = MeshOf(thorn);
    const auto* v = reinterpret_cast<const sVertexNormalColorTex*>(skin->GetVertices());
    float side = 0.0f, back = 0.0f, tip = 0.0f, tipWidth = 0.0f;
    for (int32_t i = 0; i < skin->GetVertexCount(); ++i) side = std::fmax(side, std::fmax(std::fabs(v[i].x), std::fabs(v[i].y)));
    for (int32_t i = 0; i < skin->GetVertexCount(); ++i) back = std::fmin(back, v[i].z), tip = std::fmax(tip, v[i].z);
    for (int32_t i = 0; i < skin->GetVertexCount(); ++i) {
      if (v[i].z > tip - 0.05f) tipWidth = std::fmax(tipWidth, std::hypot(v[i].x, v[i].y));
    }
    EXPECT_GT(tip - back, 3.0f * side);
    EXPECT_LT(tipWidth, 0.2f * side) << "the point is at +z";
  }
}

// The flower and item scripts that ship name their models and animations:
// every one loads (the flowers' state models add "_01" to "_05"), and each
// flower's icon exists.
TEST_F(ModelDataTest, EveryModelAndAnimationTheShippedScriptsNameLoads) {
  struct sNamed {
    std::string script, model;
    std::vector<std::pair<int32_t, std::string>> animations;
  };
  std::vector<sNamed> named;
  std::vector<cString> scripts;
  files.List("Scripts/Items", "*.tsc", scripts);
  ASSERT_FALSE(scripts.empty());
  for (const cString& script : scripts) {
    cModule item;
    item.RegisterStringProperty("Model", 1, cString(), 0);
    item.RegisterStringProperty("ClickAnim", 2, cString(), 0);
    item.RegisterStringProperty("SpecAnim", 3, cString(), 0);
    const cString name = cString("Scripts/Items/") + script.Left(script.GetLength() - 4);
    interpreter.Run(name, &item);
    sNamed entry{name.GetText(), item.GetStringProperty("Model").GetText(), {}};
    for (int32_t index : {0, 1}) {
      const cString animation = item.GetStringProperty(index ? "SpecAnim" : "ClickAnim");
      if (!animation.IsEmpty() && animation != "0") entry.animations.push_back({index, animation.GetText()});
    }
    named.push_back(entry);
  }
  for (int32_t kind = 1; kind <= 8; ++kind) {
    cModule flower;
    flower.RegisterStringProperty("Model", 1, cString(), 0);
    flower.RegisterStringProperty("PostModel", 2, cString(), 0);
    flower.RegisterStringProperty("Icon", 3, cString(), 0);
    const std::string name = "Scripts/Flowers/flower_0" + std::to_string(kind);
    interpreter.Run(name.c_str(), &flower);
    // The kind's icon, which the jars' labels show too.
    cTexture* icon = renderer.GetResourceManager()->GetTexture(flower.GetStringProperty("Icon"), true);
    EXPECT_TRUE(icon && icon->GetWidth() > 0) << name << " " << flower.GetStringProperty("Icon").GetText();
    const std::string base = flower.GetStringProperty("Model").GetText();
    for (int32_t stage = 1; stage <= 5; ++stage) {
      const std::string model = base + "_0" + std::to_string(stage);
      named.push_back({name, model, {{0, model}}});
    }
    // The cactus and the rose shoot from their blooms.
    if (kind >= 7) named[named.size() - 3].animations.push_back({1, base + "_03_shoot"});
    named.push_back({name, flower.GetStringProperty("PostModel").GetText(), {{0, flower.GetStringProperty("PostModel").GetText()}}});
  }
  log.Clear();
  for (const sNamed& n : named) {
    SCOPED_TRACE(n.script + " " + n.model);
    cAnimatedObject object;
    EXPECT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, n.model.c_str()));
    for (const auto& [index, animation] : n.animations) EXPECT_TRUE(object.LoadAnimation(index, false, 2.0f, animation.c_str())) << animation;
    EXPECT_TRUE(log.Entries().empty()) << log.Only();
    log.Clear();
  }
}

}  // namespace
