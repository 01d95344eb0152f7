#include "platform/sdl/cSdlPlatform.h"

void cSdlPlatform::AddTo(cPlatform& bundle) {
  bundle.display = &m_Display;
  bundle.dialogs = &m_Dialogs;
}
