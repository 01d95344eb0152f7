#pragma once
// The language file and the character map.
//
// The texts' source is a UTF-8 text file of lines "ID<TAB>text"; the language
// file holds each id and its text as zero-terminated strings in the game's
// code page (Windows-1252). The character map is a command script that maps
// every character code of the code page to the glyph of the same number.

#include <string>

bool GenerateLanguage(const std::string& source, const std::string& dataFolder, std::string& error);
bool GenerateCharacterMap(const std::string& dataFolder, std::string& error);
// The Windows-1252 byte of a Unicode code point; 0 when it has none.
unsigned char CodePageByte(unsigned codePoint);
