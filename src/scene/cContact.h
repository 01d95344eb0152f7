#pragma once
// One contact between two physics bodies as a test found it. Plain data,
// copied into contact lists; everything but the hit flag means something only
// when it is set.

#include <cstdint>

#include "core/cVector.h"

class cPhysicsEntity;

struct cContact {
  uint8_t hit = 0;
  cPhysicsEntity* A = nullptr;  // the body whose test found the contact
  cPhysicsEntity* B = nullptr;
  cVector point;
  cVector normal;  // from A towards B for spheres; the plane's normal for planes
  float depth = 0.0f;

  cPhysicsEntity* GetOther(const cPhysicsEntity* body) const { return body == A ? B : A; }
};
