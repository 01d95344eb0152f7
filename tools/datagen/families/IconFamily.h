#pragma once
// Small pictures of the field and the HUD: the flower icons of the kinds,
// the flowers' need icons, the bonus-spot gizmos and the pests' target
// marker, the hint arrow, the seed packets and their outlines, the nectar
// drop, glows, the bugs' shadow and the place marker's ring.

#include "kit/Jobs.h"

void AddIconJobs(cJobList& jobs);
