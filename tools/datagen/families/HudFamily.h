#pragma once
// The HUD's pictures, at the sizes its layout places them: the coin feeder,
// the clock plate, the speech box and the portrait frame with its light, the
// portraits of the queen in five moods and of the three pests, and the
// power-up badges with their four pieces, in the slot and in the field.

#include "kit/Jobs.h"

void AddHudJobs(cJobList& jobs);
