#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/headless/cHeadlessAudioService.h"
#include "platform/mixer/cMixer.h"

namespace {

// Fills a voice's whole ring with one 16-bit value per sample.
void Fill(cAudioVoice* voice, int16_t value) {
  uint8_t* block = voice->Lock(0, voice->GetSize());
  ASSERT_NE(block, nullptr);
  for (int32_t i = 0; i < voice->GetSize(); i += 2) std::memcpy(block + i, &value, 2);
  voice->Unlock();
}

void WriteSamples(cAudioVoice* voice, const std::vector<int16_t>& samples) {
  uint8_t* block = voice->Lock(0, static_cast<int32_t>(samples.size() * 2));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, samples.data(), samples.size() * 2);
  voice->Unlock();
}

std::vector<int16_t> Mix(cMixer& mixer, int32_t frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, -1);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(MixerTest, VolumeAndPanBecomeGains) {
  struct sCase {
    int32_t centibels, pan;
    float left, right;
  };
  const sCase cases[] = {
      {0, 0, 1.0f, 1.0f},           {-2000, 0, 0.1f, 0.1f}, {-600, 0, 0.501187f, 0.501187f},
      {-10000, 0, 1e-5f, 1e-5f},    {500, 0, 1.0f, 1.0f},  // above full: full
      {-30000, 0, 1e-5f, 1e-5f},                           // below silence: silence
      {0, 2000, 0.1f, 1.0f},                               // to the right: the left side is attenuated
      {-2000, -4000, 0.1f, 0.001f},                        // to the left: only the right side
      {0, 25000, 1e-5f, 1.0f},
  };
  for (const sCase& c : cases) {
    float left = 0, right = 0;
    cMixerVoice::GainsFor(c.centibels, c.pan, left, right);
    EXPECT_NEAR(left, c.left, c.left * 1e-4f) << c.centibels << " " << c.pan;
    EXPECT_NEAR(right, c.right, c.right * 1e-4f) << c.centibels << " " << c.pan;
  }
}

TEST(MixerTest, VoicesAddUpWithTheirGainsAndClip) {
  cMixer mixer;
  std::unique_ptr<cMixerVoice> a(mixer.CreateVoice(1, 400));
  std::unique_ptr<cMixerVoice> b(mixer.CreateVoice(2, 400));
  Fill(a.get(), 10000);
  a->SetVolume(-600);  // half the amplitude
  a->SetPan(2000);     // and a tenth of that on the left
  a->Play(true);
  std::vector<int16_t> out = Mix(mixer, 4);
  EXPECT_EQ(out, (std::vector<int16_t>{501, 5012, 501, 5012, 501, 5012, 501, 5012}));

  // A stereo voice keeps its sides; the sum clips at the 16-bit ends.
  WriteSamples(b.get(), {30000, -30000, 30000, -30000});
  b->Play(true);
  a->SetPan(0);
  out = Mix(mixer, 2);
  EXPECT_EQ(out, (std::vector<int16_t>{32767, -24988, 32767, -24988}));
  EXPECT_EQ(a->GetPosition(), 12);  // 6 frames of 2 bytes
  EXPECT_EQ(b->GetPosition(), 8);   // 2 frames of 4 bytes
}

TEST(MixerTest, FrequencyResamplesLinearly) {
  cMixer mixer;
  std::unique_ptr<cMixerVoice> voice(mixer.CreateVoice(1, 16));
  WriteSamples(voice.get(), {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000});
  voice->SetFrequency(22050);
  voice->Play(false);
  std::vector<int16_t> out = Mix(mixer, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[2 * i], 500 * i) << i;
  EXPECT_EQ(voice->GetPosition(), 6);

  struct sCase {
    int32_t asked, kept;
  };
  for (const sCase& c : {sCase{0, 44100}, sCase{50, 100}, sCase{-7, 100}, sCase{300000, 200000}, sCase{88200, 88200}}) {
    voice->SetFrequency(c.asked);
    EXPECT_EQ(voice->GetFrequency(), c.kept) << c.asked;
  }
}

