#pragma once
// The worlds' scenery: trees, bushes, fences, rocks, hay bales, pumpkins,
// cacti and mesas (each about its own origin, placed by the world files),
// the creek and the buildings at the conveyor's two ends (in their world
// places), and the animated props of the second to fourth worlds.

#include "kit/Jobs.h"

void AddSceneryJobs(cJobList& jobs);
