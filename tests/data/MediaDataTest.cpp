// The generated pictures and sounds as the game reads them, and the
// generator's promise that two runs write the same bytes.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>

#include <unistd.h>

#include "CodeNames.h"
#include "DataFixture.h"
#include "graphics/JpegFile.h"

namespace {

// Checks the generated media against the manifest that lists it. Each fixture test reads manifest
// entries or a fixed file, loads or decodes the data, and compares size, format and content with
// what the entry promises. Pictures go through the game's own resource manager, while sounds are
// decoded straight from disk by Decode, so no sound manager is involved. The last test stands
// apart from the fixture: it runs the generator twice and compares the two output folders, read
// into memory by ReadTree.
class MediaDataTest : public cDataFixture {};

// The main menu's flower buttons take their size from this picture; their
// flower sprites are what shows, and the buttons stay drawn, tinted, after
// the flowers have shrunk away: over the map, the load screen and each field.
constexpr const char* kClearPicture = "gui/main/maingui_transparent";

TEST_F(MediaDataTest, EveryPictureHasTheSizeOfItsEntryAndShowsSomething) {
  const std::vector<sManifestEntry> textures = ReadManifest("texture");
  ASSERT_GT(textures.size(), 20u);
  cResourceManager* manager = renderer.GetResourceManager();
  for (const sManifestEntry& entry : textures) {
    SCOPED_TRACE(entry.name);
    ASSERT_EQ(entry.details.size(), 2u);
    cTexture* texture = manager->GetTexture(entry.name.c_str(), true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), std::stoi(entry.details[0]));
    EXPECT_EQ(texture->GetHeight(), std::stoi(entry.details[1]));
    const cImage picture = Picture(texture);
    int32_t shown = 0;
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
      // The top byte of a pixel is its alpha, so a pixel counts as shown at any opacity above
      // zero: 0x01FFFFFF counts, 0x00FFFFFF does not.
      for (int32_t x = 0; x < picture.GetWidth(); ++x) shown += (picture.Get(x, y) >> 24) > 0;
    }
    if (entry.name == kClearPicture)
      EXPECT_EQ(shown, 0) << "the flower buttons stay drawn over every later screen: nothing of it may show";
    else
      EXPECT_GT(shown, 0) << "fully transparent";
  }
  // A picture may load with the right size and still have logged a complaint, so the log has to be
  // empty after the whole loop.
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
}

