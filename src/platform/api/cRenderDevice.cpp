/*
 * Holds the protected destructor; callers end a device with Release instead.
 */
#include "platform/api/cRenderDevice.h"

cRenderDevice::~cRenderDevice() = default;
