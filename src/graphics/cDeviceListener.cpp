/*
 * Defines the interface's virtual destructor, which has nothing of its own to release.
 */
#include "graphics/cDeviceListener.h"

cDeviceListener::~cDeviceListener() = default;
