/*
 * Exercises cTexture by following pixels between the three places they can live: a picture file,
 * the float channel planes and the device texture. Most tests create or load a texture through the
 * fixture's manager, trigger a step such as Prepare, a lock or a channel operation, then compare
 * planes through PlanesAt or device pixels through PixelOf. Planes and device pixels are separate
 * copies, so a change to one shows in the other after ReadChannels or a write-back. The fixture's
 * log is shared by the steps of a test, so it is cleared just before a step whose lines are
 * checked.
 */
#include <cmath>
#include <string>
#include <vector>

#include "JpegWriter.h"
#include "ResourceFixture.h"
#include "graphics/JpegFile.h"
#include "graphics/cTexture.h"

namespace {

using TextureTest = ResourceTest;

// The member order matches plane numbers 0 to 3, and the brace-initialised values in the tests
// depend on it.
struct sPixel {
  float a, r, g, b;
};

// Index n counts pixels row by row, so pixel (x, y) is y * width + x. All four planes must exist;
// a format 1 texture has plane 0 alone, so tests read that one directly.
sPixel PlanesAt(const cTexture* texture, int32_t n) {
  return {texture->GetChannelPlane(0)[n], texture->GetChannelPlane(1)[n], texture->GetChannelPlane(2)[n],
          texture->GetChannelPlane(3)[n]};
}

// Changes the planes alone. The device texture keeps its old pixels until the channels are written
// back.
void SetPlanes(cTexture* texture, int32_t n, const sPixel& p) {
  texture->GetChannelPlane(0)[n] = p.a;
  texture->GetChannelPlane(1)[n] = p.r;
  texture->GetChannelPlane(2)[n] = p.g;
  texture->GetChannelPlane(3)[n] = p.b;
}

void ExpectPixel(const sPixel& got, const sPixel& want) {
  EXPECT_FLOAT_EQ(got.a, want.a);
  EXPECT_FLOAT_EQ(got.r, want.r);
  EXPECT_FLOAT_EQ(got.g, want.g);
  EXPECT_FLOAT_EQ(got.b, want.b);
}

TEST_F(TextureTest, EachKindAndFormatMakesItsDeviceTextureOnFirstUse) {
  struct sKind {
    int32_t kind;
    uint32_t usage;
    ePool pool;
  };
  // The expected usage and pool for each kind that gets a device texture. The temporary kind is
  // handled apart, further down, because Prepare refuses it.
  for (const sKind& c : {sKind{0, 0, ePool::Managed}, sKind{1, eUsage::AutoGenMipMap, ePool::Managed},
                         sKind{2, eUsage::Dynamic, ePool::Default}, sKind{3, eUsage::RenderTarget, ePool::Default},
                         sKind{4, 0, ePool::SystemMem}}) {
    SCOPED_TRACE(c.kind);
    // The name is the same on every pass, so the kind check below also shows that a later request
    // yields a texture of the newly asked kind.
    cTexture* texture = Manager()->CreateTexture("kind", 32, 16, 3, c.kind, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetKind(), c.kind);
    // Creating the texture object must not touch the device; Prepare is what makes the device
    // texture.
    EXPECT_EQ(texture->GetD3DTexture(), nullptr);
    texture->Prepare();
    ASSERT_NE(texture->GetD3DTexture(), nullptr);
    const sTextureDesc& desc = texture->GetD3DTexture()->GetDesc();
    EXPECT_EQ(desc.width, 32);
    EXPECT_EQ(desc.height, 16);
    EXPECT_EQ(desc.format, eFormat::A8R8G8B8);
    EXPECT_EQ(desc.usage, c.usage);
    EXPECT_EQ(desc.pool, c.pool);
  }

  struct sFormat {
    int32_t format;
    eFormat device;
    int planes;
  };
  for (const sFormat& f :
       {sFormat{1, eFormat::A8, 1}, sFormat{2, eFormat::X8R8G8B8, 4}, sFormat{3, eFormat::A8R8G8B8, 4}}) {
    SCOPED_TRACE(f.format);
    cTexture* texture = Manager()->CreateTexture("format", 8, 4, f.format, 0, true);
    texture->Prepare();
    EXPECT_EQ(texture->GetD3DTexture()->GetDesc().format, f.device);
    // Format 1 must give a plane for p = 0 and null for 1 to 3. Format 2 gets all four planes
    // although its device format has no alpha.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(texture->GetChannelPlane(p) != nullptr, p < f.planes) << p;
  }

  // A temporary texture never gets one; a failed creation is not tried again.
  log.Clear();
  cTexture* temporary = Manager()->CreateTexture("temp", 8, 8, 3, cTexture::kTemporary, false);
  temporary->Prepare();
  EXPECT_EQ(temporary->GetD3DTexture(), nullptr);
  // A refused temporary texture stays unprepared, unlike the failed creation below, which counts
  // as prepared.
  EXPECT_FALSE(temporary->IsPrepared());
  EXPECT_EQ(log.Only(), "Texture temp: Warning! Temporary textures cannot be prepared for rendering.");
  Device()->FailTextureCreation(true);
  cTexture* failed = Manager()->CreateTexture("failed", 8, 8, 3, 0, false);
  log.Clear();
  failed->Prepare();
  // The second call must add no line, since a texture is prepared for every draw and a retry would
  // repeat the failure each time.
  failed->Prepare();
  EXPECT_EQ(log.Only(), "failed[TEXTURE]: Texture cannot be prepared for rendering.");
  // IsPrepared tells that the attempt was made, not that it worked. Code that needs pixels has to
  // check the device texture or the locked bits, which are null here.
  EXPECT_TRUE(failed->IsPrepared());
  EXPECT_EQ(failed->Lock(false).bits, nullptr);
}

TEST_F(TextureTest, CreationRefusesFormatsKindsAndSizesOutsideTheirRanges) {
  struct sCase {
    int32_t size, format, kind;
    const char* message;
  };
  // Each case breaks one rule and keeps the other values valid, so the message can come from that
  // check alone. 4097 is one past the upper limit and 0 one below the lower.
  const sCase cases[] = {
      {8, 0, 0, "Cannot create texture. Format 0 is not one of 1 to 3."},
      {8, -1, 0, "Cannot create texture. Format -1 is not one of 1 to 3."},
      {8, 3, 6, "Cannot create texture. Kind 6 is not one of 0 to 5."},
      {8, 3, -1, "Cannot create texture. Kind -1 is not one of 0 to 5."},
      {0, 3, 0, "Cannot create texture. Size 0 x 0 is outside 1 to 4096."},
      {-4, 3, 0, "Cannot create texture. Size -4 x -4 is outside 1 to 4096."},
      {4097, 3, 0, "Cannot create texture. Size 4097 x 4097 is outside 1 to 4096."},
  };
  for (const sCase& c : cases) {
    log.Clear();
    EXPECT_EQ(Manager()->CreateTexture("bad", c.size, c.size, c.format, c.kind, true), nullptr) << c.message;
    EXPECT_EQ(log.Only(), std::string("bad[TEXTURE]: Warning: ") + c.message);
    // A refused creation must not leave an entry behind under the requested name.
    EXPECT_EQ(Manager()->GetTextures().Find("bad"), nullptr);
  }
}

TEST_F(TextureTest, TheDeviceLimitBoundsTheSide) {
  sDeviceCaps caps;
  caps.maxTextureWidth = 1024;
  caps.maxTextureHeight = 256;
  caps.maxSimultaneousTextures = caps.maxTextureBlendStages = 8;
  platform.GetRender().SetCaps(caps);
  // The renderer is taken down and created again so that it starts with the new caps; the limit
  // checked below must come from them.
  renderer.Shutdown();
  ASSERT_TRUE(renderer.Create());
  // One limit serves both sides, the smaller of the two caps: min(1024, 256) = 256.
  EXPECT_EQ(cTexture::GetMaxSide(), 256);
  // Width 257 would fit the 1024 width cap, so its refusal shows that the smaller cap is applied
  // to the width too.
  WriteTtx("wide", TtxBytes(257, 1, 257, 1));
  cTexture texture;
  EXPECT_FALSE(texture.LoadCache("wide", "wide", 0, false));
  // The log was not cleared after the renderer restarted, so the last entry is taken instead of
  // expecting a single one.
  EXPECT_EQ(log.Entries().back().Line(),
            "wide[TEXTURE]: Warning: Cannot load texture file 'Textures/wide.ttx'. Its size 257 x 1 is outside 1 to "
            "256.");
}

TEST_F(TextureTest, CacheFilesLoadTheirSizesAndPixels) {
  const std::vector<uint32_t> two = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
  WriteTtx("two", TtxBytes(2, 2, 2, 2, two));
  cTexture* texture = Manager()->LoadTexture("two", "two", cTexture::kNormal, true);
  ASSERT_EQ(texture->GetWidth(), 2);
  EXPECT_EQ(texture->GetHeight(), 2);
  EXPECT_EQ(texture->GetFormat(), 3);
  EXPECT_EQ(texture->GetKind(), cTexture::kNormal);
  // Pixels are stored row by row: i = 2 is x = 0, y = 1 and must hold 0x99AABBCC.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(PixelOf(texture, i % 2, i / 2), two[i]) << i;
  // A byte becomes a float by dividing by 256, not 255, so 0xFF gives 0.99609375 and never quite
  // 1.
  ExpectPixel(PlanesAt(texture, 3), {0xDD / 256.0f, 0xEE / 256.0f, 0xFF / 256.0f, 0x00 / 256.0f});

  // Used sizes give the texture coordinates that still show picture; ones
  // outside the picture are held to it.
  struct sUsed {
    int32_t width, height, usedWidth, usedHeight;
    float u, v;
  };
  // The coordinate is used size over full size: 3 / 4 = 0.75 and 5 / 8 = 0.625. In the second case
  // 9 is held to 2, giving 2 / 2 = 1, and -1 is held to 0, giving 0.
  for (const sUsed& c : {sUsed{4, 8, 3, 5, 0.75f, 0.625f}, sUsed{2, 2, 9, -1, 1.0f, 0.0f}}) {
    WriteTtx("used", TtxBytes(c.width, c.height, c.usedWidth, c.usedHeight,
                              std::vector<uint32_t>(static_cast<size_t>(c.width) * c.height, 0xFF00FF00)));
    cTexture* used = Manager()->LoadTexture("used", "used", cTexture::kMipmapped, false);
    EXPECT_FLOAT_EQ(used->GetUsedU(), c.u);
    EXPECT_FLOAT_EQ(used->GetUsedV(), c.v);
    EXPECT_EQ(PixelOf(used, c.width - 1, c.height - 1), 0xFF00FF00u);
  }

  // A header alone names the size and leaves the pixels as new.
  WriteTtx("bare", TtxBytes(4, 2, 3, 1));
  cTexture* bare = Manager()->LoadTexture("bare", "bare", cTexture::kNormal, false);
  EXPECT_EQ(bare->GetWidth(), 4);
  EXPECT_EQ(bare->GetHeight(), 2);
  EXPECT_EQ(bare->GetUsedWidth(), 3);
  ASSERT_NE(bare->GetD3DTexture(), nullptr);
  // Pixels the file does not supply must read as zero, not as whatever the memory held.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(PixelOf(bare, i % 4, i / 4), 0u);

  // A temporary texture's planes are its only pixels.
  cTexture* temporary = Manager()->LoadTexture("temp", "two", cTexture::kTemporary, true);
  EXPECT_EQ(temporary->GetD3DTexture(), nullptr);
  ExpectPixel(PlanesAt(temporary, 0), {0x11 / 256.0f, 0x22 / 256.0f, 0x33 / 256.0f, 0x44 / 256.0f});

  // A pixel block cut short gives the bytes it holds, a pixel cut in two
  // included; the rest of the picture is cleared.
  std::string cut = TtxBytes(2, 2, 2, 2, {0x11223344, 0x55667788, 0x99AABBCC});
  // Three of the four pixels were given, 12 bytes; dropping two leaves 10, which is two whole
  // pixels and half of the third.
  cut.resize(cut.size() - 2);
  WriteTtx("cut", cut);
  log.Clear();
  cTexture* shortened = Manager()->LoadTexture("cut", "cut", cTexture::kNormal, true);
  // A short pixel block is accepted silently, while a short header is refused with a warning.
  EXPECT_TRUE(log.Entries().empty()) << log.Only();
  EXPECT_EQ(PixelOf(shortened, 1, 0), 0x55667788u);
  // Pixels are stored low byte first, so the two bytes left of 0x99AABBCC are CC and BB, and the
  // missing upper half reads as zero.
  EXPECT_EQ(PixelOf(shortened, 0, 1), 0x0000BBCCu);
  EXPECT_EQ(PixelOf(shortened, 1, 1), 0u);
  // The same cut file goes straight into planes here, without a device texture, and must be
  // cleared past its end in the same way.
  cTexture* shortTemporary = Manager()->LoadTexture("cutTemp", "cut", cTexture::kTemporary, true);
  ExpectPixel(PlanesAt(shortTemporary, 1), {0x55 / 256.0f, 0x66 / 256.0f, 0x77 / 256.0f, 0x88 / 256.0f});
  ExpectPixel(PlanesAt(shortTemporary, 3), {0, 0, 0, 0});
}

// A picture its file can give again is read from it when first locked,
// prepared or drawn, not when loaded: its size and used size are there at
// once, its pixels then, byte for byte, from a pixel block cut short too.
// Small pictures, pictures with planes and the other kinds are read at once.
TEST_F(TextureTest, ALargePictureIsReadFromItsFileAtItsFirstUse) {
  constexpr int32_t kSide = 128;  // 64 KB of pixels: the least that waits
  std::vector<uint32_t> pixels(kSide * kSide);
  // Multiplying by an odd number modulo 2^32 gives every pixel a different value, so a shifted or
  // swapped row cannot pass unnoticed.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u);
  WriteTtx("large", TtxBytes(kSide, kSide, 100, 90, pixels));
  std::string cut = TtxBytes(kSide, kSide, 100, 90, pixels);
  // Takes away the last 10 rows, 4 * 128 * 10 = 5120 bytes, and two bytes more, so the pixel
  // before those rows is cut in half.
  cut.resize(cut.size() - 4 * kSide * 10 - 2);
  WriteTtx("cut", cut);
  std::vector<uint32_t> cutPixels = pixels;
  // Builds the expected picture for the cut file. Of 16384 pixels, those from 16384 - 1280 - 1 =
  // 15103 on are zeroed, which includes the halved one.
  for (size_t i = cutPixels.size() - kSide * 10 - 1; i < cutPixels.size(); ++i) cutPixels[i] = 0;
  // Puts back the low 16 bits of pixel 15103, the half whose bytes are still in the file.
  cutPixels[cutPixels.size() - kSide * 10 - 1] = pixels[cutPixels.size() - kSide * 10 - 1] & 0xFFFFu;
  // 64 x 64 pixels take 16 KB, below the 64 KB from which a picture waits.
  WriteTtx("small", TtxBytes(64, 64, 64, 64, std::vector<uint32_t>(64 * 64, 0xFF102030u)));

  struct sCase {
    const char* name;
    const char* file;
    int32_t kind;
    bool planes;
    bool waits;
    bool drawn;  // first used by a prepare, as a draw does; else by a lock
  };
  const sCase cases[] = {
      {"mipmapped", "large", cTexture::kMipmapped, false, true, true},
      {"normal", "large", cTexture::kNormal, false, true, false},
      {"cut", "cut", cTexture::kNormal, false, true, true},
      {"small", "small", cTexture::kNormal, false, false, false},
      {"planes", "large", cTexture::kNormal, true, false, false},
      {"system", "large", cTexture::kSystemMemory, false, false, false},
      {"dynamic", "large", cTexture::kDynamic, false, false, true},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    cTexture* texture = Manager()->LoadTexture(c.name, c.file, c.kind, c.planes);
    // One operand has to be a std::string; comparing two const char pointers would compare
    // addresses instead of text.
    const bool small = c.file == std::string("small");
    const int32_t side = small ? 64 : kSide;
    EXPECT_EQ(texture->GetWidth(), side);
    EXPECT_EQ(texture->GetHeight(), side);
    EXPECT_EQ(texture->GetUsedWidth(), small ? 64 : 100);
    EXPECT_EQ(texture->GetUsedHeight(), small ? 64 : 90);
    EXPECT_EQ(texture->GetKind(), c.kind);
    // A waiting picture has no device texture yet, and IsLetGo reports the same state. HasPicture
    // stays true meanwhile, so callers cannot tell from it that pixels are in memory.
    EXPECT_EQ(texture->GetD3DTexture() == nullptr, c.waits);
    EXPECT_EQ(texture->IsLetGo(), c.waits);
    EXPECT_TRUE(texture->HasPicture());

    // Prepare and Lock are two separate ways into the delayed read, and either must bring the
    // pixels in by itself.
    if (c.drawn) {
      texture->Prepare();
    } else {
      EXPECT_NE(texture->Lock(true).bits, nullptr);
      texture->Unlock();
    }
    ASSERT_NE(texture->GetD3DTexture(), nullptr);
    EXPECT_FALSE(texture->IsLetGo());
    EXPECT_TRUE(log.Entries().empty()) << log.Only();
    const std::vector<uint32_t>& want = c.file == std::string("cut") ? cutPixels : pixels;
    // Mismatches are counted and checked once, so a wrong picture gives one failure instead of up
    // to 16384.
    size_t wrong = 0;
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        wrong += PixelOf(texture, x, y) != (small ? 0xFF102030u : want[static_cast<size_t>(y) * side + x]);
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(TextureTest, DamagedOrMissingCacheFilesAreRefusedAndLeaveAnEmptyTexture) {
  struct sCase {
    const char* name;
    std::string bytes;
    int level;
    std::string why;
  };
  // The sizes must be refused before any byte count is worked out from them: 2147483647 x
  // 2147483647 pixels overflow 32-bit arithmetic.
  const sCase cases[] = {
      {"negative", TtxBytes(-2, 2, 2, 2), 3, "Its size -2 x 2 is outside 1 to 4096."},
      {"zero", TtxBytes(4, 0, 4, 0), 3, "Its size 4 x 0 is outside 1 to 4096."},
      {"huge", TtxBytes(0x7FFFFFFF, 0x7FFFFFFF, 1, 1), 3, "Its size 2147483647 x 2147483647 is outside 1 to 4096."},
      {"stub", std::string(10, '\x01'), 3, "The file is shorter than its header."},
      {"missing", "", 2, "File not found; the texture stays empty."},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The level also tells whether a file exists: the case with level 2 is the missing one, so
    // nothing is written for it.
    if (c.level == 3) WriteTtx(c.name, c.bytes);
    log.Clear();
    cTexture* texture = Manager()->LoadTexture(c.name, c.name, cTexture::kNormal, true);
    // Unlike a refused CreateTexture, a failed load still returns a texture and registers it under
    // its name, so users of the name get an empty texture instead of null.
    ASSERT_EQ(Manager()->GetTextures().Find(c.name), texture);
    // The load asked for the normal kind. A failure turns the texture into a temporary one, and
    // that is why Prepare below makes no device texture.
    EXPECT_EQ(texture->GetKind(), cTexture::kTemporary);
    EXPECT_EQ(texture->GetWidth(), 0);
    EXPECT_FALSE(texture->HasChannelData());
    texture->Prepare();
    EXPECT_EQ(texture->GetD3DTexture(), nullptr);
    ASSERT_FALSE(log.Entries().empty());
    // The first entry is the load's own line; the Prepare above comes later in the log and may add
    // to it.
    const sLoggedEntry& line = log.Entries()[0];
    EXPECT_EQ(line.level, c.level);
    EXPECT_EQ(line.tagA, c.name);
    EXPECT_EQ(line.message, "Cannot load texture file 'Textures/" + std::string(c.name) + ".ttx'. " + c.why);
  }
}

TEST_F(TextureTest, ChannelsReadAndWriteBackEveryByteUnchanged) {
  cTexture* texture = Manager()->CreateTexture("bytes", 16, 16, 3, cTexture::kNormal, true);
  texture->Prepare();
  cHeadlessTexture* device = DeviceOf(texture);
  // Since 7 is odd, i * 7 modulo 256 runs through all 256 byte values, four times over the 1024
  // bytes.
  for (int i = 0; i < 16 * 16 * 4; ++i) device->GetBits()[i] = static_cast<uint8_t>(i * 7);
  texture->ReadChannels();
  // Spoils the device pixels after they are read, so the comparison passes only if WriteChannels
  // really puts every byte back.
  std::memset(device->GetBits(), 0xAB, 16 * 16 * 4);
  texture->WriteChannels();
  for (int i = 0; i < 16 * 16 * 4; ++i) ASSERT_EQ(device->GetBits()[i], static_cast<uint8_t>(i * 7)) << i;
  EXPECT_FALSE(device->IsLocked());

  struct sCase {
    float value;
    uint8_t byte;
  };
  cTexture* a8 = Manager()->CreateTexture("a8", 1, 1, 1, cTexture::kNormal, true);
  // The results fit scaling by 256 and holding the outcome to 0 to 255: 0.5 gives 128, while 1.0
  // would give 256 and is held to 255. NaN has to be caught as well, because converting it to an
  // integer is undefined in C++.
  for (const sCase& c : {sCase{1.0f, 255}, sCase{0.0f, 0}, sCase{-0.5f, 0}, sCase{0.5f, 128}, sCase{0.9999f, 255},
                         sCase{7.0f, 255}, sCase{std::nanf(""), 0}}) {
    SCOPED_TRACE(c.value);
    a8->GetChannelPlane(0)[0] = c.value;
    a8->WriteChannels();
    EXPECT_EQ(DeviceOf(a8)->GetBits()[0], c.byte);
  }
}

TEST_F(TextureTest, ClearingChannelsAndTextures) {
  cTexture* texture = Manager()->CreateTexture("clear", 2, 2, 3, cTexture::kNormal, true);
  // The colour is alpha, red, green, blue from the top byte down, each over 256: 0x80 = 128 gives
  // 0.5 and 0x10 = 16 gives 0.0625.
  texture->ClearTexture(0x80402010);
  ExpectPixel(PlanesAt(texture, 3), {0.5f, 0.25f, 0.125f, 0.0625f});
  texture->ClearChannel(cTexture::kAll, 1.0f);  // the colour channels only
  ExpectPixel(PlanesAt(texture, 0), {0.5f, 1.0f, 1.0f, 1.0f});
  texture->ClearChannel(cTexture::kColor, 0.0f);
  texture->ClearChannel(cTexture::kGreen, 0.75f);
  ExpectPixel(PlanesAt(texture, 1), {0.5f, 0.0f, 0.75f, 0.0f});

  cTexture* a8 = Manager()->CreateTexture("a8", 2, 2, 1, cTexture::kNormal, true);
  // With a single plane, the channel named does not matter: clearing blue lands in plane 0.
  a8->ClearChannel(cTexture::kBlue, 0.25f);
  EXPECT_FLOAT_EQ(a8->GetChannelPlane(0)[3], 0.25f);
  // A one-plane texture takes the alpha byte and ignores the colours: 0xC0 = 192, and 192 / 256 =
  // 0.75.
  a8->ClearTexture(0xC0FFFFFF);
  EXPECT_FLOAT_EQ(a8->GetChannelPlane(0)[0], 0.75f);

  // Without planes they are made from the pixels first; the frame's write-back
  // carries the change to the device.
  cTexture* plain = Manager()->CreateTexture("plain", 1, 1, 3, cTexture::kNormal, false);
  plain->Prepare();
  SetPixel(plain, 0, 0, 0xFFFF00FF);
  log.Clear();
  plain->ClearChannel(cTexture::kRed, 0.0f);
  EXPECT_EQ(log.Only(), "plain[TEXTURE]: Warning: No Channel Data. Channel data created. ");
  // The clear has changed the planes alone, so the device still shows the old colour until the
  // write-back.
  EXPECT_EQ(PixelOf(plain, 0, 0), 0xFFFF00FFu);
  plain->WriteChannelsIfDirty();
  EXPECT_EQ(PixelOf(plain, 0, 0), 0xFF0000FFu);
  // The change count is taken after the first write-back. If the second call raised it, the dirty
  // mark would not have been cleared and an unchanged texture would be uploaded again.
  const int32_t changes = DeviceOf(plain)->GetChangeCount();
  plain->WriteChannelsIfDirty();
  EXPECT_EQ(DeviceOf(plain)->GetChangeCount(), changes);

  log.Clear();
  // The planes exist by now, so the two range warnings are the only lines expected; -1 and 6 lie
  // just outside each end.
  plain->ClearChannel(-1, 0.0f);
  plain->ClearChannel(6, 0.0f);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "plain[TEXTURE]: Warning: Cannot clear channel -1. Channels are 0 to 5.",
                             "plain[TEXTURE]: Warning: Cannot clear channel 6. Channels are 0 to 5.",
                         }));
}

