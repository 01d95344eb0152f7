#include "platform/api/cPlatform.h"

namespace {
constinit cPlatform g_Platform;
}

void SetPlatform(const cPlatform& platform) { g_Platform = platform; }
const cPlatform& GetPlatform() { return g_Platform; }
