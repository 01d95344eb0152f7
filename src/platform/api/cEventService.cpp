/*
 * Gathers events from three sources into one first-in, first-out queue, which PollEvent drains.
 * Either optional service may be null and is then skipped.
 */
#include "platform/api/cEventService.h"

#include "platform/api/cHostLinkService.h"
#include "platform/api/cInstanceService.h"
#include "platform/api/cPlatform.h"

cEventService::~cEventService() = default;

void cEventService::Pump() {
  PumpWindowEvents();
  const cPlatform& platform = GetPlatform();
  if (platform.instance) {
    // The count is read once, so pokes arriving during the loop wait for a later pump.
    for (int32_t pokes = platform.instance->PollPokes(); pokes > 0; --pokes) {
      sPlatformEvent poke;
      poke.kind = eEventKind::InstancePoke;
      Post(poke);
    }
  }
  if (platform.hostLink) {
    sPlatformEvent host;
    host.kind = eEventKind::HostLine;
    while (platform.hostLink->PollLine(host.line)) Post(host);
    // Checked after the lines, so those already received are queued ahead of the drop notice.
    if (platform.hostLink->TakeOversizeDrop()) {
      sPlatformEvent oversize;
      oversize.kind = eEventKind::HostOversize;
      Post(oversize);
    }
  }
}

bool cEventService::PollEvent(sPlatformEvent& event) {
  if (m_Queue.empty()) return false;
  event = m_Queue.front();
  m_Queue.pop_front();
  return true;
}
