/*
 * Plays an effect from memory or an Ogg Vorbis stream through one voice, whose buffer is used as a
 * ring of two halves. Update watches the play cursor and, once it has crossed into the other half,
 * refills the one it left; m_Half remembers which half it was in. Update also moves the fades and,
 * for a cut or cross fade, opens the new piece when the old one has faded out. Methods ending in
 * Locked expect m_Lock to be held, as the public ones call them from inside it.
 */
#include "sound/cSoundChannel.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "platform/api/cAudioService.h"
#include "sound/cSoundData.h"
#include "sound/cSoundManager.h"

namespace {
const char* const kTag = "SoundManager";
// Damaged stretches in a row before a decode gives up and leaves silence.
constexpr int kMaxReadFailures = 8;

// NaN counts as 0.
float Clamp(float value, float low, float high) {
  if (!(value > low)) return low;
  return value < high ? value : high;
}
}  // namespace

cSoundChannel::cSoundChannel(cSoundManager* manager, cAudioService* audio, int32_t channels, int32_t bufferBytes)
    : m_Manager(manager), m_Channels(channels), m_BufferBytes(bufferBytes) {
  if (audio) m_Voice = audio->CreateVoice(channels, bufferBytes);
}

// No lock is taken, so no other thread may still use the channel. The stream goes first because
// closing it stops the voice.
cSoundChannel::~cSoundChannel() {
  CloseStreamLocked();
  delete m_Voice;
}

int32_t cSoundChannel::ToBufferVolume(float level) {
  level = Clamp(level, 0.0f, 1.0f);
  // The scale is a curve from 0 at full level down to -9900 at level 0. Level 0.5 gives 100 - 10 *
  // 100 = -900.
  return static_cast<int32_t>(100.0f - std::pow(100.0f, 1.0f - level) * 100.0f);
}

int32_t cSoundChannel::ToBufferPan(float pan) { return static_cast<int32_t>(Clamp(pan, -1.0f, 1.0f) * 10000.0f); }

int32_t cSoundChannel::ToBufferFrequency(float speed) {
  // Kept inside what an int holds; the voice brings it within its own range.
  constexpr float kLimit = static_cast<float>(kAudioFrequencyMax) / kAudioRate;
  return static_cast<int32_t>(Clamp(speed, -kLimit, kLimit) * static_cast<float>(kAudioRate));
}

// Effects.

int32_t cSoundChannel::FillRepeatedLocked(uint8_t* block, int32_t bytes) const {
  // Writes whole copies and then the start of one more. The length of that last part is returned
  // as the next read position, so the loop goes on without a seam: 300 bytes into a block of 1000
  // make three copies and 100 bytes, and 100 is returned.
  const int32_t size = m_Sound->GetSize();
  int32_t written = 0;
  while (bytes - written >= size) {
    std::memcpy(block + written, m_Sound->GetData(), static_cast<size_t>(size));
    written += size;
  }
  const int32_t part = bytes - written;
  std::memcpy(block + written, m_Sound->GetData(), static_cast<size_t>(part));
  return part;
}

void cSoundChannel::Play(const cString& name, float volume, float pan, float speed, bool loop) {
  cLockGuard guard(m_Lock);
  if (!m_Voice) return;
  // Music and effects share the voice, so an open stream is closed before an effect may use it.
  CloseStreamLocked();
  if (m_Busy) StopLocked();
  // Loaded only after the stop, because StopLocked clears m_Sound. If loading fails, the channel
  // is left stopped and idle.
  m_Sound = m_Manager ? m_Manager->LoadSound(name) : nullptr;
  m_Loop = loop;
  if (!m_Sound) return;

  m_Busy = true;
  m_ReadPosition = 0;
  m_Draining = 0;
  m_RingLooping = false;
  const int32_t size = m_Sound->GetSize();
  if (uint8_t* block = m_Voice->Lock(0, m_BufferBytes)) {
    // Three cases: an effect that fills the ring is streamed in halves, a short looping one is
    // repeated until the ring is full, and a short single one is padded with silence and played
    // once without looping the ring.
    if (size >= m_BufferBytes) {
      std::memcpy(block, m_Sound->GetData(), static_cast<size_t>(m_BufferBytes));
      m_ReadPosition = m_BufferBytes;
      m_RingLooping = true;
      // The whole effect is in the ring: it stops once both halves played.
      if (!loop && size == m_BufferBytes) m_Draining = 2;
    } else if (loop) {
      m_ReadPosition = FillRepeatedLocked(block, m_BufferBytes);
      m_RingLooping = true;
    } else {
      std::memcpy(block, m_Sound->GetData(), static_cast<size_t>(size));
      std::memset(block + size, 0, static_cast<size_t>(m_BufferBytes - size));
      m_ReadPosition = size;
      m_RingLooping = false;
    }
    m_Voice->Unlock();
  }
  m_Half = false;
  StartLocked(m_RingLooping);
  SetVolumeLocked(volume);
  m_Speed = speed;
  m_Voice->SetFrequency(ToBufferFrequency(speed));
  m_Pan = pan;
  m_Voice->SetPan(ToBufferPan(pan));
}

