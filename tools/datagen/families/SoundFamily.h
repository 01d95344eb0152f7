#pragma once
// The interface's sounds and the music, made by the synthesiser.

#include "kit/Jobs.h"

void AddSoundJobs(cJobList& jobs);
