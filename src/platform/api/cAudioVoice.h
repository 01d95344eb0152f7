#pragma once
// One sound buffer: a ring of 16-bit samples at 44,100 Hz, mono or stereo,
// played once or round and round. Volume, pan and frequency take the numbers
// the engine's sound code speaks in. Callable from any thread.

#include <cstdint>

#include "base/Memory.h"

constexpr int32_t kAudioRate = 44100;
// Hundredths of a decibel: 0 is full level, -10000 silence.
constexpr int32_t kAudioVolumeFull = 0;
constexpr int32_t kAudioVolumeSilent = -10000;
// -10000 silences the right side, 10000 the left; 0 leaves both alone.
constexpr int32_t kAudioPanLeft = -10000;
constexpr int32_t kAudioPanRight = 10000;
constexpr int32_t kAudioFrequencyMin = 100;
constexpr int32_t kAudioFrequencyMax = 200000;

class cAudioVoice : public cAllocated {
 public:
  cAudioVoice() = default;
  cAudioVoice(const cAudioVoice&) = delete;
  cAudioVoice& operator=(const cAudioVoice&) = delete;
  virtual ~cAudioVoice();

  virtual int32_t GetChannels() const = 0;
  // The ring's length in bytes, a whole number of sample frames.
  virtual int32_t GetSize() const = 0;

  // A block standing for `bytes` bytes of the ring from `offset` on (running
  // on past the ring's end at its start), holding what the ring holds there.
  // The ring takes what was written into it at Unlock, so the sound never
  // waits for a decode. Null for a range outside the ring or while a block is
  // already out.
  virtual uint8_t* Lock(int32_t offset, int32_t bytes) = 0;
  virtual void Unlock() = 0;

  // From the play position on; a voice that does not loop stops at the ring's
  // end and goes back to 0.
  virtual void Play(bool loop) = 0;
  // Keeps the play position.
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // In bytes from the ring's start, on a sample frame.
  virtual int32_t GetPosition() const = 0;
  virtual void SetPosition(int32_t offset) = 0;

  // Values outside their ranges are brought to the nearest end. A frequency
  // of 0 is the voice's own rate, 44,100 Hz.
  virtual void SetVolume(int32_t centibels) = 0;
  virtual void SetPan(int32_t pan) = 0;
  virtual void SetFrequency(int32_t hertz) = 0;
};
