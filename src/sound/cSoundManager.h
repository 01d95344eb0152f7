#pragma once
// All sound: 32 channels over the platform's voices. Channel 0 streams music,
// channels 1 to 31 play effects, decoded whole the first time they are asked
// for and kept by name. Without a sound device every call does nothing.
// Audio files are "Data/Audio/" + name + ".ogg" below the working folder.

#include <cstdio>

#include "core/cSortedList.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundData.h"

class cAudioService;

class cSoundManager : public cAllocated {
 public:
  static constexpr int kChannelCount = 32;
  // The music channel plays at this share of the music volume.
  static constexpr float kMusicShare = 0.75f;

  // Takes the audio service of the current platform bundle. `folder` holds
  // "Data/"; the working folder unless a test says otherwise.
  explicit cSoundManager(const cString& folder = ".");
  ~cSoundManager();
  cSoundManager(const cSoundManager&) = delete;
  cSoundManager& operator=(const cSoundManager&) = delete;

  // The manager made last and not yet deleted.
  static cSoundManager* GetSoundManager();

  // On the first idle effect channel, which is returned even when the sound
  // cannot be loaded (it then stays idle); null when all are busy.
  cSoundChannel* Play(const cString& name, float volume, float pan, float speed, bool loop);
  // Callable from the job thread.
  void PlayMusic(const cString& name, float volume, float seconds, int mode, int startOffset);
  void SetSFXVolume(float volume);
  float GetSFXVolume() const;
  void SetMusicVolume(float volume);
  float GetMusicVolume() const;
  cSoundChannel* GetIdleChannel() const;
  cSoundChannel* GetMusicChannel() const;
  cSoundChannel* GetChannel(int index) const;
  // The cached effect, else the effect decoded now and cached; null when the
  // file is missing or cannot be used, and then nothing is cached.
  cSoundData* LoadSound(const cString& name);
  // Once a frame, from the main thread.
  void Update(float dt);
  // Channels, voices and the cache go; the manager then has no device.
  void Release();

  bool HasDevice() const { return !m_NoDevice; }
  int32_t GetCachedCount() const { return m_Cache.GetCount(); }

  static cString GetAudioPath(const cString& name) { return "Data/Audio/" + name + ".ogg"; }
  // Opens an audio path for binary reading, its letter case and separators
  // matched to the disk through the platform's file service. Null when the
  // file cannot be opened.
  std::FILE* OpenAudioFile(const cString& path) const;

 private:
  cSortedList m_Cache;
  cAudioService* m_Audio = nullptr;
  bool m_NoDevice = false;
  cSoundChannel* m_Channels[kChannelCount] = {};
  cString m_Folder;
};
