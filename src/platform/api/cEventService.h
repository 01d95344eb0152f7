#pragma once
// The application's events from one pump: what the windows report (focus,
// close and restore requests, typed characters, the pointer and its buttons
// and wheel), then the pokes of later instances and the editor host's command
// lines. A backend turns its windows' traffic into events; the pokes and the
// host lines come from the bundle's instance and host-link services.

#include <cstdint>
#include <deque>

#include "base/Memory.h"
#include "base/cString.h"

enum class eEventKind : uint8_t {
  Activated,         // active: the window gained (true) or lost (false) the focus
  CloseRequested,    // the user asked the window to close
  RestoreRequested,  // the window comes back from minimised or is maximised
  Character,         // character: one byte of the game's code page (Windows-1252)
  PointerMoved,      // x, y: client pixels, each kept to 16 bits
  ButtonDown,        // button: 0 left, 1 middle, 2 right
  ButtonUp,
  Wheel,  // wheel: 120 a notch, positive away from the user
  PointerLeft,
  HostLine,      // line: one command line from the editor host
  HostOversize,  // the host sent more than a message can hold; its link was dropped
  InstancePoke,  // a later instance asked this one to come to the front
};

struct sPlatformEvent {
  eEventKind kind = eEventKind::Activated;
  bool active = false;
  int32_t character = 0;
  int16_t x = 0;
  int16_t y = 0;
  int32_t button = 0;
  int32_t wheel = 0;
  cString line;
};

class cEventService : public cAllocated {
 public:
  cEventService() = default;
  cEventService(const cEventService&) = delete;
  cEventService& operator=(const cEventService&) = delete;
  virtual ~cEventService();

  // Gathers everything that arrived since the last pump: the windows' events
  // in order, then one event per poke, then the host's lines. Once a frame
  // (or once an idle turn) on the main thread, so that steady input cannot
  // keep the frame from running.
  void Pump();
  // The oldest gathered event; false when none is left.
  bool PollEvent(sPlatformEvent& event);
  int32_t GetPendingCount() const { return static_cast<int32_t>(m_Queue.size()); }
  // Drops what was gathered and not yet taken.
  void Flush() { m_Queue.clear(); }

 protected:
  // Turns the windows' traffic into events with Post.
  virtual void PumpWindowEvents() = 0;
  void Post(const sPlatformEvent& event) { m_Queue.push_back(event); }

 private:
  std::deque<sPlatformEvent> m_Queue;
};
