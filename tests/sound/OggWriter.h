#pragma once
// Ogg Vorbis files made at test time, and their decoded samples as the
// engine's decoder yields them.

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit samples; the folders above the path must exist.
bool WriteOggVorbis(const std::string& path, int channels, long rate, const std::vector<int16_t>& samples);

// A sine of `hz` over `frames` frames at 44,100 Hz, the same on every channel.
std::vector<int16_t> MakeTone(int channels, int32_t frames, double hz, double amplitude = 12000.0);

// The little-endian 16-bit bytes of the whole file; empty when it cannot be decoded.
std::vector<uint8_t> DecodeOggVorbis(const std::string& path);
