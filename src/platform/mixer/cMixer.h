#pragma once
// Mixes the voices made from it into 16-bit stereo at 44,100 Hz. The audio
// thread calls Mix while the engine's threads change the voices; one lock
// keeps them apart and is held only for copies and arithmetic, never for a
// decode.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/mixer/cMixerVoice.h"

class cMixer : public cAllocated {
 public:
  cMixer() = default;
  cMixer(const cMixer&) = delete;
  cMixer& operator=(const cMixer&) = delete;
  // Voices still alive are cut loose: they keep working, unheard.
  ~cMixer();

  // Null for a bad shape (see cAudioService::CreateVoice). The caller deletes it.
  cMixerVoice* CreateVoice(int32_t channels, int32_t bytes);

  // Adds every playing voice into `frames` frames of interleaved left and
  // right samples and moves the voices on; the sum is clipped to 16 bits.
  // With no output the voices only move on.
  void Mix(int16_t* out, int32_t frames);

  int32_t GetVoiceCount() const;

 private:
  friend class cMixerVoice;
  void Detach(cMixerVoice* voice);

  // Under the lock: a staging block to lend for a voice's lock, kept with
  // its room for the next; taken back at the voice's unlock.
  std::vector<uint8_t> LendStagingLocked();
  void TakeBackStagingLocked(std::vector<uint8_t>& block);

  mutable std::mutex m_Lock;
  std::vector<cMixerVoice*> m_Voices;
  // Blocks not lent out; as many as locks were ever open at once.
  std::vector<std::vector<uint8_t>> m_Staging;
  std::vector<float> m_Sum;  // kept between calls: the audio thread allocates nothing in steady state
};
