/*
 * Holds an instance name by listening on its socket and counts the connections later instances
 * make to it. Claim stores the listener, PollPokes drains it and Release gives it up; a mutex
 * serialises them.
 */
#include "platform/posix/cPosixInstanceService.h"

#include <unistd.h>

cPosixInstanceService::cPosixInstanceService(const cString& folder, int32_t waitMs)
    : m_Folder(folder), m_WaitMs(waitMs) {}

cPosixInstanceService::~cPosixInstanceService() { Release(); }

eInstanceClaim cPosixInstanceService::Claim(const cString& name) {
  std::lock_guard lock(m_Lock);
  // Claiming the held name again gives First without a new bind; for another name the old one is
  // given up before the new one is tried.
  if (m_Listener.socket >= 0) {
    if (m_Name == name) return eInstanceClaim::First;
    CloseListener(m_Path, m_Listener);
  }
  cString path = SocketPath(m_Folder, name);
  if (path.IsEmpty()) return eInstanceClaim::Failed;
  sListener listener = ListenOnSocket(path, m_WaitMs);
  switch (listener.result) {
    case eListen::Listening:
      m_Listener = listener;
      m_Name = name;
      m_Path = path;
      return eInstanceClaim::First;
    case eListen::InUse:
      return eInstanceClaim::Another;
    case eListen::Failed:
      break;
  }
  return eInstanceClaim::Failed;
}

int32_t cPosixInstanceService::PollPokes() {
  std::lock_guard lock(m_Lock);
  if (m_Listener.socket < 0) return 0;
  int32_t pokes = 0;
  // Each connection is closed at once, since its arrival is the whole message.
  for (int fd; (fd = AcceptFromSameUser(m_Listener.socket)) >= 0;) {
    ::close(fd);
    ++pokes;
  }
  return pokes;
}

void cPosixInstanceService::Release() {
  std::lock_guard lock(m_Lock);
  CloseListener(m_Path, m_Listener);
  m_Name.Clear();
  m_Path.Clear();
}

cString cPosixInstanceService::GetSocketPath() const {
  std::lock_guard lock(m_Lock);
  return m_Path;
}
