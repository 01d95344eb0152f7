#pragma once
// Every sound effect the game plays, made by the synthesiser.

#include "kit/Jobs.h"

void AddSoundJobs(cJobList& jobs);
