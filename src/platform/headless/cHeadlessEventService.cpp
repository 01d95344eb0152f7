/*
 * Builds events by kind and holds them in a list until PumpWindowEvents posts them in the order
 * they were queued. Each helper sets only the fields its kind needs, and the others keep their
 * defaults. The list has no lock, so queueing and pumping must not run at once on two threads.
 */
#include "platform/headless/cHeadlessEventService.h"

namespace {
sPlatformEvent Make(eEventKind kind) {
  sPlatformEvent event;
  event.kind = kind;
  return event;
}
}  // namespace

void cHeadlessEventService::QueueActivated(bool active) {
  sPlatformEvent event = Make(eEventKind::Activated);
  event.active = active;
  Queue(event);
}

void cHeadlessEventService::QueueClose() { Queue(Make(eEventKind::CloseRequested)); }

void cHeadlessEventService::QueueRestore() { Queue(Make(eEventKind::RestoreRequested)); }

void cHeadlessEventService::QueueCharacter(int32_t character) {
  sPlatformEvent event = Make(eEventKind::Character);
  event.character = character;
  Queue(event);
}

void cHeadlessEventService::QueuePointer(int32_t x, int32_t y) {
  sPlatformEvent event = Make(eEventKind::PointerMoved);
  // Coordinates are narrowed to signed 16 bits: 300 stays 300, but 40000 arrives as -25536.
  event.x = static_cast<int16_t>(x);
  event.y = static_cast<int16_t>(y);
  Queue(event);
}

void cHeadlessEventService::QueueButton(int32_t button, bool down) {
  sPlatformEvent event = Make(down ? eEventKind::ButtonDown : eEventKind::ButtonUp);
  event.button = button;
  Queue(event);
}

void cHeadlessEventService::QueueWheel(int32_t delta) {
  sPlatformEvent event = Make(eEventKind::Wheel);
  event.wheel = delta;
  Queue(event);
}

void cHeadlessEventService::QueuePointerLeft() { Queue(Make(eEventKind::PointerLeft)); }

void cHeadlessEventService::PumpWindowEvents() {
  // Pumps are counted even when nothing is waiting.
  ++m_Pumps;
  for (const sPlatformEvent& event : m_Arriving) Post(event);
  m_Arriving.clear();
}
