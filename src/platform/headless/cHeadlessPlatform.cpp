#include "platform/headless/cHeadlessPlatform.h"

cPlatform cHeadlessPlatform::GetBundle() {
  cPlatform bundle;
  bundle.files = &m_Files;
  bundle.threads = &m_Threads;
  bundle.clock = &m_Clock;
  bundle.dialogs = &m_Dialogs;
  return bundle;
}

void cHeadlessPlatform::Install() {
  if (!m_Installed) m_Previous = GetPlatform();
  m_Installed = true;
  SetPlatform(GetBundle());
}

cHeadlessPlatform::~cHeadlessPlatform() {
  if (m_Installed && GetPlatform().files == &m_Files) SetPlatform(m_Previous);
}
