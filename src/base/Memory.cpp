#include "base/Memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MEM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MEM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define MEM_POISON(p, n) ((void)(p), (void)(n))
#define MEM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

struct sPool;

// The five header words of the 32-bit design, widened so that the memory
// handed out stays 16-byte aligned on 64-bit.
struct alignas(16) sBlockHeader {
  int32_t index;
  sPool* pool;
  int32_t size;  // requested size, -1 while free
  int32_t file;  // index in the file-name table, -1 while free
  int32_t line;  // -1 while free
};
static_assert(sizeof(sBlockHeader) == 32);
constexpr int kHeaderSize = sizeof(sBlockHeader);

struct sPool {
  int32_t blockSize;
  int32_t blockCount;
  int32_t usedCount;
  int32_t cursor;
  sBlockHeader** blocks;
  int64_t usedBytes;
};

struct sAllocator {
  bool initialised = false;
  bool shutDown = false;
  int32_t minBlock = 0;
  int32_t maxBlock = 0;
  sPool pools[kMemPoolCount] = {};
  int fileCount = 0;
  char fileNames[kMemMaxFileNames][256] = {};
};

// Constant-initialised, so it is usable whatever the order of static start-up.
constinit sAllocator g_Mem;
constinit std::mutex g_MemLock;

void InitLocked() {
  if (g_Mem.initialised) return;
  g_Mem.fileCount = 0;
  g_Mem.minBlock = kMemMinBlock;
  g_Mem.maxBlock = kMemMaxBlock;
  for (int i = 0; i < kMemPoolCount; ++i) {
    g_Mem.pools[i] = sPool{kMemMinBlock << i, 0, 0, 0, nullptr, 0};
  }
  g_Mem.initialised = true;
  // After the exit-time shutdown the pools may be made again for a late
  // allocation, but releases stay ignored and nothing is registered twice.
  if (!g_Mem.shutDown) std::atexit(MemShutdown);
}

int PoolIndex(int64_t n) {
  int i = 0;
  int64_t size = kMemMinBlock;
  while (size < n) {
    size <<= 1;
    ++i;
  }
  return i;
}

int FileIndex(const char* file) {
  if (!file) file = "";
  for (int i = 0; i < g_Mem.fileCount; ++i) {
    // By text only: a caller's buffer may hold another name by now. Names
    // are kept to 255 characters, so a longer one matches its stored start.
    if (std::strncmp(g_Mem.fileNames[i], file, 255) == 0) return i;
  }
  if (g_Mem.fileCount >= kMemMaxFileNames) return kMemMaxFileNames;
  int i = g_Mem.fileCount++;
  std::strncpy(g_Mem.fileNames[i], file, 255);
  g_Mem.fileNames[i][255] = 0;
  return i;
}

char* UserMemory(sBlockHeader* block) { return reinterpret_cast<char*>(block) + kHeaderSize; }
sBlockHeader* HeaderOf(const void* p) {
  return reinterpret_cast<sBlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - kHeaderSize);
}

bool GrowPool(sPool& pool) {
  int32_t newCount = pool.blockCount ? pool.blockCount * 2 : 1;
  auto** blocks = static_cast<sBlockHeader**>(std::malloc(sizeof(sBlockHeader*) * newCount));
  if (!blocks) return false;
  if (pool.blockCount) std::memcpy(blocks, pool.blocks, sizeof(sBlockHeader*) * pool.blockCount);
  for (int32_t i = pool.blockCount; i < newCount; ++i) {
    auto* block = static_cast<sBlockHeader*>(std::aligned_alloc(16, kHeaderSize + pool.blockSize));
    if (!block) {
      for (int32_t j = pool.blockCount; j < i; ++j) std::free(blocks[j]);
      std::free(blocks);
      return false;
    }
    *block = sBlockHeader{i, &pool, -1, -1, -1};
    MEM_POISON(UserMemory(block), pool.blockSize);
    blocks[i] = block;
  }
  std::free(pool.blocks);
  pool.blocks = blocks;
  pool.blockCount = newCount;
  if (pool.cursor >= newCount) pool.cursor = 0;
  return true;
}

