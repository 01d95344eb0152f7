#pragma once
// The fifteen device states a material sets as one block. Values are the
// device's own numbers (platform/api/RenderTypes.h). A new block holds the
// defaults every material and the renderer start from.

#include <cstdint>

#include "platform/api/RenderTypes.h"

struct cRenderStateBlock {
  uint32_t lighting = 0;
  uint32_t zEnable = 1;
  uint32_t zWrite = 1;
  uint32_t alphaBlend = 0;  // also the renderer's pass: 0 opaque, 1 blended
  uint32_t srcBlend = eBlend::SrcAlpha;
  uint32_t destBlend = eBlend::InvSrcAlpha;
  uint32_t alphaFunc = eCompare::GreaterEqual;
  uint32_t alphaRef = 1;
  uint32_t alphaTest = 1;
  uint32_t magFilter = eFilter::Linear;  // samplers 0 and 1
  uint32_t minFilter = eFilter::Linear;
  uint32_t mipFilter = eFilter::Linear;
  uint32_t textureFactor = 0xFFFFFFFFu;
  uint32_t addressU = eAddress::Clamp;  // sampler 0
  uint32_t addressV = eAddress::Clamp;

  bool operator==(const cRenderStateBlock&) const = default;
};
