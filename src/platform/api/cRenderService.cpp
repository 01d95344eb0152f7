/*
 * Holds the virtual destructor, so a backend can be deleted through this interface.
 */
#include "platform/api/cRenderService.h"

cRenderService::~cRenderService() = default;
