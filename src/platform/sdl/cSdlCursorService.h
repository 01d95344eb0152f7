#pragma once
// The system pointer through SDL: shown while the display counter is 0 or
// more, hidden while it is negative.

#include "platform/api/cCursorService.h"

class cSdlCursorService : public cCursorService {
 public:
  int32_t ShowCursor(bool show) override;

 private:
  int32_t m_Count = 0;
};
