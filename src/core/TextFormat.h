#pragma once
// Language texts filled in by the game. A text comes from the language file,
// so it is never handed to printf as a format: only the conversions below are
// read, and nothing is taken beyond the values given.

#include <cstdint>

#include "base/cString.h"

// "%d" and "%i" take the values in order, "%%" writes "%"; any other "%",
// and a "%d" or "%i" beyond the values, stays as it stands.
cString FormatText(const cString& text, const int32_t* values, int32_t count);
// The text before its first line break and the text after it; a text without
// one has an empty first line and all of it as the second.
void SplitAtLineBreak(const cString& text, cString& first, cString& second);
