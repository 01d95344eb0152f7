#pragma once
// The menu's pictures at the sizes of their widgets, and the title picture
// of the brand screen.

#include "kit/Jobs.h"

void AddGuiJobs(cJobList& jobs);
