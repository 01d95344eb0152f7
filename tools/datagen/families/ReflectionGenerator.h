#pragma once
// The two environment pictures the shiny built-in materials reflect
// ("glass_reflection_01" and "_02"): a sphere map of a bright sky over a
// darker ground, the second softer and warmer.

#include <string>

bool GenerateReflections(const std::string& dataFolder, std::string& error);
