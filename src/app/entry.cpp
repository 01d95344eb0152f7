#include "app/entry.h"

#include "app/cScreen.h"
#include "app/cTesk.h"
#include "base/cArray.h"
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

// Lines of the editor host that came while jobs were queued, oldest first.
// They hold no memory once the last of them has run.
cArray<cString*> g_WaitingLines;

bool JobsQueued() {
  const cJobHandler* jobs = cTesk::GetJobHandler();
  return jobs && jobs->GetQueueLength() > 0;
}

void DropWaitingLines() {
  for (cString* line : g_WaitingLines) delete line;
  g_WaitingLines.Clear();
}

// Lines never run against a world the job thread is building: they wait for
// the queue to drain, and each may queue a job that the next one waits for.
void RunWaitingLines() {
  cInterpreter* interpreter = cInterpreter::GetInstance();
  while (interpreter && g_WaitingLines.GetCount() > 0 && !JobsQueued()) {
    cString* line = g_WaitingLines[0];
    g_WaitingLines.RemoveAt(0);
    if (g_WaitingLines.GetCount() == 0) g_WaitingLines.Clear();
    interpreter->Execute(nullptr, *line);
    delete line;
  }
}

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
      cInterpreter* interpreter = cInterpreter::GetInstance();
      if (!interpreter) break;
      if (g_WaitingLines.GetCount() == 0 && !JobsQueued()) {
        interpreter->Execute(nullptr, event.line);
      } else {
        g_WaitingLines.Add(TNEW cString(event.line));
        RunWaitingLines();
      }
      break;
    }
  }
}

void HandleEvents(cTesk* application) {
  // An application that did not start (another instance runs) has no
  // window to hear from, and must not take the host's lines from the first.
  cEventService* events = application->IsInitialised() ? GetPlatform().events : nullptr;
  if (!events) return;
  events->Pump();
  sPlatformEvent event;
  while (events->PollEvent(event)) WindowProc(application, event);
  RunWaitingLines();
}

void RunEventLoop(cTesk* application) {
  for (;;) {
    HandleEvents(application);
    if (application->Frame()) break;
  }
  // Lines still waiting at the end are for a game that is gone.
  DropWaitingLines();
}
