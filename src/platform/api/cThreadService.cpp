/*
 * Holds the virtual destructor, so a backend can be deleted through this interface.
 */
#include "platform/api/cThreadService.h"

cThreadService::~cThreadService() = default;
