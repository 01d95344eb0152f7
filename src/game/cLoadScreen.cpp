/*
 * Builds the loading scene once and then only switches it. The constructor sets up a layer that
 * draws into the blur material's texture, and a cover in the interface that shows that material.
 * Show turns the layer on or off but leaves the cover alone, and ChooseBug reloads the one bug
 * object in place.
 */
#include "game/cLoadScreen.h"

#include "core/Random.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cLayer.h"
#include "graphics/cRectangle.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cmatBlur.h"
#include "gui/cInterface.h"
#include "gui/cInterfaceObject.h"
#include "platform/api/cPlatform.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr uint32_t kBugTint = 0xFFCFCFCFu;
constexpr float kFlyingY = -4.0f;
// The ground-walking pests stand lower than the flying kinds.
constexpr float kWalkingY = -20.0f;

struct sBugKind {
  const char* name;
  float y;
};
// NextBugIndex picks a row by its index, so the number of rows must stay equal to kBugCount.
constexpr sBugKind kBugs[cLoadScreen::kBugCount] = {
    {"bee", kFlyingY},       {"bee_smart", kFlyingY}, {"bee_strong", kFlyingY},   {"bee_queen", kFlyingY},
    {"bumblebee", kFlyingY}, {"runner", kWalkingY},   {"caterpillar", kWalkingY},
};
}  // namespace

cLoadScreen::cLoadScreen() {
  m_Layer = TNEW cLayer();
  m_Layer->SetSortKey(kSortKey);
  m_Layer->SetEnabled(false);
  m_Layer->SetClearColor(0xFFFFFFFFu);
  m_Layer->SetLinearFog(85.0f, 140.0f, 0xFFFFFFFFu);
  m_Layer->EnableBodyUpdates();
  cRenderer* renderer = cRenderer::Get();
  if (renderer) renderer->AddLayer(m_Layer);

  m_Seed = PlatformTickCount();

  if (cResourceManager* manager = cResourceManager::Get()) {
    auto* blur = TNEW cmatBlur();
    manager->AddMaterial(blur, "GAME/Blur");
    blur->Init();
    m_Layer->SetTarget(cMaterial::FindLocalTexture(blur, "rt"));
  }
  m_Shown = false;

  if (cInterface* interface = cInterface::GetInterface()) {
    auto* cover = TNEW cRectangle();
    for (uint32_t& corner : cover->m_Colors) corner = 0xCFFFFFFFu;
    // Without a renderer the interface's own width stands in.
    cover->m_Width = renderer ? static_cast<float>(renderer->GetVirtualWidth()) : cInterfaceObject::GetInterfaceWidth();
    cover->m_Height = cInterfaceObject::kHeight;
    cover->Rebuild();
    cover->SetAllMaterials("GAME/Blur");
    // Laid over the interface for good: in play it lays the softened copy of
    // the field over the field.
    m_Cover = interface->AddModel(cover);
  }

  m_Bug = TNEW cAnimatedObject();
  LoadBug(kBugs[0].name, kBugs[0].y);
  m_Layer->AddBody(m_Bug);
}

cLoadScreen::~cLoadScreen() {
  // The renderer must let go of the layer before it is deleted. The cover is not deleted here,
  // since the interface owns it.
  if (cRenderer* renderer = cRenderer::Get()) renderer->RemoveLayer(m_Layer);
  delete m_Layer;
  delete m_Bug;
}

void cLoadScreen::Show(bool on) {
  m_Shown = on;
  m_Layer->SetEnabled(on);
}

// Draws from 70 values and divides by ten, so 57 gives 5, the "runner".
int32_t cLoadScreen::NextBugIndex(uint32_t& seed) { return RandomInt(seed, kBugCount * 10) / 10; }

void cLoadScreen::ChooseBug() {
  // The old model is cleared, but the object stays the same, so the layer needs no change.
  m_Bug->Clear();
  const sBugKind& bug = kBugs[NextBugIndex(m_Seed)];
  LoadBug(bug.name, bug.y);
}

void cLoadScreen::LoadBug(const cString& kind, float y) {
  m_BugKind = kind;
  // "bee" loads the model "Bugs/bee" and the animation "Bugs/bee_idle".
  const cString name = "Bugs/" + kind;
  m_Bug->LoadModel(2.5f, kBugTint, name);
  m_Bug->LoadAnimation(0, true, 1.0f, name + "_idle");
  m_Bug->SetAnimationSpeed(0, 1.5f);
  m_Bug->PlayAnimation(0);
  m_Bug->SetMaterial("SYSTEM/yblended");
  m_Bug->SetPosition(0.0f, y, 100.0f);
  MatrixSetEuler(m_Bug->GetLocalMatrix(), 0.0f, kPi, 0.0f);
}
