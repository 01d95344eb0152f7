#pragma once
// Events a test makes happen: queued ones arrive at the next pump, in order,
// ahead of the bundle's pokes and host lines, as a window's would.

#include <vector>

#include "platform/api/cEventService.h"

class cHeadlessEventService : public cEventService {
 public:
  void Queue(const sPlatformEvent& event) { m_Arriving.push_back(event); }
  void QueueActivated(bool active);
  void QueueClose();
  void QueueRestore();
  void QueueCharacter(int32_t character);
  void QueuePointer(int32_t x, int32_t y);
  void QueueButton(int32_t button, bool down);
  void QueueWheel(int32_t delta);
  void QueuePointerLeft();

  int32_t GetPumpCount() const { return m_Pumps; }

 protected:
  void PumpWindowEvents() override;

 private:
  std::vector<sPlatformEvent> m_Arriving;
  int32_t m_Pumps = 0;
};
