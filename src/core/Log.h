#pragma once
// The engine's one log. Every message goes through Log to the log target (the
// console with its ring of recent entries); before a target is set it is dropped.

#include "base/cString.h"

// Levels: 0 and 1 information, 2 and 3 warnings, 4 errors.
class cLogTarget {
 public:
  virtual ~cLogTarget() = default;
  virtual void Print(int level, const cString& message, const cString& tagA, const cString& tagB) = 0;
};

void Log(const cString& message, int level = 0, const cString& tagA = cString(), const cString& tagB = cString());
void SetLogConsole(cLogTarget* target);
cLogTarget* GetLogConsole();

// tagA "[" tagB "]" ": " then "Warning: " (levels 2, 3) or "Error: " (4), then the message.
cString FormatLogLine(const cString& message, int level, const cString& tagA, const cString& tagB);
