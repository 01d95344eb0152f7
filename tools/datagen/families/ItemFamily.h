#pragma once
// The items of the yard, each standing in its world place (the game keeps
// item bodies at the world's origin): taps and wells, the trash can and the
// compost bin, the seed bags, the hive and the rest place, the gym, the lab,
// the funnel and the honey meter with its dial faces and needle, with their
// click and training animations; and the animated bees and props of the
// training places.

#include "kit/Jobs.h"

void AddItemJobs(cJobList& jobs);
