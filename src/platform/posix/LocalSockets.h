#pragma once
// Per-user Unix stream sockets, shared by the instance probe, the host link
// and the host tool: where they live, how a window's name becomes a file
// name, binding with recovery from a crashed holder's leftover file, bounded
// connects and writes, and the same-user check on every peer. Descriptors are
// non-blocking and close-on-exec; writes never raise SIGPIPE.

#include <cstdint>

#include "base/cString.h"

// Letters, digits, '-', '.' and '_' stay; any other run becomes one '_';
// ".sock" follows. "TeskEditor - Orvane Games" gives "TeskEditor_-_Orvane_Games.sock".
cString SocketFileName(const cString& name);
// $XDG_RUNTIME_DIR when it is absolute, else the user data folder
// (FindUserDataFolder); empty when none.
cString DefaultSocketFolder();
// The socket of `name` in `folder` (the default folder when empty); empty
// when no folder is known or the path does not fit a socket address.
cString SocketPath(const cString& folder, const cString& name);

int64_t MonotonicMilliseconds();

enum class eListen : uint8_t {
  Listening,  // bound and listening on the path
  InUse,      // a process of this user answers there (it saw one connection)
  Failed,     // no socket could be made, or another user's process answers
};

struct sListener {
  eListen result = eListen::Failed;
  int socket = -1;
  // The socket file as bound, so that only this file is removed at the end.
  uint64_t device = 0;
  uint64_t inode = 0;
};

// Binds and listens on the path, making its folder when missing. The socket
// file keeps other users out (mode 0600). A file nobody answers on is removed
// and bound again; a lock file beside it keeps two processes that find the same
// leftover from both taking it. A live peer is connected to once, to tell.
sListener ListenOnSocket(const cString& path, int32_t waitMs);
// Removes the socket file when it is still the one the listener bound, and
// closes the listener.
void CloseListener(const cString& path, sListener& listener);

// Connects within the wait; -1 when nobody of this user listens there.
int ConnectToSocket(const cString& path, int32_t waitMs);
// The next pending connection of this user; -1 when none waits. Connections
// of other users are closed and skipped.
int AcceptFromSameUser(int listener);
bool PeerIsSameUser(int socket);

enum class eIo : uint8_t { Done, TimedOut, Broken };
// Writes every byte unless the deadline (of MonotonicMilliseconds) passes first.
eIo WriteUntil(int socket, const void* bytes, int64_t size, int64_t deadline);
