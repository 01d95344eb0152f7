/*
 * Keeps a list of the living voices and sums them into one output block. A voice enters the list
 * in CreateVoice and leaves it through Detach, which its own destructor calls. One lock guards the
 * list, the idle staging blocks and the sum, and the voices borrow it for their own state too.
 */
#include "platform/mixer/cMixer.h"

#include <algorithm>
#include <cmath>

cMixer::~cMixer() {
  std::lock_guard lock(m_Lock);
  for (cMixerVoice* voice : m_Voices) voice->m_Mixer = nullptr;
  m_Voices.clear();
}

cMixerVoice* cMixer::CreateVoice(int32_t channels, int32_t bytes) {
  if (channels != 1 && channels != 2) return nullptr;
  const int32_t frameBytes = channels * 2;
  if (bytes <= 0 || bytes % frameBytes != 0) return nullptr;
  auto* voice = TNEW cMixerVoice(this, channels, bytes);
  // Its ring could not be had.
  if (voice && !voice->m_Ring) {
    // The voice's destructor takes m_Lock through Detach, so this has to come before the lock
    // below: a std::mutex cannot be locked twice by one thread.
    delete voice;
    voice = nullptr;
  }
  if (!voice) return nullptr;
  std::lock_guard lock(m_Lock);
  m_Voices.push_back(voice);
  return voice;
}

std::vector<uint8_t> cMixer::LendStagingLocked() {
  if (m_Staging.empty()) return {};
  std::vector<uint8_t> block = std::move(m_Staging.back());
  m_Staging.pop_back();
  return block;
}

void cMixer::TakeBackStagingLocked(std::vector<uint8_t>& block) {
  m_Staging.push_back(std::move(block));
  block = std::vector<uint8_t>();
}

void cMixer::Detach(cMixerVoice* voice) {
  std::lock_guard lock(m_Lock);
  std::erase(m_Voices, voice);
}

int32_t cMixer::GetVoiceCount() const {
  std::lock_guard lock(m_Lock);
  return static_cast<int32_t>(m_Voices.size());
}

void cMixer::Mix(int16_t* out, int32_t frames) {
  if (frames <= 0) return;
  std::lock_guard lock(m_Lock);
  if (!out) {
    for (cMixerVoice* voice : m_Voices) voice->SkipLocked(frames);
    return;
  }
  const size_t samples = static_cast<size_t>(frames) * 2;
  if (m_Sum.size() < samples) m_Sum.resize(samples);
  std::fill_n(m_Sum.begin(), samples, 0.0f);
  for (cMixerVoice* voice : m_Voices) voice->MixLocked(m_Sum.data(), frames);
  for (size_t i = 0; i < samples; ++i) {
    // Clamped before the cast, since converting a float outside the range of int16_t is undefined.
    // A sum of 40000 comes out as 32767.
    const float v = std::clamp(std::nearbyint(m_Sum[i]), -32768.0f, 32767.0f);
    out[i] = static_cast<int16_t>(v);
  }
}
