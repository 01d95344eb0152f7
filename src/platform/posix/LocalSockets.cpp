/*
 * Opens, probes, accepts and writes to Unix stream sockets that belong to one user. ListenOnSocket
 * tries to bind first and, only when the path is taken, uses Connect to learn whether a live
 * process or a leftover file is there. Connect and AcceptFromSameUser both pass a new connection
 * through PeerIsSameUser before handing it out. Waits are measured against deadlines on the
 * monotonic clock, so several steps can share one limit. The caller owns the descriptors it
 * receives, and ends a listener with CloseListener so that its file goes too.
 */
#include "platform/posix/LocalSockets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/api/PathRules.h"
#include "platform/posix/UserFolders.h"

namespace {

constexpr int kBacklog = 16;
constexpr int kBusyPauseMs = 5;

// The slash is not in the set, so a name cannot add a folder level to the path built from it.
bool IsSafeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool FillAddress(const cString& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // Strictly shorter than the field, which leaves room for the closing NUL that the memset has put
  // there. With Linux's 108 bytes, the longest path is 107.
  if (path.IsEmpty() || path.GetTextLength() >= static_cast<int32_t>(sizeof(address.sun_path))) return false;
  std::memcpy(address.sun_path, path.GetText(), static_cast<size_t>(path.GetTextLength()));
  return true;
}

int NewSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

void PauseMs(int ms) {
  timespec pause{0, ms * 1000000L};
  ::nanosleep(&pause, nullptr);
}

// Every folder on the way; the ones made here are private to the user.
bool MakeFolders(const std::string& folder) {
  for (size_t i = 1; i <= folder.size(); ++i) {
    // Stops at each slash and at the end: "/run/a" tries "/run" and then "/run/a". A folder that
    // exists already passes through the EEXIST check below.
    if (i < folder.size() && folder[i] != '/') continue;
    std::string part = folder.substr(0, i);
    if (::mkdir(part.c_str(), 0700) == 0) continue;
    struct stat info {};
    if (errno != EEXIST || ::stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

enum class eConnect : uint8_t { Connected, Nobody, Busy, OtherUser, Failed };

// One connect with the wait spent on a full backlog. Nobody: no socket file,
// or a file no process listens on.
eConnect Connect(const cString& path, int32_t waitMs, int& socket) {
  socket = -1;
  sockaddr_un address;
  if (!FillAddress(path, address)) return eConnect::Failed;
  const int64_t deadline = MonotonicMilliseconds() + (waitMs > 0 ? waitMs : 0);
  for (;;) {
    int fd = NewSocket();
    if (fd < 0) return eConnect::Failed;
    int rc;
    do {
      rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
      // A connection alone does not tell who is listening, so the peer's user is checked before
      // the socket is handed out.
      if (!PeerIsSameUser(fd)) {
        ::close(fd);
        return eConnect::OtherUser;
      }
      socket = fd;
      return eConnect::Connected;
    }
    // Saved at once, because close may change errno.
    const int error = errno;
    ::close(fd);
    if (error == ENOENT || error == ECONNREFUSED) return eConnect::Nobody;
    // On a non-blocking Unix socket EAGAIN means the listener's backlog is full; it is the only
    // error worth another try.
    if (error != EAGAIN) return eConnect::Failed;
    // The listener is alive but has not taken its earlier connections yet.
    if (MonotonicMilliseconds() >= deadline) return eConnect::Busy;
    PauseMs(kBusyPauseMs);
  }
}

// A leftover socket file of this user may go; anything else stays.
bool RemoveLeftover(const cString& path) {
  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link is judged as a link and stays. A file that
  // is already gone counts as removed.
  if (::lstat(path.GetText(), &info) != 0) return errno == ENOENT;
  if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) return false;
  return ::unlink(path.GetText()) == 0 || errno == ENOENT;
}

// Held only while one process probes the path: without it, two processes
// finding the same leftover could each remove the other's fresh socket.
class cProbeLock {
 public:
  // Polls with LOCK_NB, since a blocking flock could outlast the deadline. The lock file is left
  // in place afterwards: if it were removed, one process could lock the old file and another a new
  // one of the same name, both at once. When the lock is not obtained, m_File stays -1 and IsHeld
  // is false.
  cProbeLock(const cString& path, int64_t deadline) {
    m_File = ::open((cString(path) + ".lock").GetText(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_File < 0) return;
    while (::flock(m_File, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || MonotonicMilliseconds() >= deadline) {
        ::close(m_File);
        m_File = -1;
        return;
      }
      PauseMs(kBusyPauseMs);
    }
  }
  cProbeLock(const cProbeLock&) = delete;
  cProbeLock& operator=(const cProbeLock&) = delete;
  ~cProbeLock() {
    if (m_File >= 0) ::close(m_File);  // closing lets the lock go
  }
  bool IsHeld() const { return m_File >= 0; }

 private:
  int m_File = -1;
};

}  // namespace

cString SocketFileName(const cString& name) {
  cString file;
  bool inRun = false;
  for (const char* p = name.GetText(); *p; ++p) {
    if (IsSafeChar(*p)) {
      file += *p;
      inRun = false;
    } else if (!inRun) {
      file += '_';
      inRun = true;
    }
  }
  return file + ".sock";
}

cString DefaultSocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return cString(runtime);
  return FindUserDataFolder();
}

cString SocketPath(const cString& folder, const cString& name) {
  cString where = folder.IsEmpty() ? DefaultSocketFolder() : folder;
  if (where.IsEmpty()) return cString();
  cString path = JoinPath(where, SocketFileName(name));
  sockaddr_un address;
  return FillAddress(path, address) ? path : cString();
}

// The clock's starting point means nothing by itself, so use the value only for differences and
// deadlines. Unlike the wall clock, it does not jump when the time is set.
int64_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool PeerIsSameUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  // The kernel supplies these credentials, not the peer's own messages. If they cannot be read,
  // the peer counts as another user.
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer)) return false;
  return peer.uid == ::geteuid();
}

