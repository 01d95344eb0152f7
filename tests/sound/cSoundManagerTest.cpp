/*
 * Drives the sound manager against a headless audio device and checks ring contents, voice
 * settings, cache and log lines as effects and music play. Real Ogg files are written to a
 * temporary folder and decoded again to get the expected bytes. The tests stand in for time: they
 * move a voice's play cursor and then call `Update`, which is when halves are refilled, fades step
 * and finished sounds stop. The platform has to be installed before a manager is built, since the
 * manager looks for its device on creation.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/cTempFolder.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "sound/OggWriter.h"
#include "sound/cSoundManager.h"
#include "support/LogCapture.h"

namespace {

// A ring is refilled by halves, the one the cursor is not in. The byte counts in the effect tests
// rest on a ring of 524,288 bytes, so halves of 262,144; a change of the constant means new
// numbers there.
constexpr int32_t kRing = cSoundChannel::kEffectBufferBytes;
constexpr int32_t kHalf = kRing / 2;
constexpr int32_t kMusicRing = cSoundChannel::kMusicBufferBytes;
constexpr int32_t kMusicHalf = kMusicRing / 2;

// The range has to lie within `bytes`: `from + count` is at most its size.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

// `count` bytes of the data played round from `from` on.
std::vector<uint8_t> Round(const std::vector<uint8_t>& data, size_t from, size_t count) {
  // With 10 bytes of data, 4 bytes from 8 on are those at 8, 9, 0 and 1. The data must not be
  // empty, as its size is the divisor.
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = data[(from + i) % data.size()];
  return out;
}

// A copy, so the expected bytes do not depend on how long the sound stays cached.
std::vector<uint8_t> Bytes(const cSoundData* sound) {
  return std::vector<uint8_t>(sound->GetData(), sound->GetData() + sound->GetSize());
}

class SoundManagerTest : public ::testing::Test {
 protected:
  // Both folders must be there before a test writes its files, because the Ogg writer creates
  // none.
  void SetUp() override {
    ASSERT_FALSE(temp.Path().empty());
    std::filesystem::create_directories(temp / "Data/Audio/sfx");
    std::filesystem::create_directories(temp / "Data/Audio/music");
    platform.Install();
  }

  std::string FileOf(const std::string& name) const { return temp / ("Data/Audio/" + name + ".ogg"); }
  // A mono effect of `frames` frames: 2 bytes each once decoded.
  void WriteEffect(const std::string& name, int32_t frames, double hz = 440.0) const {
    // A failed assertion returns from this helper only; the test that called it runs on.
    ASSERT_TRUE(WriteOggVorbis(FileOf(name), 1, 44100, MakeTone(1, frames, hz)));
  }
  void WriteMusic(const std::string& name, int32_t frames, double hz = 330.0) const {
    // Stereo, so a frame takes 4 bytes once decoded: 44,100 frames give 176,400 bytes.
    ASSERT_TRUE(WriteOggVorbis(FileOf(name), 2, 44100, MakeTone(2, frames, hz)));
  }

  // The pointer is good until `manager` is reset or filled again. The assignment builds the new
  // manager before it destroys one already held, so a test that needs the old one gone first must
  // reset it.
  cSoundManager* MakeManager() {
    manager = std::unique_ptr<cSoundManager>(TNEW cSoundManager(temp.Path().c_str()));
    return manager.get();
  }
  // The cast holds because the voices come from the headless platform installed in `SetUp`.
  static cHeadlessVoice* VoiceOf(const cSoundChannel* channel) {
    return static_cast<cHeadlessVoice*>(channel->GetVoice());
  }

  cTempFolder temp;
  cHeadlessPlatform platform;
  cLogCapture log;
  // Declared last and so destroyed first, while the platform, the log and the folder it uses still
  // exist.
  std::unique_ptr<cSoundManager> manager;
};

TEST_F(SoundManagerTest, ChannelsStartSilentAndTheLevelsReachTheVoices) {
  WriteEffect("sfx/click", 2000);
  cSoundManager* sound = MakeManager();
  ASSERT_TRUE(sound->HasDevice());
  EXPECT_EQ(cSoundManager::GetSoundManager(), sound);
  std::vector<cHeadlessVoice*> voices = platform.GetAudio().GetVoices();
  // One music channel, number 0, and 31 effect channels.
  ASSERT_EQ(voices.size(), 32u);
  EXPECT_EQ(voices[0]->GetChannels(), 2);
  EXPECT_EQ(voices[0]->GetSize(), kMusicRing);
  for (size_t i = 0; i < voices.size(); ++i) {
    EXPECT_EQ(voices[i]->GetVolume(), -9900) << i;  // master 0 until the shell sets the volumes
    if (i > 0) {
      EXPECT_EQ(voices[i]->GetSize(), kRing) << i;
    }
  }

  sound->SetMusicVolume(0.6f);
  // The music master is the set volume times 0.75: 0.6 x 0.75 = 0.45. It reaches the voice at
  // once, without an `Update`.
  EXPECT_EQ(voices[0]->GetVolume(), -1158);  // master 0.45, volume 1
  EXPECT_FLOAT_EQ(sound->GetMusicVolume(), 0.6f);

  // The levels asked for, then what the voice must hold: volume in hundredths of a decibel, pan
  // from -10000 to 10000, and a rate of 44,100 Hz times the speed.
  struct sCase {
    float master, volume, pan, speed;
    int32_t centibels, pan10000, hertz;
  };
  const sCase cases[] = {
      {1.0f, 1.0f, 2.5f, 0.5f, 0, 10000, 22050},
      {1.0f, 0.5f, -0.3f, 1.5f, -900, -3000, 66150},
      {0.5f, 1.0f, -7.0f, 1.0f, -900, -10000, 44100},
      {1.0f, 0.0f, 0.0f, 2.0f, -9900, 0, 88200},
      // Levels outside 0..1 are clamped before they reach the buffer.
      {2.0f, 0.5f, 0.0f, 1.0f, -900, 0, 44100},
      {1.0f, 1.8f, 0.0f, 1.0f, 0, 0, 44100},
      {1.0f, -0.4f, 0.0f, 1.0f, -9900, 0, 44100},
  };
  for (const sCase& c : cases) {
    sound->SetSFXVolume(c.master);
    // The getter returns the level as it was set, even 2.0, while the voice gets it clamped.
    // Master 2.0 with volume 0.5 counts as 1.0 x 0.5 and gives -900; an unclamped product of 1.0
    // would give 0.
    EXPECT_FLOAT_EQ(sound->GetSFXVolume(), c.master);
    cSoundChannel* channel = sound->Play("sfx/click", c.volume, c.pan, c.speed, false);
    ASSERT_NE(channel, nullptr);
    cHeadlessVoice* voice = VoiceOf(channel);
    EXPECT_EQ(voice->GetVolume(), c.centibels) << c.master << " x " << c.volume;
    EXPECT_EQ(voice->GetPan(), c.pan10000) << c.pan;
    EXPECT_EQ(voice->GetFrequency(), c.hertz) << c.speed;
    channel->Stop();
    // A stopped voice lies below the -9900 that a playing one gets at volume 0, so the two states
    // can be told apart.
    EXPECT_EQ(voice->GetVolume(), -10000);
  }
}

TEST_F(SoundManagerTest, EffectsAreDecodedOnceAndPlayedFromTheRing) {
  WriteEffect("sfx/click", 3000);
  cSoundManager* sound = MakeManager();
  sound->SetSFXVolume(1.0f);
  cSoundChannel* channel = sound->Play("sfx/click", 1.0f, 0.0f, 1.0f, false);
  ASSERT_EQ(channel, sound->GetChannel(1));
  cSoundData* data = channel->GetSound();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetSize(), 6000);
  EXPECT_STREQ(data->GetName().GetText(), "sfx/click");
  EXPECT_EQ(Bytes(data), DecodeOggVorbis(FileOf("sfx/click")));
  // All 6000 bytes (3000 mono frames of 2 bytes) are already copied, so nothing is left for a
  // refill.
  EXPECT_EQ(channel->GetReadPosition(), 6000);

  // The data, then silence; played once from the start.
  cHeadlessVoice* voice = VoiceOf(channel);
  const std::vector<uint8_t> ring = voice->ReadRing(0, kRing);
  EXPECT_EQ(Slice(ring, 0, 6000), Bytes(data));
  EXPECT_EQ(Slice(ring, 6000, kRing - 6000), std::vector<uint8_t>(kRing - 6000, 0));
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_FALSE(voice->IsLooping());

  // Cached: the file is not needed again.
  std::filesystem::remove(FileOf("sfx/click"));
  // The first channel still plays, so the next one is lent out; both share the same cached data.
  cSoundChannel* second = sound->Play("sfx/click", 1.0f, 0.0f, 1.0f, false);
  EXPECT_EQ(second, sound->GetChannel(2));
  EXPECT_EQ(second->GetSound(), data);
  EXPECT_EQ(sound->GetCachedCount(), 1);

  // The device plays past the data: the effect ends by itself.
  platform.GetAudio().Advance(3001);
  sound->Update(0.07f);
  EXPECT_TRUE(channel->IsIdle());
  EXPECT_TRUE(second->IsIdle());
  EXPECT_EQ(channel->GetSound(), nullptr);
  EXPECT_EQ(sound->GetIdleChannel(), sound->GetChannel(1));
}

// The data does not divide the ring evenly, so each refill has to go on from the read position
// instead of starting the effect again.
TEST_F(SoundManagerTest, LoopingEffectFillsTheRingWithWholeCopiesAndRefillsEachHalf) {
  WriteEffect("sfx/rain", 50000);  // 100,000 bytes
  cSoundManager* sound = MakeManager();
  cSoundChannel* channel = sound->Play("sfx/rain", 1.0f, 0.0f, 1.0f, true);
  ASSERT_NE(channel->GetSound(), nullptr);
  const std::vector<uint8_t> data = Bytes(channel->GetSound());
  ASSERT_EQ(data.size(), 100000u);
  cHeadlessVoice* voice = VoiceOf(channel);
  EXPECT_TRUE(voice->IsLooping());
  // Five whole copies and 24,288 bytes of a sixth.
  EXPECT_EQ(voice->ReadRing(0, kRing), Round(data, 0, kRing));
  EXPECT_EQ(channel->GetReadPosition(), 24288);

  // Forgets the locks of the first fill, so those found later belong to `Update`.
  voice->ClearCalls();
  voice->MoveCursor(kHalf - 4);
  sound->Update(0.02f);
  EXPECT_TRUE(voice->GetCalls(eVoiceOp::Lock).empty());  // still in the first half

  // Into the second half: the first takes the next 262,144 bytes of the loop.
  voice->MoveCursor(kHalf);
  sound->Update(0.02f);
  std::vector<sVoiceCall> locks = voice->GetCalls(eVoiceOp::Lock);
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_EQ(locks[0].a, 0);
  EXPECT_EQ(locks[0].b, kHalf);
  EXPECT_EQ(voice->ReadRing(0, kHalf), Round(data, 24288, kHalf));
  // 24,288 + 262,144 = 286,432, which is 86,432 bytes into the third round of the data.
  EXPECT_EQ(channel->GetReadPosition(), (24288 + kHalf) % 100000);
  // The half being played must stay as it was, or the change would be heard.
  EXPECT_EQ(voice->ReadRing(kHalf, kHalf), Round(data, kHalf, kHalf));

  // Round to the first half: the second takes what follows.
  voice->MoveCursor(100);
  sound->Update(0.02f);
  EXPECT_EQ(voice->ReadRing(kHalf, kHalf), Round(data, 24288 + kHalf, kHalf));
  EXPECT_EQ(channel->GetReadPosition(), (24288 + 2 * kHalf) % 100000);
  EXPECT_FALSE(channel->IsIdle());
}

// Three half changes matter here: the first brings the tail, the second silences the half behind
// it, and the third shows that the tail has been played.
TEST_F(SoundManagerTest, LongEffectIsCopiedInHalvesAndStopsOnlyAfterItsLastBytes) {
  WriteEffect("sfx/long", 300000);  // 600,000 bytes: the ring and 75,712 bytes more
  cSoundManager* sound = MakeManager();
  cSoundChannel* channel = sound->Play("sfx/long", 1.0f, 0.0f, 1.0f, false);
  const std::vector<uint8_t> data = Bytes(channel->GetSound());
  cHeadlessVoice* voice = VoiceOf(channel);
  // The voice loops although the effect does not: data longer than the ring can only be heard if
  // the cursor goes round.
  EXPECT_TRUE(voice->IsLooping());
  EXPECT_EQ(voice->ReadRing(0, kRing), Slice(data, 0, kRing));
  EXPECT_EQ(channel->GetReadPosition(), kRing);

  // The first half takes the rest of the data, then silence.
  voice->MoveCursor(kHalf + 8);
  sound->Update(0.02f);
  std::vector<uint8_t> tail = Slice(data, kRing, 600000 - kRing);
  // 75,712 bytes of data and 186,432 of silence. Without the silence, old samples would follow the
  // end of the effect.
  tail.resize(kHalf, 0);
  EXPECT_EQ(voice->ReadRing(0, kHalf), tail);
  EXPECT_EQ(channel->GetReadPosition(), 600000);

  // The tail plays now: the channel goes on, with the half behind it silent.
  voice->MoveCursor(8);
  sound->Update(0.02f);
  EXPECT_FALSE(channel->IsIdle());
  EXPECT_EQ(voice->ReadRing(kHalf, kHalf), std::vector<uint8_t>(kHalf, 0));
  EXPECT_EQ(voice->ReadRing(0, kHalf), tail);

  // The tail has been heard.
  voice->MoveCursor(kHalf + 8);
  // Back in the second half with all data read and the tail passed, so there is nothing left to
  // play.
  sound->Update(0.02f);
  EXPECT_TRUE(channel->IsIdle());
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(voice->GetVolume(), -10000);
}

// Entering the second half must not be taken for the end: the data goes on to byte 300,000, past
// the half at 262,144.
TEST_F(SoundManagerTest, EffectLongerThanHalfTheRingPlaysOnceWithoutBeingCut) {
  WriteEffect("sfx/mid", 150000);  // 300,000 bytes: more than a half, less than the ring
  cSoundManager* sound = MakeManager();
  cSoundChannel* channel = sound->Play("sfx/mid", 1.0f, 0.0f, 1.0f, false);
  cHeadlessVoice* voice = VoiceOf(channel);
  EXPECT_FALSE(voice->IsLooping());
  voice->ClearCalls();
  voice->MoveCursor(kHalf + 1000);
  sound->Update(0.02f);
  EXPECT_FALSE(channel->IsIdle());
  EXPECT_TRUE(voice->GetCalls(eVoiceOp::Lock).empty());
  // Just behind the last byte; for data that fits the ring, the cursor's place decides the end,
  // not a half change.
  voice->MoveCursor(300002);
  sound->Update(0.02f);
  EXPECT_TRUE(channel->IsIdle());
}

TEST_F(SoundManagerTest, AllEffectChannelsBusyLeavesPlayWithoutAChannel) {
  WriteEffect("sfx/hum", 1000);
  cSoundManager* sound = MakeManager();
  // Looping keeps the channels busy, so the calls must go through 1 to 31 in order.
  for (int i = 1; i <= 31; ++i) EXPECT_EQ(sound->Play("sfx/hum", 1.0f, 0.0f, 1.0f, true), sound->GetChannel(i));
  EXPECT_EQ(sound->GetIdleChannel(), nullptr);
  EXPECT_EQ(sound->Play("sfx/hum", 1.0f, 0.0f, 1.0f, true), nullptr);
  // The refused call must not have taken a channel from a sound already playing.
  for (int i = 1; i <= 31; ++i) {
    EXPECT_FALSE(sound->GetChannel(i)->IsIdle()) << i;
    EXPECT_TRUE(VoiceOf(sound->GetChannel(i))->IsPlaying()) << i;
  }
  EXPECT_TRUE(sound->GetMusicChannel()->IsIdle());  // music is never lent out
}

TEST_F(SoundManagerTest, MissingEffectLeavesTheChannelIdleAndIsTriedAgain) {
  cSoundManager* sound = MakeManager();
  cSoundChannel* channel = sound->Play("sfx/later", 1.0f, 0.0f, 1.0f, false);
  ASSERT_EQ(channel, sound->GetChannel(1));
  // A channel comes back even though nothing plays on it. Callers have to tell this from the null
  // of a full set by asking `IsIdle`.
  EXPECT_TRUE(channel->IsIdle());
  EXPECT_EQ(sound->GetCachedCount(), 0);
  EXPECT_TRUE(VoiceOf(channel)->GetCalls(eVoiceOp::Play).empty());
  EXPECT_TRUE(log.Entries().empty());

  WriteEffect("sfx/later", 500);
  // The failure was not cached, so the file is looked for again, and the channel was left free for
  // this call.
  EXPECT_EQ(sound->Play("sfx/later", 1.0f, 0.0f, 1.0f, false), channel);
  EXPECT_FALSE(channel->IsIdle());
  EXPECT_EQ(sound->GetCachedCount(), 1);
}

TEST_F(SoundManagerTest, FilesThatCannotBePlayedAsTheyAreAreRefusedByName) {
  // Each file breaks one condition: channel count or rate for an effect, then for music, while the
  // noise is no Ogg stream. They are written correctly otherwise, so the warning can only come
  // from that condition.
  ASSERT_TRUE(WriteOggVorbis(FileOf("sfx/stereo"), 2, 44100, MakeTone(2, 1000, 440.0)));
  ASSERT_TRUE(WriteOggVorbis(FileOf("sfx/slow"), 1, 22050, MakeTone(1, 1000, 440.0)));
  std::ofstream(FileOf("sfx/noise"), std::ios::binary) << std::string(5000, 'x');
  ASSERT_TRUE(WriteOggVorbis(FileOf("music/mono"), 1, 44100, MakeTone(1, 1000, 440.0)));
  ASSERT_TRUE(WriteOggVorbis(FileOf("music/slow"), 2, 48000, MakeTone(2, 1000, 440.0)));
  cSoundManager* sound = MakeManager();

  struct sCase {
    const char* name;
    const char* line;
  };
  const sCase effects[] = {
      {"sfx/stereo",
       "SoundManager: Warning: Cannot load sound 'Data/Audio/sfx/stereo.ogg'. The sound is not mono at 44100 Hz."},
      {"sfx/slow",
       "SoundManager: Warning: Cannot load sound 'Data/Audio/sfx/slow.ogg'. The sound is not mono at 44100 Hz."},
      {"sfx/noise", "SoundManager: Warning: Cannot load sound 'Data/Audio/sfx/noise.ogg'. The file is not Ogg Vorbis."},
      {"../outside",
       "SoundManager: Warning: Cannot open audio file 'Data/Audio/../outside.ogg'. The name leaves its folder."},
  };
  // The log is emptied for each case so that the line found belongs to this name. No file is made
  // for `../outside`; a file merely missing logs nothing, so its warning shows that the name
  // itself was refused.
  for (const sCase& c : effects) {
    log.Clear();
    cSoundChannel* channel = sound->Play(c.name, 1.0f, 0.0f, 1.0f, false);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->IsIdle()) << c.name;
    EXPECT_EQ(log.Only(), c.line);
  }
  EXPECT_EQ(sound->GetCachedCount(), 0);

  const sCase music[] = {
      {"music/mono",
       "SoundManager: Warning: Cannot play music 'Data/Audio/music/mono.ogg'. The music is not stereo at 44100 Hz."},
      {"music/slow",
       "SoundManager: Warning: Cannot play music 'Data/Audio/music/slow.ogg'. The music is not stereo at 44100 Hz."},
  };
  for (const sCase& c : music) {
    log.Clear();
    // Mode 0 opens the piece within the call, so the refusal can be checked without an `Update`.
    sound->PlayMusic(c.name, 1.0f, 0.0f, 0, 0);
    EXPECT_TRUE(sound->GetMusicChannel()->IsIdle()) << c.name;
    EXPECT_FALSE(sound->GetMusicChannel()->IsStreaming());
    EXPECT_EQ(log.Only(), c.line);
  }
}

TEST_F(SoundManagerTest, EffectOfUnknownLengthIsRefused) {
  // A pipe cannot be sought, so its length in samples is not known. The
  // reader may close it before the writer is done.
  signal(SIGPIPE, SIG_IGN);
  WriteEffect("sfx/tone", 500);
  std::ifstream in(FileOf("sfx/tone"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_LT(bytes.size(), 60000u);  // fits the pipe's buffer: the writer never waits on the reader
  ASSERT_EQ(mkfifo(FileOf("sfx/pipe").c_str(), 0600), 0);
  // Opening a pipe waits until the other end is opened too, so the writer needs its own thread
  // while `Play` opens it for reading.
  std::thread writer([&] { std::ofstream(FileOf("sfx/pipe"), std::ios::binary) << bytes; });
  cSoundManager* sound = MakeManager();
  cSoundChannel* channel = sound->Play("sfx/pipe", 1.0f, 0.0f, 1.0f, false);
  // Nothing between the start of the thread and this join may return early: destroying a thread
  // not yet joined ends the process.
  writer.join();
  EXPECT_TRUE(channel->IsIdle());
  EXPECT_EQ(sound->GetCachedCount(), 0);
  EXPECT_EQ(log.Only(),
            "SoundManager: Warning: Cannot load sound 'Data/Audio/sfx/pipe.ogg'. Its length cannot be read.");
}

TEST_F(SoundManagerTest, NamesAreMatchedToTheDiskWithoutRegardToLetterCase) {
  // On a disk that heeds letter case this stands beside the empty `sfx` folder from `SetUp`, so
  // the lookup must not settle for the folder spelled as in the request.
  std::filesystem::create_directories(temp / "Data/Audio/SFX");
  ASSERT_TRUE(WriteOggVorbis(temp / "Data/Audio/SFX/Menu_Click.ogg", 1, 44100, MakeTone(1, 800, 500.0)));
  // The headless disk knows the same spelling.
  platform.GetFiles().AddFile((temp / "Data/Audio/SFX/Menu_Click.ogg").c_str(), "");
  cSoundManager* sound = MakeManager();
  // The name differs from the disk in its case and in its separator; both have to be matched.
  cSoundChannel* channel = sound->Play("sfx\\menu_click", 1.0f, 0.0f, 1.0f, false);
  EXPECT_FALSE(channel->IsIdle());
  EXPECT_FALSE(platform.GetFiles().GetCalls(eFileOp::Resolve).empty());
}

TEST_F(SoundManagerTest, MusicStreamsLoopingThroughTheHalvesOfTheRing) {
  WriteMusic("music/theme", 44100);  // 176,400 bytes: shorter than the ring
  const std::vector<uint8_t> piece = DecodeOggVorbis(FileOf("music/theme"));
  ASSERT_EQ(piece.size(), 176400u);
  cSoundManager* sound = MakeManager();
  sound->SetMusicVolume(1.0f);
  sound->PlayMusic("music/theme", 1.0f, 0.0f, 0, 0);
  cSoundChannel* music = sound->GetMusicChannel();
  cHeadlessVoice* voice = VoiceOf(music);
  EXPECT_TRUE(music->IsStreaming());
  EXPECT_FALSE(music->IsIdle());
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_TRUE(voice->IsLooping());
  EXPECT_EQ(voice->GetVolume(), cSoundChannel::ToBufferVolume(0.75f));
  // The piece goes round from its start, in the first fill as in every refill.
  EXPECT_EQ(voice->ReadRing(0, kMusicRing), Round(piece, 0, kMusicRing));

  // The first fill took a whole ring, so this refill starts `kMusicRing` bytes into the endless
  // piece, not at its start.
  voice->MoveCursor(kMusicHalf);
  sound->Update(0.02f);
  EXPECT_EQ(voice->ReadRing(0, kMusicHalf), Round(piece, kMusicRing, kMusicHalf));
  voice->ClearCalls();
  // The cursor has not changed halves, so the same half must not be filled twice; that would skip
  // part of the music.
  sound->Update(0.02f);
  EXPECT_TRUE(voice->GetCalls(eVoiceOp::Lock).empty());
  voice->MoveCursor(0);
  sound->Update(0.02f);
  EXPECT_EQ(voice->ReadRing(kMusicHalf, kMusicHalf), Round(piece, kMusicRing + kMusicHalf, kMusicHalf));

  // A start offset in bytes of the decoded piece.
  sound->PlayMusic("music/other", 1.0f, 0.0f, 0, 0);
  WriteMusic("music/later", 44100, 550.0);
  const std::vector<uint8_t> later = DecodeOggVorbis(FileOf("music/later"));
  // 40,000 bytes are 10,000 stereo frames; an offset that is no multiple of 4 would split a frame.
  sound->PlayMusic("music/later", 1.0f, 0.0f, 0, 40000);
  EXPECT_EQ(voice->ReadRing(0, 4096), Slice(later, 40000, 4096));
}

TEST_F(SoundManagerTest, MusicChangesByModeFadeOutThenSwitch) {
  WriteMusic("music/day", 22050, 330.0);
  WriteMusic("music/night", 22050, 550.0);
  const std::vector<uint8_t> night = Slice(DecodeOggVorbis(FileOf("music/night")), 0, 64);

  // Volume after each update of 0.5 s, and what plays: 'd' the old piece,
  // 'n' the new one, '-' nothing.
  struct sCase {
    int mode;
    const char* before;  // right after the request
    float volumes[6];
    const char* plays;
  };
  // A fade of 1.5 s moves the volume by 0.5 / 1.5 = 1/3 per update. Modes 1 and 2 reach 0 in the
  // third update with the old piece still on and switch in the fourth: mode 1 at full volume, mode
  // 2 with its first step up to 1/3. Mode 0 switches within the request, and mode 3 stops the
  // music at the next update.
  const sCase cases[] = {
      {0, "n", {1, 1, 1, 1, 1, 1}, "nnnnnn"},
      {1, "d", {2 / 3.0f, 1 / 3.0f, 0, 1, 1, 1}, "dddnnn"},
      {2, "d", {2 / 3.0f, 1 / 3.0f, 0, 1 / 3.0f, 2 / 3.0f, 1}, "dddnnn"},
      {3, "d", {1, 1, 1, 1, 1, 1}, "------"},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.mode);
    cSoundManager* sound = MakeManager();
    sound->SetMusicVolume(0.6f);  // the channel's master is 0.45
    sound->PlayMusic("music/day", 1.0f, 0.0f, 0, 0);
    cSoundChannel* music = sound->GetMusicChannel();
    cHeadlessVoice* voice = VoiceOf(music);
    // Idle is asked first because the ring can still hold samples after a stop. The start of the
    // ring tells the pieces apart only while the cursor stays in the first half, since a refill
    // would overwrite it.
    auto plays = [&] {
      if (music->IsIdle()) return '-';
      return voice->ReadRing(0, 64) == night ? 'n' : 'd';
    };

    sound->PlayMusic("music/night", 1.0f, 1.5f, c.mode, 0);
    EXPECT_EQ(plays(), c.before[0]);
    // The name is that of the piece asked for last, even while the old one is still fading out.
    EXPECT_STREQ(music->GetStreamName().GetText(), "Data/Audio/music/night.ogg");
    for (int i = 0; i < 6; ++i) {
      sound->Update(0.5f);
      EXPECT_NEAR(music->GetVolume(), c.volumes[i], 1e-5) << "update " << i;
      EXPECT_EQ(plays(), c.plays[i]) << "update " << i;
      const int32_t expected = music->IsIdle() ? -10000 : cSoundChannel::ToBufferVolume(0.45f * music->GetVolume());
      EXPECT_EQ(voice->GetVolume(), expected) << "update " << i;
    }
    EXPECT_EQ(music->GetTransition(), 0);
    EXPECT_TRUE(music->IsFadeDone());

    // The piece asked for last: nothing happens, whatever the mode.
    voice->ClearCalls();
    // This holds after mode 3 too, where the music is stopped: the same name starts nothing. A
    // piece whose file was missing is different and is tried again.
    for (int mode = 0; mode <= 3; ++mode) sound->PlayMusic("music/night", 0.2f, 1.0f, mode, 0);
    sound->Update(0.5f);
    EXPECT_TRUE(voice->GetCalls(eVoiceOp::Lock).empty());
    EXPECT_TRUE(voice->GetCalls(eVoiceOp::SetVolume).empty());
    EXPECT_EQ(music->GetTransition(), 0);
    // The old manager has to be gone before the next case builds its own.
    manager.reset();
  }
}

TEST_F(SoundManagerTest, MissingMusicStopsAndIsTriedAgainOnceTheFileIsThere) {
  WriteMusic("music/day", 22050);
  cSoundManager* sound = MakeManager();
  sound->SetMusicVolume(1.0f);
  sound->PlayMusic("music/day", 1.0f, 0.0f, 0, 0);
  cSoundChannel* music = sound->GetMusicChannel();
  cHeadlessVoice* voice = VoiceOf(music);
  ASSERT_TRUE(voice->IsPlaying());

  // Faded out first, then the missing piece stops the music.
  sound->PlayMusic("music/dusk", 1.0f, 0.5f, 1, 0);
  // The fade ends at volume 0 in this update, but the old piece keeps its voice until the next
  // one, which tries to open the new file.
  sound->Update(0.5f);
  EXPECT_TRUE(voice->IsPlaying());
  sound->Update(0.5f);
  EXPECT_TRUE(music->IsIdle());
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(voice->GetVolume(), -10000);
  // The failed switch must leave no fade or transition pending, or later updates would act on a
  // piece that is not there.
  EXPECT_FLOAT_EQ(music->GetFadeTarget(), 0.0f);
  EXPECT_EQ(music->GetTransition(), 0);
  EXPECT_STREQ(music->GetStreamName().GetText(), "Data/Audio/music/dusk.ogg");

  sound->PlayMusic("music/dusk", 1.0f, 0.0f, 0, 0);
  EXPECT_TRUE(music->IsIdle());
  WriteMusic("music/dusk", 22050);
  sound->PlayMusic("music/dusk", 1.0f, 0.0f, 0, 0);
  EXPECT_FALSE(music->IsIdle());
  EXPECT_TRUE(voice->IsPlaying());
  // The volume comes back to full, 1.0 x 0.75, although the fade before had brought it to 0.
  EXPECT_EQ(voice->GetVolume(), cSoundChannel::ToBufferVolume(0.75f));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SoundManagerTest, FadesMoveByRateAndAZeroSecondFadeAppliesAtOnce) {
  WriteEffect("sfx/hum", 1000);
  cSoundManager* sound = MakeManager();
  sound->SetSFXVolume(1.0f);
  cSoundChannel* channel = sound->Play("sfx/hum", 1.0f, 0.0f, 1.0f, true);
  cHeadlessVoice* voice = VoiceOf(channel);

  // Zero seconds has no rate to divide by, so the level is set within the call.
  channel->FadeTo(0.5f, 0.0f);
  EXPECT_EQ(voice->GetVolume(), -900);
  EXPECT_TRUE(channel->IsFadeDone());

  // The seconds are for the full range from 0 to 1, not for the distance left: 2 s is a rate of
  // 0.5 a second, so half a second takes 0.5 down to 0.25, and 0 would be reached after 1 s.
  channel->FadeTo(0.0f, 2.0f);
  sound->Update(0.5f);
  EXPECT_FLOAT_EQ(channel->GetVolume(), 0.25f);
  EXPECT_EQ(voice->GetVolume(), cSoundChannel::ToBufferVolume(0.25f));
  EXPECT_FALSE(channel->IsFadeDone());
  // SetVolume moves the target with it: the fade ends at the next update.
  channel->SetVolume(0.8f);
  sound->Update(0.5f);
  EXPECT_FLOAT_EQ(channel->GetVolume(), 0.8f);
  EXPECT_TRUE(channel->IsFadeDone());
  voice->ClearCalls();
  sound->Update(0.5f);
  EXPECT_TRUE(voice->GetCalls(eVoiceOp::SetVolume).empty());  // no fade, nothing applied
}

TEST_F(SoundManagerTest, WithoutADeviceEveryCallDoesNothing) {
  // The files exist, so the null results below come from the lack of a device and not from a
  // failed load.
  WriteEffect("sfx/click", 500);
  WriteMusic("music/day", 4410);
  // First an audio service that has no device, then no audio service at all; the manager must
  // treat both alike.
  for (bool service : {true, false}) {
    SCOPED_TRACE(service);
    log.Clear();
    platform.GetAudio().SetDevice(false);
    cPlatform bundle = platform.GetBundle();
    if (!service) bundle.audio = nullptr;
    SetPlatform(bundle);
    cSoundManager* sound = MakeManager();
    EXPECT_FALSE(sound->HasDevice());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, 0);
    EXPECT_EQ(log.Entries()[0].Line(), "Warning! No sound device!");

    EXPECT_EQ(sound->Play("sfx/click", 1.0f, 0.0f, 1.0f, false), nullptr);
    sound->PlayMusic("music/day", 1.0f, 0.0f, 0, 0);
    sound->SetSFXVolume(0.7f);
    sound->SetMusicVolume(0.7f);
    // The levels set just before are not kept, so a caller reads back 0 and not 0.7.
    EXPECT_EQ(sound->GetSFXVolume(), 0.0f);
    EXPECT_EQ(sound->GetMusicVolume(), 0.0f);
    EXPECT_EQ(sound->GetIdleChannel(), nullptr);
    EXPECT_EQ(sound->GetMusicChannel(), nullptr);
    EXPECT_EQ(sound->LoadSound("sfx/click"), nullptr);
    sound->Update(0.1f);
    EXPECT_EQ(sound->GetCachedCount(), 0);
    EXPECT_EQ(platform.GetAudio().GetCreateCount(), 0);
    // The warning belongs to creation alone; the calls since then must not repeat it.
    EXPECT_EQ(log.Entries().size(), 1u);
  }
}

TEST_F(SoundManagerTest, ReleaseGivesBackVoicesAndCache) {
  WriteEffect("sfx/click", 500);
  WriteMusic("music/day", 4410);
  cSoundManager* sound = MakeManager();
  sound->SetSFXVolume(1.0f);
  sound->PlayMusic("music/day", 1.0f, 0.0f, 0, 0);
  ASSERT_NE(sound->Play("sfx/click", 1.0f, 0.0f, 1.0f, true), nullptr);
  EXPECT_EQ(sound->GetCachedCount(), 1);
  // Voices and cache go while the manager itself lives on, so the calls after this must cope with
  // having no channels.
  sound->Release();
  EXPECT_TRUE(platform.GetAudio().GetVoices().empty());
  EXPECT_EQ(sound->GetCachedCount(), 0);
  EXPECT_EQ(sound->Play("sfx/click", 1.0f, 0.0f, 1.0f, true), nullptr);
  sound->Update(0.1f);
  // Destroying a manager that was already released must work as well, and it clears the global
  // pointer.
  manager.reset();
  EXPECT_EQ(cSoundManager::GetSoundManager(), nullptr);
}

TEST_F(SoundManagerTest, MusicAskedForFromTheJobThreadWhileTheMainThreadUpdates) {
  WriteMusic("music/day", 8820, 330.0);
  WriteMusic("music/night", 8820, 550.0);
  cSoundManager* sound = MakeManager();
  sound->SetMusicVolume(1.0f);
  cHeadlessVoice* voice = VoiceOf(sound->GetMusicChannel());
  std::atomic<bool> done{false};
  std::thread job([&] {
    // The last request, i = 9, is for the night piece in mode 0. It switches at once, so the state
    // checked at the end does not depend on how the threads interleave.
    for (int i = 0; i < 10; ++i)
      sound->PlayMusic(i % 2 ? "music/night" : "music/day", 1.0f, 0.05f, i % 3 == 0 ? 0 : 2, 0);
    done = true;
  });
  // Runs until the requests are done and for at least 8 rounds, so there are updates even if the
  // other thread finishes first.
  for (int i = 0; !done || i < 8; ++i) {
    // Changing halves every round makes `Update` due for a refill while the other thread may be
    // switching the piece, which is where the two would collide.
    voice->MoveCursor(i % 2 ? kMusicHalf : 0);
    sound->Update(0.05f);
  }
  job.join();
  cSoundChannel* music = sound->GetMusicChannel();
  EXPECT_STREQ(music->GetStreamName().GetText(), "Data/Audio/music/night.ogg");
  EXPECT_TRUE(music->IsStreaming());
  EXPECT_FALSE(music->IsIdle());
  EXPECT_EQ(music->GetTransition(), 0);
  // The channel still works as one: the main thread switches at once.
  sound->PlayMusic("music/day", 1.0f, 0.0f, 0, 0);
  EXPECT_EQ(voice->ReadRing(0, 4096), Slice(DecodeOggVorbis(FileOf("music/day")), 0, 4096));
}

}  // namespace