void cSoundChannel::UpdateEffectLocked() {
  if (!m_Sound) {
    m_Busy = false;
    return;
  }
  const int32_t cursor = m_Voice->GetPosition();
  // Only a short effect can end by the cursor, since a longer one is never passed inside the ring.
  // What is left of the ring then is the silence Play wrote, so the voice need not be stopped.
  if ((!m_Loop && cursor > m_Sound->GetSize()) || !m_Voice->IsPlaying()) {
    m_Sound = nullptr;
    m_Busy = false;
    return;
  }
  // A ring that plays once holds the whole effect: nothing to refill.
  if (!m_RingLooping) return;
  const int32_t halfBytes = m_BufferBytes / 2;
  // Nothing to do until the cursor changes halves. Update has to run at least once while each half
  // plays, or a crossing goes unseen.
  if ((cursor >= halfBytes) == m_Half) return;

  // Counts crossings from 2: the first enters the last half with sound and silences the other, the
  // second leaves it and stops the voice.
  if (m_Draining > 0 && --m_Draining == 0) {
    StopLocked();
  } else if (uint8_t* block = m_Voice->Lock(m_Half ? halfBytes : 0, halfBytes)) {
    // The half just played takes what comes next.
    if (m_Draining > 0) {
      std::memset(block, 0, static_cast<size_t>(halfBytes));
    } else {
      RefillEffectLocked(block, halfBytes);
    }
    m_Voice->Unlock();
  }
  m_Half = !m_Half;
}

void cSoundChannel::RefillEffectLocked(uint8_t* block, int32_t bytes) {
  const int32_t size = m_Sound->GetSize();
  // A loop that ended exactly at the end of the data starts over here.
  if (m_ReadPosition >= size) m_ReadPosition = 0;
  const int32_t rest = size - m_ReadPosition;
  // An exact fit is not caught here, so that a single effect starts draining with its last bytes.
  if (rest > bytes) {
    std::memcpy(block, m_Sound->GetData() + m_ReadPosition, static_cast<size_t>(bytes));
    m_ReadPosition += bytes;
    return;
  }
  std::memcpy(block, m_Sound->GetData() + m_ReadPosition, static_cast<size_t>(rest));
  m_ReadPosition = size;
  if (m_Loop) {
    m_ReadPosition = FillRepeatedLocked(block + rest, bytes - rest);
  } else {
    std::memset(block + rest, 0, static_cast<size_t>(bytes - rest));
    // This half plays next: the effect ends when the cursor has left it.
    m_Draining = 2;
  }
}

// Music.

void cSoundChannel::PlayMusic(const cString& name, float volume, int mode, float seconds, int startOffset) {
  cLockGuard guard(m_Lock);
  if (!m_Voice) return;
  const cString path = cSoundManager::GetAudioPath(name);
  // Asking again for the current piece does not restart it, but one that failed to open is tried
  // again.
  if (path == m_StreamName && !m_StreamMissing) return;
  m_StreamName = path;
  m_StreamMissing = false;
  m_TransitionSeconds = seconds;
  m_Transition = mode;
  m_StartOffset = startOffset;
  // Without a transition the piece is opened and decoded in this call, under the lock. A cut or
  // cross fade only starts fading the old sound, and UpdateLocked opens the new piece later.
  if (mode == kTransitionNone) {
    OpenStreamLocked();
    m_Half = false;
    if (m_Busy) {
      StartLocked(true);
      SetVolumeLocked(volume);
    }
  } else if (mode == kTransitionCut || mode == kTransitionCrossFade) {
    FadeToLocked(0.0f, seconds);
  }
  m_TransitionVolume = volume;
}