TEST(MixerTest, OnceStopsAtTheEndAndLoopsGoRound) {
  cMixer mixer;
  std::unique_ptr<cMixerVoice> once(mixer.CreateVoice(1, 8));
  std::unique_ptr<cMixerVoice> round(mixer.CreateVoice(1, 8));
  WriteSamples(once.get(), {100, 200, 300, 400});
  WriteSamples(round.get(), {1, 2, 3, 4});
  once->Play(false);
  round->Play(true);
  std::vector<int16_t> out = Mix(mixer, 6);
  EXPECT_EQ(out, (std::vector<int16_t>{101, 101, 202, 202, 303, 303, 404, 404, 1, 1, 2, 2}));
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_EQ(once->GetPosition(), 0);
  EXPECT_TRUE(round->IsPlaying());
  EXPECT_EQ(round->GetPosition(), 4);

  // A stopped voice keeps its place and adds nothing.
  round->Stop();
  EXPECT_EQ(Mix(mixer, 2), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(round->GetPosition(), 4);
  round->SetPosition(7);  // inside the last frame: its start
  EXPECT_EQ(round->GetPosition(), 6);
  mixer.Mix(nullptr, 3);  // moves nothing while stopped
  EXPECT_EQ(round->GetPosition(), 6);
  round->Play(true);
  mixer.Mix(nullptr, 3);
  EXPECT_EQ(round->GetPosition(), 4);
}

TEST(MixerTest, LockedBlocksReachTheRingAtUnlockAndRunOnAtItsStart) {
  cMixer mixer;
  std::unique_ptr<cMixerVoice> voice(mixer.CreateVoice(1, 8));
  WriteSamples(voice.get(), {1, 2, 3, 4});
  uint8_t* block = voice->Lock(6, 4);  // the last frame and the first
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 4), (std::vector<uint8_t>{4, 0, 1, 0}));
  EXPECT_EQ(voice->Lock(0, 2), nullptr);  // one block at a time
  block[0] = 40;
  block[2] = 10;
  EXPECT_EQ(voice->ReadRing(0, 8), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
  voice->Unlock();
  EXPECT_EQ(voice->ReadRing(0, 8), (std::vector<uint8_t>{10, 0, 2, 0, 3, 0, 40, 0}));

  for (auto [offset, bytes] : {std::pair{-2, 2}, {8, 2}, {0, 0}, {0, 10}}) {
    EXPECT_EQ(voice->Lock(offset, bytes), nullptr) << offset << " " << bytes;
  }
  for (auto [channels, bytes] : {std::pair{0, 8}, {3, 12}, {2, 6}, {1, 0}, {1, 7}}) {
    EXPECT_EQ(mixer.CreateVoice(channels, bytes), nullptr) << channels << " " << bytes;
  }
}

