/*
 * Holds one ring of 16-bit samples and plays it at its own rate into the mixer's float sum.
 * Callers change the ring through Lock and Unlock, which work on a staging copy, while MixLocked
 * reads it and moves the position. Play state, position and gains change under the mixer's lock,
 * taken by a guard in the public methods; the methods ending in Locked rely on the caller holding
 * it. SkipLocked moves the position as MixLocked would, without producing sound.
 */
#include "platform/mixer/cMixerVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/mixer/cMixer.h"

namespace {
// A guard that takes the mixer's lock when there still is a mixer.
class cVoiceGuard {
 public:
  explicit cVoiceGuard(std::mutex* lock) : m_Lock(lock) {
    if (m_Lock) m_Lock->lock();
  }
  cVoiceGuard(const cVoiceGuard&) = delete;
  cVoiceGuard& operator=(const cVoiceGuard&) = delete;
  ~cVoiceGuard() {
    if (m_Lock) m_Lock->unlock();
  }

 private:
  std::mutex* m_Lock;
};

// Turns hundredths of a decibel into a linear factor: 0 gives 1, and -600 gives 10 to the power
// -0.3, about 0.5.
float GainOf(int32_t centibels) { return static_cast<float>(std::pow(10.0, centibels / 2000.0)); }

// Copies a page at a time and leaves alone a page whose bytes are there
// already, so that silence written over a ring's untouched pages leaves
// them untouched.
void WriteChanged(uint8_t* to, const uint8_t* from, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  while (bytes > 0) {
    // Steps end at the page borders of the destination, not of the source. If `to` lies 4000 bytes
    // into a page, the first step is 96 bytes and the next ones are whole pages until the rest
    // runs out.
    const size_t toPageEnd = kPage - (reinterpret_cast<uintptr_t>(to) & (kPage - 1));
    const size_t step = std::min(bytes, toPageEnd);
    if (std::memcmp(to, from, step) != 0) std::memcpy(to, from, step);
    to += step;
    from += step;
    bytes -= step;
  }
}
}  // namespace

cMixerVoice::cMixerVoice(cMixer* mixer, int32_t channels, int32_t bytes)
    : m_Mixer(mixer),
      m_Channels(channels),
      m_FrameBytes(channels * 2),
      m_Frames(static_cast<uint32_t>(bytes / (channels * 2))),
      m_Size(bytes),
      m_Ring(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1))) {}

cMixerVoice::~cMixerVoice() {
  // Detach waits for a running Mix to finish and takes the voice off the list before its ring is
  // freed.
  if (m_Mixer) m_Mixer->Detach(this);
}

std::mutex* cMixerVoice::GetLock() const { return m_Mixer ? &m_Mixer->m_Lock : nullptr; }

void cMixerVoice::CopyOutLocked(int32_t offset, uint8_t* to, int32_t bytes) const {
  // A block may run past the ring's end and go on at its start. With a ring of 1000 bytes, offset
  // 900 and 300 bytes, 100 come from the end and 200 from the start.
  const int32_t first = std::min(bytes, m_Size - offset);
  std::memcpy(to, m_Ring.get() + offset, static_cast<size_t>(first));
  if (first < bytes) std::memcpy(to + first, m_Ring.get(), static_cast<size_t>(bytes - first));
}

uint8_t* cMixerVoice::Lock(int32_t offset, int32_t bytes) {
  const int32_t size = GetSize();
  // Only one block can be out at a time; a second Lock before Unlock gets null and leaves the
  // first block as it was.
  if (m_Locked || offset < 0 || offset >= size || bytes <= 0 || bytes > size) return nullptr;
  {
    cVoiceGuard guard(GetLock());
    if (m_Mixer) m_Staging = m_Mixer->LendStagingLocked();
  }
  // Sized outside the lock: the audio thread never waits on an allocation.
  m_Staging.resize(static_cast<size_t>(bytes));
  {
    cVoiceGuard guard(GetLock());
    // The block starts with the ring's present bytes, so whatever the caller leaves alone goes
    // back unchanged at Unlock.
    CopyOutLocked(offset, m_Staging.data(), bytes);
  }
  m_LockOffset = offset;
  m_Locked = true;
  return m_Staging.data();
}

