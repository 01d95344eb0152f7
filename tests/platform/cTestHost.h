#pragma once
// The listening end of the host link, driven step by step by a test: it
// takes one connection, reads frames with a bounded wait, and writes frames
// or raw bytes. Header only, like the other helpers here.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/posix/HostFrames.h"
#include "platform/posix/LocalSockets.h"
#include "platform/posix/cHostFrameReader.h"

class cTestHost {
 public:
  static constexpr int kWaitMs = 5000;

  explicit cTestHost(const std::string& folder)
      : m_Path(SocketPath(cString(folder.c_str()), cString(kHostWindowTitle))) {
    m_Listener = ListenOnSocket(m_Path, 1000);
  }
  ~cTestHost() {
    Hang();
    CloseListener(m_Path, m_Listener);
  }
  cTestHost(const cTestHost&) = delete;
  cTestHost& operator=(const cTestHost&) = delete;

  bool IsListening() const { return m_Listener.result == eListen::Listening; }
  const cString& Path() const { return m_Path; }

  // Takes the next connection, waiting for it; false when none came.
  bool Accept() {
    pollfd wait{m_Listener.socket, POLLIN, 0};
    if (::poll(&wait, 1, kWaitMs) <= 0) return false;
    Hang();
    m_Peer = AcceptFromSameUser(m_Listener.socket);
    m_Reader.Clear();
    return m_Peer >= 0;
  }
  // Closes the connection taken.
  void Hang() {
    if (m_Peer >= 0) ::close(m_Peer);
    m_Peer = -1;
  }
  void Announce(const std::string& surface) { Send(kHostSurfaceKey, surface); }

  // The next frame; false when the connection closed or nothing came in time.
  bool Read(sHostFrame& frame) {
    while (!m_Reader.Take(frame)) {
      pollfd wait{m_Peer, POLLIN, 0};
      if (::poll(&wait, 1, kWaitMs) <= 0) return false;
      eHostRead read = m_Reader.ReadFrom(m_Peer);
      if (read == eHostRead::Closed || read == eHostRead::Broken) return m_Reader.Take(frame);
    }
    return true;
  }
  // The next bytes as they come, at most `count`; for checking the layout.
  std::string ReadRaw(size_t count) {
    std::string bytes;
    while (bytes.size() < count) {
      pollfd wait{m_Peer, POLLIN, 0};
      if (::poll(&wait, 1, kWaitMs) <= 0) break;
      char chunk[4096];
      ssize_t got = ::recv(m_Peer, chunk, std::min(sizeof(chunk), count - bytes.size()), 0);
      if (got <= 0) break;
      bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
  }
  // True when the game closed its end: the next read gives end of stream.
  bool SawClose(int waitMs = kWaitMs) {
    pollfd wait{m_Peer, POLLIN, 0};
    if (::poll(&wait, 1, waitMs) <= 0) return false;
    char byte;
    return ::recv(m_Peer, &byte, 1, MSG_DONTWAIT) == 0;
  }

  void Send(const char* key, const std::string& payload) {
    std::string frame(static_cast<size_t>(kHostFrameHead), '\0');
    WriteHostFrameHead(reinterpret_cast<uint8_t*>(frame.data()), key, static_cast<int32_t>(std::string(key).size()),
                       static_cast<int32_t>(payload.size()));
    WriteRaw(frame + payload);
  }
  void WriteRaw(const std::string& bytes) {
    WriteUntil(m_Peer, bytes.data(), static_cast<int64_t>(bytes.size()), MonotonicMilliseconds() + kWaitMs);
  }

 private:
  cString m_Path;
  sListener m_Listener;
  int m_Peer = -1;
  cHostFrameReader m_Reader;
};
