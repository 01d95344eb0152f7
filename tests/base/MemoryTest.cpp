#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "base/Memory.h"
#if defined(MEM_ADDRESS_SANITIZED)
#include <sanitizer/asan_interface.h>
#endif

// The pools are shared by the whole process, so these tests compare counts
// before and after, and the ones that need a pool in a known state use a
// size class that nothing else in the test program asks for.

namespace {

constexpr int64_t kKiB = 1024;

sMemPoolStats Stats(int64_t size) { return MemGetPoolStats(MemPoolOf(size)); }

std::vector<sMemPoolStats> AllStats() {
  std::vector<sMemPoolStats> all;
  for (int i = 0; i < kMemPoolCount; ++i) all.push_back(MemGetPoolStats(i));
  return all;
}

// Same blocks in use; a pool may have grown meanwhile.
bool SameUse(const std::vector<sMemPoolStats>& a, const std::vector<sMemPoolStats>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].usedCount != b[i].usedCount || a[i].usedBytes != b[i].usedBytes) return false;
  }
  return a.size() == b.size();
}

TEST(MemoryTest, PoolsArePowersOfTwoFrom32BytesTo64MB) {
  for (int i = 0; i < kMemPoolCount; ++i) EXPECT_EQ(MemGetPoolStats(i).blockSize, int64_t{32} << i) << i;
  EXPECT_EQ(MemGetPoolStats(kMemPoolCount - 1).blockSize, 64 * 1024 * 1024);
  EXPECT_EQ(MemGetPoolStats(kMemPoolCount).blockSize, 0);
  EXPECT_EQ(MemGetPoolStats(-1).blockSize, 0);
}

TEST(MemoryTest, SizeClassIsTheSmallestBlockThatHoldsTheRequest) {
  const struct {
    int64_t size;
    int pool;
  } cases[] = {{0, 0},
               {1, 0},
               {32, 0},
               {33, 1},
               {64, 1},
               {65, 2},
               {128, 2},
               {129, 3},
               {41, 1},
               {4096, 7},
               {4097, 8},
               {32 * 1024 * 1024 + 1, 21},
               {64 * 1024 * 1024, 21}};
  for (const auto& c : cases) EXPECT_EQ(MemPoolOf(c.size), c.pool) << c.size;
}

