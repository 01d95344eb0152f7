/*
 * Provides one named material with a pair of local textures and reads pixels from one into the
 * other. Make finds or registers the material, and Init creates "rt" and "input". Capture looks
 * both up by name at the time of the call and copies the first into the second.
 */
#include "editor/cmatRenderTarget.h"

#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"

cmatRenderTarget* cmatRenderTarget::Make() {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) return nullptr;
  // If the name belongs to a material of another class the result is null, and no second one is
  // registered.
  if (cMaterial* existing = manager->GetMaterial(kName, false)) return dynamic_cast<cmatRenderTarget*>(existing);
  auto* material = TNEW cmatRenderTarget();
  manager->AddMaterial(material, kName);
  material->Init();
  return material;
}

void cmatRenderTarget::Init() {
  if (cTexture* rt = CreateLocalTexture("rt", cTexture::kRenderTarget)) rt->Prepare();
  if (cTexture* input = CreateLocalTexture("input", cTexture::kSystemMemory)) input->Prepare();
  Hide();
}

cTexture* cmatRenderTarget::GetTarget() const { return FindLocalTexture(this, "rt"); }
cTexture* cmatRenderTarget::GetInput() const { return FindLocalTexture(this, "input"); }

void cmatRenderTarget::Capture() {
  cTexture* rt = GetTarget();
  cTexture* input = GetInput();
  cRenderDevice* device = cRenderer::GetDevice();
  // The two must match in size and format; one made again by a script is left alone.
  if (!rt || !input || !device || rt->GetWidth() != input->GetWidth() || rt->GetHeight() != input->GetHeight())
    return;
  cDeviceSurface* from = rt->GetSurface();
  cDeviceSurface* to = input->GetSurface();
  if (from && to) device->ReadTarget(from, to);
  // Whatever was obtained is released, even when the other surface was missing and nothing was
  // copied.
  if (from) from->Release();
  if (to) to->Release();
}
