#pragma once
// The eight trophies, one shape for what each counts, in bronze, silver and
// gold and as the grey silhouette of one not yet won, and the cabinet the
// menu shows them in.

#include "kit/Jobs.h"

void AddTrophyJobs(cJobList& jobs);
