/*
 * Defines the virtual destructor, letting a backend be deleted through this interface.
 */
#include "platform/api/cCursorService.h"

cCursorService::~cCursorService() = default;
