/*
 * Keeps the process-wide copy of the service pointers; the two helpers go through its clock and
 * cope with a missing one.
 */
#include "platform/api/cPlatform.h"

#include "platform/api/cClockService.h"

namespace {
constinit cPlatform g_Platform;
}

void SetPlatform(const cPlatform& platform) { g_Platform = platform; }
const cPlatform& GetPlatform() { return g_Platform; }

bool PlatformSleep(uint32_t milliseconds) {
  cClockService* clock = g_Platform.clock;
  if (!clock) return false;
  clock->Sleep(milliseconds);
  return true;
}

uint32_t PlatformTickCount() {
  cClockService* clock = g_Platform.clock;
  return clock ? clock->GetTickCount() : 0;
}
