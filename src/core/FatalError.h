#pragma once
// The box for faults the program cannot work around: caption "Fatal Error!".

#include "base/cString.h"

void ShowFatalError(const cString& text);
