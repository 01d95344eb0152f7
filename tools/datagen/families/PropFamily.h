#pragma once
// Props: what bees carry (the watering cans, the compost bag), what items
// show (compost bags on a bin, seed piles, the price coin, the upgrade
// arrow), the thorns the shooting flowers fire, and the worlds' animated
// props.

#include "kit/Jobs.h"

void AddPropJobs(cJobList& jobs);
