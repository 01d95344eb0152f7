#pragma once
// Helpers on packed ARGB words (alpha in the top byte, 8 bits a channel).

#include <cstdint>

// Each channel, alpha included: (from x (255 - w) + to x w) >> 8 with
// w = trunc(t x 255), t held to 0..1; so a channel of 255 comes out 254.
uint32_t LerpColor(uint32_t from, uint32_t to, float t);
// Grey toward the mean of red, green and blue; alpha kept.
uint32_t DesaturateColor(uint32_t color);
uint32_t SetColorAlpha(uint32_t alpha, uint32_t color);
// Red, green and blue moved by delta and held to 0..255; alpha kept.
uint32_t BrightenColor(uint32_t color, int32_t delta);