TEST_F(MediaDataTest, TheBrandPictureIsAJpegOfItsScreen) {
  int32_t width = 0, height = 0;
  uint8_t* pixels = JpegFile::Load("screenbranding/loading.jpg", width, height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  // Not one flat colour.
  int32_t differ = 0;
  // Three bytes a pixel. A step of 97 does not divide the width of 1024, so the samples drift
  // across the columns instead of reading one column again and again; about 8,100 pixels are
  // compared with the first one, by their first and third bytes.
  for (int32_t i = 0; i < width * height; i += 97) differ += pixels[3 * i] != pixels[0] || pixels[3 * i + 2] != pixels[2];
  EXPECT_GT(differ, 100);
  MemFree(pixels);
}

struct sDecoded {
  int channels = 0;
  long rate = 0;
  std::vector<int16_t> samples;
};

// A file that cannot be opened gives the empty result, with 0 channels and no samples, which the
// caller's checks then reject.
sDecoded Decode(const std::string& path) {
  sDecoded out;
  OggVorbis_File file;
  if (ov_fopen(path.c_str(), &file) != 0) return out;
  const vorbis_info* info = ov_info(&file, -1);
  out.channels = info->channels;
  out.rate = info->rate;
  char buffer[8192];
  int section = 0;
  // Asks for little-endian, 2-byte, signed samples. The return value counts bytes, not samples, so
  // 4096 bytes add 2048 values, channels interleaved. Zero at the end of the stream or a negative
  // error code ends the loop.
  for (long got; (got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
    const auto* s = reinterpret_cast<const int16_t*>(buffer);
    out.samples.insert(out.samples.end(), s, s + got / 2);
  }
  // Closes the file too, as ov_fopen handed it over to the decoder.
  ov_clear(&file);
  return out;
}

TEST_F(MediaDataTest, EverySoundTheGamePlaysIsMadeAndTheLoopsAreMarked) {
  std::map<std::string, sManifestEntry> made;
  for (const char* kind : {"sound", "music"}) {
    for (const sManifestEntry& entry : ReadManifest(kind)) made[entry.name] = entry;
  }
  for (const char* name : kPlayedSounds) {
    SCOPED_TRACE(name);
    auto found = made.find(name);
    ASSERT_NE(found, made.end());
    ASSERT_EQ(found->second.details.size(), 2u);
    const bool loops = std::find(std::begin(kLoops), std::end(kLoops), std::string(name)) != std::end(kLoops);
    // Music has to be marked as looping whether or not kLoops names it; a plain sound only when it
    // is listed there.
    EXPECT_EQ(found->second.details[1], loops || found->second.kind == "music" ? "loop" : "once");
    EXPECT_TRUE(std::filesystem::is_regular_file("Data/Audio/" + std::string(name) + ".ogg"));
  }
}

TEST_F(MediaDataTest, EverySoundDecodesInItsFormatIsHeardAndDoesNotClip) {
  std::vector<sManifestEntry> sounds = ReadManifest("sound");
  const std::vector<sManifestEntry> music = ReadManifest("music");
  ASSERT_GE(sounds.size(), std::size(kPlayedSounds) - music.size());
  ASSERT_GE(music.size(), 6u);
  sounds.insert(sounds.end(), music.begin(), music.end());
  for (const sManifestEntry& entry : sounds) {
    SCOPED_TRACE(entry.name);
    const bool isMusic = entry.kind == "music";
    const sDecoded sound = Decode("Data/Audio/" + entry.name + ".ogg");
    const auto channels = static_cast<size_t>(isMusic ? 2 : 1);
    EXPECT_EQ(sound.channels, static_cast<int>(channels));
    EXPECT_EQ(sound.rate, 44100);
    // The loop check below reads 64 frames in from either end, so a shorter sound must stop here
    // before it indexes out of range.
    ASSERT_GT(sound.samples.size(), 64 * channels);
    double energy = 0;
    int peak = 0;
    for (int16_t s : sound.samples) {
      // Summed as double: three full-scale squares of about 1.07 billion each would already
      // overflow a 32-bit int.
      energy += static_cast<double>(s) * s;
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = std::sqrt(energy / static_cast<double>(sound.samples.size()));
    EXPECT_GT(rms, 300.0) << "silent";
    EXPECT_LT(peak, 32000) << "clips";
    const size_t frames = sound.samples.size() / channels;
    if (isMusic) {
      EXPECT_GE(frames, 60u * 44100u);
    }
    // Samples are interleaved: in stereo, frame 10 of channel 1 is sample 21.
    auto at = [&](size_t frame, size_t c) { return static_cast<int>(sound.samples[frame * channels + c]); };
    for (size_t c = 0; c < channels; ++c) {
      if (entry.details.size() > 1 && entry.details[1] == "loop") {
        // The end flows into the start: the step across the join is no bigger
        // than the steps beside it, on either side.
        int beside = 0;
        for (size_t i = 1; i < 64; ++i) {
          beside = std::max({beside, std::abs(at(i, c) - at(i - 1, c)), std::abs(at(frames - i, c) - at(frames - i - 1, c))});
        }
        // If the largest step nearby is 200, the join may jump by 364. The added 64 keeps a nearly
        // silent join, where beside is close to 0, from failing over rounding noise.
        EXPECT_LE(std::abs(at(0, c) - at(frames - 1, c)), 3 * beside / 2 + 64) << "channel " << c;
      } else {
        EXPECT_LT(std::abs(at(frames - 1, c)), 64) << "does not end at rest";
      }
    }
  }
}

TEST_F(MediaDataTest, TextDataIsWrittenWithCrLf) {
  for (const sManifestEntry& entry : ReadManifest("file")) {
    std::ifstream in("Data/" + entry.name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        // Testing i > 0 first makes a line feed at the very start fail without reading before the
        // text.
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << entry.name << " has a bare line feed";
      }
    }
  }
}

// Every file below a folder, by its path relative to it, with its bytes.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // Keys are relative to the root, so the trees of two different folders can be matched by path.
    out[std::filesystem::relative(entry.path(), root).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return out;
}

TEST(DataGeneratorTest, TwoRunsOnDifferentThreadCountsWriteTheSameBytes) {
#ifdef TESK_SANITIZED
  // Built optimised and without the sanitizers in every configuration
  // (tools/datagen), the generator would only run here as it runs there.
  GTEST_SKIP() << "the generator's two runs are compared in the normal build";
#endif
  // The process id keeps test processes running at once out of each other's folder; leftovers
  // under the same id are removed before the runs.
  const std::filesystem::path work = std::filesystem::temp_directory_path() /
                                     ("datagen-twice-" + std::to_string(::getpid()));
  std::filesystem::remove_all(work);
  std::map<std::string, std::string> runs[2];
  const char* threads[2] = {"1", "6"};
  for (int run = 0; run < 2; ++run) {
    const std::filesystem::path out = work / std::to_string(run);
    const std::string command = std::string(TESK_DATAGEN) + " " + (out / "Data").string() + " " + TESK_DATA_SOURCES +
                                " --manifest " + (out / "manifest.txt").string() + " --sheet " +
                                (out / "sheet.png").string() + " --threads " + threads[run];
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    runs[run] = ReadTree(out);
  }
  std::filesystem::remove_all(work);
  ASSERT_GT(runs[0].size(), 50u);
  // Equal counts, with every path of the first run found in the second, prove that both runs wrote
  // the same set of files.
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (const auto& [path, bytes] : runs[0]) {
    auto other = runs[1].find(path);
    ASSERT_NE(other, runs[1].end()) << path;
    // Compared inside EXPECT_TRUE so that a failure names the file instead of printing its binary
    // content.
    EXPECT_TRUE(bytes == other->second) << path << " differs";
  }
}

}  // namespace
