#pragma once
// The real services of this layer in one bundle, installed with one call.

#include "platform/api/cPlatform.h"
#include "platform/posix/cPosixClockService.h"
#include "platform/posix/cPosixDialogService.h"
#include "platform/posix/cPosixFileService.h"
#include "platform/posix/cPosixHostLinkService.h"
#include "platform/posix/cPosixInstanceService.h"
#include "platform/posix/cPosixThreadService.h"

class cPosixPlatform : public cAllocated {
 public:
  cPosixPlatform() = default;
  cPosixPlatform(const cPosixPlatform&) = delete;
  cPosixPlatform& operator=(const cPosixPlatform&) = delete;
  // Puts the bundle that was current at Install back when this one still is.
  ~cPosixPlatform();

  cPlatform GetBundle();
  // Makes this bundle the current one.
  void Install();

  cPosixFileService& GetFiles() { return m_Files; }
  cPosixThreadService& GetThreads() { return m_Threads; }
  cPosixClockService& GetClock() { return m_Clock; }
  cPosixDialogService& GetDialogs() { return m_Dialogs; }
  cPosixInstanceService& GetInstance() { return m_Instance; }
  cPosixHostLinkService& GetHostLink() { return m_HostLink; }

 private:
  cPosixFileService m_Files;
  cPosixThreadService m_Threads;
  cPosixClockService m_Clock;
  cPosixDialogService m_Dialogs;
  cPosixInstanceService m_Instance;
  cPosixHostLinkService m_HostLink;
  cPlatform m_Previous;
  bool m_Installed = false;
};
