#pragma once
// The window procedure: each event of the platform's pump turned into calls
// of the application, the interface layer and, for the editor host's lines,
// the interpreter.

#include "platform/api/cEventService.h"

class cTesk;

void WindowProc(cTesk* application, const sPlatformEvent& event);
// Pumps and handles the waiting events, then runs the host's lines that
// waited for the job queue, when it has drained.
void HandleEvents(cTesk* application);
// The event loop: handle events, and step a frame whenever none waits,
// until a frame step asks to quit.
void RunEventLoop(cTesk* application);
// The system pointer shown over the window, or hidden while the game draws its own.
void ShowSystemCursor(bool show);
