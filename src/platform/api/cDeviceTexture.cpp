/*
 * Defines the protected destructor, which keeps outside code from deleting a texture.
 */
#include "platform/api/cDeviceTexture.h"

cDeviceTexture::~cDeviceTexture() = default;
