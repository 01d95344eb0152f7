#pragma once
// A render system that a test describes: its capabilities and which device
// attempts it accepts. Every attempt is recorded with its parameters; the
// accepted one becomes a recording device.

#include <functional>
#include <vector>

#include "platform/api/cRenderService.h"
#include "platform/headless/cHeadlessDevice.h"

struct sDeviceAttempt {
  int32_t number = 0;  // 1 for the first attempt since the last ClearAttempts
  uint32_t flags = 0;
  sPresentParameters parameters;
  cPlatformWindow* focusWindow = nullptr;
  bool accepted = false;
};

class cHeadlessRenderService : public cRenderService {
 public:
  // Textures of 4096 in both directions, 8 stages and sphere maps; every
  // attempt is accepted.
  cHeadlessRenderService();
  ~cHeadlessRenderService() override;

  bool GetCaps(sDeviceCaps& caps) override;
  cRenderDevice* CreateDevice(cPlatformWindow* focusWindow, uint32_t flags, sPresentParameters& parameters) override;

  void SetCaps(const sDeviceCaps& caps, bool readable = true);
  using tAcceptor = std::function<bool(const sDeviceAttempt&)>;
  void SetAcceptor(tAcceptor acceptor) { m_Acceptor = std::move(acceptor); }
  // Accepts only the attempt of this number (0: none).
  void AcceptOnlyAttempt(int32_t number);
  const std::vector<sDeviceAttempt>& GetAttempts() const { return m_Attempts; }
  void ClearAttempts() { m_Attempts.clear(); }
  // The device made last, while it lives.
  cHeadlessDevice* GetDevice() const { return m_Device; }
  // Whether the devices made from now on keep their calls and draws (they
  // do by default); the device made last follows at once.
  void SetRecording(bool on);

  void OnDeviceReleased(cHeadlessDevice* device);

 private:
  sDeviceCaps m_Caps;
  bool m_CapsReadable = true;
  tAcceptor m_Acceptor;
  std::vector<sDeviceAttempt> m_Attempts;
  cHeadlessDevice* m_Device = nullptr;
  bool m_Recording = true;
};