void cMixerVoice::Unlock() {
  if (!m_Locked) return;
  m_Locked = false;
  const int32_t size = GetSize();
  // The staging block still has the size asked for at Lock, so no separate length is kept.
  const int32_t bytes = static_cast<int32_t>(m_Staging.size());
  const int32_t first = std::min(bytes, size - m_LockOffset);
  cVoiceGuard guard(GetLock());
  WriteChanged(m_Ring.get() + m_LockOffset, m_Staging.data(), static_cast<size_t>(first));
  if (first < bytes) WriteChanged(m_Ring.get(), m_Staging.data() + first, static_cast<size_t>(bytes - first));
  // Has to follow both writes, as it empties m_Staging. Without a mixer the voice keeps the block
  // for its next Lock.
  if (m_Mixer) m_Mixer->TakeBackStagingLocked(m_Staging);
}

void cMixerVoice::Play(bool loop) {
  cVoiceGuard guard(GetLock());
  m_Playing = true;
  m_Looping = loop;
}

void cMixerVoice::Stop() {
  cVoiceGuard guard(GetLock());
  m_Playing = false;
}

bool cMixerVoice::IsPlaying() const {
  cVoiceGuard guard(GetLock());
  return m_Playing;
}

bool cMixerVoice::IsLooping() const {
  cVoiceGuard guard(GetLock());
  return m_Looping;
}

int32_t cMixerVoice::GetPosition() const {
  cVoiceGuard guard(GetLock());
  return static_cast<int32_t>(m_Frame) * m_FrameBytes;
}

void cMixerVoice::SetPosition(int32_t offset) {
  cVoiceGuard guard(GetLock());
  // Rounds down to a whole frame: in a stereo ring of 4-byte frames, offset 10 is frame 2. An
  // offset at or past the end clamps to the size, which the remainder below turns into frame 0.
  const int32_t frame = std::clamp(offset, 0, GetSize()) / m_FrameBytes;
  m_Frame = static_cast<uint32_t>(frame) % m_Frames;
  m_Fraction = 0;
}

void cMixerVoice::SetVolume(int32_t centibels) {
  cVoiceGuard guard(GetLock());
  m_Volume = std::clamp(centibels, kAudioVolumeSilent, kAudioVolumeFull);
  UpdateGainsLocked();
}

void cMixerVoice::SetPan(int32_t pan) {
  cVoiceGuard guard(GetLock());
  m_Pan = std::clamp(pan, kAudioPanLeft, kAudioPanRight);
  UpdateGainsLocked();
}

void cMixerVoice::SetFrequency(int32_t hertz) {
  cVoiceGuard guard(GetLock());
  m_Frequency = hertz == 0 ? kAudioRate : std::clamp(hertz, kAudioFrequencyMin, kAudioFrequencyMax);
  // Widened to 64 bits before the shift, or the upper bits would be lost. Half of kAudioRate gives
  // 2^31, which is half a ring frame for each output frame.
  m_Step = (static_cast<uint64_t>(m_Frequency) << 32) / kAudioRate;
}

int32_t cMixerVoice::GetVolume() const {
  cVoiceGuard guard(GetLock());
  return m_Volume;
}

int32_t cMixerVoice::GetPan() const {
  cVoiceGuard guard(GetLock());
  return m_Pan;
}

int32_t cMixerVoice::GetFrequency() const {
  cVoiceGuard guard(GetLock());
  return m_Frequency;
}

std::vector<uint8_t> cMixerVoice::ReadRing(int32_t offset, int32_t bytes) const {
  const int32_t size = GetSize();
  if (offset < 0 || offset >= size || bytes <= 0 || bytes > size) return {};
  // Allocated before the guard, so that the audio thread does not wait for it.
  std::vector<uint8_t> copy(static_cast<size_t>(bytes));
  cVoiceGuard guard(GetLock());
  CopyOutLocked(offset, copy.data(), bytes);
  return copy;
}

