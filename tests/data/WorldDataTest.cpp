// The generated world files as the world loader reads them: entities of
// the game's types with the properties their Parts name, the jars' conveyor
// paths ending where the belt is, flower places clear of the items, every
// model they name loading cleanly; and each world drawn from the play
// camera with its items, flowers and jars, for a person to look at.

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "DataFixture.h"
#include "graphics/Vertices.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cSkin.h"
#include "kit/Raster.h"

namespace {

// One entity of a world file: its type, its property values and texts, its
// connections and the lines of its child blocks.
struct sEntity {
  std::string type;
  std::map<std::string, std::vector<float>> values;
  std::map<std::string, std::string> texts;
  std::vector<std::string> connections;
  std::vector<std::string> children;  // the nested lines, tabs kept
  float Value(const std::string& name, size_t i = 0) const {
    auto it = values.find(name);
    return it != values.end() && i < it->second.size() ? it->second[i] : 0.0f;
  }
  std::array<float, 3> Position() const { return {Value("Position", 0), Value("Position", 1), Value("Position", 2)}; }
};

struct sWorldFile {
  std::vector<std::string> worldLines;  // the world's own property lines
  std::vector<std::pair<std::string, std::string>> spawned;
  std::map<std::string, sEntity> entities;
  bool crlf = true;
};

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end == std::string::npos ? line.size() : end + 1;
    } else {
      const size_t end = line.find_first_of(" \t", i);
      out.push_back(line.substr(i, end - i));
      i = end == std::string::npos ? line.size() : end;
    }
  }
  return out;
}

sWorldFile ReadWorld(const std::string& path) {
  sWorldFile world;
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (line.empty() || line.back() != '\r') world.crlf = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  sEntity* current = nullptr;
  bool spawning = false;
  for (const std::string& line : lines) {
    if (!current) {
      if (line.rfind("SpawnEntity ", 0) == 0) {
        const std::vector<std::string> w = Words(line);
        world.spawned.push_back({w.at(1), w.at(2)});
        world.entities[w.at(1)].type = w.at(2);
        spawning = true;
      } else if (line.rfind("> ", 0) == 0) {
        current = &world.entities[Words(line).at(1)];
      } else if (!spawning && !line.empty()) {
        world.worldLines.push_back(line);
      }
      continue;
    }
    if (line == "\t<") {
      current = nullptr;
      continue;
    }
    if (line.rfind("\t\t", 0) == 0 || line.rfind("\t> ", 0) == 0 || line.rfind("\t<", 0) == 0) {
      current->children.push_back(line);
      continue;
    }
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    if (w[0] == "ConnectTo") {
      current->connections.push_back(w.at(1));
    } else if (w[0] == "sp" && w.size() >= 3) {
      const bool text = line.find('"', line.find('"', line.find('"') + 1) + 1) != std::string::npos;
      if (text) {
        current->texts[w[1]] = w[2];
      } else {
        for (size_t i = 2; i < w.size(); ++i) current->values[w[1]].push_back(std::stof(w[i]));
      }
    }
  }
  return world;
}

// The types the world spawns entities of.
const std::set<std::string> kTypes = {"CAMERA",      "PARTICLEHOLDER", "LIGHT", "GRID",           "STATIC",
                                      "ANIMATED",    "MOUSERAYCAST",   "WAYPOINT", "START",       "COLLECTIBLE",
                                      "BUG",         "ITEM",           "FOLIAGECONTROL", "MOUSEDETECTORSPHERE",
                                      "FLOWER",      "JAR",            "TEXTHOLDER"};

