#pragma once
// The music: a piece for the menus and one for each world, from a small
// sequencer over the synthesiser, each a seamless loop.

#include "kit/Jobs.h"

void AddMusicJobs(cJobList& jobs);
