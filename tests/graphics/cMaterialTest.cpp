#include <cstdlib>
#include <string>

#include "ResourceFixture.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cmatBlur.h"
#include "platform/api/cMemoryTexture.h"
#include "scene/cBody.h"

namespace {

class MaterialTest : public ResourceTest {
 protected:
  static bool Holds(cTexture* texture, cMaterial* material, int32_t stage) {
    for (const sMaterialHolder& h : texture->GetMaterialHolders())
      if (h.material == material && h.stage == stage) return true;
    return false;
  }
  // The render target shows one colour, or a texture's picture.
  void Show(cTexture* target, uint32_t color) {
    cDeviceSurface* surface = target->GetSurface();
    ASSERT_TRUE(Device()->SetRenderTarget(surface));
    Device()->Clear(eClear::Target, color, 1.0f, 0);
    Restore(surface);
  }
  void Show(cTexture* target, cTexture* picture) {
    cDeviceSurface* from = picture->GetSurface();
    cDeviceSurface* to = target->GetSurface();
    ASSERT_TRUE(Device()->StretchCopy(from, nullptr, to, nullptr, eFilter::Point));
    from->Release();
    to->Release();
  }
  // A blur material registered and made ready as the load screen does.
  cmatBlur* NewBlur() {
    auto* blur = TNEW cmatBlur();
    Manager()->AddMaterial(blur, "GAME/Blur");
    blur->Init();
    return blur;
  }
  void Restore(cDeviceSurface* surface) {
    cDeviceSurface* back = Device()->GetBackBuffer();
    Device()->SetRenderTarget(back);
    back->Release();
    surface->Release();
  }
};

TEST_F(MaterialTest, NewMaterialsAreNumberedAndStartFromTheirDefaults) {
  cMaterial first;
  cMaterial second;
  ASSERT_EQ(first.GetName().Left(3), "mat");
  EXPECT_EQ(std::atoi(second.GetName().GetText() + 3), std::atoi(first.GetName().GetText() + 3) + 1);
  EXPECT_EQ(first.GetType(), "MATERIAL");
  EXPECT_EQ(first.GetStates(), cRenderStateBlock());
  const cMaterialColors& colors = first.GetColors();
  EXPECT_EQ(colors.diffuse, 0xFF808080u);
  EXPECT_EQ(colors.ambient, 0xFF404040u);
  EXPECT_EQ(colors.emissive, 0u);
  EXPECT_EQ(colors.specular, 0u);
  EXPECT_FLOAT_EQ(colors.power, 100.0f);
  for (int32_t stage = 0; stage < cMaterial::kStages; ++stage) {
    const cStageStateBlock& block = first.GetStageStates(stage);
    EXPECT_EQ(block.colorOp, eTextureOp::Modulate);
    EXPECT_EQ(block.alphaArg2, eTextureArg::Texture);
    EXPECT_EQ(first.GetStageTexture(stage), nullptr);
  }
  EXPECT_FALSE(first.IsManaged() || first.IsHidden() || first.IsTwoSided());
  first.SetBlended(true);
  EXPECT_EQ(first.GetStates().alphaBlend, 1u);
  EXPECT_EQ(first.GetStates().zWrite, 0u);
  EXPECT_TRUE(first.IsTwoSided());
}

TEST_F(MaterialTest, StagesHoldTheirTexturesAndTheCommandsChangeThem) {
  cMaterial* material = Manager()->CreateMaterial("Stone");
  cTexture* first = Manager()->CreateTexture("first", 8, 8, 3, cTexture::kNormal, true);
  cTexture* second = Manager()->CreateTexture("second", 8, 8, 3, cTexture::kNormal, false);
  material->AssignTexture(2, first);
  EXPECT_NE(first->GetD3DTexture(), nullptr);
  EXPECT_TRUE(Holds(first, material, 2));
  // The texture a stage gives up gives up its entry too.
  material->AssignTexture(2, second);
  EXPECT_EQ(material->GetStageTexture(2), second);
  EXPECT_EQ(first->GetMaterialHolders().GetCount(), 0);
  EXPECT_TRUE(Holds(second, material, 2));
  material->ClearStage(2);
  EXPECT_EQ(material->GetStageTexture(2), nullptr);
  EXPECT_EQ(second->GetMaterialHolders().GetCount(), 0);
  for (int32_t stage : {2, 8, -1}) material->ClearStage(stage);

  // Channel changes of a stage texture reach the device with the material's update.
  material->AssignTexture(0, first);
  first->ClearTexture(0xFF00FF00);
  material->Update(0.02f);
  EXPECT_EQ(PixelOf(first, 7, 7), 0xFF00FF00u);

  cTexture* glow = material->CreateLocalTexture("glow", cTexture::kNormal);
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->GetName(), "Stone/glow");
  EXPECT_EQ(glow->GetWidth(), 128);
  EXPECT_EQ(glow->GetFormat(), 3);
  EXPECT_TRUE(Holds(glow, material, -1));
  EXPECT_EQ(cMaterial::FindLocalTexture(material, "glow"), glow);
  EXPECT_EQ(cMaterial::FindLocalTexture(material, "none"), nullptr);

