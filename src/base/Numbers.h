#pragma once
// Number readings and writings in the C locale, whatever the user's locale.

#include <cstdint>

// The longest prefix that reads as a decimal (or hexadecimal "0x...") floating
// point number, as the standard strtod reads it; 0 when there is none.
double ParseDecimal(const char* text);
// The text read as an unsigned hexadecimal number as a 32-bit strtoul reads it:
// optional blanks, sign and "0x"; a value past 32 bits gives all bits set; a
// minus sign negates ("-1" gives all 32 bits set); 0 when there is none.
uint32_t ParseHex(const char* text);
// Toward zero; a number outside the 32-bit range stops at its end, and one
// that is no number gives 0 (a script can write 1e10 or nan).
int32_t TruncateToInt(float value);

// Whether a timer that has run `elapsed` seconds has come to `duration`. A
// float sum of 0.01 s steps falls a few millionths short of a whole number of
// steps, which would end every timer one step late; a tenth of a millisecond
// is allowed for.
constexpr float kTimeTolerance = 1e-4f;
inline bool TimeReached(float elapsed, float duration) { return elapsed >= duration - kTimeTolerance; }
// A timer that counts down by t and stops at 0, with the same allowance.
inline float CountDown(float timer, float t) { return timer - t > kTimeTolerance ? timer - t : 0.0f; }