TEST_F(TextureTest, CopyChannelFollowsItsTableOfChannels) {
  const sPixel source = {0.8f, 0.2f, 0.4f, 0.6f};
  const sPixel before = {0.5f, 0.1f, 0.1f, 0.1f};
  cTexture* from = Manager()->CreateTexture("from", 1, 1, 3, cTexture::kNormal, false);
  cTexture* to = Manager()->CreateTexture("to", 1, 1, 3, cTexture::kNormal, false);
  log.Clear();
  // Neither texture has planes yet. The expected order of the messages shows that the source's are
  // made before the destination's.
  to->CopyChannel(from, cTexture::kRed, cTexture::kAlpha, cTexture::kResampleOff);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Texture 'from' has no Channel Data! Channel data created.",
                                                  "No Channel Data. Channel data created. "}));
  SetPlanes(from, 0, source);

  struct sCase {
    int32_t sourceChannel, destinationChannel;
    sPixel after;
  };
  // Colours read as one value are averaged without weights: (0.2 + 0.4 + 0.6) / 3 = 0.4.
  const float grey = (0.2f + 0.4f + 0.6f) / 3.0f;
  // Channels 0 to 3 are single planes, 4 is the three colours and 5 is colours with alpha. Copying
  // 4 into 2 puts the average 0.4 in green; 5 into 1 scales it by the destination's alpha, 0.4 *
  // 0.5 = 0.2. Between groups the colours go across one by one, and alpha changes only in 5 into
  // 5.
  const sCase cases[] = {
      {1, 0, {0.2f, 0.1f, 0.1f, 0.1f}},
      {0, 4, {0.5f, 0.8f, 0.8f, 0.8f}},
      {3, 5, {0.6f, 0.6f, 0.6f, 0.6f}},
      {4, 2, {0.5f, 0.1f, grey, 0.1f}},
      {4, 5, {0.5f, 0.2f, 0.4f, 0.6f}},
      {5, 1, {0.5f, grey * 0.5f, 0.1f, 0.1f}},  // weighed by the destination's own alpha
      {5, 4, {0.5f, 0.2f, 0.4f, 0.6f}},
      {5, 5, {0.8f, 0.2f, 0.4f, 0.6f}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceChannel) + " into " + std::to_string(c.destinationChannel));
    // The destination is reset for each case, because its own alpha can enter the result and an
    // earlier copy may have changed it.
    SetPlanes(to, 0, before);
    to->CopyChannel(from, c.sourceChannel, c.destinationChannel, cTexture::kResampleOff);
    ExpectPixel(PlanesAt(to, 0), c.after);
  }

  // An a8 texture has only channel 0, whichever is named.
  cTexture* alpha = Manager()->CreateTexture("alpha", 1, 1, 1, cTexture::kNormal, true);
  alpha->GetChannelPlane(0)[0] = 0.3f;
  SetPlanes(to, 0, before);
  to->CopyChannel(alpha, cTexture::kBlue, cTexture::kGreen, cTexture::kResampleOff);
  ExpectPixel(PlanesAt(to, 0), {0.5f, 0.1f, 0.3f, 0.1f});
  // In the other direction the source channel still counts: red, 0.2, arrives in the single plane
  // although blue was named as the target.
  alpha->CopyChannel(from, cTexture::kRed, cTexture::kBlue, cTexture::kResampleOff);
  EXPECT_FLOAT_EQ(alpha->GetChannelPlane(0)[0], 0.2f);
  // Copying a texture into itself reads each pixel before writing it.
  SetPlanes(to, 0, source);
  to->CopyChannel(to, cTexture::kAll, cTexture::kAlpha, cTexture::kResampleOff);
  // Source and destination are the same pixel, so the weight is its own alpha from before the
  // write: 0.4 * 0.8 = 0.32.
  EXPECT_FLOAT_EQ(to->GetChannelPlane(0)[0], grey * 0.8f);
}