  Run(material, "AssignLocalToStage glow 3");
  EXPECT_EQ(material->GetStageTexture(3), glow);
  EXPECT_TRUE(Holds(glow, material, 3));
  Run(material, "AssignLocalToStage none 4");
  Run(material, "AssignLocalToStage glow 8");
  EXPECT_EQ(material->GetStageTexture(4), nullptr);
  Run(material, "ClearStage 3.9");
  EXPECT_EQ(material->GetStageTexture(3), nullptr);
  EXPECT_TRUE(Holds(glow, material, -1));

  // Its local textures go with it, and textures it shared drop its entries.
  material->AssignLocalToStage("glow", 1);
  ASSERT_TRUE(Manager()->DestroyMaterial(material, false));
  EXPECT_EQ(Manager()->GetTextures().Find("Stone/glow"), nullptr);
  EXPECT_EQ(first->GetMaterialHolders().GetCount(), 0);
}

TEST_F(MaterialTest, TheBlurMaterialFadesTowardTheScreenAndSmoothsIt) {
  cmatBlur* blur = NewBlur();
  cTexture* rt = cMaterial::FindLocalTexture(blur, "rt");
  cTexture* input = cMaterial::FindLocalTexture(blur, "input");
  cTexture* output = cMaterial::FindLocalTexture(blur, "output");
  ASSERT_TRUE(rt && input && output);
  EXPECT_EQ(rt->GetKind(), cTexture::kRenderTarget);
  EXPECT_EQ(input->GetKind(), cTexture::kSystemMemory);
  EXPECT_EQ(output->GetKind(), cTexture::kNormal);
  EXPECT_NE(rt->GetD3DTexture(), nullptr);
  EXPECT_NE(input->GetD3DTexture(), nullptr);
  EXPECT_EQ(blur->GetStageTexture(0), output);
  const cRenderStateBlock& states = blur->GetStates();
  EXPECT_EQ(states.zEnable, 0u);
  EXPECT_EQ(states.srcBlend, eBlend::SrcAlpha);
  EXPECT_EQ(states.destBlend, eBlend::One);
  EXPECT_EQ(states.alphaBlend, 1u);
  EXPECT_EQ(states.zWrite, 0u);
  EXPECT_FALSE(blur->IsTwoSided());

  // From black, a 32nd of the way per frame, rounded down; alpha always 255.
  Show(rt, 0x00402010);
  blur->Update(0.02f);
  EXPECT_EQ(PixelOf(output, 64, 64), 0xFF020100u);
  // Toward a brighter screen it stops less than 32 below it; toward a darker
  // one it gets there exactly.
  auto settle = [&]() {
    uint32_t last = 0;
    for (int frame = 0; frame < 2000; ++frame) {
      blur->Update(0.02f);
      const uint32_t now = PixelOf(output, 64, 64);
      if (now == last) return now;
      last = now;
    }
    return 0u;
  };
  Show(rt, 0x00C0C0C0);
  EXPECT_EQ(settle(), 0xFFA1A1A1u);
  Show(rt, 0x00404040);
  EXPECT_EQ(settle(), 0xFF404040u);
  EXPECT_EQ(PixelOf(output, 0, 0), 0xFF404040u);

  // Smoothing: a bright left column spreads into the next one; the edge
  // column itself is only faded.
  blur->Init();
  rt = cMaterial::FindLocalTexture(blur, "rt");
  output = cMaterial::FindLocalTexture(blur, "output");
  cTexture* picture = Manager()->CreateTexture("picture", 128, 128, 3, cTexture::kNormal, false);
  picture->Prepare();
  for (int y = 0; y < 128; ++y) SetPixel(picture, 0, y, 0xFF0000FF);
  Show(rt, picture);
  blur->Update(0.02f);
  for (int y : {0, 64, 127}) {
    EXPECT_EQ(PixelOf(output, 0, y), 0xFF000007u) << y;
    EXPECT_EQ(PixelOf(output, 1, y), 0xFF000001u) << y;
    EXPECT_EQ(PixelOf(output, 2, y), 0xFF000000u) << y;
  }
  Manager()->DestroyMaterial(blur, true);
  EXPECT_EQ(Manager()->GetTextures().Find("GAME/Blur/rt"), nullptr);
}

