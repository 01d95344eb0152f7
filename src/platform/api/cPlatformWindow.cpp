/*
 * Holds the protected destructor, which the display service reaches as a friend.
 */
#include "platform/api/cPlatformWindow.h"

cPlatformWindow::~cPlatformWindow() = default;
