#include "base/Memory.h"

#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#if defined(MEM_ADDRESS_SANITIZED)
#include <sanitizer/asan_interface.h>
#define MEM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define MEM_POISON(p, n) ((void)(p), (void)(n))
#define MEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// The five header words of the 32-bit design, in 16 bytes so that the
// memory handed out stays 16-byte aligned on 64-bit: the pool is named by
// its number instead of its address, and the file by the half word that the
// table's 257 indices need.
struct alignas(16) sBlockHeader {
  int32_t index;
  int32_t size;  // requested size, -1 while free
  int32_t line;  // -1 while free
  int16_t file;  // index in the file-name table, -1 while free
  uint8_t pool;  // the pool's number
  uint8_t unused;
};
static_assert(sizeof(sBlockHeader) == 16);
constexpr int kHeaderSize = sizeof(sBlockHeader);

// Each pool has a lock of its own, held for a few dozen instructions: a
// waiter spins briefly, then gives its time slice away.
class cPoolLock {
 public:
  void Lock() {
    while (m_Held.exchange(true, std::memory_order_acquire)) {
      for (int spins = 0; m_Held.load(std::memory_order_relaxed); ++spins) {
        if (spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
          __builtin_ia32_pause();
#endif
        } else {
          std::this_thread::yield();
        }
      }
    }
  }
  void Unlock() { m_Held.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> m_Held{false};
};

class cPoolGuard {
 public:
  explicit cPoolGuard(cPoolLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
  ~cPoolGuard() { m_Lock.Unlock(); }
  cPoolGuard(const cPoolGuard&) = delete;
  cPoolGuard& operator=(const cPoolGuard&) = delete;

 private:
  cPoolLock& m_Lock;
};

// Blocks of this size and more are mapped from the system one by one, so
// that a free can give their pages back: the block keeps its address, its
// header and its place in the pool, and the pages come back, zeroed, when it
// is next written. The pools' counts are what they would be otherwise.
constexpr int32_t kMappedBlock = 8 * 1024;

// Smaller blocks are cut one after the other from slabs of the system heap,
// as they are first handed out: a block costs its header and its size, not
// a heap chunk of its own. A slab begins with the address of the pool's
// slab before it, so that the shutdown finds them all.
constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kSlabHead = 16;
static_assert(kSlabBytes >= kSlabHead + 8 * (sizeof(sBlockHeader) + kMappedBlock / 2), "a slab holds several blocks");

struct sPool {
  constexpr explicit sPool(int32_t size) : blockSize(size) {}
  cPoolLock lock;
  const int32_t blockSize;
  uint8_t* slab = nullptr;  // the newest slab
  size_t slabUsed = 0;      // its bytes cut so far
  int32_t blockCount = 0;
  int32_t usedCount = 0;
  int32_t cursor = 0;
  sBlockHeader** blocks = nullptr;
  // One bit a block, set while it is free: the next-fit search steps over
  // 64 blocks in use at a time.
  uint64_t* freeMap = nullptr;
  int64_t usedBytes = 0;
};

template <typename>
struct sPoolTable;
template <std::size_t... I>
struct sPoolTable<std::index_sequence<I...>> {
  sPool pools[sizeof...(I)] = {sPool(kMemMinBlock << I)...};
};

// Constant-initialised, so it is usable whatever the order of static start-up.
constinit sPoolTable<std::make_index_sequence<kMemPoolCount>> g_Pools;
constinit std::atomic<bool> g_ShutDown{false};

// The file-name table. Entries below the count are never changed again, so
// they are read without a lock; adding one takes the table's own lock, never
// while a pool's lock is held.
struct sFileNames {
  std::atomic<int32_t> count{0};
  char names[kMemMaxFileNames][256] = {};
};
constinit sFileNames g_Names;
constinit std::mutex g_NamesLock;

// Names passed as text, by the address they were last seen at. A hit is
// confirmed by its text, as a caller's buffer may hold another name by now.
struct sRecentName {
  std::atomic<const char*> file{nullptr};
  std::atomic<int32_t> index{-1};
};
constexpr int kRecentNames = 64;
constinit sRecentName g_Recent[kRecentNames];

// Requests outside the range are refused before their name is looked up, so
// they leave nothing in the file-name table.
bool InRange(int64_t size) { return size >= 0 && size <= kMemMaxBlock; }

int PoolIndex(int64_t n) {
  if (n <= kMemMinBlock) return 0;
  return static_cast<int>(std::bit_width(static_cast<uint64_t>(n - 1))) - 5;
}

// Names are kept to 255 characters, so a longer one matches its stored start.
bool SameName(int32_t index, const char* file) { return std::strncmp(g_Names.names[index], file, 255) == 0; }

int32_t SearchName(const char* file, int32_t from, int32_t count) {
  for (int32_t i = from; i < count; ++i) {
    if (SameName(i, file)) return i;
  }
  return -1;
}

int32_t NameIndexOfText(const char* file) {
  const int32_t seen = g_Names.count.load(std::memory_order_acquire);
  int32_t i = SearchName(file, 0, seen);
  if (i >= 0) return i;
  std::lock_guard lock(g_NamesLock);
  const int32_t count = g_Names.count.load(std::memory_order_relaxed);
  i = SearchName(file, seen, count);
  if (i >= 0) return i;
  if (count >= kMemMaxFileNames) return kMemMaxFileNames;
  std::strncpy(g_Names.names[count], file, 255);
  g_Names.names[count][255] = 0;
  g_Names.count.store(count + 1, std::memory_order_release);
  return count;
}

int32_t NameIndex(const char* file) {
  if (!file) file = "";
  sRecentName& recent = g_Recent[(reinterpret_cast<uintptr_t>(file) >> 3) % kRecentNames];
  const int32_t cached = recent.index.load(std::memory_order_acquire);
  if (recent.file.load(std::memory_order_acquire) == file && cached >= 0 && SameName(cached, file)) return cached;
  const int32_t i = NameIndexOfText(file);
  if (i < kMemMaxFileNames) {
    recent.index.store(i, std::memory_order_release);
    recent.file.store(file, std::memory_order_release);
  }
  return i;
}

int32_t NameIndex(sMemSite& site) {
  int32_t i = site.index.load(std::memory_order_acquire);
  if (i < 0) {
    i = NameIndexOfText(site.file ? site.file : "");
    site.index.store(i, std::memory_order_release);
  }
  return i;
}

char* UserMemory(sBlockHeader* block) { return reinterpret_cast<char*>(block) + kHeaderSize; }
sBlockHeader* HeaderOf(const void* p) {
  return reinterpret_cast<sBlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - kHeaderSize);
}

int32_t MapWords(int32_t blocks) { return (blocks + 63) >> 6; }

// The leak checker looks for pointers in the heap it keeps and not in pages
// mapped apart: under the sanitizer every block comes from the heap, or what
// a large block points to would be reported lost.
#if defined(MEM_ADDRESS_SANITIZED)
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif
bool IsMapped(const sPool& pool) { return !kHeapOnly && pool.blockSize >= kMappedBlock; }
// Under the sanitizer each block is a heap chunk of its own, bounded by the
// checker's guard bytes.
bool IsCut(const sPool& pool) { return !kHeapOnly && pool.blockSize < kMappedBlock; }
size_t Stride(const sPool& pool) { return static_cast<size_t>(kHeaderSize) + static_cast<size_t>(pool.blockSize); }
size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}
size_t MappedBytes(const sPool& pool) {
  const size_t page = PageSize();
  return (static_cast<size_t>(kHeaderSize) + static_cast<size_t>(pool.blockSize) + page - 1) / page * page;
}

