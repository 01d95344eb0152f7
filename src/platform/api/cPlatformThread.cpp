/*
 * Holds the virtual destructor through which a backend's thread is ended.
 */
#include "platform/api/cPlatformThread.h"

cPlatformThread::~cPlatformThread() = default;
