/*
 * Defines the virtual destructor, so a backend can be deleted through this interface.
 */
#include "platform/api/cFileService.h"

cFileService::~cFileService() = default;
