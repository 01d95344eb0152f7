#pragma once
// Grains drifting inside a box that follows the owner: rain and the like.
// A grain that leaves the box comes back in on the far side, and grains fade
// from the box's floor (minimum z) to its top.

#include "graphics/cpsDynamic.h"

class cpsGrains : public cpsDynamic {
 public:
  cpsGrains();
  ~cpsGrains() override;

  void Update(float dt) override;
  // Fills the slots with grains scattered through the box.
  void ResetParticles(int32_t from, int32_t to) override;

  void SetMaxAlpha(float alpha) { m_MaxAlpha = alpha; }
  float GetMaxAlpha() const { return m_MaxAlpha; }

 private:
  float m_MaxAlpha = 128.0f;
};