sBlockHeader* TakeBlock(sPool& pool) {
  if (pool.usedCount == pool.blockCount && !GrowPool(pool)) return nullptr;
  while (pool.blocks[pool.cursor]->size != -1) {
    if (++pool.cursor >= pool.blockCount) pool.cursor = 0;
  }
  return pool.blocks[pool.cursor];
}

void Record(sBlockHeader* block, int64_t n, const char* file, int line) {
  sPool& pool = *block->pool;
  if (block->size == -1)
    ++pool.usedCount;
  else
    pool.usedBytes -= block->size;
  pool.usedBytes += n;
  block->size = static_cast<int32_t>(n);
  block->file = FileIndex(file);
  block->line = line;
  MEM_POISON(UserMemory(block), pool.blockSize);
  MEM_UNPOISON(UserMemory(block), n);
}

void* AllocLocked(int64_t n, const char* file, int line) {
  if (n < 0 || n > kMemMaxBlock) return nullptr;
  InitLocked();
  sBlockHeader* block = TakeBlock(g_Mem.pools[PoolIndex(n)]);
  if (!block) return nullptr;
  Record(block, n, file, line);
  return UserMemory(block);
}

void FreeLocked(void* p) {
  sBlockHeader* block = HeaderOf(p);
  if (block->size == -1) return;
  sPool& pool = *block->pool;
  --pool.usedCount;
  pool.usedBytes -= block->size;
  block->size = block->file = block->line = -1;
  MEM_POISON(UserMemory(block), pool.blockSize);
}

// Runs MemInit during static initialisation, before the program's entry point.
struct sMemStartup {
  sMemStartup() { MemInit(); }
} g_MemStartup;

}  // namespace

void MemInit() {
  std::lock_guard lock(g_MemLock);
  InitLocked();
}

void MemShutdown() {
  std::lock_guard lock(g_MemLock);
  if (!g_Mem.initialised) return;
  for (sPool& pool : g_Mem.pools) {
    for (int32_t i = 0; i < pool.blockCount; ++i) std::free(pool.blocks[i]);
    std::free(pool.blocks);
    pool = sPool{pool.blockSize, 0, 0, 0, nullptr, 0};
  }
  g_Mem.initialised = false;
  // Objects destroyed after this point (statics made before the allocator)
  // may still release their memory: those releases must not touch the heap.
  g_Mem.shutDown = true;
}

void* MemAlloc(int64_t size, const char* file, int line) {
  std::lock_guard lock(g_MemLock);
  return AllocLocked(size, file, line);
}

void* MemRealloc(void* pointer, int64_t size, const char* file, int line) {
  std::lock_guard lock(g_MemLock);
  if (!pointer || g_Mem.shutDown) return AllocLocked(size, file, line);
  if (size < 0 || size > kMemMaxBlock) return nullptr;
  sBlockHeader* block = HeaderOf(pointer);
  if (size <= block->pool->blockSize) {
    Record(block, size, file, line);
    return pointer;
  }
  int32_t oldSize = block->size;
  sBlockHeader* fresh = TakeBlock(g_Mem.pools[PoolIndex(size)]);
  if (!fresh) return nullptr;
  Record(fresh, size, file, line);
  if (oldSize > 0) std::memcpy(UserMemory(fresh), pointer, oldSize);
  FreeLocked(pointer);
  return UserMemory(fresh);
}

void MemFree(void* pointer) {
  if (!pointer) return;
  std::lock_guard lock(g_MemLock);
  if (g_Mem.shutDown) return;
  FreeLocked(pointer);
}

sMemPoolStats MemGetPoolStats(int pool) {
  std::lock_guard lock(g_MemLock);
  if (pool < 0 || pool >= kMemPoolCount) return {0, 0, 0, 0};
  const sPool& p = g_Mem.pools[pool];
  return {p.blockSize, p.blockCount, p.usedCount, p.usedBytes};
}

int MemPoolOf(int64_t size) { return PoolIndex(size); }

bool MemGetBlockInfo(const void* pointer, int64_t* size, const char** file, int* line) {
  if (!pointer) return false;
  std::lock_guard lock(g_MemLock);
  const sBlockHeader* block = HeaderOf(pointer);
  if (block->size == -1) return false;
  if (size) *size = block->size;
  if (file) *file = block->file < g_Mem.fileCount ? g_Mem.fileNames[block->file] : "";
  if (line) *line = block->line;
  return true;
}
