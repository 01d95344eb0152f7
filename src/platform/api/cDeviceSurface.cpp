/*
 * Defines the protected destructor; outside code cannot delete a surface directly.
 */
#include "platform/api/cDeviceSurface.h"

cDeviceSurface::~cDeviceSurface() = default;