bool cSoundChannel::OpenStreamLocked() {
  CloseStreamLocked();
  std::FILE* file = m_Manager ? m_Manager->OpenAudioFile(m_StreamName) : nullptr;
  if (!file || !BeginStreamLocked(file)) {
    // Lets PlayMusic retry the same name. CloseStreamLocked has already stopped any old music, so
    // a channel still busy here is playing an effect.
    m_StreamMissing = true;
    if (m_Busy) {
      SetVolumeLocked(0.0f);
      StopLocked();
    }
    m_FadeTarget = 0.0f;
    // With the transition dropped, Update does not try the missing piece again on every frame.
    m_Transition = kTransitionNone;
    m_TransitionSeconds = 0.0f;
    return false;
  }
  m_Streaming = true;
  m_Busy = true;
  const int32_t frameBytes = m_Channels * 2;
  // The offset is in bytes of 16-bit samples, the seek in frames: 1000 bytes of stereo are frame
  // 250. If the seek fails, the piece plays from its start.
  const ogg_int64_t start = m_StartOffset > 0 ? m_StartOffset / frameBytes : 0;
  if (start == 0 || ov_pcm_seek(m_Decoder, start) != 0) ov_pcm_seek(m_Decoder, 0);
  // The whole ring is filled before playback; starting the voice is left to the caller.
  if (uint8_t* block = m_Voice->Lock(0, m_BufferBytes)) {
    ReadStreamLocked(block, m_BufferBytes);
    m_Voice->Unlock();
  }
  m_Half = false;
  return true;
}

bool cSoundChannel::BeginStreamLocked(std::FILE* file) {
  auto* decoder = static_cast<OggVorbis_File*>(MemAlloc(sizeof(OggVorbis_File), "cSoundChannel", __LINE__));
  if (!decoder) {
    std::fclose(file);
    return false;
  }
  // A failed open leaves the file to us.
  if (ov_open(file, decoder, nullptr, 0) != 0) {
    std::fclose(file);
    MemFree(decoder);
    Log("Cannot play music '" + m_StreamName + "'. The file is not Ogg Vorbis.", 3, kTag);
    return false;
  }
  // Samples go into the ring as they are decoded, so they must already be in
  // the ring's layout and rate.
  const vorbis_info* info = ov_info(decoder, -1);
  if (!info || info->channels != m_Channels || info->rate != kAudioRate) {
    // After a successful open the decoder owns the file, so ov_clear closes it and fclose must not
    // be called as well.
    ov_clear(decoder);
    MemFree(decoder);
    Log("Cannot play music '" + m_StreamName + "'. The music is not " + (m_Channels == 2 ? "stereo" : "mono") +
            " at 44100 Hz.",
        3, kTag);
    return false;
  }
  // Both are set only on full success, so CloseStreamLocked can take a non-null m_StreamFile to
  // mean there is a decoder to free.
  m_Decoder = decoder;
  m_StreamFile = file;
  return true;
}

void cSoundChannel::ReadStreamLocked(uint8_t* block, int32_t bytes) {
  int32_t done = 0;
  int failures = 0;
  bool fromStart = false;  // nothing decoded since going back to the start
  while (done < bytes && failures < kMaxReadFailures) {
    int section = 0;
    // Asks for little-endian, signed 16-bit samples. One call may return fewer bytes than asked
    // for, hence the loop; a negative result is a damaged stretch.
    const long got = ov_read(m_Decoder, reinterpret_cast<char*>(block + done), bytes - done, 0, 2, 1, &section);
    if (got > 0) {
      done += static_cast<int32_t>(got);
      failures = 0;
      fromStart = false;
    } else if (got == 0) {
      // The end of the piece: it starts over, unless it holds nothing at all.
      if (fromStart || ov_pcm_seek(m_Decoder, 0) != 0) break;
      fromStart = true;
    } else {
      ++failures;
    }
  }
  // Whatever ended the loop, the rest is silenced so that old samples are not heard again.
  if (done < bytes) std::memset(block + done, 0, static_cast<size_t>(bytes - done));
}