TEST_F(TextureTest, CopiesBetweenSizesNeedResampling) {
  cTexture* small = Manager()->CreateTexture("small", 2, 2, 3, cTexture::kNormal, true);
  // As a 2 x 2 picture, the top row is 0 and 0.25 and the bottom row 0.5 and 1.
  const float values[4] = {0.0f, 0.25f, 0.5f, 1.0f};
  for (int n = 0; n < 4; ++n) SetPlanes(small, n, {values[n], values[n], values[n], values[n]});
  cTexture* big = Manager()->CreateTexture("big", 4, 4, 3, cTexture::kNormal, true);
  big->ClearTexture(0x00000000);
  log.Clear();
  big->CopyChannel(small, cTexture::kAll, cTexture::kAll, cTexture::kResampleOff);
  EXPECT_EQ(log.Only(), "big[TEXTURE]: Warning: Copy from 'small' failed! Resampling needed.");
  // A refused copy must leave the destination untouched, here at the zeros it was cleared to.
  for (int n = 0; n < 16; ++n) EXPECT_FLOAT_EQ(big->GetChannelPlane(1)[n], 0.0f);

  // Point sampling doubles each source pixel into a 2 x 2 block: (3, 1) reads source pixel (1, 0),
  // which is 0.25.
  big->CopyChannel(small, cTexture::kAll, cTexture::kAll, cTexture::kResamplePoint);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_FLOAT_EQ(big->GetChannelPlane(2)[y * 4 + x], values[(y / 2) * 2 + x / 2]) << x << "," << y;

  // Linear: the corners keep the source's, and between them the values blend.
  big->CopyChannel(small, cTexture::kRed, cTexture::kRed, cTexture::kResampleLinear);
  const float* red = big->GetChannelPlane(1);
  EXPECT_FLOAT_EQ(red[0], 0.0f);
  EXPECT_FLOAT_EQ(red[15], 1.0f);
  // This fits sampling at pixel centres: x = 1 falls at 1.5 / 2 - 0.5 = 0.25 in the source, a
  // quarter of the way from 0 to 0.25, so 0.0625. Row 0 falls above the first source row and is
  // held to it.
  EXPECT_FLOAT_EQ(red[1], 0.0625f);
  for (int n = 0; n < 16; ++n) EXPECT_TRUE(red[n] >= 0.0f && red[n] <= 1.0f) << n;

  log.Clear();
  big->CopyChannel(small, 0, 0, 3);
  big->CopyChannel(small, 7, 0, 0);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "big[TEXTURE]: Warning: Cannot copy from 'small'. Resampling 3 is not one of 0 to 2.",
                             "big[TEXTURE]: Warning: Cannot copy channel 7 into channel 0. Channels are 0 to 5.",
                         }));
}