class WorldDataTest : public cDataFixture {
 protected:
  // The world's vertices of a model loaded at a body of that position and
  // direction (the loaded model's x, z are the world's x, y; its y is up).
  static void Place(cAnimatedObject& object, std::array<float, 3> at, std::array<float, 3> direction,
                    const std::function<void(const sVec3* corners, const float (*uv)[2], const cImage* texture)>& triangle,
                    std::vector<std::unique_ptr<cImage>>& pictures) {
    // The body's rows for a direction (up is -z): x = up x f, y = f.
    float fx = direction[0], fy = direction[1];
    const float l = std::hypot(fx, fy);
    fx = l > 0 ? fx / l : 0.0f, fy = l > 0 ? fy / l : 1.0f;
    const float xx = fy, xy = -fx;  // (0, 0, -1) x (fx, fy, 0)
    ForEachTriangle(object, pictures, [&](const sVertexNormalColorTex* p[3], const cImage* picture) {
      sVec3 corners[3];
      float uv[3][2];
      for (int k = 0; k < 3; ++k) {
        // Body-local (x, y, z) = (p.x, p.z, -p.y); turned by the rows, moved to the position.
        const float lx = p[k]->x, ly = p[k]->z, lz = -p[k]->y;
        corners[k] = {at[0] + lx * xx + ly * fx, at[1] + lx * xy + ly * fy, at[2] + lz};
        uv[k][0] = p[k]->u, uv[k][1] = p[k]->v;
      }
      triangle(corners, uv, picture);
    });
  }
};

std::vector<std::string> WorldNames() {
  std::vector<std::string> out;
  for (const sManifestEntry& e : ReadManifest("world")) out.push_back(e.name);
  return out;
}

// A backdrop (the menus' world) has no flower places.
bool Playable(const std::string& world) {
  for (const sManifestEntry& e : ReadManifest("world")) {
    if (e.name == world) return !e.details.empty() && e.details[0] != "0";
  }
  return false;
}

TEST_F(WorldDataTest, EveryWorldSpawnsTheGamesTypesWithTheirPlacesAndPaths) {
  const std::vector<std::string> worlds = WorldNames();
  ASSERT_EQ(worlds, (std::vector<std::string>{"menu", "world_1", "world_2", "world_3", "world_4"}));
  for (const std::string& name : worlds) {
    SCOPED_TRACE(name);
    const sWorldFile world = ReadWorld("Data/Worlds/" + name + ".tsc");
    EXPECT_TRUE(world.crlf);
    EXPECT_FALSE(world.worldLines.empty());
    int32_t flowers = 0, seedPlaces = 0, walkers = 0, flyers = 0, hidden = 0, grass = 0;
    for (const auto& [entity, type] : world.spawned) {
      EXPECT_TRUE(kTypes.count(type)) << entity << " " << type;
      // Items and jars exist in every world before its file runs: no spawn lines for them.
      EXPECT_NE(type, "ITEM");
      EXPECT_NE(type, "JAR");
      const sEntity& e = world.entities.at(entity);
      for (const std::string& to : e.connections) {
        ASSERT_TRUE(world.entities.count(to)) << entity << " connects to " << to;
        EXPECT_EQ(world.entities.at(to).type, "WAYPOINT");
      }
      if (type == "FLOWER") {
        ++flowers;
        EXPECT_EQ(e.Value("Position", 2), 0.0f) << entity << " on the ground";
      }
      if (type == "WAYPOINT") {
        seedPlaces += e.Value("IsSeedPlace") != 0.0f;
        walkers += static_cast<int32_t>(e.Value("IsBugStart")) == 1;
        flyers += static_cast<int32_t>(e.Value("IsBugStart")) == 2;
        hidden += static_cast<int32_t>(e.Value("IsHidden")) == 1;
      }
      grass += type == "FOLIAGECONTROL";
    }
    EXPECT_GT(grass, 0);
    if (Playable(name)) {
      EXPECT_GE(flowers, 12);
      EXPECT_GE(seedPlaces, 2);
      EXPECT_GE(walkers, 1);
      EXPECT_GE(flyers, 1);
      EXPECT_GE(hidden, 4) << "a power-up's pieces need four hiding places";
    } else {
      EXPECT_EQ(flowers, 0);
    }
    ASSERT_TRUE(world.entities.count("light"));
    EXPECT_EQ(world.entities.at("light").type, "LIGHT");
    ASSERT_TRUE(world.entities.count("ground"));
    EXPECT_EQ(world.entities.at("ground").type, "STATIC");

    // Each conveyor slot: a start, on through first connections to its
    // filling spot, then to the end of the belt.
    for (int32_t slot = 0; slot < 3; ++slot) {
      SCOPED_TRACE(slot);
      std::string start;
      for (const auto& [entity, e] : world.entities) {
        if (e.type == "WAYPOINT" && static_cast<int32_t>(e.Value("JarWaypointID")) == slot + 1) {
          start = entity;
          break;
        }
      }
      ASSERT_FALSE(start.empty());
      int32_t steps = 0;
      bool spot = false;
      for (std::string at = start; steps < 20; ++steps) {
        const sEntity& e = world.entities.at(at);
        spot = spot || static_cast<int32_t>(e.Value("JarWaypointID")) == slot + 4;
        // The belt carries the jars: its top is 6.5 above the ground.
        EXPECT_FLOAT_EQ(e.Value("Position", 2), -6.5f) << at;
        if (e.connections.empty()) break;
        std::vector<std::string> next = e.connections;
        std::sort(next.begin(), next.end());
        at = next.front();
      }
      EXPECT_TRUE(spot) << "the path passes its filling spot";
      EXPECT_LT(steps, 20) << "the path ends";
    }
  }
}

