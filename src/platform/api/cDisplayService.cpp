/*
 * Defines the virtual destructor; windows are not destroyed by this base class.
 */
#include "platform/api/cDisplayService.h"

cDisplayService::~cDisplayService() = default;
