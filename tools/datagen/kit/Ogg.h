#pragma once
// Ogg Vorbis files from float samples: mono effects and stereo music at
// 44,100 Hz. The stream's serial number comes from the file's name, so the
// same sound gives the same bytes.

#include <string>

#include "kit/Synth.h"

// Interleaved when stereo; the samples in -1 to 1.
bool WriteOgg(const std::string& path, const cSamples& samples, int channels, float quality, uint32_t serial);
