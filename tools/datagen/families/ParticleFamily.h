#pragma once
// The particles' sprite sheets, two by two frames each (smoke, fire and rain,
// compost, stars) and the grass blades' tiles; drawn near white where the
// game tints them.

#include "kit/Jobs.h"

void AddParticleJobs(cJobList& jobs);