// Frame after frame over changing pictures, the output's bytes stay those the
// blur gave when its sums were written out pixel by pixel: the checksums
// were taken from that code.
TEST_F(MaterialTest, TheBlurMaterialKeepsItsBytesFrameAfterFrame) {
  cmatBlur* blur = NewBlur();
  cTexture* rt = cMaterial::FindLocalTexture(blur, "rt");
  cTexture* output = cMaterial::FindLocalTexture(blur, "output");
  cTexture* picture = Manager()->CreateTexture("picture", 128, 128, 3, cTexture::kNormal, false);
  ASSERT_TRUE(rt && output && picture);
  picture->Prepare();
  // Noise over every byte value, alpha included (the blur ignores it), and
  // on the second picture a block of white and one of black for the sums'
  // extremes.
  uint32_t seed = 12345;
  auto paint = [&](bool blocks) {
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        seed = seed * 1664525u + 1013904223u;
        uint32_t argb = seed;
        if (blocks && x < 40 && y < 40) argb = 0xFFFFFFFF;
        if (blocks && x >= 90 && y >= 90) argb = 0;
        SetPixel(picture, x, y, argb);
      }
  };
  auto checksum = [&]() {
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const uint32_t p = PixelOf(output, x, y);
        for (int b = 0; b < 4; ++b) hash = (hash ^ ((p >> (8 * b)) & 0xFF)) * 1099511628211ull;
      }
    return hash;
  };
  const uint64_t expected[] = {0xf247f6ea2d963940ull, 0xb35df08975fb088aull, 0x530c426151350e66ull,
                               0x507b2b52dba41160ull, 0x6416cbc0121320efull, 0x3b8819b277949d7eull};
  int frame = 0;
  for (bool blocks : {false, true, false}) {
    paint(blocks);
    Show(rt, picture);
    for (int repeat = 0; repeat < 2; ++repeat, ++frame) {
      blur->Update(0.02f);
      EXPECT_EQ(checksum(), expected[frame]) << "frame " << frame;
    }
  }
  Manager()->DestroyMaterial(blur, true);
}

// The copy costs a read-back, a blur and an upload a frame: it rests while
// every body that shows it is hidden, and starts again from the screen as it
// is then, where it would have settled meanwhile.
TEST_F(MaterialTest, TheBlurMaterialRestsWhileNothingShowsItAndStartsAgainFromTheScreen) {
  cmatBlur* blur = NewBlur();
  cTexture* rt = cMaterial::FindLocalTexture(blur, "rt");
  cTexture* output = cMaterial::FindLocalTexture(blur, "output");
  ASSERT_TRUE(rt && output);
  cBody interface;
  auto* cover = TNEW cBody();
  interface.AddChild(cover);
  auto* model = TNEW cModel();
  model->SetUsedIndexCount(0, 3, true);
  cover->AddModel(model);
  model->SetSubsetMaterial(0, blur);
  ASSERT_EQ(blur->GetHolders().GetCount(), 1);

  Show(rt, 0x00402010);
  blur->Update(0.02f);
  EXPECT_EQ(PixelOf(output, 64, 64), 0xFF020100u) << "shown: a 32nd of the way from black";
  for (cBody* hidden : {cover, &interface}) {
    hidden->SetVisible(false);
    EXPECT_FALSE(blur->IsShown());
    const int32_t changes = static_cast<cMemoryTexture*>(output->GetD3DTexture())->GetChangeCount();
    blur->Update(0.02f);
    EXPECT_EQ(static_cast<cMemoryTexture*>(output->GetD3DTexture())->GetChangeCount(), changes)
        << "hidden: nothing written";
    hidden->SetVisible(true);
  }
  Show(rt, 0x00C08040);
  blur->Update(0.02f);
  EXPECT_EQ(PixelOf(output, 64, 64), 0xFFC08040u) << "shown again: from the screen as it is";
  blur->Update(0.02f);
  EXPECT_EQ(PixelOf(output, 64, 64), 0xFFC08040u);
  interface.Clear();
  Manager()->DestroyMaterial(blur, true);
}

}  // namespace
