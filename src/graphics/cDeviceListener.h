#pragma once
// What keeps device objects of its own (textures in the device's memory) and
// must hear when the device goes away and comes back.

class cDeviceListener {
 public:
  virtual ~cDeviceListener();
  // The device was lost: objects that do not survive a loss are given up.
  virtual void OnDeviceLost() = 0;
  // The device was reset: they are made again.
  virtual void OnDeviceReset() = 0;
  // The device is about to be released: every device object is given up.
  virtual void OnDeviceRelease() = 0;
};