sBlockHeader* CutBlock(sPool& pool) {
  const size_t stride = Stride(pool);
  if (!pool.slab || pool.slabUsed + stride > kSlabBytes) {
    auto* slab = static_cast<uint8_t*>(std::aligned_alloc(16, kSlabBytes));
    if (!slab) return nullptr;
    std::memcpy(slab, &pool.slab, sizeof(pool.slab));
    pool.slab = slab;
    pool.slabUsed = kSlabHead;
  }
  auto* block = reinterpret_cast<sBlockHeader*>(pool.slab + pool.slabUsed);
  pool.slabUsed += stride;
  return block;
}

void FreeSlabs(sPool& pool) {
  while (pool.slab) {
    uint8_t* before = nullptr;
    std::memcpy(&before, pool.slab, sizeof(before));
    std::free(pool.slab);
    pool.slab = before;
  }
  pool.slabUsed = 0;
}

sPool& PoolOf(const sBlockHeader* block) { return g_Pools.pools[block->pool]; }

sBlockHeader* NewBlock(sPool& pool) {
  if (IsCut(pool)) return CutBlock(pool);
  if (!IsMapped(pool)) return static_cast<sBlockHeader*>(std::aligned_alloc(16, kHeaderSize + pool.blockSize));
  void* block = mmap(nullptr, MappedBytes(pool), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : static_cast<sBlockHeader*>(block);
}

// Cut blocks go with their slabs.
void DeleteBlock(const sPool& pool, sBlockHeader* block) {
  if (IsCut(pool)) return;
  if (!IsMapped(pool))
    std::free(block);
  else if (block)
    munmap(block, MappedBytes(pool));
}

// The pages of a free mapped block past the one that holds its header go
// back to the system.
void GiveBackPages(const sPool& pool, sBlockHeader* block) {
  if (!IsMapped(pool)) return;
  const size_t page = PageSize();
  madvise(reinterpret_cast<char*>(block) + page, MappedBytes(pool) - page, MADV_DONTNEED);
}
void MarkFree(sPool& pool, int32_t i) { pool.freeMap[i >> 6] |= uint64_t{1} << (i & 63); }
void MarkUsed(sPool& pool, int32_t i) { pool.freeMap[i >> 6] &= ~(uint64_t{1} << (i & 63)); }

// The pool's table doubles; the blocks it adds are made as they are first
// handed out (MakeBlock), so that a pool that doubled past what it needs
// holds no memory for blocks never used. Its counts are those of the
// blocks it has room for, made or not.
bool GrowPool(sPool& pool) {
  const int32_t newCount = pool.blockCount ? pool.blockCount * 2 : 1;
  auto** blocks = static_cast<sBlockHeader**>(std::calloc(static_cast<size_t>(newCount), sizeof(sBlockHeader*)));
  auto* freeMap = static_cast<uint64_t*>(std::calloc(MapWords(newCount), sizeof(uint64_t)));
  if (!blocks || !freeMap) {
    std::free(blocks);
    std::free(freeMap);
    return false;
  }
  if (pool.blockCount) {
    std::memcpy(blocks, pool.blocks, sizeof(sBlockHeader*) * pool.blockCount);
    std::memcpy(freeMap, pool.freeMap, sizeof(uint64_t) * MapWords(pool.blockCount));
  }
  for (int32_t i = pool.blockCount; i < newCount; ++i) freeMap[i >> 6] |= uint64_t{1} << (i & 63);
  std::free(pool.blocks);
  std::free(pool.freeMap);
  pool.blocks = blocks;
  pool.freeMap = freeMap;
  pool.blockCount = newCount;
  if (pool.cursor >= newCount) pool.cursor = 0;
  return true;
}

// A block's memory, with its header {index, pool, -1, -1, -1}, made the
// first time the block is handed out.
sBlockHeader* MakeBlock(sPool& pool, int32_t i) {
  sBlockHeader* block = NewBlock(pool);
  if (!block) return nullptr;
  *block = sBlockHeader{i, -1, -1, -1, static_cast<uint8_t>(&pool - g_Pools.pools), 0};
  MEM_POISON(UserMemory(block), pool.blockSize);
  pool.blocks[i] = block;
  return block;
}

// Next fit: the first free block at or after the cursor, wrapping round.
int32_t NextFree(const sPool& pool) {
  const int32_t words = MapWords(pool.blockCount);
  int32_t w = pool.cursor >> 6;
  uint64_t bits = pool.freeMap[w] & (~uint64_t{0} << (pool.cursor & 63));
  for (int32_t n = 0; n <= words; ++n) {
    if (bits) return (w << 6) + std::countr_zero(bits);
    if (++w == words) w = 0;
    bits = pool.freeMap[w];
  }
  return -1;
}

sBlockHeader* TakeBlock(sPool& pool) {
  if (pool.usedCount == pool.blockCount && !GrowPool(pool)) return nullptr;
  pool.cursor = NextFree(pool);
  sBlockHeader* block = pool.blocks[pool.cursor];
  return block ? block : MakeBlock(pool, pool.cursor);
}

void Record(sBlockHeader* block, int64_t n, int32_t file, int line) {
  sPool& pool = PoolOf(block);
  if (block->size == -1) {
    ++pool.usedCount;
    MarkUsed(pool, block->index);
  } else {
    pool.usedBytes -= block->size;
  }
  pool.usedBytes += n;
  block->size = static_cast<int32_t>(n);
  block->file = static_cast<int16_t>(file);
  block->line = line;
  MEM_POISON(UserMemory(block), pool.blockSize);
  MEM_UNPOISON(UserMemory(block), n);
}

void FreeLocked(sBlockHeader* block) {
  if (block->size == -1) return;
  sPool& pool = PoolOf(block);
  --pool.usedCount;
  pool.usedBytes -= block->size;
  block->size = block->file = block->line = -1;
  MarkFree(pool, block->index);
  MEM_POISON(UserMemory(block), pool.blockSize);
  GiveBackPages(pool, block);
}

void* Alloc(int64_t n, int32_t file, int line) {
  sPool& pool = g_Pools.pools[PoolIndex(n)];
  cPoolGuard guard(pool.lock);
  sBlockHeader* block = TakeBlock(pool);
  if (!block) return nullptr;
  Record(block, n, file, line);
  return UserMemory(block);
}

void* Realloc(void* pointer, int64_t n, int32_t file, int line) {
  if (!pointer || g_ShutDown.load(std::memory_order_relaxed)) return Alloc(n, file, line);
  sBlockHeader* block = HeaderOf(pointer);
  sPool& old = PoolOf(block);
  if (n <= old.blockSize) {
    cPoolGuard guard(old.lock);
    Record(block, n, file, line);
    return pointer;
  }
  // Only the caller changes its own block, so its size is read without the lock.
  const int32_t oldSize = block->size;
  void* fresh = Alloc(n, file, line);
  if (!fresh) return nullptr;
  if (oldSize > 0) std::memcpy(fresh, pointer, oldSize);
  cPoolGuard guard(old.lock);
  FreeLocked(block);
  return fresh;
}

// Runs MemInit during static initialisation, before the program's entry point.
struct sMemStartup {
  sMemStartup() { MemInit(); }
} g_MemStartup;

}  // namespace

