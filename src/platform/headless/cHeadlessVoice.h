#pragma once
// A mixer voice that records every call made on it. Its play cursor moves
// when the test moves it (MoveCursor) or when the service's virtual clock
// runs the mixer (cHeadlessAudioService::Advance).

#include <memory>
#include <mutex>
#include <vector>

#include "platform/api/cAudioVoice.h"
#include "platform/mixer/cMixerVoice.h"

class cHeadlessAudioService;

enum class eVoiceOp : uint8_t { Lock, Unlock, Play, Stop, SetPosition, SetVolume, SetPan, SetFrequency };

struct sVoiceCall {
  eVoiceOp op;
  int32_t a = 0;  // offset, loop flag, position, volume, pan or frequency
  int32_t b = 0;  // bytes of a lock
};

class cHeadlessVoice : public cAudioVoice {
 public:
  cHeadlessVoice(cHeadlessAudioService* service, cMixerVoice* voice);
  ~cHeadlessVoice() override;

  int32_t GetChannels() const override { return m_Voice->GetChannels(); }
  int32_t GetSize() const override { return m_Voice->GetSize(); }
  uint8_t* Lock(int32_t offset, int32_t bytes) override;
  void Unlock() override;
  void Play(bool loop) override;
  void Stop() override;
  bool IsPlaying() const override { return m_Voice->IsPlaying(); }
  int32_t GetPosition() const override { return m_Voice->GetPosition(); }
  void SetPosition(int32_t offset) override;
  void SetVolume(int32_t centibels) override;
  void SetPan(int32_t pan) override;
  void SetFrequency(int32_t hertz) override;

  // The levels now in force, after clamping.
  int32_t GetVolume() const { return m_Voice->GetVolume(); }
  int32_t GetPan() const { return m_Voice->GetPan(); }
  int32_t GetFrequency() const { return m_Voice->GetFrequency(); }
  bool IsLooping() const { return m_Voice->IsLooping(); }
  std::vector<uint8_t> ReadRing(int32_t offset, int32_t bytes) const { return m_Voice->ReadRing(offset, bytes); }

  // Moves the play cursor as the device would, without a record.
  void MoveCursor(int32_t offset) { m_Voice->SetPosition(offset); }

  std::vector<sVoiceCall> GetCalls() const;
  std::vector<sVoiceCall> GetCalls(eVoiceOp op) const;
  void ClearCalls();

 private:
  friend class cHeadlessAudioService;
  void Record(eVoiceOp op, int32_t a, int32_t b = 0);

  cHeadlessAudioService* m_Service;
  std::unique_ptr<cMixerVoice> m_Voice;
  mutable std::mutex m_Lock;  // the job thread drives the music voice too
  std::vector<sVoiceCall> m_Calls;
};
