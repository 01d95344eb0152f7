#pragma once
// The two pictures of the mouse pointer: released ("gui/gizmos/cursor_v1_a")
// and pressed ("gui/gizmos/cursor_v1_b").

#include <string>

bool GenerateCursors(const std::string& dataFolder, std::string& error);
