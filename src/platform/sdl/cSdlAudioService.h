#pragma once
// The sound output over SDL2: the default device opened for 44,100 Hz 16-bit
// stereo, whose callback runs the mixer on SDL's audio thread.

#include <cstdint>

#include "base/cString.h"
#include "platform/api/cAudioService.h"
#include "platform/mixer/cMixer.h"

class cSdlAudioService : public cAudioService {
 public:
  cSdlAudioService() = default;
  ~cSdlAudioService() override;

  // Opens the device and starts it; false, with SDL's reason kept, when there
  // is none. Opening again while open changes nothing.
  bool Open();
  // Stops the callback and gives the device back. Voices keep working, unheard.
  void Close();
  const cString& GetError() const { return m_Error; }

  bool HasDevice() override { return m_Device != 0; }
  cAudioVoice* CreateVoice(int32_t channels, int32_t bytes) override;

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);

  cMixer m_Mixer;
  uint32_t m_Device = 0;
  cString m_Error;
};
