/*
 * Hands out pointers to its member services as one bundle, so no copy of the bundle may be used
 * after this object is gone.
 */
#include "platform/posix/cPosixPlatform.h"

cPlatform cPosixPlatform::GetBundle() {
  cPlatform bundle;
  bundle.files = &m_Files;
  bundle.threads = &m_Threads;
  bundle.clock = &m_Clock;
  bundle.dialogs = &m_Dialogs;
  bundle.instance = &m_Instance;
  bundle.hostLink = &m_HostLink;
  return bundle;
}

void cPosixPlatform::Install() {
  // A second Install keeps the bundle saved by the first.
  if (!m_Installed) m_Previous = GetPlatform();
  m_Installed = true;
  SetPlatform(GetBundle());
}

cPosixPlatform::~cPosixPlatform() {
  if (m_Installed && GetPlatform().files == &m_Files) SetPlatform(m_Previous);
}
