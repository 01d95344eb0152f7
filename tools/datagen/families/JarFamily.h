#pragma once
// The honey jars of the conveyor: a glass jar with a label band for each
// flower kind and the mix jar, the lid of a full jar, the honey with its
// fill animation, the conveyor belt along the yard and the mix jar's stand.

#include "kit/Jobs.h"

void AddJarJobs(cJobList& jobs);
