// The pictures the HUD, the menus and the field show, as the game asks for
// them by name: there, at the sizes their places need, and fitting the
// pictures they are drawn with (halves that meet, pieces that make a whole,
// sheets whose every frame shows something); and the materials the game
// names, all of them there without a warning.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CodeNames.h"
#include "DataFixture.h"
#include "graphics/cMaterial.h"

namespace {

class PictureDataTest : public cDataFixture {
 protected:
  cImage Load(const std::string& name) {
    cTexture* texture = renderer.GetResourceManager()->GetTexture(name.c_str(), true);
    EXPECT_NE(texture, nullptr) << name;
    return texture ? Picture(texture) : cImage(1, 1);
  }
  static uint32_t Alpha(const cImage& image, int32_t x, int32_t y) { return image.Get(x, y) >> 24; }
  // The share of a rectangle's pixels that show something.
  static double Coverage(const cImage& image, int32_t left, int32_t top, int32_t w, int32_t h) {
    int32_t shown = 0;
    for (int32_t y = top; y < top + h; ++y) {
      for (int32_t x = left; x < left + w; ++x) shown += Alpha(image, x, y) > 32;
    }
    return static_cast<double>(shown) / (w * h);
  }
};

TEST_F(PictureDataTest, EveryPictureTheGameNamesIsThereAtTheSizeItsPlaceNeeds) {
  for (const sNamed& entry : NamedPictures()) {
    SCOPED_TRACE(entry.name);
    cTexture* texture = renderer.GetResourceManager()->GetTexture(entry.name.c_str(), true);
    ASSERT_NE(texture, nullptr);
    EXPECT_GT(texture->GetWidth() * texture->GetHeight(), 1);
    if (entry.width) {
      EXPECT_EQ(texture->GetWidth(), entry.width);
    }
    if (entry.height) {
      EXPECT_EQ(texture->GetHeight(), entry.height);
    }
  }
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

TEST_F(PictureDataTest, TheBottomBarRepeatsWithoutASeam) {
  const cImage bar = Load("gui/main/bottom_bar");
  // The step from the last column to the first is no larger than the bar's own steps.
  auto step = [&](int32_t a, int32_t b) {
    double sum = 0;
    for (int32_t y = 0; y < bar.GetHeight(); ++y) {
      for (int shift = 0; shift <= 24; shift += 8)
        sum += std::abs(static_cast<int>((bar.Get(a, y) >> shift) & 0xFF) - static_cast<int>((bar.Get(b, y) >> shift) & 0xFF));
    }
    return sum / bar.GetHeight();
  };
  double inner = 0;
  for (int32_t x = 0; x + 1 < bar.GetWidth(); ++x) inner += step(x, x + 1);
  inner /= bar.GetWidth() - 1;
  EXPECT_LE(step(bar.GetWidth() - 1, 0), 3 * inner + 4);
}

TEST_F(PictureDataTest, TheFeederHalvesMeetAndACoinFitsItsTube) {
  const cImage up = Load("gui/main/coin_feeder_up"), down = Load("gui/main/coin_feeder_down");
  int32_t differ = 0, walls = 0;
  for (int32_t x = 0; x < 256; ++x) {
    const uint32_t a = Alpha(up, x, 255), b = Alpha(down, x, 0);
    differ += std::abs(static_cast<int>(a) - static_cast<int>(b)) > 48;
    walls += a > 160;
  }
  EXPECT_LE(differ, 2);
  EXPECT_GE(walls, 2);
  // The coins drop at x 64: the tube is open there in both halves, and a coin fits it.
  const int32_t coin = Load("gui/main/coin").GetWidth();
  for (int32_t x = 64 + 6; x < 64 + coin - 6; ++x) EXPECT_LT(Alpha(down, x, 100), 160u) << x;
}

TEST_F(PictureDataTest, EachPowerUpBadgeIsItsFourPiecesExactly) {
  for (const char* kind : kPowerUps) {
    SCOPED_TRACE(kind);
    const std::string stem = std::string("gui/main/hidden_") + kind;
    const cImage badge = Load(stem + "hud_00");
    std::vector<cImage> pieces;
    for (int p = 1; p <= 4; ++p) pieces.push_back(Load(stem + "hud_0" + std::to_string(p)));
    int32_t missing = 0, twice = 0;
    for (int32_t y = 0; y < 256; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        int covering = 0;
        for (const cImage& piece : pieces) covering += Alpha(piece, x, y) > 0;
        twice += covering > 1;
        missing += Alpha(badge, x, y) > 128 && covering == 0;
      }
    }
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(missing, 0);
    // Piece 1 is the top left quarter, 2 the top right, 3 the bottom left, 4 the bottom right.
    for (int p = 0; p < 4; ++p) {
      const int32_t left = p % 2 ? 128 : 0, top = p / 2 ? 128 : 0;
      EXPECT_GT(Coverage(pieces[p], left, top, 128, 128), 0.3) << "piece " << p + 1;
      EXPECT_LT(Coverage(pieces[p], 128 - left, 128 - top, 128, 128), 0.01) << "piece " << p + 1;
    }
  }
}

TEST_F(PictureDataTest, EveryFrameOfASheetShowsSomething) {
  for (const char* name : {"Particles/seeds_a", "Particles/seeds_outline_a", "Particles/sprites_smoke",
                           "Particles/sprites_fire_rain", "Particles/sprites_compost", "Particles/sprites_stars",
                           "Particles/foliage_grass_01"}) {
    SCOPED_TRACE(name);
    const cImage sheet = Load(name);
    ASSERT_EQ(sheet.GetWidth(), sheet.GetHeight());
    const int32_t cell = sheet.GetWidth() / 2;
    for (int k = 0; k < 4; ++k) EXPECT_GT(Coverage(sheet, (k % 2) * cell, (k / 2) * cell, cell, cell), 0.01) << k;
  }
  // Grass stands on its tile's foot.
  const cImage grass = Load("Particles/foliage_grass_01");
  const int32_t cell = grass.GetWidth() / 2;
  for (int k = 0; k < 4; ++k) EXPECT_GT(Coverage(grass, (k % 2) * cell, (k / 2) * cell + cell - 3, cell, 2), 0.05) << k;
}

TEST_F(PictureDataTest, OverlaidPicturesFitOneAnother) {
  // The water in a flower's drop lies inside the drop's glass.
  const cImage water = Load("gui/main/drop_a_a"), glass = Load("gui/main/drop_a_b");
  int32_t outside = 0;
  for (int32_t y = 0; y < water.GetHeight(); ++y) {
    for (int32_t x = 0; x < water.GetWidth(); ++x) outside += Alpha(water, x, y) > 128 && Alpha(glass, x, y) < 64;
  }
  EXPECT_EQ(outside, 0);
  // A packet's outline rings it and leaves the packet itself clear.
  const cImage packets = Load("Particles/seeds_a"), outlines = Load("Particles/seeds_outline_a");
  int32_t covered = 0, inside = 0;
  for (int32_t y = 0; y < packets.GetHeight(); ++y) {
    for (int32_t x = 0; x < packets.GetWidth(); ++x) {
      if (Alpha(packets, x, y) < 250) continue;
      ++inside;
      covered += Alpha(outlines, x, y) > 64;
    }
  }
  EXPECT_LT(covered, inside / 10);
}

TEST_F(PictureDataTest, TheTrophiesStandOnTheCabinetsShelvesAndAreGreyUntilWon) {
  // The cabinet's places of the eight trophies.
  const int32_t places[8][2] = {{618, 439}, {456, 439}, {538, 583}, {294, 439}, {697, 583}, {213, 583}, {292, 724}, {454, 724}};
  const cImage cabinet = Load("gui/main/trophy_bg");
  // The mean of red, green and blue over a short row of the cabinet.
  auto brightness = [&](int32_t x, int32_t y) {
    int32_t sum = 0;
    for (int32_t k = x - 20; k < x + 20; ++k) {
      const uint32_t p = cabinet.Get(k, y);
      sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    }
    return sum / 40;
  };
  for (int n = 1; n <= 8; ++n) {
    for (int g = 0; g <= 3; ++g) {
      const std::string name = "gui/main/trophy_0" + std::to_string(n) + "_0" + std::to_string(g);
      SCOPED_TRACE(name);
      const cImage trophy = Load(name);
      // Neighbours stand 162 apart and rows 141 below one another.
      EXPECT_LE(trophy.GetWidth(), 162);
      EXPECT_LE(trophy.GetHeight(), 141);
      int32_t foot = 0;
      for (int32_t y = 0; y < trophy.GetHeight(); ++y) {
        if (Coverage(trophy, 0, y, trophy.GetWidth(), 1) > 0.1) foot = y;
      }
      const int32_t x = places[n - 1][0] + trophy.GetWidth() / 2, y = places[n - 1][1] + foot;
      ASSERT_LT(y + 4, cabinet.GetHeight());
      // The shelf's top under the foot is lit, the wall behind is dark.
      EXPECT_GT(brightness(x, y + 6), brightness(x, y - 40) + 60);
      // Not yet won: grey; won: coloured metal.
      int32_t coloured = 0, opaque = 0;
      for (int32_t py = 0; py < trophy.GetHeight(); ++py) {
        for (int32_t px = 0; px < trophy.GetWidth(); ++px) {
          const uint32_t p = trophy.Get(px, py);
          if ((p >> 24) < 128) continue;
          ++opaque;
          coloured += std::abs(static_cast<int>((p >> 16) & 0xFF) - static_cast<int>(p & 0xFF)) > 24;
        }
      }
      ASSERT_GT(opaque, 0);
      if (g == 0) {
        EXPECT_EQ(coloured, 0);
      } else {
        EXPECT_GT(coloured, opaque / 20);
      }
    }
  }
}

TEST_F(PictureDataTest, TheMapIsDrawnAt1821To1024WithItsTrailsAndItsRoadRunsUnderThePadlocks) {
  for (const char* resolution : {"", "_lowres"}) {
    SCOPED_TRACE(resolution[0] ? "low" : "high");
    const cImage map = Load(std::string("gui/map/map_bg_") + (resolution[0] ? "lowres" : "hires"));
    // The menu shows the map 1821 x 1024 times a scale; a picture of another shape would be stretched.
    EXPECT_NEAR(map.GetWidth() * 1024.0 / map.GetHeight(), 1821.0, 2.0);
    EXPECT_EQ(Coverage(map, 0, 0, map.GetWidth(), map.GetHeight()), 1.0) << "the map has holes";
    double before = 0;
    std::vector<cImage> trails;
    for (int world = 1; world <= 4; ++world) {
      trails.push_back(Load("gui/map/map_path_0" + std::to_string(world) + resolution));
      const cImage& trail = trails.back();
      EXPECT_EQ(trail.GetWidth(), map.GetWidth());
      EXPECT_EQ(trail.GetHeight(), map.GetHeight());
      // Each world's trail goes further than the one before and leaves the map to be seen.
      const double covered = Coverage(trail, 0, 0, trail.GetWidth(), trail.GetHeight());
      EXPECT_GT(covered, before) << world;
      EXPECT_LT(covered, 0.15) << world;
      before = covered;
    }
    // The padlocks stand over the ways into worlds 2-4 at their places on the map shown 1200 high:
    // the trail that has passed a gate runs under its lock's middle, the one before it does not.
    const double units = map.GetWidth() / (1821.0 * 1200 / 1024);
    const int32_t locks[3][2] = {{1282, 630}, {530, 115}, {1282, 102}};
    for (int k = 0; k < 3; ++k) {
      const int32_t x = static_cast<int32_t>((locks[k][0] + 64) * units), y = static_cast<int32_t>((locks[k][1] + 64) * units);
      const int32_t reach = static_cast<int32_t>(24 * units);
      EXPECT_GT(Coverage(trails[k], x - reach, y - reach, 2 * reach, 2 * reach), 0.05) << "lock " << k + 1;
      if (k > 0) {
        EXPECT_LT(Coverage(trails[k - 1], x - reach, y - reach, 2 * reach, 2 * reach), 0.01) << "lock " << k + 1;
      }
    }
  }
}

TEST_F(PictureDataTest, TheMaterialsTheGameNamesAreThereWithoutAWarning) {
  cResourceManager* manager = renderer.GetResourceManager();
  for (const char* name : kMaterials) {
    EXPECT_NE(manager->GetMaterial(name, true), nullptr) << name;
  }
  // Every material script shipped loads through the resource manager, and the textures its
  // stages hold are there.
  std::error_code error;
  const std::filesystem::path folder = "Data/Materials";
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() != ".tsc") continue;
    const std::string name = std::filesystem::relative(it->path(), folder).replace_extension().generic_string();
    SCOPED_TRACE(name);
    cMaterial* material = manager->GetMaterial(name.c_str(), true);
    ASSERT_NE(material, nullptr);
    for (int32_t stage = 0; stage < cMaterial::kStages; ++stage) {
      if (cTexture* texture = material->GetStageTexture(stage)) {
        EXPECT_GT(texture->GetWidth(), 0) << stage;
      }
    }
  }
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

}  // namespace
