/*
 * Gives the bundle pointers to members, so this object must outlive their use.
 */
#include "platform/sdl/cSdlPlatform.h"

void cSdlPlatform::AddTo(cPlatform& bundle) {
  bundle.display = &m_Display;
  bundle.dialogs = &m_Dialogs;
  bundle.events = &m_Events;
  bundle.keyboard = &m_Keyboard;
  bundle.cursor = &m_Cursor;
}
