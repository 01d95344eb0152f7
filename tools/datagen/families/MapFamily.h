#pragma once
// The level map: a parchment map of the four worlds at 1821:1024 in a high
// and a low resolution, the trails that show how far a player has come,
// the padlocks over the ways into worlds 2-4, and the mission markers.

#include "kit/Jobs.h"

void AddMapJobs(cJobList& jobs);