TEST_F(WorldDataTest, EveryModelAWorldNamesLoadsCleanlyAndFlowersGrowClearOfTheItems) {
  // The yard's items stand in every world: nothing of theirs lower than 4
  // above the ground may stand within 3.5 of a flower place.
  std::vector<sVec3> itemPoints;
  std::vector<std::unique_ptr<cImage>> pictures;
  for (const sManifestEntry& model : ReadManifest("model")) {
    if (model.details.empty() || model.details[0] != "item") continue;
    cAnimatedObject object;
    ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, model.name.c_str()));
    Place(object, {0, 0, 0}, {0, 1, 0}, [&](const sVec3* c, const float (*)[2], const cImage*) {
      for (int k = 0; k < 3; ++k) {
        if (c[k].z > -4.0f) itemPoints.push_back(c[k]);
      }
    }, pictures);
  }
  ASSERT_FALSE(itemPoints.empty());
  for (const std::string& name : WorldNames()) {
    SCOPED_TRACE(name);
    const sWorldFile world = ReadWorld("Data/Worlds/" + name + ".tsc");
    std::vector<std::array<float, 3>> places;
    for (const auto& [entity, e] : world.entities) {
      if (e.type == "STATIC" || e.type == "ANIMATED") {
        SCOPED_TRACE(entity);
        cAnimatedObject object;
        ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, e.texts.at("Model").c_str()));
        if (e.type == "ANIMATED") {
          EXPECT_TRUE(object.LoadAnimation(0, true, 1.0f, e.texts.at("Animation").c_str()));
        }
        EXPECT_TRUE(log.Entries().empty()) << log.Only();
        log.Clear();
        // A material line names a subset the mesh has.
        for (const std::string& line : e.children) {
          if (line.find("\"Material0\"") == std::string::npos) continue;
          bool found = false;
          for (int32_t n = 0; n < object.GetNodeCount(); ++n) found = found || cAnimatedObject::SkinOf(object.GetNode(n));
          EXPECT_TRUE(found);
        }
      }
      if (e.type == "FLOWER") places.push_back(e.Position());
    }
    for (size_t i = 0; i < places.size(); ++i) {
      for (size_t j = i + 1; j < places.size(); ++j) {
        EXPECT_GE(std::hypot(places[i][0] - places[j][0], places[i][1] - places[j][1]), 8.0f) << i << " and " << j;
      }
      for (const sVec3& p : itemPoints) {
        ASSERT_GE(std::hypot(places[i][0] - p.x, places[i][1] - p.y), 3.5f) << "flower place " << i << " in an item";
      }
    }
  }
}

