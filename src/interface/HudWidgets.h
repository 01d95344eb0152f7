/*
 * Gives the HUD's code its screen width and two eased moves that differ only in the first argument
 * of MoveTo.
 */
#pragma once
// The HUD's small widget moves, shared by the files of cGameInterface.

#include "gui/cInterfaceObject.h"

namespace hud {
inline int32_t VirtualWidth() { return static_cast<int32_t>(cInterfaceObject::GetInterfaceWidth()); }
inline float Width() { return static_cast<float>(VirtualWidth()); }
// Halved as an integer, so centred widgets stay on whole units: 1365 gives 682, not 682.5.
inline float Half() { return static_cast<float>(VirtualWidth() / 2); }

inline void Slide(cInterfaceObject* widget, float x, float y, float seconds, float delay = 0.0f) {
  widget->MoveTo(false, cInterfaceObject::kMoveEase, x, y, seconds, delay);
}
inline void SlideAndPark(cInterfaceObject* widget, float x, float y, float seconds, float delay = 0.0f) {
  widget->MoveTo(true, cInterfaceObject::kMoveEase, x, y, seconds, delay);
}
}  // namespace hud
