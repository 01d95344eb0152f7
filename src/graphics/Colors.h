#pragma once
// Helpers on packed ARGB words (alpha in the top byte, 8 bits a channel).

#include <cstdint>

// Each channel, alpha included: from + (to - from) x t to the nearest step,
// t held to 0..1; t = 0 gives `from` and t = 1 gives `to`, exactly.
uint32_t LerpColor(uint32_t from, uint32_t to, float t);
// Grey toward the mean of red, green and blue; alpha kept.
uint32_t DesaturateColor(uint32_t color);
uint32_t SetColorAlpha(uint32_t alpha, uint32_t color);
// Red, green and blue moved by delta and held to 0..255; alpha kept.
uint32_t BrightenColor(uint32_t color, int32_t delta);