// Each world as the play camera first sees it, with the yard's items, a
// flower in every place and the jars at their spots.
TEST_F(WorldDataTest, EveryWorldSeenFromThePlayCameraIsCoveredAndPainted) {
  constexpr int32_t kW = 640, kH = 400;
  std::filesystem::create_directories(TESK_PICTURES);
  for (const std::string& name : WorldNames()) {
    SCOPED_TRACE(name);
    const sWorldFile world = ReadWorld("Data/Worlds/" + name + ".tsc");
    std::vector<sViewTriangle> triangles;
    std::vector<std::unique_ptr<cImage>> pictures;
    // The camera draws in the model files' frame: world (x, y, z) is (-x, -z, y) there.
    auto add = [&](const sVec3* c, const float (*uv)[2], const cImage* texture) {
      sViewTriangle t;
      for (int k = 0; k < 3; ++k) {
        t.p[k] = {-c[k].x, -c[k].z, c[k].y};
        // Wrapping textures repeat.
        t.uv[k][0] = uv[k][0] - std::floor(uv[k][0]), t.uv[k][1] = uv[k][1] - std::floor(uv[k][1]);
      }
      t.texture = texture;
      triangles.push_back(t);
    };
    auto show = [&](const std::string& model, std::array<float, 3> at, std::array<float, 3> direction) {
      cAnimatedObject object;
      ASSERT_TRUE(object.LoadModel(1.0f, 0xFFFFFFFFu, model.c_str()));
      Place(object, at, direction, add, pictures);
    };
    int32_t kind = 0;
    for (const auto& [entity, e] : world.entities) {
      if (e.type == "STATIC" || e.type == "ANIMATED") {
        show(e.texts.at("Model"), e.Position(), {e.Value("Direction", 0), e.Value("Direction", 1), 0});
      } else if (e.type == "FLOWER") {
        show("flowers/flower_0" + std::to_string(kind++ % 8 + 1) + "_03", e.Position(), {1, 0, 0});
      } else if (e.type == "WAYPOINT" && static_cast<int32_t>(e.Value("JarWaypointID")) >= 4) {
        show("Props/jar_0" + std::to_string(static_cast<int32_t>(e.Value("JarWaypointID")) - 3), e.Position(), {-1, 1, 0});
        show("Props/honey", e.Position(), {-1, 1, 0});
      }
    }
    for (const sManifestEntry& model : ReadManifest("model")) {
      if (model.details.empty() || model.details[0] != "item") continue;
      if (model.name.find("faucet_w2") != std::string::npos || model.name.find("faucet_w3") != std::string::npos ||
          model.name.find("faucet_w4") != std::string::npos || model.name.find("bin_w1") != std::string::npos ||
          model.name.find("face_a") != std::string::npos || model.name.find("face_b") != std::string::npos) {
        continue;  // upgrades stand where the first item stands, and one dial shows at a time
      }
      show(model.name, {0, 0, 0}, {0, 1, 0});
    }
    show("Props/jar_mix", {22.5f, 22.5f, -6.5f}, {-1, 1, 0});
    // The camera at rest, and with the pointer at the top of the screen,
    // where it looks farthest: ground and sky leave no hole in either.
    struct sEye {
      sVec3 eye, look;
    } const eyes[] = {{{42, 56, 38}, {10, 10, 2}}, {{62, 36, 63}, {-20, 10, -23}}};
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH * 2);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    const int32_t stride = cairo_image_surface_get_stride(image) / 4;
    for (int32_t view = 0; view < 2; ++view) {
      cImage frame(kW, kH);
      frame.Fill(0xFFFF00FF);
      const int32_t drawn = DrawCamera(frame, triangles, eyes[view].eye, eyes[view].look, 1.0471976f, {-0.3f, 1.0f, 0.4f});
      EXPECT_GT(drawn, kW * kH * 98 / 100) << "view " << view;
      for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) data[(y + view * kH) * stride + x] = frame.Get(x, y) | 0xFF000000u;
      }
    }
    cairo_surface_mark_dirty(image);
    EXPECT_EQ(cairo_surface_write_to_png(image, (std::string(TESK_PICTURES) + "/" + name + ".png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);
  }
}

}  // namespace
