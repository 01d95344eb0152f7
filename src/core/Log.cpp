/*
 * Hands each message to one replaceable target held in an atomic pointer, and builds the text form
 * of a log line.
 */
#include "core/Log.h"

#include <atomic>

namespace {
std::atomic<cLogTarget*> g_LogTarget{nullptr};
}

void Log(const cString& message, int level, const cString& tagA, const cString& tagB) {
  // Loaded once into a local, so clearing the target between the test and the call cannot make it
  // null here.
  if (cLogTarget* target = g_LogTarget.load(std::memory_order_acquire)) target->Print(level, message, tagA, tagB);
}

void SetLogConsole(cLogTarget* target) { g_LogTarget.store(target, std::memory_order_release); }
cLogTarget* GetLogConsole() { return g_LogTarget.load(std::memory_order_acquire); }

cString FormatLogLine(const cString& message, int level, const cString& tagA, const cString& tagB) {
  cString line;
  if (!tagA.IsEmpty()) line += tagA;
  if (!tagB.IsEmpty()) {
    line += '[';
    line += tagB;
    line += ']';
  }
  // Tags A and B at level 3 give "A[B]: Warning: " before the message; without tags the colon goes
  // too.
  if (!tagA.IsEmpty() || !tagB.IsEmpty()) line += ": ";
  if (level == 2 || level == 3)
    line += "Warning: ";
  else if (level == 4)
    line += "Error: ";
  line += message;
  return line;
}
