#pragma once
// The system's pointer over the game's windows, shown or hidden behind a
// display counter: each show raises it, each hide lowers it, and the pointer
// is hidden while the counter is negative. It starts at 0, shown.

#include <cstdint>

#include "base/Memory.h"

class cCursorService : public cAllocated {
 public:
  cCursorService() = default;
  cCursorService(const cCursorService&) = delete;
  cCursorService& operator=(const cCursorService&) = delete;
  virtual ~cCursorService();

  // Raises (show) or lowers the counter and returns its new value.
  virtual int32_t ShowCursor(bool show) = 0;
};
