#pragma once
// The flowers: nine kinds from one builder driven by a kind table, each in
// its five stages (sprout, bud, bloom, drooping, withered) with a grow-in
// animation per stage, the shooting kinds' shoot animations, and the
// planting mound of a planned place.

#include "kit/Jobs.h"

void AddFlowerJobs(cJobList& jobs);
