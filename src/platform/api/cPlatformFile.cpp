/*
 * Holds the virtual destructor through which a backend's file gets closed.
 */
#include "platform/api/cPlatformFile.h"

cPlatformFile::~cPlatformFile() = default;
