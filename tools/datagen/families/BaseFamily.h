#pragma once
// What every screen needs: the fonts, the pointer and reflection pictures,
// the language texts and character map, and the text data of data/ copied
// with the CR LF line ends the game's readers expect.

#include "kit/Jobs.h"

void AddBaseJobs(cJobList& jobs);
