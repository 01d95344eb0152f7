/*
 * Points a bundle at this object's own services and makes it current, keeping the one it replaced.
 */
#include "platform/headless/cHeadlessPlatform.h"

cPlatform cHeadlessPlatform::GetBundle() {
  cPlatform bundle;
  bundle.files = &m_Files;
  bundle.threads = &m_Threads;
  bundle.clock = &m_Clock;
  bundle.dialogs = &m_Dialogs;
  bundle.instance = &m_Instance;
  bundle.hostLink = &m_HostLink;
  bundle.audio = &m_Audio;
  bundle.display = &m_Display;
  bundle.render = &m_Render;
  bundle.events = &m_Events;
  bundle.keyboard = &m_Keyboard;
  bundle.cursor = &m_Cursor;
  return bundle;
}

void cHeadlessPlatform::Install() {
  // Saved only once: a second Install would save this very bundle, and the destructor would then
  // restore pointers to dead services.
  if (!m_Installed) m_Previous = GetPlatform();
  m_Installed = true;
  SetPlatform(GetBundle());
}

cHeadlessPlatform::~cHeadlessPlatform() {
  if (m_Installed && GetPlatform().files == &m_Files) SetPlatform(m_Previous);
}
