/*
 * Each call moves the counter by one and returns it.
 */
#include "platform/headless/cHeadlessCursorService.h"

int32_t cHeadlessCursorService::ShowCursor(bool show) {
  ++m_Calls;
  m_Count += show ? 1 : -1;
  return m_Count;
}
