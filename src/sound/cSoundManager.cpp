/*
 * Hands sound requests to a fixed set of channels and turns Ogg Vorbis files into cached samples.
 * An effect takes the lowest idle channel from 1 up, while music goes to channel 0, whatever that
 * is doing. LoadSound looks in the cache before it opens a file, and a sound enters the cache only
 * after the decoding loop has ended. The no-device flag is set when construction finds no device
 * and again by Release, and the calls that use channels test it first.
 */
#include "sound/cSoundManager.h"

#include <vorbis/vorbisfile.h>

#include "core/Log.h"
#include "platform/api/cAudioService.h"
#include "platform/api/cFileService.h"
#include "platform/api/cPlatform.h"

namespace {
cSoundManager* g_SoundManager = nullptr;
const char* const kTag = "SoundManager";
constexpr int kMaxReadFailures = 8;
}  // namespace

cSoundManager::cSoundManager(const cString& folder) : m_Folder(folder) {
  g_SoundManager = this;
  cAudioService* audio = GetPlatform().audio;
  if (!audio || !audio->HasDevice()) {
    m_NoDevice = true;
    Log("Warning! No sound device!", 0);
    return;
  }
  m_Audio = audio;
  for (int i = 0; i < kChannelCount; ++i) {
    const bool music = i == 0;
    m_Channels[i] = TNEW cSoundChannel(this, audio, music ? 2 : 1,
                                       music ? cSoundChannel::kMusicBufferBytes : cSoundChannel::kEffectBufferBytes);
    // Silent until the shell applies the volume settings.
    if (m_Channels[i]) m_Channels[i]->SetMasterVolume(0.0f);
  }
}

cSoundManager::~cSoundManager() {
  Release();
  // A newer manager may have taken the pointer over, and must stay reachable when the older one is
  // deleted.
  if (g_SoundManager == this) g_SoundManager = nullptr;
}

cSoundManager* cSoundManager::GetSoundManager() { return g_SoundManager; }

void cSoundManager::Release() {
  // Channels can hold pointers to cached sounds, so they are deleted before the cache is emptied.
  // Nulling the slots lets a second Release, such as the destructor's after an explicit one, find
  // nothing to delete.
  for (cSoundChannel*& channel : m_Channels) {
    delete channel;
    channel = nullptr;
  }
  m_Cache.DeleteAll();
  m_Audio = nullptr;
  m_NoDevice = true;
}

cSoundChannel* cSoundManager::GetIdleChannel() const {
  if (m_NoDevice) return nullptr;
  for (int i = 1; i < kChannelCount; ++i) {
    cSoundChannel* channel = m_Channels[i];
    if (channel && channel->HasVoice() && channel->IsIdle()) return channel;
  }
  return nullptr;
}

cSoundChannel* cSoundManager::GetMusicChannel() const { return m_NoDevice ? nullptr : m_Channels[0]; }

cSoundChannel* cSoundManager::GetChannel(int index) const {
  if (m_NoDevice || index < 0 || index >= kChannelCount) return nullptr;
  return m_Channels[index];
}

cSoundChannel* cSoundManager::Play(const cString& name, float volume, float pan, float speed, bool loop) {
  cSoundChannel* channel = GetIdleChannel();
  if (channel) channel->Play(name, volume, pan, speed, loop);
  return channel;
}

void cSoundManager::PlayMusic(const cString& name, float volume, float seconds, int mode, int startOffset) {
  if (cSoundChannel* music = GetMusicChannel()) music->PlayMusic(name, volume, mode, seconds, startOffset);
}

void cSoundManager::SetSFXVolume(float volume) {
  if (m_NoDevice) return;
  for (int i = 1; i < kChannelCount; ++i) {
    if (m_Channels[i]) m_Channels[i]->SetMasterVolume(volume);
  }
}

float cSoundManager::GetSFXVolume() const {
  if (m_NoDevice || !m_Channels[1]) return 0.0f;
  return m_Channels[1]->GetMasterVolume();
}

