#pragma once
// A physical sphere that steers itself: the base of every bee and pest. The
// world keeps no prototype of it; it shows only as a bug's base part.

#include "scene/cpSphere.h"

class ceActive : public cpSphere {
 public:
  ceActive();
};