TEST(MemoryTest, AllocationsAreCountedInTheirPool) {
  const struct {
    int64_t size;
    int pool;
  } cases[] = {{1, 0}, {32, 0}, {33, 1}, {100, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const sMemPoolStats before = MemGetPoolStats(c.pool);
    void* p = MemAlloc(c.size, "MemoryTest", 10);
    ASSERT_NE(p, nullptr);
    const sMemPoolStats during = MemGetPoolStats(c.pool);
    EXPECT_EQ(during.usedCount, before.usedCount + 1);
    EXPECT_EQ(during.usedBytes, before.usedBytes + c.size);
    MemFree(p);
    const sMemPoolStats after = MemGetPoolStats(c.pool);
    EXPECT_EQ(after.usedCount, before.usedCount);
    EXPECT_EQ(after.usedBytes, before.usedBytes);
  }
}

TEST(MemoryTest, BlocksRecordSizeFileAndLineUntilReleased) {
  void* p = MemAlloc(10, "MemoryTest", 77);
  int64_t size = 0;
  const char* file = nullptr;
  int line = 0;
  ASSERT_TRUE(MemGetBlockInfo(p, &size, &file, &line));
  EXPECT_EQ(size, 10);
  EXPECT_STREQ(file, "MemoryTest");
  EXPECT_EQ(line, 77);
  MemFree(p);
  EXPECT_FALSE(MemGetBlockInfo(p, &size, &file, &line));
  EXPECT_FALSE(MemGetBlockInfo(nullptr, &size, &file, &line));
}

TEST(MemoryTest, FileNamesAreMatchedByTheirText) {
  // A name in a reused buffer must be recorded as the text it holds now.
  char name[32];
  std::strcpy(name, "MemoryTest-first");
  void* a = MemAlloc(8, name, 1);
  std::strcpy(name, "MemoryTest-second");
  void* b = MemAlloc(8, name, 2);
  std::string copy = "MemoryTest-first";
  void* c = MemAlloc(8, copy.c_str(), 3);
  const char* file = nullptr;
  ASSERT_TRUE(MemGetBlockInfo(a, nullptr, &file, nullptr));
  EXPECT_STREQ(file, "MemoryTest-first");
  ASSERT_TRUE(MemGetBlockInfo(b, nullptr, &file, nullptr));
  EXPECT_STREQ(file, "MemoryTest-second");
  ASSERT_TRUE(MemGetBlockInfo(c, nullptr, &file, nullptr));
  EXPECT_STREQ(file, "MemoryTest-first");
  MemFree(a);
  MemFree(b);
  MemFree(c);
}

TEST(MemoryTest, NamesPastTheFullFileTableAreNotStored) {
  // Run in a child process: a full table would change what later tests see.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static std::vector<std::string> names;
        std::vector<void*> blocks;
        for (int i = 0; i < kMemMaxFileNames + 44; ++i) names.push_back("MemoryTest-table-" + std::to_string(i));
        for (int i = 0; i < static_cast<int>(names.size()); ++i) blocks.push_back(MemAlloc(8, names[i].c_str(), i));
        // A prefix of the new names is stored in order; every one after it reads as unknown.
        int stored = 0;
        bool ok = true;
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
          const char* file = nullptr;
          int line = -1;
          ok = ok && blocks[i] && MemGetBlockInfo(blocks[i], nullptr, &file, &line) && line == i;
          if (ok && std::strcmp(file, names[i].c_str()) == 0 && stored == i)
            ++stored;
          else
            ok = ok && std::strcmp(file, "") == 0;
        }
        // The table keeps working for names it holds.
        const char* file = nullptr;
        void* again = MemAlloc(8, names[0].c_str(), 0);
        ok = ok && MemGetBlockInfo(again, nullptr, &file, nullptr) && std::strcmp(file, names[0].c_str()) == 0;
        std::exit(ok && stored > 0 && stored <= kMemMaxFileNames ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(MemoryTest, MemoryIsSixteenByteAligned) {
  std::vector<void*> blocks;
  for (int64_t size : {1, 8, 20, 32, 33, 41, 64, 100, 1000, 5000}) {
    void* p = MemAlloc(size, "MemoryTest", 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
    blocks.push_back(p);
  }
  void* grown = MemRealloc(MemAlloc(10, "MemoryTest", 2), 300, "MemoryTest", 3);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 16, 0u);
  blocks.push_back(grown);
  for (void* p : blocks) MemFree(p);
}

// The small pools' blocks lie side by side in larger pieces of the system
// heap: each holds its whole size without touching its neighbours, and
// each knows its pool, size, file and line, over several such pieces.
TEST(MemoryTest, BlocksOfTheSmallPoolsLieApartAndKeepTheirRecords) {
  struct sBlock {
    void* p;
    int64_t size;
    int line;
  };
  std::vector<sBlock> blocks;
  const auto before = AllStats();
  for (int64_t size = 32; size <= 4096; size *= 2) {
    // More than two of the 64 KB pieces the blocks are cut from.
    const int count = static_cast<int>(3 * 64 * kKiB / size) + 3;
    for (int i = 0; i < count; ++i) {
      const int line = static_cast<int>(blocks.size());
      void* p = MemAlloc(size, "MemoryTest-apart", line);
      ASSERT_NE(p, nullptr);
      std::memset(p, line & 0xFF, static_cast<size_t>(size));
      blocks.push_back({p, size, line});
    }
  }
  for (const sBlock& b : blocks) {
    const auto* bytes = static_cast<const unsigned char*>(b.p);
    int64_t wrong = 0;
    for (int64_t i = 0; i < b.size; ++i) wrong += bytes[i] != (b.line & 0xFF);
    EXPECT_EQ(wrong, 0) << b.size << " " << b.line;
    int64_t size = 0;
    const char* file = nullptr;
    int line = -1;
    ASSERT_TRUE(MemGetBlockInfo(b.p, &size, &file, &line));
    EXPECT_EQ(size, b.size);
    EXPECT_STREQ(file, "MemoryTest-apart");
    EXPECT_EQ(line, b.line);
  }
  for (const sBlock& b : blocks) MemFree(b.p);
  EXPECT_TRUE(SameUse(before, AllStats())) << "each block went back to its own pool";
}

TEST(MemoryTest, RequestsOutsideTheRangeGiveNull) {
  const auto before = AllStats();
  EXPECT_EQ(MemAlloc(-1, "MemoryTest", 1), nullptr);
  EXPECT_EQ(MemAlloc(int64_t{64} * 1024 * 1024 + 1, "MemoryTest", 1), nullptr);
  void* p = MemAlloc(16, "MemoryTest", 1);
  EXPECT_EQ(MemRealloc(p, int64_t{64} * 1024 * 1024 + 1, "MemoryTest", 1), nullptr);
  EXPECT_TRUE(MemGetBlockInfo(p, nullptr, nullptr, nullptr)) << "a failed reallocation keeps the block";
  MemFree(p);
  EXPECT_TRUE(SameUse(before, AllStats()));
}

TEST(MemoryTest, ReallocationThatFitsStaysInPlace) {
  char* p = static_cast<char*>(MemAlloc(41, "MemoryTest", 1));
  std::memset(p, 'a', 41);
  const sMemPoolStats before = Stats(64);
  char* q = static_cast<char*>(MemRealloc(p, 60, "MemoryTest-grown", 2));
  EXPECT_EQ(q, p);
  int64_t size = 0;
  const char* file = nullptr;
  int line = 0;
  ASSERT_TRUE(MemGetBlockInfo(q, &size, &file, &line));
  EXPECT_EQ(size, 60);
  EXPECT_STREQ(file, "MemoryTest-grown");
  EXPECT_EQ(line, 2);
  EXPECT_EQ(Stats(64).usedCount, before.usedCount);
  EXPECT_EQ(Stats(64).usedBytes, before.usedBytes + 19);

  // Shrinking, to nothing as well, keeps the block too.
  EXPECT_EQ(MemRealloc(q, 0, "MemoryTest", 3), p);
  ASSERT_TRUE(MemGetBlockInfo(p, &size, nullptr, nullptr));
  EXPECT_EQ(size, 0);
  EXPECT_EQ(Stats(64).usedBytes, before.usedBytes - 41);
  MemFree(p);
  EXPECT_EQ(Stats(64).usedCount, before.usedCount - 1);
}

TEST(MemoryTest, ReallocationThatOutgrowsTheBlockMovesItsBytes) {
  char* p = static_cast<char*>(MemAlloc(41, "MemoryTest", 1));
  for (int i = 0; i < 41; ++i) p[i] = static_cast<char>(i + 1);
  const sMemPoolStats small = Stats(64), large = Stats(128);
  char* q = static_cast<char*>(MemRealloc(p, 65, "MemoryTest", 2));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  for (int i = 0; i < 41; ++i) ASSERT_EQ(q[i], static_cast<char>(i + 1)) << i;
  EXPECT_FALSE(MemGetBlockInfo(p, nullptr, nullptr, nullptr)) << "the old block is released";
  EXPECT_EQ(Stats(64).usedCount, small.usedCount - 1);
  EXPECT_EQ(Stats(64).usedBytes, small.usedBytes - 41);
  EXPECT_EQ(Stats(128).usedCount, large.usedCount + 1);
  EXPECT_EQ(Stats(128).usedBytes, large.usedBytes + 65);
  MemFree(q);
}

TEST(MemoryTest, ReallocationOfNullAllocates) {
  const sMemPoolStats before = Stats(20);
  void* p = MemRealloc(nullptr, 20, "MemoryTest", 5);
  ASSERT_NE(p, nullptr);
  int64_t size = 0;
  ASSERT_TRUE(MemGetBlockInfo(p, &size, nullptr, nullptr));
  EXPECT_EQ(size, 20);
  EXPECT_EQ(Stats(20).usedCount, before.usedCount + 1);
  MemFree(p);
}

TEST(MemoryTest, ReleasingNullOrTwiceChangesNothing) {
  const auto before = AllStats();
  MemFree(nullptr);
  EXPECT_TRUE(SameUse(before, AllStats()));

  void* p = MemAlloc(24, "MemoryTest", 1);
  void* q = MemAlloc(24, "MemoryTest", 2);
  MemFree(p);
  const sMemPoolStats once = Stats(24);
  MemFree(p);
  EXPECT_EQ(Stats(24).usedCount, once.usedCount);
  EXPECT_EQ(Stats(24).usedBytes, once.usedBytes);
  EXPECT_TRUE(MemGetBlockInfo(q, nullptr, nullptr, nullptr));
  MemFree(q);
}

// The pools keep a released block for the next request: only the poison
// they put on it lets the address sanitizer report a use of it.
TEST(MemoryTest, UnderTheAddressSanitizerOnlyTheBytesAskedForCanBeTouched) {
#if !defined(MEM_ADDRESS_SANITIZED)
  GTEST_SKIP() << "only the address sanitizer watches the pools' blocks";
#else
  char* p = static_cast<char*>(MemAlloc(40, "MemoryTest", 1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(__asan_region_is_poisoned(p, 40), nullptr);
  EXPECT_TRUE(__asan_address_is_poisoned(p + 40)) << "the rest of the block";
  MemFree(p);
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 39));
#endif
}

TEST(MemoryTest, PoolsDoubleWhenFull) {
  const int64_t size = 512 * kKiB;
  sMemPoolStats stats = Stats(size);
  const bool unused = stats.blockCount == 0;
  std::vector<void*> blocks;
  std::vector<int32_t> counts;
  for (int i = 0; i < 5; ++i) {
    // When no block is free the pool doubles (from none to one).
    const int32_t expected =
        stats.usedCount == stats.blockCount ? (stats.blockCount ? 2 * stats.blockCount : 1) : stats.blockCount;
    blocks.push_back(MemAlloc(size, "MemoryTest", i));
    const sMemPoolStats now = Stats(size);
    EXPECT_EQ(now.blockCount, expected) << "allocation " << i;
    EXPECT_EQ(now.usedCount, stats.usedCount + 1);
    counts.push_back(now.blockCount);
    stats = now;
  }
  if (unused) {
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 4, 4, 8}));
  }
  for (void* p : blocks) MemFree(p);
  EXPECT_EQ(Stats(size).blockCount, stats.blockCount) << "pools never shrink";
}

