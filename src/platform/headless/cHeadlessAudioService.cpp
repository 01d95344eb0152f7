/*
 * Each voice handed out wraps one made by the mixer, and a plain list of those alive lets the
 * destructor cut their link back. Advance drives the mixer and either drops its output or appends
 * it to one growing buffer. A single lock guards the list, the flags and the buffer.
 */
#include "platform/headless/cHeadlessAudioService.h"

#include <algorithm>

cHeadlessAudioService::~cHeadlessAudioService() {
  std::lock_guard lock(m_Lock);
  for (cHeadlessVoice* voice : m_Voices) voice->m_Service = nullptr;
}

bool cHeadlessAudioService::HasDevice() {
  std::lock_guard lock(m_Lock);
  return m_Device;
}

void cHeadlessAudioService::SetDevice(bool present) {
  std::lock_guard lock(m_Lock);
  m_Device = present;
}

cAudioVoice* cHeadlessAudioService::CreateVoice(int32_t channels, int32_t bytes) {
  // HasDevice takes m_Lock itself, so it has to run before the lock below.
  if (!HasDevice()) return nullptr;
  cMixerVoice* inner = m_Mixer.CreateVoice(channels, bytes);
  if (!inner) return nullptr;
  auto* voice = TNEW cHeadlessVoice(this, inner);
  if (!voice) {
    // No wrapper holds the mixer's voice yet, so it would leak without this.
    delete inner;
    return nullptr;
  }
  std::lock_guard lock(m_Lock);
  m_Voices.push_back(voice);
  ++m_Created;
  return voice;
}

void cHeadlessAudioService::Forget(cHeadlessVoice* voice) {
  std::lock_guard lock(m_Lock);
  std::erase(m_Voices, voice);
}

std::vector<cHeadlessVoice*> cHeadlessAudioService::GetVoices() const {
  std::lock_guard lock(m_Lock);
  return m_Voices;
}

int32_t cHeadlessAudioService::GetCreateCount() const {
  std::lock_guard lock(m_Lock);
  return m_Created;
}

void cHeadlessAudioService::Advance(int32_t frames) {
  if (frames <= 0) return;
  std::lock_guard lock(m_Lock);
  if (!m_Capturing) {
    m_Mixer.Mix(nullptr, frames);
    return;
  }
  const size_t start = m_Capture.size();
  // Two samples a frame: with 100 samples kept, 50 frames grow the buffer to 200 and are mixed in
  // from index 100.
  m_Capture.resize(start + static_cast<size_t>(frames) * 2);
  m_Mixer.Mix(m_Capture.data() + start, frames);
}

void cHeadlessAudioService::SetCapture(bool on) {
  std::lock_guard lock(m_Lock);
  m_Capturing = on;
}

std::vector<int16_t> cHeadlessAudioService::GetCapture() const {
  std::lock_guard lock(m_Lock);
  return m_Capture;
}

void cHeadlessAudioService::ClearCapture() {
  std::lock_guard lock(m_Lock);
  m_Capture.clear();
}
