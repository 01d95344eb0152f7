#pragma once
// The instance probe over a per-user Unix socket named after the window
// class. Binding it is the probe; a later instance's connection is its poke.

#include <mutex>

#include "platform/api/cInstanceService.h"
#include "platform/posix/LocalSockets.h"

class cPosixInstanceService : public cInstanceService {
 public:
  // The folder the socket lives in; empty for DefaultSocketFolder(). The wait
  // bounds a probe that meets a listener which does not take connections.
  explicit cPosixInstanceService(const cString& folder = cString(), int32_t waitMs = kDefaultWaitMs);
  ~cPosixInstanceService() override;

  eInstanceClaim Claim(const cString& name) override;
  int32_t PollPokes() override;
  void Release() override;

  // The socket of the name held, empty while none is.
  cString GetSocketPath() const;

  static constexpr int32_t kDefaultWaitMs = 1000;

 private:
  mutable std::mutex m_Lock;
  cString m_Folder;
  int32_t m_WaitMs;
  cString m_Name;
  cString m_Path;
  sListener m_Listener;
};
