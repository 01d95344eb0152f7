#pragma once
// The sound output: one device that mixes every voice made here.

#include "platform/api/cAudioVoice.h"

class cAudioService : public cAllocated {
 public:
  cAudioService() = default;
  cAudioService(const cAudioService&) = delete;
  cAudioService& operator=(const cAudioService&) = delete;
  virtual ~cAudioService();

  // False when no output device could be had: then no voice can be made.
  virtual bool HasDevice() = 0;
  // A silent, stopped voice of 1 or 2 channels over a ring of `bytes` bytes
  // (a whole number of sample frames), at volume 0, pan 0 and 44,100 Hz. The
  // caller deletes it. Null without a device or for a bad shape.
  virtual cAudioVoice* CreateVoice(int32_t channels, int32_t bytes) = 0;
};
