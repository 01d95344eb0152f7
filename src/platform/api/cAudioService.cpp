/*
 * Defines the virtual destructor, so deleting through this interface destroys the whole backend
 * object.
 */
#include "platform/api/cAudioService.h"

cAudioService::~cAudioService() = default;
