/*
 * Makes a stage whose colour and alpha operations are both disabled.
 */
#include "graphics/cStageStateBlock.h"

cStageStateBlock cStageStateBlock::Off() {
  cStageStateBlock block;
  block.colorOp = eTextureOp::Disable;
  block.alphaOp = eTextureOp::Disable;
  return block;
}