void cSoundChannel::RefillStreamLocked() {
  const int32_t halfBytes = m_BufferBytes / 2;
  if ((m_Voice->GetPosition() >= halfBytes) == m_Half) return;
  if (uint8_t* block = m_Voice->Lock(m_Half ? halfBytes : 0, halfBytes)) {
    ReadStreamLocked(block, halfBytes);
    m_Voice->Unlock();
  }
  // Flipped even if the lock failed; that half then plays its old samples once more.
  m_Half = !m_Half;
}

void cSoundChannel::CloseStream() {
  cLockGuard guard(m_Lock);
  CloseStreamLocked();
}

void cSoundChannel::CloseStreamLocked() {
  if (!m_StreamFile) return;
  StopLocked();
  ov_clear(m_Decoder);  // closes the file too
  MemFree(m_Decoder);
  m_Decoder = nullptr;
  m_StreamFile = nullptr;
  m_Streaming = false;
}

// Both.

void cSoundChannel::Stop() {
  cLockGuard guard(m_Lock);
  StopLocked();
}

void cSoundChannel::StopLocked() {
  if (m_Voice) {
    // Only the voice is muted: m_Volume keeps its level for the next start. An open stream stays
    // open until CloseStreamLocked.
    m_Voice->SetVolume(kAudioVolumeSilent);
    m_Voice->Stop();
    m_Voice->SetPosition(0);
  }
  m_Sound = nullptr;
  m_Busy = false;
  m_Draining = 0;
}

void cSoundChannel::StartLocked(bool loop) {
  m_Voice->SetPosition(0);
  // The master follows at once with SetVolume; callers that fade in start from here.
  m_Voice->SetVolume(ToBufferVolume(m_Volume));
  m_Voice->Play(loop);
}

void cSoundChannel::ApplyVolumeLocked() {
  // The levels are multiplied before the curve: master 0.5 and volume 0.5 make 0.25, which becomes
  // -3062.
  if (m_Voice) m_Voice->SetVolume(ToBufferVolume(Clamp(m_Master, 0.0f, 1.0f) * Clamp(m_Volume, 0.0f, 1.0f)));
}

void cSoundChannel::SetVolume(float volume) {
  cLockGuard guard(m_Lock);
  SetVolumeLocked(volume);
}

void cSoundChannel::SetVolumeLocked(float volume) {
  m_Volume = volume;
  // Moving the target along makes a running fade end at the next update instead of pulling the
  // volume away.
  m_FadeTarget = volume;
  ApplyVolumeLocked();
}

void cSoundChannel::SetMasterVolume(float master) {
  cLockGuard guard(m_Lock);
  m_Master = master;
  ApplyVolumeLocked();
}

void cSoundChannel::FadeTo(float target, float seconds) {
  cLockGuard guard(m_Lock);
  FadeToLocked(target, seconds);
}

void cSoundChannel::FadeToLocked(float target, float seconds) {
  m_FadeTarget = target;
  if (seconds > 0.0f) {
    // The rate is for a full change of 1, so a smaller change ends sooner: from 0.5 to 0 with 2
    // seconds takes 1 second. A rate of 0 means that no fade is running.
    m_FadeRate = 1.0f / seconds;
    return;
  }
  m_Volume = target;
  m_FadeRate = 0.0f;
  ApplyVolumeLocked();
}

void cSoundChannel::SetPan(float pan) {
  cLockGuard guard(m_Lock);
  m_Pan = pan;
  if (m_Voice) m_Voice->SetPan(ToBufferPan(pan));
}

void cSoundChannel::SetSpeed(float speed) {
  cLockGuard guard(m_Lock);
  m_Speed = speed;
  if (m_Voice) m_Voice->SetFrequency(ToBufferFrequency(speed));
}

