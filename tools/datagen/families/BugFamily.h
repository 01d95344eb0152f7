#pragma once
// The bugs: the worker bees and their variants, the bumblebee, the runner
// and the caterpillar, on one rig, each with its painted atlas and its
// animations.

#include "kit/Jobs.h"

void AddBugJobs(cJobList& jobs);