void MemInit() {
#if defined(__GLIBC__)
  // What large memory comes from the system heap beside the pools (pictures
  // on their way to the device) is freed again soon: mapped on its own and
  // unmapped at its free, always, rather than kept in the heap once the C
  // library has raised its threshold past it.
  // Its smaller pieces come from two arenas at most: memory one thread
  // freed is then there for the others, not kept in an arena of its own for
  // each of the renderer's and the loader's threads.
  // Free memory at the heap's top goes back to the system only past 64 MB,
  // not past 128 KB: the software rasteriser takes its frame's bins in 64 KB
  // pieces, megabytes of them, and frees them at each flush, so the heap
  // shrank and grew again every frame (brk calls and fresh page faults).
  static const bool fixed = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1 && mallopt(M_ARENA_MAX, 2) == 1 &&
                            mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1;
  (void)fixed;
#endif
  // The pools need no making; only the exit-time shutdown is registered,
  // once, and not again after it has run.
  static const bool registered = !g_ShutDown.load() && std::atexit(MemShutdown) == 0;
  (void)registered;
}

void MemShutdown() {
  // Objects destroyed after this point (statics made before the allocator)
  // may still release their memory: those releases must not touch the heap.
  // A late allocation makes its pool again.
  g_ShutDown.store(true);
  for (sPool& pool : g_Pools.pools) {
    cPoolGuard guard(pool.lock);
    for (int32_t i = 0; i < pool.blockCount; ++i)
      if (pool.blocks[i]) DeleteBlock(pool, pool.blocks[i]);
    FreeSlabs(pool);
    std::free(pool.blocks);
    std::free(pool.freeMap);
    pool.blocks = nullptr;
    pool.freeMap = nullptr;
    pool.blockCount = pool.usedCount = pool.cursor = 0;
    pool.usedBytes = 0;
  }
}

