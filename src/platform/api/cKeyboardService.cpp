#include "platform/api/cKeyboardService.h"

cKeyboardService::~cKeyboardService() = default;