void cSoundChannel::Update(float dt) {
  // The job thread may be opening a piece on this channel: this frame goes
  // without rather than waiting for the decode.
  if (!m_Lock.TryEnter()) return;
  UpdateLocked(dt);
  m_Lock.Leave();
}

void cSoundChannel::UpdateLocked(float dt) {
  if (!m_Voice) return;
  bool refills = true;
  // A stop waits for a running fade to finish.
  if (m_Busy && m_Transition == kTransitionStop && m_FadeRate == 0.0f) {
    StopLocked();
    m_Transition = kTransitionNone;
  }
  // An idle channel has nothing to fade out, so its new piece is opened at once.
  if ((m_Transition == kTransitionCut || m_Transition == kTransitionCrossFade) && (!m_Busy || m_FadeRate == 0.0f)) {
    if (OpenStreamLocked()) {
      StartLocked(true);
      m_Half = false;
      // A cut comes in at its volume directly. A cross fade climbs from the current level, after
      // the old piece is gone, since there is only one voice.
      if (m_Transition == kTransitionCut) {
        SetVolumeLocked(m_TransitionVolume);
      } else {
        FadeToLocked(m_TransitionVolume, m_TransitionSeconds);
      }
      m_Transition = kTransitionNone;
      m_TransitionSeconds = 0.0f;
    } else {
      refills = false;
    }
  }

  if (refills && m_Busy) {
    if (m_Streaming) {
      RefillStreamLocked();
    } else {
      UpdateEffectLocked();
    }
  }

  // Runs after the transition checks, so a fade that ends here triggers its transition on the next
  // update.
  if (m_FadeRate != 0.0f) {
    const float step = m_FadeRate * dt;
    if (m_Volume < m_FadeTarget) {
      m_Volume += step;
      if (m_Volume >= m_FadeTarget) {
        m_Volume = m_FadeTarget;
        m_FadeRate = 0.0f;
      }
    } else if (m_Volume > m_FadeTarget) {
      m_Volume -= step;
      if (m_Volume <= m_FadeTarget) {
        m_Volume = m_FadeTarget;
        m_FadeRate = 0.0f;
      }
    } else {
      // Reached when SetVolume has overtaken a fade, or when the target was the current level
      // already.
      m_FadeRate = 0.0f;
    }
    ApplyVolumeLocked();
  }
}

bool cSoundChannel::IsIdle() const {
  // Unlike Update, this waits for the lock and can block while another thread opens a piece. The
  // getters below do the same.
  cLockGuard guard(m_Lock);
  return !m_Busy;
}

bool cSoundChannel::IsFadeDone() const {
  cLockGuard guard(m_Lock);
  return m_FadeRate == 0.0f;
}

float cSoundChannel::GetMasterVolume() const {
  cLockGuard guard(m_Lock);
  return m_Master;
}

float cSoundChannel::GetVolume() const {
  cLockGuard guard(m_Lock);
  return m_Volume;
}

float cSoundChannel::GetFadeTarget() const {
  cLockGuard guard(m_Lock);
  return m_FadeTarget;
}

float cSoundChannel::GetPan() const {
  cLockGuard guard(m_Lock);
  return m_Pan;
}

float cSoundChannel::GetSpeed() const {
  cLockGuard guard(m_Lock);
  return m_Speed;
}

bool cSoundChannel::IsLooping() const {
  cLockGuard guard(m_Lock);
  return m_Loop;
}

bool cSoundChannel::IsStreaming() const {
  cLockGuard guard(m_Lock);
  return m_Streaming;
}

int cSoundChannel::GetTransition() const {
  cLockGuard guard(m_Lock);
  return m_Transition;
}

int32_t cSoundChannel::GetReadPosition() const {
  // Counts bytes within the effect's data; music does not move it.
  cLockGuard guard(m_Lock);
  return m_ReadPosition;
}

cString cSoundChannel::GetStreamName() const {
  // Returned by value, so the caller's text outlives the lock.
  cLockGuard guard(m_Lock);
  return m_StreamName;
}

cSoundData* cSoundChannel::GetSound() const {
  // Null once an effect has ended or been stopped, which may happen right after this returns.
  cLockGuard guard(m_Lock);
  return m_Sound;
}
