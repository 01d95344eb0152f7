#pragma once
// One of the sound manager's channels: a platform voice with its ring, the
// effect it plays or the music it streams, and its volume, pan, speed and
// fade. Effects sit whole in memory and are copied in half a ring at a time;
// music is decoded half a ring at a time and loops without end. Every
// operation takes the channel's lock, so the job thread may ask for music
// while the main thread updates.

#include <cstdio>

#include "base/cString.h"
#include "platform/api/cLock.h"

class cAudioService;
class cAudioVoice;
class cSoundData;
class cSoundManager;
struct OggVorbis_File;

class cSoundChannel : public cAllocated {
 public:
  static constexpr int32_t kMusicBufferBytes = 0x100000;
  static constexpr int32_t kEffectBufferBytes = 0x80000;

  // What happens to the playing piece when other music is asked for.
  static constexpr int kTransitionNone = 0;       // the new piece starts at once
  static constexpr int kTransitionCut = 1;        // fade out, then start at full transition volume
  static constexpr int kTransitionCrossFade = 2;  // fade out, then fade the new piece in
  static constexpr int kTransitionStop = 3;       // stop once a running fade is done

  // `channels` is 1 for effects, 2 for music. A channel whose voice could
  // not be made does nothing and is never idle for the manager.
  cSoundChannel(cSoundManager* manager, cAudioService* audio, int32_t channels, int32_t bufferBytes);
  ~cSoundChannel();
  cSoundChannel(const cSoundChannel&) = delete;
  cSoundChannel& operator=(const cSoundChannel&) = delete;

  // An effect by name. When it cannot be loaded the channel stays idle.
  void Play(const cString& name, float volume, float pan, float speed, bool loop);
  // Music by name; nothing when that piece was asked for last and opened.
  void PlayMusic(const cString& name, float volume, int mode, float seconds, int startOffset);
  void Stop();
  void CloseStream();

  // The fade target follows; a running fade then ends at the next update.
  void SetVolume(float volume);
  void SetMasterVolume(float master);
  // With 0 seconds or less the volume is the target at once.
  void FadeTo(float target, float seconds);
  void SetPan(float pan);
  void SetSpeed(float speed);
  bool IsIdle() const;
  bool IsFadeDone() const;
  float GetMasterVolume() const;

  // Transitions first, then the refills of the half just played, then the fade.
  void Update(float dt);

  // The buffer's numbers. The level (master times volume) is clamped to 0..1:
  // trunc(100 - 100^(1 - level) x 100), so 1 gives 0, 0.5 -900 and 0 -9900.
  static int32_t ToBufferVolume(float level);
  // The pan clamped to -1..1, times 10000, truncated.
  static int32_t ToBufferPan(float pan);
  // trunc(speed x 44100) Hz, held within what a voice can take.
  static int32_t ToBufferFrequency(float speed);

  // State, for the shell and for tests.
  bool HasVoice() const { return m_Voice != nullptr; }
  cAudioVoice* GetVoice() const { return m_Voice; }
  int32_t GetBufferBytes() const { return m_BufferBytes; }
  float GetVolume() const;
  float GetFadeTarget() const;
  float GetPan() const;
  float GetSpeed() const;
  bool IsLooping() const;
  bool IsStreaming() const;
  int GetTransition() const;
  int32_t GetReadPosition() const;
  cString GetStreamName() const;
  cSoundData* GetSound() const;

 private:
  void StopLocked();
  void CloseStreamLocked();
  void StartLocked(bool loop);
  void ApplyVolumeLocked();
  void SetVolumeLocked(float volume);
  void FadeToLocked(float target, float seconds);
  bool OpenStreamLocked();
  bool BeginStreamLocked(std::FILE* file);
  void UpdateLocked(float dt);
  void UpdateEffectLocked();
  void RefillEffectLocked(uint8_t* block, int32_t bytes);
  void RefillStreamLocked();
  // Decodes into the whole block, going back to the start at the end of the
  // piece; what cannot be decoded is silence.
  void ReadStreamLocked(uint8_t* block, int32_t bytes);
  // Whole copies of the effect while one fits, then the part that fits; the
  // length of that part.
  int32_t FillRepeatedLocked(uint8_t* block, int32_t bytes) const;

  mutable cLock m_Lock;
  cSoundManager* m_Manager;
  cAudioVoice* m_Voice = nullptr;
  int32_t m_Channels;
  int32_t m_BufferBytes;

  float m_Volume = 1.0f;
  float m_FadeTarget = 1.0f;
  float m_FadeRate = 0.0f;  // volume units a second; 0 is no fade
  float m_Pan = 0.0f;
  float m_Speed = 1.0f;
  bool m_Loop = false;
  float m_Master = 1.0f;
  cSoundData* m_Sound = nullptr;

  OggVorbis_File* m_Decoder = nullptr;
  std::FILE* m_StreamFile = nullptr;
  bool m_Streaming = false;
  bool m_Half = false;  // the half that plays now: false the first
  int m_Transition = kTransitionNone;
  float m_TransitionSeconds = 0.0f;
  float m_TransitionVolume = 0.0f;
  cString m_StreamName;
  bool m_StreamMissing = false;  // the piece of that name could not be opened: ask again, try again
  int32_t m_StartOffset = 0;
  int32_t m_ReadPosition = 0;
  bool m_Busy = false;

  // The ring plays round (effects as long as the ring, or looping) rather than once.
  bool m_RingLooping = false;
  // Half switches left before a finished effect that does not loop stops:
  // its last bytes must still be heard.
  int32_t m_Draining = 0;
};
