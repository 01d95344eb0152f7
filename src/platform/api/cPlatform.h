#pragma once
// The bundle of platform services the engine calls. One bundle is current for
// the whole process: the program installs the real backends at start-up, a
// test installs headless twins. The bundle does not own its services.

#include <cstdint>

class cFileService;
class cThreadService;
class cClockService;
class cDialogService;
class cInstanceService;
class cHostLinkService;
class cAudioService;
class cDisplayService;
class cRenderService;
class cEventService;
class cKeyboardService;
class cCursorService;

struct cPlatform {
  cFileService* files = nullptr;
  cThreadService* threads = nullptr;
  cClockService* clock = nullptr;
  cDialogService* dialogs = nullptr;
  cInstanceService* instance = nullptr;
  cHostLinkService* hostLink = nullptr;
  cAudioService* audio = nullptr;
  cDisplayService* display = nullptr;
  cRenderService* render = nullptr;
  cEventService* events = nullptr;
  cKeyboardService* keyboard = nullptr;
  cCursorService* cursor = nullptr;
};

// Set once before the engine starts (or before a test uses it) and not while
// other threads read it. Until then every pointer is null.
void SetPlatform(const cPlatform& platform);
const cPlatform& GetPlatform();

// Sleeps on the current bundle's clock (a headless clock moves on instead of
// waiting); false, without sleeping, when the bundle has no clock.
bool PlatformSleep(uint32_t milliseconds);
// The current bundle's tick count in milliseconds; 0 when it has no clock.
uint32_t PlatformTickCount();
