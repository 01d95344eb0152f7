// The load screen: its layer, material and cover, and the bug it turns.

#include "GameFixture.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"

namespace {

class LoadScreenTest : public GameFixture {};

TEST_F(LoadScreenTest, AWhiteFoggedLayerCopiedIntoTheBlurAndLaidOverTheScreen) {
  cGame& g = Start();
  cLoadScreen* screen = g.GetLoadScreen();
  cLayer* layer = screen->GetLayer();
  EXPECT_EQ(layer->GetSortKey(), 192);
  EXPECT_FALSE(layer->IsEnabled());
  EXPECT_FALSE(screen->IsShown());
  EXPECT_EQ(layer->GetClearColor(), 0xFFFFFFFFu);
  EXPECT_EQ(layer->GetFogMode(), cLayer::kFogLinear);
  EXPECT_FLOAT_EQ(layer->GetFogStart(), 85.0f);
  EXPECT_FLOAT_EQ(layer->GetFogEnd(), 140.0f);
  EXPECT_TRUE(layer->UpdatesBodies());
  ASSERT_NE(cResourceManager::Get()->GetMaterial("GAME/Blur", false), nullptr);
  ASSERT_NE(layer->GetTarget(), nullptr);
  // The two halves of the screen are joined by name: the layer's picture goes into the target
  // GAME/Blur/rt, and the cover checked below is drawn with the material GAME/Blur.
  EXPECT_EQ(layer->GetTarget()->GetName(), "GAME/Blur/rt");
  EXPECT_TRUE(layer->IsCopyTarget());
  ASSERT_EQ(layer->GetBodyCount(), 1);
  EXPECT_EQ(layer->GetBody(0), screen->GetBug());
  // The blurred cover lies over the interface whether the screen shows or not.
  cBody* cover = screen->GetCover();
  ASSERT_NE(cover, nullptr);
  // ASSERT rather than EXPECT, as the next line reaches through model 0 and would have nothing to
  // read on an empty cover.
  ASSERT_EQ(cover->GetModelCount(), 1);
  EXPECT_EQ(cover->GetModel(0)->GetSubsetMaterial(0)->GetName(), "GAME/Blur");
  screen->Show(true);
  EXPECT_TRUE(cover->IsVisible() && layer->IsEnabled());
  screen->Show(false);
  EXPECT_TRUE(cover->IsVisible());
  EXPECT_FALSE(layer->IsEnabled());

  const cArray<cLayer*>& layers = cRenderer::Get()->GetLayers();
  EXPECT_TRUE(layers.Contains(layer));
  // The bug faces the camera from in front of it.
  const cVector at = screen->GetBug()->GetPosition();
  EXPECT_FLOAT_EQ(at.y, -4.0f);
  EXPECT_FLOAT_EQ(at.z, 100.0f);
  EXPECT_GT(screen->GetBug()->GetNodeCount(), 0);

  // Released with the game's parts: the layer leaves the renderer's frame.
  g.ShutdownApplication();
  // Only the pointer's value is looked up in the list; nothing is read through layer once the game
  // has shut down.
  EXPECT_FALSE(cRenderer::Get()->GetLayers().Contains(layer));
}

TEST_F(LoadScreenTest, EachLoadTurnsTheNextBugOfTheSeed) {
  cGame& g = Start();
  cLoadScreen* screen = g.GetLoadScreen();
  // The five kinds below follow from this starting seed, so another seed would make the list
  // meaningless; hence the test stops here.
  ASSERT_EQ(screen->GetSeed(), 0u) << "made at tick 0";
  // Taken before the first load, so that a single entry logged by any of the five shows up in the
  // comparison at the end.
  const size_t logged = Log().size();
  const char* const expected[] = {"bee", "bee_strong", "bumblebee", "bee_strong", "caterpillar"};
  for (const char* kind : expected) {
    screen->ChooseBug();
    EXPECT_EQ(screen->GetBugKind(), kind);
    EXPECT_GT(screen->GetBug()->GetNodeCount(), 0) << kind;
    EXPECT_EQ(screen->GetBug()->GetName(), cString("Bugs.") + kind);
  }
  const cVector at = screen->GetBug()->GetPosition();
  EXPECT_FLOAT_EQ(at.x, 0.0f);
  EXPECT_FLOAT_EQ(at.y, -20.0f) << "the ground-walking pests stand lower";
  EXPECT_FLOAT_EQ(at.z, 100.0f);
  EXPECT_EQ(Log().size(), logged) << "every kind loads without a word";
}

TEST_F(LoadScreenTest, EveryBugCoversTenOfTheSeventyResidues) {
  // The generator's step undone, so that each residue of the drawn value can be asked for.
  uint32_t inverse = 69069u;
  // Newton's step for an inverse modulo 2^32. An odd number is its own inverse in the lowest 3
  // bits, and each round doubles the correct bits: 6, 12, 24, 48. Four rounds are therefore enough
  // for 32 bits, and the fifth changes nothing.
  for (int i = 0; i < 5; ++i) inverse *= 2u - 69069u * inverse;
  ASSERT_EQ(inverse * 69069u, 1u);
  int counts[cLoadScreen::kBugCount] = {};
  for (uint32_t residue = 0; residue < 70; ++residue) {
    // Multiplying by 69069 cancels the inverse and leaves 2 * residue - 1; adding 1 gives 2 *
    // residue, whose value shifted right by one is the residue. For residue 0 the subtraction
    // wraps to 0xFFFFFFFF, which unsigned arithmetic allows, and the added 1 brings it back to 0.
    uint32_t seed = (residue * 2u - 1u) * inverse;
    const int32_t index = cLoadScreen::NextBugIndex(seed);
    EXPECT_EQ(seed >> 1, residue);
    EXPECT_EQ(index, static_cast<int32_t>(residue / 10));
    // An index out of range has already failed the check above; the guard keeps it from writing
    // outside counts.
    if (index >= 0 && index < cLoadScreen::kBugCount) ++counts[index];
  }
  for (int count : counts) EXPECT_EQ(count, 10);
}

}  // namespace