void cMixerVoice::GainsFor(int32_t centibels, int32_t pan, float& left, float& right) {
  const float gain = GainOf(std::clamp(centibels, kAudioVolumeSilent, kAudioVolumeFull));
  pan = std::clamp(pan, kAudioPanLeft, kAudioPanRight);
  // Panning only ever attenuates the far side; the near side keeps the level.
  left = pan > 0 ? gain * GainOf(-pan) : gain;
  // Pan uses the same hundredths of a decibel as volume: a pan of -600 leaves the left gain alone
  // and roughly halves the right one.
  right = pan < 0 ? gain * GainOf(pan) : gain;
}

void cMixerVoice::UpdateGainsLocked() { GainsFor(m_Volume, m_Pan, m_GainLeft, m_GainRight); }

float cMixerVoice::SampleLocked(uint32_t frame, int32_t channel) const {
  const uint8_t* at = m_Ring.get() + static_cast<size_t>(frame) * m_FrameBytes + channel * 2;
  // Samples are stored low byte first. The step through uint16_t and int16_t restores the sign:
  // bytes 0x00 and 0x80 make 0x8000, which is -32768.
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8))));
}

void cMixerVoice::MixLocked(float* sum, int32_t frames) {
  if (!m_Playing) return;
  const float gainLeft = m_GainLeft;
  const float gainRight = m_GainRight;
  for (int32_t i = 0; i < frames; ++i) {
    // Linear interpolation between this frame and the next; past a ring that
    // does not loop there is no next, and the last frame holds.
    uint32_t next = m_Frame + 1;
    if (next >= m_Frames) next = m_Looping ? 0 : m_Frame;
    // Scales the 32-bit fraction by 1/2^32, so 0x80000000 becomes 0.5, halfway between the two
    // frames.
    const float t = static_cast<float>(m_Fraction) * (1.0f / 4294967296.0f);
    const float a = SampleLocked(m_Frame, 0);
    const float left = a + (SampleLocked(next, 0) - a) * t;
    float right = left;
    if (m_Channels == 2) {
      const float b = SampleLocked(m_Frame, 1);
      right = b + (SampleLocked(next, 1) - b) * t;
    }
    sum[2 * i] += left * gainLeft;
    sum[2 * i + 1] += right * gainRight;

    // Whole frames carry into the upper 32 bits. A fraction of 0.75 and a step of 1.5 make 2.25:
    // two frames on, with 0.25 left as the new fraction.
    const uint64_t moved = static_cast<uint64_t>(m_Fraction) + m_Step;
    m_Fraction = static_cast<uint32_t>(moved);
    const uint64_t frame = m_Frame + (moved >> 32);
    if (frame < m_Frames) {
      m_Frame = static_cast<uint32_t>(frame);
    } else if (m_Looping) {
      // A remainder rather than one subtraction, because a large step can pass the end of a very
      // short ring more than once.
      m_Frame = static_cast<uint32_t>(frame % m_Frames);
    } else {
      m_Playing = false;
      m_Frame = 0;
      m_Fraction = 0;
      // The rest of the block gets nothing from this voice. The position is back at 0, so the next
      // Play starts from the beginning.
      return;
    }
  }
}

void cMixerVoice::SkipLocked(int32_t frames) {
  if (!m_Playing) return;
  // One multiplication stands for `frames` turns of MixLocked's loop and ends at the same frame
  // and fraction, so a voice keeps its time while there is no output.
  const uint64_t moved = static_cast<uint64_t>(m_Fraction) + m_Step * static_cast<uint64_t>(frames);
  m_Fraction = static_cast<uint32_t>(moved);
  const uint64_t frame = m_Frame + (moved >> 32);
  if (frame < m_Frames) {
    m_Frame = static_cast<uint32_t>(frame);
  } else if (m_Looping) {
    m_Frame = static_cast<uint32_t>(frame % m_Frames);
  } else {
    m_Playing = false;
    m_Frame = 0;
    m_Fraction = 0;
  }
}
