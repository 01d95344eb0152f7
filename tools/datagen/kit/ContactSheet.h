#pragma once
// The contact sheet: every model from three views beside its texture, then
// every picture, in one PNG for a person to look at.

#include <string>

#include "kit/Jobs.h"

bool WriteContactSheet(const cManifest& manifest, const std::string& path);
