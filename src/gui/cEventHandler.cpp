/*
 * Ignores events by default, so a receiver overrides this only if interested.
 */
#include "gui/cEventHandler.h"

void cEventHandler::OnEvent(cInterfaceObject*, int32_t, int32_t, float, float, intptr_t) {}
