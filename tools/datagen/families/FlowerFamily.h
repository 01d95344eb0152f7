#pragma once
// The flowers: nine kinds from one builder driven by a kind table, each in
// its five stages (sprout, bud, bloom, drooping, withered) with a grow-in
// animation per stage, the shooting kinds' shoot animations, and the
// planting mound of a planned place.

#include <cstdint>

#include "kit/Jobs.h"

void AddFlowerJobs(cJobList& jobs);

// The look of flower kind 0 to 8 for the things that carry its colours (the
// honey jars' labels): its petals' colour, their tips' and its heart's.
struct sFlowerColors {
  uint32_t petal, tip, heart;
};
sFlowerColors FlowerColors(int32_t kind);