// A picture of two halves: red on the left, blue on the right.
std::vector<uint8_t> Halves(int width, int height) {
  // Three bytes per pixel, all black at first; one byte is then set to 255, at offset 0 for red or
  // 2 for blue. For an odd width the middle column is blue.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[(static_cast<size_t>(y) * width + x) * 3 + (x < width / 2 ? 0 : 2)] = 255;
  return pixels;
}

// JPEG is lossy, so colours are compared channel by channel with a tolerance. Comparing the packed
// numbers would not work, since a step of one in red alone changes the number by 65536.
bool Near(uint32_t argb, uint32_t want, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    // The cast to int lets the difference go negative; in unsigned arithmetic it would wrap to a
    // huge value.
    const int a = static_cast<int>((argb >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

TEST_F(TextureTest, JpegPicturesBecomeSquareTextures) {
  ASSERT_TRUE(WriteJpeg(work / "wide.jpg", 300, 200, 3, Halves(300, 200)));
  cTexture texture;
  ASSERT_TRUE(texture.LoadJpeg((work / "wide.jpg").c_str(), "wide"));
  EXPECT_EQ(texture.GetName(), "wide");
  // The width sets the side of the square, and the used height remembers how many rows are
  // picture: 200 of 300.
  EXPECT_EQ(texture.GetWidth(), 300);
  EXPECT_EQ(texture.GetHeight(), 300);
  EXPECT_EQ(texture.GetUsedWidth(), 300);
  EXPECT_EQ(texture.GetUsedHeight(), 200);
  EXPECT_EQ(texture.GetKind(), cTexture::kMipmapped);
  EXPECT_FALSE(texture.HasChannelData());
  // Both samples lie well away from the colour edge at x = 150, where compression blurs red and
  // blue together.
  EXPECT_TRUE(Near(PixelOf(&texture, 40, 100), 0xFFFF0000, 8));
  EXPECT_TRUE(Near(PixelOf(&texture, 260, 199), 0xFF0000FF, 8));
  // The rows below the picture are filled in after decoding, so they must be exactly white,
  // without tolerance.
  for (int y : {200, 250, 299})
    for (int x : {0, 150, 299}) EXPECT_EQ(PixelOf(&texture, x, y), 0xFFFFFFFFu) << x << "," << y;

  // Grey pictures are widened; a tall one loses its rows from the width on.
  ASSERT_TRUE(WriteJpeg(work / "grey.jpg", 20, 40, 1, std::vector<uint8_t>(20 * 40, 200)));
  // The same object is loaded a second time, so the sizes checked next must replace those of the
  // first picture.
  ASSERT_TRUE(texture.LoadJpeg((work / "grey.jpg").c_str(), "grey"));
  EXPECT_EQ(texture.GetWidth(), 20);
  EXPECT_EQ(texture.GetHeight(), 20);
  EXPECT_EQ(texture.GetUsedHeight(), 20);
  const uint32_t grey = PixelOf(&texture, 10, 19);
  EXPECT_TRUE(Near(grey, 0xFFC8C8C8, 2));
  // Widening copies one grey value into red, green and blue, so they must be equal even though the
  // value itself, 200 = 0xC8, may be slightly off.
  EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);

  // The data spells the path with '\' and in any case.
  work.Write("Pictures/other.txt", "");
  ASSERT_TRUE(WriteJpeg(work / "Pictures/Logo.JPG", 16, 8, 3, Halves(16, 8), 90, true));
  int32_t width = 0, height = 0;
  // Load gives the picture's own size, 16 x 8, so the squaring seen above belongs to LoadJpeg.
  uint8_t* pixels = JpegFile::Load("pictures\\logo.jpg", width, height);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 8);
  // The caller owns the returned pixel buffer and releases it with MemFree.
  MemFree(pixels);
}

TEST_F(TextureTest, DamagedJpegFilesFailWithALogLineAndNoBox) {
  // Busy pixels, so that most of the file is picture data and half of it ends inside that.
  std::vector<uint8_t> busy(128 * 128 * 3);
  for (size_t i = 0; i < busy.size(); ++i) busy[i] = static_cast<uint8_t>((i * 37) ^ (i >> 3));
  ASSERT_TRUE(WriteJpeg(work / "good.jpg", 128, 128, 3, busy));
  const std::string good = work.Read("good.jpg");
  work.Write("text.jpg", "not a picture at all");
  // 60 bytes keep the start of a real JPEG, so this file passes the signature check that stops
  // text.jpg and fails later.
  work.Write("header.jpg", good.substr(0, 60));
  work.Write("cut.jpg", good.substr(0, good.size() / 2));

  struct sCase {
    const char* file;
    bool loads;
    std::string line;
  };
  // The bytes 0x6e 0x6f are the letters "no" that begin text.jpg. absent.jpg is never written, so
  // its line comes from failing to open the file.
  const sCase cases[] = {
      {"text.jpg", false, "JpegFile: Warning: JPEG Fatal Error: Not a JPEG file: starts with 0x6e 0x6f"},
      {"header.jpg", false, "JpegFile: Warning: JPEG Fatal Error: "},
      // Data that ends early still gives the rows that came, with a warning.
      {"cut.jpg", true, "JpegFile: Warning: JPEG '"},
      {"absent.jpg", false, "JPEG :\nCan't open "},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.file);
    log.Clear();
    cTexture texture;
    EXPECT_EQ(texture.LoadJpeg((work / c.file).c_str(), "picture"), c.loads);
    ASSERT_FALSE(log.Entries().empty());
    // Searching backwards from position 0 can match only at the start, so this compares a prefix
    // and leaves the variable rest of the line, such as a path, unchecked.
    EXPECT_EQ(log.Entries()[0].Line().rfind(c.line, 0), 0u) << log.Entries()[0].Line();
  }
  // Checked once after all cases: none of them, failed or partly loaded, may have opened a dialog
  // box.
  EXPECT_TRUE(platform.GetDialogs().GetShown().empty());
}

}  // namespace
