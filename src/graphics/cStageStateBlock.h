#pragma once
// One texture stage: how it combines its texture with what came before, which
// coordinates it reads and the matrix they pass through. A new block modulates
// the diffuse colour with the texture; Off() is a stage without texture.

#include <cstdint>

#include "core/cMatrix.h"
#include "platform/api/RenderTypes.h"

struct cStageStateBlock {
  uint32_t colorOp = eTextureOp::Modulate;
  uint32_t colorArg1 = eTextureArg::Diffuse;
  uint32_t colorArg2 = eTextureArg::Texture;
  uint32_t alphaOp = eTextureOp::Modulate;
  uint32_t alphaArg1 = eTextureArg::Diffuse;
  uint32_t alphaArg2 = eTextureArg::Texture;
  uint32_t texCoordIndex = 0;
  uint32_t transformFlags = eTextureTransform::Disable;
  cMatrix matrix;

  static cStageStateBlock Off();
};
