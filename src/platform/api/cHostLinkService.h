#pragma once
// The link to the editor host, a separate program that drives the game with
// command lines and receives keyed payloads from it. A message is a key of at
// most 63 bytes and a payload of at most 131,008 bytes: together with the
// key's 64-byte field they fill the 131,072-byte buffer the game sends from.

#include <cstdint>

#include "base/Memory.h"
#include "base/cString.h"

// The host is found by its window title.
inline constexpr const char* kHostWindowTitle = "TeskEditor - Orvane Games";
inline constexpr int32_t kHostKeyField = 64;
inline constexpr int32_t kHostMaxKey = kHostKeyField - 1;
inline constexpr int32_t kHostBufferSize = 131072;
inline constexpr int32_t kHostMaxPayload = kHostBufferSize - kHostKeyField;

enum class eHostSend : uint8_t {
  Sent,
  NoHost,           // no host runs; nothing to report
  KeyTooLong,       // refused, nothing sent
  PayloadTooLarge,  // refused (or a negative length), nothing sent
  TimedOut,         // the host stopped reading; the link was dropped
  Failed,           // the link broke while sending
};

class cHostLinkService : public cAllocated {
 public:
  cHostLinkService() = default;
  cHostLinkService(const cHostLinkService&) = delete;
  cHostLinkService& operator=(const cHostLinkService&) = delete;
  virtual ~cHostLinkService();

  // Whether a host is there to talk to now.
  virtual bool IsHostRunning() = 0;
  // One message: the key up to its first NUL, then `length` payload bytes.
  // Callable from any thread; sends from two threads never interleave, and a
  // host that stops reading costs a bounded wait. A refused message is only
  // reported back, so that the caller can log it.
  virtual eHostSend Send(const cString& key, const void* payload, int32_t length) = 0;
  // The next command line from the host, read up to its first NUL; false when
  // none waits. Never waits. Main thread.
  virtual bool PollLine(cString& line) = 0;
  // True once after the link dropped its connection because the host sent a
  // message longer than it can carry (a payload past kHostMaxPayload), so
  // that the caller can say so. Main thread.
  virtual bool TakeOversizeDrop() = 0;
  // The X11 window id of the drawing surface the host offers; 0 when it
  // offers none or no host runs.
  virtual uint64_t GetHostSurface() = 0;

  // Sent, or the refusal a message of this key and length gets.
  static eHostSend CheckMessage(const cString& key, int32_t length);
};