sListener ListenOnSocket(const cString& path, int32_t waitMs) {
  sListener listener;
  sockaddr_un address;
  // The address is tested first, so a path that is too long fails before any folder is made.
  if (!FillAddress(path, address) || !MakeFolders(ParentPath(path).GetText())) return listener;
  const int64_t deadline = MonotonicMilliseconds() + (waitMs > 0 ? waitMs : 0);
  // Held until this function returns, and so across both bind and listen. Between those two calls
  // a connect is refused, and another process probing then would take the new file for a leftover.
  cProbeLock lock(path, deadline);
  if (!lock.IsHeld()) return listener;

  // Twice at most: a leftover removed, then the path is free.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = NewSocket();
    if (fd < 0) return listener;
    // The mode of the descriptor becomes the mode of the socket file, so
    // the file never stands open to others, not even between bind and chmod.
    ::fchmod(fd, 0600);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      struct stat info {};
      // The file's device and inode are noted here so that CloseListener can recognise it later.
      // If a step fails, the file just bound is removed again.
      if (::chmod(path.GetText(), 0600) != 0 || ::lstat(path.GetText(), &info) != 0 || ::listen(fd, kBacklog) != 0) {
        ::unlink(path.GetText());
        ::close(fd);
        return listener;
      }
      listener.result = eListen::Listening;
      listener.socket = fd;
      listener.device = static_cast<uint64_t>(info.st_dev);
      listener.inode = static_cast<uint64_t>(info.st_ino);
      return listener;
    }
    const int error = errno;
    ::close(fd);
    // Only a path already in use is worth probing; any other bind error ends with Failed, the
    // listener's initial result.
    if (error != EADDRINUSE) return listener;

    int peer = -1;
    // The probe gets only what waiting for the lock has left of the time. A wait of 0 still makes
    // one connection attempt.
    const int64_t left = deadline - MonotonicMilliseconds();
    switch (Connect(path, static_cast<int32_t>(left > 0 ? left : 0), peer)) {
      case eConnect::Connected:
        ::close(peer);
        listener.result = eListen::InUse;
        return listener;
      // A full backlog still proves that some process is listening, so the path counts as in use
      // although no peer was checked.
      case eConnect::Busy:
        listener.result = eListen::InUse;
        return listener;
      case eConnect::Nobody:
        if (!RemoveLeftover(path)) return listener;
        break;
      case eConnect::OtherUser:
      case eConnect::Failed:
        return listener;
    }
  }
  return listener;
}

void CloseListener(const cString& path, sListener& listener) {
  if (listener.socket < 0) return;
  struct stat info {};
  // Another process may have bound a new file at this path since; the numbers then differ and its
  // file stays. The unlink comes before the close, because once the socket is closed others would
  // find the file dead and could replace it between this check and the unlink.
  if (::lstat(path.GetText(), &info) == 0 && static_cast<uint64_t>(info.st_dev) == listener.device &&
      static_cast<uint64_t>(info.st_ino) == listener.inode)
    ::unlink(path.GetText());
  ::close(listener.socket);
  // Sets the socket back to -1, so a second call does nothing.
  listener = sListener();
}

int ConnectToSocket(const cString& path, int32_t waitMs) {
  int socket = -1;
  return Connect(path, waitMs, socket) == eConnect::Connected ? socket : -1;
}

int AcceptFromSameUser(int listener) {
  for (;;) {
    int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // ECONNABORTED concerns one connection that went away before it was accepted; others may
      // still be waiting behind it.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return -1;
    }
    if (PeerIsSameUser(fd)) return fd;
    ::close(fd);
  }
}

eIo WriteUntil(int socket, const void* bytes, int64_t size, int64_t deadline) {
  const auto* p = static_cast<const char*>(bytes);
  while (size > 0) {
    ssize_t put = ::send(socket, p, static_cast<size_t>(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (put > 0) {
      p += put;
      size -= put;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return eIo::Broken;
    // The deadline is looked at only when the socket takes no more, so a write that fits at once
    // succeeds even if the time has passed.
    const int64_t left = deadline - MonotonicMilliseconds();
    if (left <= 0) return eIo::TimedOut;
    pollfd wait{socket, POLLOUT, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left));
    // A poll that times out or is interrupted goes round again: send gets one more try, and then
    // the time left decides.
    if (ready < 0 && errno != EINTR) return eIo::Broken;
  }
  return eIo::Done;
}
