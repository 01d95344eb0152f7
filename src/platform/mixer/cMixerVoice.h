#pragma once
// A voice of the mixer. Its ring, play state and levels are read by the
// audio thread under the mixer's lock; a locked block is a staging copy that
// goes into the ring in one step at Unlock.
//
// The ring starts as pages the system hands out zeroed and untouched, and
// Unlock writes only the pages whose bytes change: a voice holds in memory
// what it has played, not its whole ring. Staging blocks are lent by the
// mixer for the length of a lock, so a few serve every voice.

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/api/cAudioVoice.h"

class cMixer;

class cMixerVoice : public cAudioVoice {
 public:
  ~cMixerVoice() override;

  int32_t GetChannels() const override { return m_Channels; }
  int32_t GetSize() const override { return m_Size; }
  uint8_t* Lock(int32_t offset, int32_t bytes) override;
  void Unlock() override;
  void Play(bool loop) override;
  void Stop() override;
  bool IsPlaying() const override;
  int32_t GetPosition() const override;
  void SetPosition(int32_t offset) override;
  void SetVolume(int32_t centibels) override;
  void SetPan(int32_t pan) override;
  void SetFrequency(int32_t hertz) override;

  bool IsLooping() const;
  int32_t GetVolume() const;
  int32_t GetPan() const;
  int32_t GetFrequency() const;
  // Copies `bytes` bytes of the ring from `offset` on, running on at its start.
  std::vector<uint8_t> ReadRing(int32_t offset, int32_t bytes) const;

  // The linear gains of the left and right side that volume and pan give.
  static void GainsFor(int32_t centibels, int32_t pan, float& left, float& right);

 private:
  friend class cMixer;
  cMixerVoice(cMixer* mixer, int32_t channels, int32_t bytes);

  // Under the mixer's lock.
  void MixLocked(float* sum, int32_t frames);
  void SkipLocked(int32_t frames);
  float SampleLocked(uint32_t frame, int32_t channel) const;
  void UpdateGainsLocked();
  void CopyOutLocked(int32_t offset, uint8_t* to, int32_t bytes) const;

  // Null once the mixer has gone; a lone voice needs no lock.
  std::mutex* GetLock() const;

  cMixer* m_Mixer;
  int32_t m_Channels;
  int32_t m_FrameBytes;
  uint32_t m_Frames;
  struct sFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  int32_t m_Size;
  std::unique_ptr<uint8_t, sFree> m_Ring;  // calloc'd: zero without being written

  // The play position as a whole frame and a 32-bit fraction of one.
  uint32_t m_Frame = 0;
  uint32_t m_Fraction = 0;
  uint64_t m_Step = uint64_t{1} << 32;  // frames of the ring per output frame, 32.32
  bool m_Playing = false;
  bool m_Looping = false;
  int32_t m_Volume = kAudioVolumeFull;
  int32_t m_Pan = 0;
  int32_t m_Frequency = kAudioRate;
  float m_GainLeft = 1.0f;
  float m_GainRight = 1.0f;

  // The block out at Lock, touched only by the thread that holds it: the
  // mixer's loan, or the voice's own once the mixer has gone.
  std::vector<uint8_t> m_Staging;
  int32_t m_LockOffset = 0;
  bool m_Locked = false;
};
