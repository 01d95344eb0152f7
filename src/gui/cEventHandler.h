#pragma once
// The receiver of widget events: the screens that own widgets implement it as
// a second base. A widget's input operations pass each input here as one call
// with an event code, unless the widget's class acts on it itself.

#include <cstdint>

class cInterfaceObject;

// Event codes, in the order of the widget's input operations. x carries the
// pointer position of a move, the button of a press, release or click, the
// movement of a drag, the wheel's signed 16-bit delta, or the key or
// character; arg carries the dragged widget of a drop, as an address.
enum eInterfaceEvent : int32_t {
  kEventMouseMove = 0,
  kEventMouseEnter = 1,
  kEventMouseLeave = 2,
  kEventMouseDown = 3,
  kEventMouseUp = 4,
  kEventClick = 5,
  kEventDoubleClick = 6,
  kEventDrag = 7,
  kEventDropOver = 8,
  kEventDrop = 9,
  kEventWheel = 10,
  kEventKeyDown = 11,
  kEventKeyUp = 12,
  kEventChar = 13,
};

class cEventHandler {
 public:
  virtual ~cEventHandler() = default;
  // arg is pointer-sized so that it can hold a widget's address.
  virtual void OnEvent(cInterfaceObject* sender, int32_t code, int32_t senderId, float x, float y, intptr_t arg);
};
