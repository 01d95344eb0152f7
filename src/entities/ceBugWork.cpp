// The bees' work: fetching and delivering seed packets, water, compost and
// nectar, and going to training.

#include "entities/ceBug.h"

void ceBug::StepWork(float, int32_t&) {}
