#pragma once
// The four worlds of the campaign: for each, one layout table (flower
// places, seed places, the pests' paths and starts, hiding places, scenery
// and grass) over the yard every world shares, the ground, the sky and the
// flower beds made from it, and the world file the game loads
// ("Worlds/<name>.tsc"); with the scenery models and the buildings at the
// conveyor's ends.

#include "kit/Jobs.h"

void AddWorldJobs(cJobList& jobs);
