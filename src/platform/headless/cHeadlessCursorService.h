#pragma once
// The pointer's display counter without a pointer to show: a test reads the
// counter and how many calls reached it.

#include "platform/api/cCursorService.h"

class cHeadlessCursorService : public cCursorService {
 public:
  int32_t ShowCursor(bool show) override;

  int32_t GetCount() const { return m_Count; }
  bool IsShown() const { return m_Count >= 0; }
  int32_t GetCallCount() const { return m_Calls; }

 private:
  int32_t m_Count = 0;
  int32_t m_Calls = 0;
};