TEST(MemoryTest, ReleasedBlockIsTheNextOneHandedOut) {
  const int64_t size = 100 * kKiB;
  std::vector<void*> blocks;
  // Fill the pool so that one release leaves exactly one free block.
  do {
    blocks.push_back(MemAlloc(size, "MemoryTest", 1));
  } while (Stats(size).usedCount < Stats(size).blockCount);
  void* released = blocks[blocks.size() / 2];
  MemFree(released);
  void* again = MemAlloc(size, "MemoryTest", 2);
  EXPECT_EQ(again, released);
  for (void* p : blocks) MemFree(p);
}

// Pages of the block that are in memory, of those past the one holding its start.
int ResidentPages(void* p, int64_t bytes) {
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) / page + 1) * page;
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(bytes)) / page * page;
  std::vector<unsigned char> in((to - from) / page);
  if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0) return -1;
  int resident = 0;
  for (unsigned char c : in) resident += c & 1;
  return resident;
}

// A large block released keeps its place, address and counts, but its pages
// go back to the system until it is written again.
TEST(MemoryTest, ReleasingALargeBlockGivesItsPagesBack) {
#if defined(MEM_ADDRESS_SANITIZED)
  GTEST_SKIP() << "under the address sanitizer every block comes from the heap, for its leak checker";
#endif
  for (const int64_t size : {3 * kKiB * kKiB + 5, 64 * kKiB, 12 * kKiB}) {
    void* p = MemAlloc(size, "MemoryTest", 1);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, static_cast<size_t>(size));
    const int pages = ResidentPages(p, size);
    ASSERT_GT(pages, 0) << size;
    const sMemPoolStats held = Stats(size);
    MemFree(p);
    const sMemPoolStats released = Stats(size);
    EXPECT_EQ(released.blockCount, held.blockCount) << size;
    EXPECT_EQ(released.usedCount, held.usedCount - 1) << size;
    EXPECT_EQ(released.usedBytes, held.usedBytes - size) << size;
    EXPECT_EQ(ResidentPages(p, size), 0) << size;
    void* again = MemAlloc(size, "MemoryTest", 2);
    EXPECT_EQ(again, p) << "the block stays in its pool: " << size;
    std::memset(again, 0x33, static_cast<size_t>(size));
    EXPECT_EQ(static_cast<unsigned char*>(again)[size - 1], 0x33);
    MemFree(again);
  }
}

