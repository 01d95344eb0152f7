/*
 * Defines the virtual destructor, so deletion through the base reaches the backend.
 */
#include "platform/api/cDialogService.h"

cDialogService::~cDialogService() = default;
