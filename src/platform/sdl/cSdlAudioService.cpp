#include "platform/sdl/cSdlAudioService.h"

#include <SDL.h>

cSdlAudioService::~cSdlAudioService() { Close(); }

bool cSdlAudioService::Open() {
  if (m_Device != 0) return true;
  // Counted by SDL, so the window's own start of SDL is left alone.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    m_Error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &cSdlAudioService::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device really takes, so
  // the mixer always works at the rate the voices assume.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    m_Error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m_Device = device;
  m_Error.Clear();
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void cSdlAudioService::Close() {
  if (m_Device == 0) return;
  SDL_CloseAudioDevice(m_Device);
  m_Device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

cAudioVoice* cSdlAudioService::CreateVoice(int32_t channels, int32_t bytes) {
  if (m_Device == 0) return nullptr;
  return m_Mixer.CreateVoice(channels, bytes);
}

void cSdlAudioService::Callback(void* self, uint8_t* stream, int bytes) {
  auto* service = static_cast<cSdlAudioService*>(self);
  service->m_Mixer.Mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}