void* MemAlloc(int64_t size, const char* file, int line) {
  return InRange(size) ? Alloc(size, NameIndex(file), line) : nullptr;
}
void* MemAlloc(int64_t size, sMemSite& site, int line) {
  return InRange(size) ? Alloc(size, NameIndex(site), line) : nullptr;
}

void* MemRealloc(void* pointer, int64_t size, const char* file, int line) {
  return InRange(size) ? Realloc(pointer, size, NameIndex(file), line) : nullptr;
}
void* MemRealloc(void* pointer, int64_t size, sMemSite& site, int line) {
  return InRange(size) ? Realloc(pointer, size, NameIndex(site), line) : nullptr;
}

void MemFree(void* pointer) {
  if (!pointer || g_ShutDown.load(std::memory_order_relaxed)) return;
  sBlockHeader* block = HeaderOf(pointer);
  cPoolGuard guard(PoolOf(block).lock);
  FreeLocked(block);
}

sMemPoolStats MemGetPoolStats(int pool) {
  if (pool < 0 || pool >= kMemPoolCount) return {0, 0, 0, 0};
  sPool& p = g_Pools.pools[pool];
  cPoolGuard guard(p.lock);
  return {p.blockSize, p.blockCount, p.usedCount, p.usedBytes};
}

int MemPoolOf(int64_t size) { return PoolIndex(size); }

bool MemGetBlockInfo(const void* pointer, int64_t* size, const char** file, int* line) {
  if (!pointer) return false;
  const sBlockHeader* block = HeaderOf(pointer);
  cPoolGuard guard(PoolOf(block).lock);
  if (block->size == -1) return false;
  if (size) *size = block->size;
  if (file) *file = block->file < g_Names.count.load(std::memory_order_acquire) ? g_Names.names[block->file] : "";
  if (line) *line = block->line;
  return true;
}