// Unlock writes a page only where its bytes change, and the staging blocks
// are the mixer's, lent to one lock at a time: each lock still hands out its
// own ring's bytes and puts back only what was written into it.
TEST(MixerTest, BlocksOfManyPagesAndBlocksOpenOnTwoVoicesAtOnceReachTheirOwnRings) {
  constexpr int32_t kBytes = 6 * 4096 + 100;  // pages of the ring, and a ring that does not end on one
  cMixer mixer;
  std::unique_ptr<cMixerVoice> a(mixer.CreateVoice(1, kBytes));
  std::unique_ptr<cMixerVoice> b(mixer.CreateVoice(2, kBytes));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A new ring is silence.
  EXPECT_EQ(a->ReadRing(0, kBytes), std::vector<uint8_t>(kBytes, 0));

  std::vector<uint8_t> expectA(kBytes), expectB(kBytes);
  for (int32_t i = 0; i < kBytes; ++i) {
    expectA[i] = static_cast<uint8_t>(i * 7 + 1);
    expectB[i] = static_cast<uint8_t>(i * 13 + 5);
  }
  uint8_t* blockA = a->Lock(0, kBytes);
  ASSERT_NE(blockA, nullptr);
  uint8_t* blockB = b->Lock(0, kBytes);
  ASSERT_NE(blockB, nullptr);
  ASSERT_NE(blockA, blockB);
  std::memcpy(blockA, expectA.data(), kBytes);
  std::memcpy(blockB, expectB.data(), kBytes);
  b->Unlock();
  a->Unlock();
  EXPECT_EQ(a->ReadRing(0, kBytes), expectA);
  EXPECT_EQ(b->ReadRing(0, kBytes), expectB);

  // Across the ring's end: a page left as it was, one changed in its last
  // byte only, silence over sound, and the wrap onto the ring's start.
  const int32_t offset = 2 * 4096 + 50;
  const int32_t bytes = kBytes - 4096;
  blockA = a->Lock(offset, bytes);
  ASSERT_NE(blockA, nullptr);
  for (int32_t i = 0; i < bytes; ++i) ASSERT_EQ(blockA[i], expectA[(offset + i) % kBytes]) << i;
  blockA[4096 - 1] ^= 0xFF;
  std::memset(blockA + 2 * 4096, 0, 4096);
  blockA[bytes - 1] = 0x5A;
  for (int32_t i : {4096 - 1, bytes - 1}) expectA[(offset + i) % kBytes] = blockA[i];
  for (int32_t i = 2 * 4096; i < 3 * 4096; ++i) expectA[(offset + i) % kBytes] = 0;
  a->Unlock();
  EXPECT_EQ(a->ReadRing(0, kBytes), expectA);
  EXPECT_EQ(b->ReadRing(0, kBytes), expectB);

  // A block lent again holds its new ring's bytes, not what it held last.
  blockB = b->Lock(100, 300);
  ASSERT_NE(blockB, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(blockB, blockB + 300),
            std::vector<uint8_t>(expectB.begin() + 100, expectB.begin() + 400));
  b->Unlock();
  EXPECT_EQ(b->ReadRing(0, kBytes), expectB);
}

TEST(MixerTest, VoicesOutlivingTheMixerKeepWorking) {
  auto mixer = std::make_unique<cMixer>();
  std::unique_ptr<cMixerVoice> voice(mixer->CreateVoice(2, 64));
  EXPECT_EQ(mixer->GetVoiceCount(), 1);
  mixer.reset();
  Fill(voice.get(), 7);
  voice->Play(true);
  voice->SetVolume(-100);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_EQ(voice->ReadRing(0, 2), (std::vector<uint8_t>{7, 0}));
}

TEST(MixerTest, HeadlessOutputRecordsItsVoicesAndCapturesWhatItMixes) {
  cHeadlessAudioService audio;
  EXPECT_TRUE(audio.HasDevice());
  std::unique_ptr<cAudioVoice> voice(audio.CreateVoice(1, 8));
  ASSERT_NE(voice, nullptr);
  ASSERT_EQ(audio.GetVoices().size(), 1u);
  cHeadlessVoice* recorded = audio.GetVoices()[0];
  EXPECT_EQ(recorded, voice.get());

  WriteSamples(voice.get(), {5, 6, 7, 8});
  voice->SetVolume(-20000);
  voice->SetVolume(0);
  voice->Play(true);
  audio.Advance(2);  // not captured
  audio.SetCapture(true);
  audio.Advance(3);
  EXPECT_EQ(audio.GetCapture(), (std::vector<int16_t>{7, 7, 8, 8, 5, 5}));
  EXPECT_EQ(recorded->GetVolume(), 0);
  EXPECT_EQ(recorded->GetPosition(), 2);
  recorded->MoveCursor(6);
  EXPECT_EQ(voice->GetPosition(), 6);

  const std::vector<sVoiceCall> calls = recorded->GetCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].op, eVoiceOp::Lock);
  EXPECT_EQ(calls[0].b, 8);
  EXPECT_EQ(calls[1].op, eVoiceOp::Unlock);
  EXPECT_EQ(calls[2].a, -20000);  // as asked; the level in force is clamped
  EXPECT_EQ(calls[4].op, eVoiceOp::Play);
  EXPECT_EQ(calls[4].a, 1);

  voice.reset();
  EXPECT_TRUE(audio.GetVoices().empty());
  audio.SetDevice(false);
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_EQ(audio.CreateVoice(1, 8), nullptr);
  EXPECT_EQ(audio.GetCreateCount(), 1);
}

}  // namespace
