#include "graphics/cmatBlur.h"

#include <cstring>

#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cTexture.h"
#include "scene/cBody.h"

namespace {

// The side of every buffer Init makes. The passes run over whole rows of a
// size known here, which the compiler turns into many bytes a step.
constexpr int32_t kSide = 128;
constexpr size_t kRowBytes = kSide * 4;

// A 32nd of the way from the last result toward the screen, rounded down;
// alpha 255.
void FadeRow(uint8_t* __restrict out, const uint8_t* __restrict last, const uint8_t* __restrict screen) {
  static constexpr uint8_t kAlpha[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  for (size_t at = 0; at < kRowBytes; at += 16)
    for (size_t i = 0; i < 16; ++i)
      out[at + i] = static_cast<uint8_t>(((last[at + i] * 31 + screen[at + i]) >> 5) | kAlpha[i]);
}

// (a + 2 b + c) / 4 byte by byte: with a and c a pixel either side of b the
// smoothing across, with them the rows above and below the one down. Alpha
// stays 255, as it is 255 in all three.
void SmoothRow(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b,
               const uint8_t* __restrict c) {
  for (size_t i = 0; i < kRowBytes; ++i) out[i] = static_cast<uint8_t>((a[i] + 2 * b[i] + c[i]) >> 2);
}

}  // namespace

cmatBlur::~cmatBlur() { MemFree(m_Work); }

void cmatBlur::Init() {
  if (m_LocalTextures.GetCount() > 0) DestroyLocalTextures();
  m_Width = m_Height = kSide;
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
      auto outRow = [&](int32_t y) { return out.bits + static_cast<size_t>(y) * out.pitch; };
      auto inRow = [&](int32_t y) { return in.bits + static_cast<size_t>(y) * in.pitch; };
      auto workRow = [&](int32_t y) { return m_Work + static_cast<size_t>(y) * kRowBytes; };
      if (resuming) {
        // Settled on the screen while nothing showed it.
        for (int32_t y = 0; y < kSide; ++y) std::memcpy(workRow(y), inRow(y), kRowBytes);
      }
      // Each row faded into the padded row, then smoothed across back into
      // the work buffer; the padding only reaches the edge pixels, which
      // keep their faded values.
      uint8_t padded[kRowBytes + 8] = {};
      uint8_t* faded = padded + 4;
      for (int32_t y = 0; y < kSide; ++y) {
        uint8_t* row = workRow(y);
        FadeRow(faded, row, inRow(y));
        SmoothRow(row, padded, faded, faded + 4);
        std::memcpy(row, faded, 4);
        std::memcpy(row + kRowBytes - 4, faded + kRowBytes - 4, 4);
      }
      // Smoothed down into the output; the top and bottom rows are not.
      std::memcpy(outRow(0), workRow(0), kRowBytes);
      for (int32_t y = 1; y < kSide - 1; ++y) SmoothRow(outRow(y), workRow(y - 1), workRow(y), workRow(y + 1));
      std::memcpy(outRow(kSide - 1), workRow(kSide - 1), kRowBytes);
      for (int32_t y = 0; y < kSide; ++y) std::memcpy(workRow(y), outRow(y), kRowBytes);
    }
    input->Unlock();
    output->Unlock();
  }
  cMaterial::Update(dt);
}
