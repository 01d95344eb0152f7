#pragma once
// The sound output without a device: recording voices over the real mixer,
// heard by nobody. Time passes only through Advance, which mixes as a device
// would and, while capturing, keeps what it mixed.

#include <mutex>
#include <vector>

#include "platform/api/cAudioService.h"
#include "platform/headless/cHeadlessVoice.h"
#include "platform/mixer/cMixer.h"

class cHeadlessAudioService : public cAudioService {
 public:
  cHeadlessAudioService() = default;
  // Voices still alive forget the service.
  ~cHeadlessAudioService() override;

  bool HasDevice() override;
  cAudioVoice* CreateVoice(int32_t channels, int32_t bytes) override;

  // Without a device no voice is made, as when no sound card is there.
  void SetDevice(bool present);
  // The voices alive, oldest first.
  std::vector<cHeadlessVoice*> GetVoices() const;
  int32_t GetCreateCount() const;

  // Runs the mixer for `frames` output frames (44,100 a second).
  void Advance(int32_t frames);
  // While on, Advance appends its interleaved stereo samples to the capture.
  void SetCapture(bool on);
  std::vector<int16_t> GetCapture() const;
  void ClearCapture();

 private:
  friend class cHeadlessVoice;
  void Forget(cHeadlessVoice* voice);

  cMixer m_Mixer;
  mutable std::mutex m_Lock;
  bool m_Device = true;
  int32_t m_Created = 0;
  std::vector<cHeadlessVoice*> m_Voices;
  bool m_Capturing = false;
  std::vector<int16_t> m_Capture;
};