void cSoundManager::SetMusicVolume(float volume) {
  // A music volume of 1 becomes a master volume of 0.75; the getter divides by the same share to
  // undo it.
  if (cSoundChannel* music = GetMusicChannel()) music->SetMasterVolume(volume * kMusicShare);
}

float cSoundManager::GetMusicVolume() const {
  cSoundChannel* music = GetMusicChannel();
  return music ? music->GetMasterVolume() / kMusicShare : 0.0f;
}

void cSoundManager::Update(float dt) {
  if (m_NoDevice) return;
  for (cSoundChannel* channel : m_Channels) {
    if (channel) channel->Update(dt);
  }
}

std::FILE* cSoundManager::OpenAudioFile(const cString& path) const {
  // The plain join is used when there is no file service; otherwise ResolvePath gets it to fill
  // in, and a refusal ends the call.
  cString resolved = m_Folder + "/" + path;
  if (cFileService* files = GetPlatform().files) {
    if (!files->ResolvePath(m_Folder, path, resolved)) {
      Log("Cannot open audio file '" + path + "'. The name leaves its folder.", 3, kTag);
      return nullptr;
    }
  }
  return std::fopen(resolved.GetText(), "rb");
}

cSoundData* cSoundManager::LoadSound(const cString& name) {
  if (m_NoDevice) return nullptr;
  if (cSoundData* cached = m_Cache.FindAs<cSoundData>(name)) return cached;
  const cString path = GetAudioPath(name);
  std::FILE* file = OpenAudioFile(path);
  if (!file) return nullptr;

  OggVorbis_File decoder;
  // A failed open leaves the file to us.
  if (ov_open(file, &decoder, nullptr, 0) != 0) {
    std::fclose(file);
    Log("Cannot load sound '" + path + "'. The file is not Ogg Vorbis.", 3, kTag);
    return nullptr;
  }
  const char* fault = nullptr;
  // The samples are copied into the ring as they are: they must be mono at
  // the ring's rate, or they would play at the wrong speed.
  const vorbis_info* info = ov_info(&decoder, -1);
  const ogg_int64_t samples = ov_pcm_total(&decoder, -1);
  if (!info || info->channels != 1 || info->rate != kAudioRate) {
    fault = "The sound is not mono at 44100 Hz.";
  } else if (samples < 0) {
    fault = "Its length cannot be read.";
  } else if (samples == 0) {
    fault = "The sound holds no samples.";
  } else if (samples > kMemMaxBlock / 2) {
    fault = "The sound is too long.";
  }
  cSoundData* sound = nullptr;
  if (!fault) {
    sound = TNEW cSoundData();
    // Two bytes a sample: one second, 44100 samples, takes 88200 bytes. The length check above
    // keeps the doubled count within kMemMaxBlock.
    if (!sound || !sound->Allocate(static_cast<int32_t>(samples * 2))) {
      delete sound;
      sound = nullptr;
      fault = "Out of memory.";
    }
  }
  if (fault) {
    ov_clear(&decoder);
    Log("Cannot load sound '" + path + "'. " + fault, 3, kTag);
    return nullptr;
  }

  ov_pcm_seek(&decoder, 0);
  // A file that ends early leaves the rest silent.
  uint8_t* data = sound->GetBuffer();
  const int32_t size = sound->GetSize();
  int32_t done = 0;
  int failures = 0;
  // One read may return less than was asked for, so the loop runs until the buffer is full, the
  // piece ends or eight errors come in a row. A single error may be a gap that later reads get
  // past.
  while (done < size && failures < kMaxReadFailures) {
    int section = 0;
    // Little-endian, two bytes a sample, signed. Passing size - done as the limit keeps the
    // decoder inside the buffer.
    const long got = ov_read(&decoder, reinterpret_cast<char*>(data + done), size - done, 0, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) {
      ++failures;
      continue;
    }
    done += static_cast<int32_t>(got);
    failures = 0;
  }
  ov_clear(&decoder);  // closes the file too

  // FindAs looks sounds up by this name, so it is set before the sound goes into the cache, which
  // deletes it on Release.
  sound->SetName(name);
  m_Cache.Add(sound);
  return sound;
}
