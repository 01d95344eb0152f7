#pragma once
// The game's 8-bit code page (Windows-1252): what typed text becomes.

#include <cstdint>

// The code page's byte for a Unicode code point; -1 when it has none.
int32_t CodePageFromUnicode(uint32_t codePoint);
// Decodes one UTF-8 sequence at text[*position], moving the position past it;
// a malformed sequence gives -1 and moves past its first byte. False at the
// terminating NUL.
bool NextUtf8(const char* text, int32_t* position, int32_t* codePoint);