// Pieces of the system heap freed at its top stay with the process, so that
// a frame's many small buffers (the software rasteriser's), freed at its end,
// cost no system call when the next frame takes them again.
TEST(MemoryTest, SmallPiecesFreedAtTheHeapsTopStayWithTheProcess) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the address sanitizer's heap, or one not the C library's, keeps its own rules";
#endif
  std::vector<void*> pieces;
  for (int i = 0; i < 256; ++i) {
    pieces.push_back(std::malloc(64 * kKiB));
    ASSERT_NE(pieces.back(), nullptr);
    std::memset(pieces.back(), 1, 64 * kKiB);
  }
  const void* top = sbrk(0);
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) std::free(*piece);
  EXPECT_EQ(sbrk(0), top) << "16 MB freed at the top were given back";
}

TEST(MemoryTest, SearchForAFreeBlockContinuesFromTheLastOneTaken) {
  // Blocks made by one growth are taken in index order once every older block
  // is in use, so the blocks of the last growth have known places.
  const int64_t size = 5000;
  std::vector<void*> held, fresh;
  while (Stats(size).usedCount < Stats(size).blockCount) held.push_back(MemAlloc(size, "MemoryTest", 1));
  while (fresh.size() < 4) {
    held.insert(held.end(), fresh.begin(), fresh.end());
    fresh.clear();
    do {
      fresh.push_back(MemAlloc(size, "MemoryTest", 2));
    } while (Stats(size).usedCount < Stats(size).blockCount);
  }
  // fresh[i] has index n + i, the pool is full and the cursor is on its last block.
  MemFree(fresh[1]);
  EXPECT_EQ(MemAlloc(size, "MemoryTest", 3), fresh[1]) << "the only free block";
  MemFree(fresh[0]);
  MemFree(fresh[2]);
  EXPECT_EQ(MemAlloc(size, "MemoryTest", 4), fresh[2]) << "next fit from the block after fresh[1], not first fit";
  EXPECT_EQ(MemAlloc(size, "MemoryTest", 5), fresh[0]) << "wrapping round";
  for (void* p : held) MemFree(p);
  for (void* p : fresh) MemFree(p);
}

