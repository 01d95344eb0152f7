#pragma once
// The music: a piece for the menus, one for each world and one for the
// challenges, from a small sequencer over the synthesiser, each a seamless loop.

#include "kit/Jobs.h"

void AddMusicJobs(cJobList& jobs);
