#pragma once
// The tracking allocator. Every allocation of the engine's own objects, texts
// and arrays is served from power-of-two pools and records its requested size
// and the source file and line that asked for it.

#include <atomic>
#include <cstddef>
#include <cstdint>

// Whether the address sanitizer is in the build, as gcc and clang each say
// it: under it the pools poison the bytes no caller holds.
#if defined(__SANITIZE_ADDRESS__)
#define MEM_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEM_ADDRESS_SANITIZED 1
#endif
#endif

constexpr int32_t kMemMinBlock = 32;
constexpr int32_t kMemMaxBlock = 64 * 1024 * 1024;
constexpr int kMemPoolCount = 22;
constexpr int kMemMaxFileNames = 256;

// A call site whose file name never changes (a literal): its entry in the
// file-name table is looked up once and kept here.
struct sMemSite {
  constexpr explicit sMemSite(const char* name) : file(name) {}
  const char* const file;
  std::atomic<int32_t> index{-1};  // -1 until first used
};

// One site for each file name, shared by every caller that names it:
// MemSiteOf<"base\\cString">().
template <std::size_t N>
struct sMemName {
  constexpr sMemName(const char (&name)[N]) {  // NOLINT(google-explicit-constructor): made from literals
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
  char text[N];
};
template <sMemName Name>
sMemSite& MemSiteOf() {
  static constinit sMemSite site(Name.text);
  return site;
}

void MemInit();
void MemShutdown();
// Returns null only for sizes outside the allocator's range (negative or over 64 MB).
// A name given as text is matched by the text it holds at the call.
void* MemAlloc(int64_t size, const char* file, int line);
void* MemAlloc(int64_t size, sMemSite& site, int line);
void* MemRealloc(void* pointer, int64_t size, const char* file, int line);
void* MemRealloc(void* pointer, int64_t size, sMemSite& site, int line);
void MemFree(void* pointer);

// Read-only views of the allocator's bookkeeping, for tests and tools.
struct sMemPoolStats {
  int32_t blockSize;
  int32_t blockCount;
  int32_t usedCount;
  int64_t usedBytes;
};
sMemPoolStats MemGetPoolStats(int pool);
int MemPoolOf(int64_t size);
// What the header of a block in use records; false for null or a free block.
bool MemGetBlockInfo(const void* pointer, int64_t* size, const char** file, int* line);

// Objects of the engine are created through the allocator with their source
// file and line: `TNEW cFoo(...)` and removed with plain `delete`.
#define TNEW new (MemSiteOf<__FILE_NAME__>(), __LINE__)

// Base of every class whose objects the allocator creates. Deleting through a
// virtual destructor reaches the allocator with the complete object's address.
class cAllocated {
 public:
  // noexcept: a failed allocation yields a null object, never an exception.
  static void* operator new(std::size_t size, sMemSite& site, int line) noexcept {
    return MemAlloc(static_cast<int64_t>(size), site, line);
  }
  static void* operator new(std::size_t size, const char* file, int line) noexcept {
    return MemAlloc(static_cast<int64_t>(size), file, line);
  }
  static void* operator new(std::size_t size) noexcept {
    return MemAlloc(static_cast<int64_t>(size), MemSiteOf<"unknown">(), 0);
  }
  static void operator delete(void* p) { MemFree(p); }
  static void operator delete(void* p, sMemSite&, int) { MemFree(p); }
  static void operator delete(void* p, const char*, int) { MemFree(p); }
  static void* operator new[](std::size_t) = delete;
  static void operator delete[](void*) = delete;
};
