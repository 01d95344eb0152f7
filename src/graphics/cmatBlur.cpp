#include "graphics/cmatBlur.h"

#include <cstring>

#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cTexture.h"
#include "scene/cBody.h"

cmatBlur::~cmatBlur() { MemFree(m_Work); }

void cmatBlur::Init() {
  if (m_LocalTextures.GetCount() > 0) DestroyLocalTextures();
  m_Width = m_Height = 128;
  if (cTexture* rt = CreateLocalTexture("rt", cTexture::kRenderTarget)) rt->Prepare();
  if (cTexture* input = CreateLocalTexture("input", cTexture::kSystemMemory)) input->Prepare();
  CreateLocalTexture("output", cTexture::kNormal);
  AssignLocalToStage("output", 0);

  MemFree(m_Work);
  const int32_t bytes = m_Width * m_Height * 4;
  m_Work = static_cast<uint8_t*>(MemAlloc(bytes, "cmatBlur", __LINE__));
  if (m_Work) std::memset(m_Work, 0, static_cast<size_t>(bytes));

  m_States.zEnable = 0;
  m_States.srcBlend = eBlend::SrcAlpha;
  m_States.destBlend = eBlend::One;
  m_States.alphaBlend = 1;
  m_States.zWrite = 0;
  m_TwoSided = false;
}

bool cmatBlur::IsShown() const {
  if (m_Holders.GetCount() == 0) return true;
  for (int32_t i = 0; i < m_Holders.GetCount(); ++i) {
    const cModel* model = m_Holders[i].model;
    bool shown = true;
    for (const cModule* at = model ? model->GetOwner() : nullptr; at && shown; at = at->GetParent()) {
      if (const auto* body = dynamic_cast<const cBody*>(at)) shown = body->IsShown();
    }
    if (shown) return true;
  }
  return false;
}

void cmatBlur::Update(float dt) {
  if (!IsShown()) {
    // Nothing shows the copy: no read-back, no blur, no upload.
    m_Idle = true;
    cMaterial::Update(dt);
    return;
  }
  const bool resuming = m_Idle;
  m_Idle = false;
  cTexture* rt = m_LocalTextures.FindAs<cTexture>(m_Name + "/rt");
  cTexture* input = m_LocalTextures.FindAs<cTexture>(m_Name + "/input");
  cTexture* output = m_LocalTextures.FindAs<cTexture>(m_Name + "/output");
  // Every buffer must have the work buffer's size: a local texture made
  // again at another size by a script is left alone rather than overrun.
  auto fits = [this](const cTexture* t) {
    return t && t->GetWidth() == m_Width && t->GetHeight() == m_Height && t->GetFormat() == 3;
  };
  cRenderDevice* device = cRenderer::GetDevice();
  if (m_Work && device && fits(rt) && fits(input) && fits(output)) {
    cDeviceSurface* from = rt->GetSurface();
    cDeviceSurface* to = input->GetSurface();
    if (from && to) device->ReadTarget(from, to);
    if (from) from->Release();
    if (to) to->Release();

    const sTextureImage& out = output->Lock(false);
    const sTextureImage& in = input->Lock(true);
    if (out.bits && in.bits) {
      const int32_t w = m_Width, h = m_Height;
      const size_t rowBytes = static_cast<size_t>(w) * 4;
      auto outAt = [&](int32_t x, int32_t y) { return out.bits + static_cast<size_t>(y) * out.pitch + x * 4; };
      auto workAt = [&](int32_t x, int32_t y) { return m_Work + static_cast<size_t>(y) * rowBytes + x * 4; };
      auto keep = [&]() {
        for (int32_t y = 0; y < h; ++y) std::memcpy(workAt(0, y), outAt(0, y), rowBytes);
      };
      if (resuming) {
        // Settled on the screen while nothing showed it.
        for (int32_t y = 0; y < h; ++y) std::memcpy(workAt(0, y), in.bits + static_cast<size_t>(y) * in.pitch, rowBytes);
      }

      // Fade toward the screen by a 32nd of the difference, rounded down.
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = in.bits + static_cast<size_t>(y) * in.pitch;
        for (int32_t x = 0; x < w; ++x) {
          uint8_t* o = outAt(x, y);
          const uint8_t* k = workAt(x, y);
          for (int32_t c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>((k[c] * 31 + src[x * 4 + c]) / 32);
          o[3] = 255;
        }
      }
      keep();
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 1; x < w - 1; ++x) {
          uint8_t* o = outAt(x, y);
          for (int32_t c = 0; c < 3; ++c)
            o[c] = static_cast<uint8_t>((workAt(x - 1, y)[c] + 2 * workAt(x, y)[c] + workAt(x + 1, y)[c]) / 4);
        }
      }
      keep();
      for (int32_t y = 1; y < h - 1; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          uint8_t* o = outAt(x, y);
          for (int32_t c = 0; c < 3; ++c)
            o[c] = static_cast<uint8_t>((workAt(x, y - 1)[c] + 2 * workAt(x, y)[c] + workAt(x, y + 1)[c]) / 4);
        }
      }
      keep();
    }
    input->Unlock();
    output->Unlock();
  }
  cMaterial::Update(dt);
}
