// The real sound output: SDL's disk driver stands in for a sound card and
// writes what the mixer hands it to a file, which the test then listens to.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/cTempFolder.h"
#include "platform/posix/cPosixPlatform.h"
#include "platform/sdl/cSdlAudioService.h"
#include "sound/OggWriter.h"
#include "sound/cSoundManager.h"
#include "support/LogCapture.h"

namespace {

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.Path().empty());
    std::filesystem::create_directories(temp / "Data/Audio/sfx");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (temp / "out.raw").c_str(), 1);
    posix.Install();
  }
  void TearDown() override { SetPlatform(previous); }

  // The real files with the SDL sound output.
  void InstallAudio() {
    cPlatform bundle = posix.GetBundle();
    bundle.audio = &audio;
    SetPlatform(bundle);
  }

  cPlatform previous = GetPlatform();
  cTempFolder temp;
  cPosixPlatform posix;
  cSdlAudioService audio;
};

TEST_F(SdlAudioTest, ToneReachesTheDeviceAtItsPitch) {
  // Half a second of 1000 Hz: 500 periods.
  ASSERT_TRUE(WriteOggVorbis(temp / "Data/Audio/sfx/tone.ogg", 1, 44100, MakeTone(1, 22050, 1000.0)));
  ASSERT_TRUE(audio.Open()) << audio.GetError().GetText();
  InstallAudio();
  {
    cSoundManager sound(temp.Path().c_str());
    ASSERT_TRUE(sound.HasDevice());
    sound.SetSFXVolume(1.0f);
    cSoundChannel* channel = sound.Play("sfx/tone", 1.0f, 0.0f, 1.0f, false);
    ASSERT_NE(channel, nullptr);
    ASSERT_FALSE(channel->IsIdle());
    // The device drains the ring in real time, slower on a busy machine;
    // bounded by a minute, never timed.
    for (int i = 0; i < 6000 && !channel->IsIdle(); ++i) {
      sound.Update(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(channel->IsIdle());
  }
  audio.Close();

  std::ifstream in(temp / "out.raw", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  ASSERT_GT(out.size(), 2u * 22050);

  // The loud stretch of the left side; the right one is its twin.
  size_t first = out.size(), last = 0;
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    if (std::abs(out[i]) > 2000) {
      first = std::min(first, i / 2);
      last = i / 2;
    }
    EXPECT_EQ(out[i], out[i + 1]) << "frame " << i / 2;
    if (out[i] != out[i + 1]) break;
  }
  ASSERT_LT(first, last);
  const size_t frames = last - first + 1;
  EXPECT_NEAR(static_cast<double>(frames), 22050.0, 200.0);

  double energy = 0;
  int crossings = 0;
  for (size_t f = first; f <= last; ++f) {
    energy += static_cast<double>(out[2 * f]) * out[2 * f];
    if (f > first && (out[2 * (f - 1)] < 0) != (out[2 * f] < 0)) ++crossings;
  }
  // A sine of amplitude 12000 has an RMS of about 8485.
  EXPECT_NEAR(std::sqrt(energy / frames), 8485.0, 600.0);
  const double hz = crossings / 2.0 / (frames / 44100.0);
  EXPECT_NEAR(hz, 1000.0, 15.0);
}

TEST_F(SdlAudioTest, NoDriverMeansNoSoundDevice) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(audio.Open());
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_FALSE(audio.GetError().IsEmpty());
  EXPECT_EQ(audio.CreateVoice(1, 4096), nullptr);
  InstallAudio();
  cLogCapture log;
  cSoundManager sound(temp.Path().c_str());
  EXPECT_FALSE(sound.HasDevice());
  EXPECT_EQ(log.Only(), "Warning! No sound device!");
  EXPECT_EQ(sound.Play("sfx/tone", 1.0f, 0.0f, 1.0f, false), nullptr);
}

}  // namespace