TEST(MemoryTest, ThreadsAllocateAndReleaseTogether) {
  const int64_t size = 48;
  const sMemPoolStats before = Stats(size), beforeGrown = Stats(200);
  auto work = [](char tag) {
    bool ok = true;
    for (int round = 0; round < 2000; ++round) {
      char* blocks[8];
      for (char*& p : blocks) {
        p = static_cast<char*>(MemAlloc(size, "MemoryTest-thread", round));
        std::memset(p, tag, size);
      }
      for (char*& p : blocks) {
        p = static_cast<char*>(MemRealloc(p, 200, "MemoryTest-thread", round));
        for (int i = 0; i < size; ++i) ok = ok && p[i] == tag;
        MemFree(p);
      }
    }
    return ok;
  };
  bool ok1 = false, ok2 = false;
  std::thread t1([&] { ok1 = work('a'); });
  std::thread t2([&] { ok2 = work('b'); });
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
  EXPECT_EQ(Stats(size).usedCount, before.usedCount);
  EXPECT_EQ(Stats(size).usedBytes, before.usedBytes);
  EXPECT_EQ(Stats(200).usedCount, beforeGrown.usedCount);
  EXPECT_EQ(Stats(200).usedBytes, beforeGrown.usedBytes);
}

struct cTracked : cAllocated {
  int32_t value = 0;
  char padding[60] = {};
};

TEST(MemoryTest, ObjectsRecordTheirSourceFileAndLine) {
  const sMemPoolStats before = Stats(sizeof(cTracked));
  const int line = __LINE__ + 1;
  cTracked* object = TNEW cTracked();
  ASSERT_NE(object, nullptr);
  int64_t size = 0;
  const char* file = nullptr;
  int recordedLine = 0;
  ASSERT_TRUE(MemGetBlockInfo(object, &size, &file, &recordedLine));
  EXPECT_EQ(size, static_cast<int64_t>(sizeof(cTracked)));
  EXPECT_STREQ(file, "MemoryTest.cpp");
  EXPECT_EQ(recordedLine, line);
  EXPECT_EQ(Stats(sizeof(cTracked)).usedCount, before.usedCount + 1);
  delete object;
  EXPECT_EQ(Stats(sizeof(cTracked)).usedCount, before.usedCount);
}

TEST(MemoryTest, ShutdownGivesEveryBlockBackAndIgnoresLateReleases) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        void* early = MemAlloc(64, "MemoryTest", 1);
        MemShutdown();
        bool ok = true;
        for (int i = 0; i < kMemPoolCount; ++i) ok = ok && MemGetPoolStats(i).blockCount == 0;
        MemFree(early);  // a static released after the exit-time shutdown
        void* late = MemAlloc(64, "MemoryTest", 2);
        ok = ok && late != nullptr && MemGetPoolStats(1).usedCount == 1;
        MemShutdown();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
