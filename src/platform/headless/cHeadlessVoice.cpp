/*
 * Wraps a mixer voice it owns: a call that changes the voice is logged with its arguments, then
 * passed on. The log therefore holds the values asked for, while the getters read what the mixer
 * voice has in force.
 */
#include "platform/headless/cHeadlessVoice.h"

#include "platform/headless/cHeadlessAudioService.h"

cHeadlessVoice::cHeadlessVoice(cHeadlessAudioService* service, cMixerVoice* voice)
    : m_Service(service), m_Voice(voice) {}

cHeadlessVoice::~cHeadlessVoice() {
  // The mixer voice is still alive during this call, as members are freed after the destructor's
  // body.
  if (m_Service) m_Service->Forget(this);
}

void cHeadlessVoice::Record(eVoiceOp op, int32_t a, int32_t b) {
  // Covers the log alone and is let go before the mixer voice is called, so with two threads the
  // log's order may differ from the order in which the voice was reached.
  std::lock_guard lock(m_Lock);
  m_Calls.push_back({op, a, b});
}

uint8_t* cHeadlessVoice::Lock(int32_t offset, int32_t bytes) {
  Record(eVoiceOp::Lock, offset, bytes);
  return m_Voice->Lock(offset, bytes);
}

void cHeadlessVoice::Unlock() {
  Record(eVoiceOp::Unlock, 0);
  m_Voice->Unlock();
}

void cHeadlessVoice::Play(bool loop) {
  Record(eVoiceOp::Play, loop ? 1 : 0);
  m_Voice->Play(loop);
}

void cHeadlessVoice::Stop() {
  Record(eVoiceOp::Stop, 0);
  m_Voice->Stop();
}

void cHeadlessVoice::SetPosition(int32_t offset) {
  Record(eVoiceOp::SetPosition, offset);
  m_Voice->SetPosition(offset);
}

void cHeadlessVoice::SetVolume(int32_t centibels) {
  Record(eVoiceOp::SetVolume, centibels);
  m_Voice->SetVolume(centibels);
}

void cHeadlessVoice::SetPan(int32_t pan) {
  Record(eVoiceOp::SetPan, pan);
  m_Voice->SetPan(pan);
}

void cHeadlessVoice::SetFrequency(int32_t hertz) {
  Record(eVoiceOp::SetFrequency, hertz);
  m_Voice->SetFrequency(hertz);
}

std::vector<sVoiceCall> cHeadlessVoice::GetCalls() const {
  std::lock_guard lock(m_Lock);
  return m_Calls;
}

std::vector<sVoiceCall> cHeadlessVoice::GetCalls(eVoiceOp op) const {
  std::lock_guard lock(m_Lock);
  // Matching calls are copied in the order they were made, and the log stays as it was.
  std::vector<sVoiceCall> calls;
  for (const sVoiceCall& call : m_Calls) {
    if (call.op == op) calls.push_back(call);
  }
  return calls;
}

void cHeadlessVoice::ClearCalls() {
  std::lock_guard lock(m_Lock);
  m_Calls.clear();
}
