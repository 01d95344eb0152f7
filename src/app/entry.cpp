#include "app/entry.h"

#include "app/cScreen.h"
#include "app/cTesk.h"
#include "core/EditorLink.h"
#include "core/Log.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "gui/cInterface.h"
#include "platform/api/cCursorService.h"
#include "platform/api/cPlatform.h"
#include "platform/api/cPlatformWindow.h"

namespace {
void System(const char* what) { Log(what, 0); }

void BringToFront() {
  if (cPlatformWindow* window = cScreen::GetMainWindow()) {
    window->Show();
    window->RestoreAndRaise();
    window->Focus();
  }
}
}  // namespace

void ShowSystemCursor(bool show) {
  cCursorService* cursor = GetPlatform().cursor;
  if (!cursor) return;
  if (show) {
    while (cursor->ShowCursor(true) < 0) {
    }
  } else {
    while (cursor->ShowCursor(false) >= 0) {
    }
  }
}

void WindowProc(cTesk* application, const sPlatformEvent& event) {
  cInterface* interface = application ? cTesk::GetInterface() : nullptr;
  switch (event.kind) {
    case eEventKind::Activated:
      if (interface) interface->AcquireKeyboard();
      System("System: Activate...");
      break;
    case eEventKind::CloseRequested:
      System("System: Close...");
      if (application) application->RequestQuit();
      break;
    case eEventKind::RestoreRequested:
      System("System: Restore...");
      BringToFront();
      break;
    case eEventKind::InstancePoke:
      // A second start of the game: this one comes to the front instead.
      BringToFront();
      break;
    case eEventKind::Character:
      if (interface) interface->OnChar(event.character);
      break;
    case eEventKind::PointerMoved:
      if (!interface) break;
      interface->SetMousePosition(event.x, event.y);
      if (!cScreen::IsMouseTracked()) {
        if (application->IsCustomCursors()) ShowSystemCursor(false);
        cScreen::SetMouseTracked(true);
      }
      break;
    case eEventKind::ButtonDown:
      if (interface) interface->OnMouseDown(event.button);
      break;
    case eEventKind::ButtonUp:
      if (interface) interface->OnMouseUp(event.button);
      break;
    case eEventKind::Wheel:
      if (interface) interface->OnMouseWheel(event.wheel);
      break;
    case eEventKind::PointerLeft:
      if (!interface) break;
      interface->OnMouseUp(2);  // only the right button is let go
      if (application->IsCustomCursors()) ShowSystemCursor(true);
      cScreen::SetMouseTracked(false);
      break;
    case eEventKind::HostOversize:
      RefuseEditorMessage();
      break;
    case eEventKind::HostLine: {
      // Lines never run against a world the job thread is building: while
      // jobs are queued they are dropped.
      cJobHandler* jobs = cTesk::GetJobHandler();
      cInterpreter* interpreter = cInterpreter::GetInstance();
      if (interpreter && (!jobs || jobs->GetQueueLength() == 0)) interpreter->Execute(nullptr, event.line);
      break;
    }
  }
}

void RunEventLoop(cTesk* application) {
  for (;;) {
    // An application that did not start (another instance runs) has no
    // window to hear from, and must not take the host's lines from the first.
    cEventService* events = application->IsInitialised() ? GetPlatform().events : nullptr;
    if (events) {
      events->Pump();
      sPlatformEvent event;
      while (events->PollEvent(event)) WindowProc(application, event);
    }
    if (application->Frame()) break;
  }
}
