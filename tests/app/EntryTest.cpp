/*
 * Drives the application through its platform event entry points on the headless platform and
 * checks what comes out: log lines, window calls, cursor calls and widget events. Send passes one
 * event straight to WindowProc; the widget tests then run a frame before they look at what the pad
 * recorded. Host lines go through PumpAndHandle instead, which does the loop's own handling. SetUp
 * starts the application and clears the display calls and host messages of the start, so that a
 * test sees only its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TeskFixture.h"
#include "app/entry.h"
#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "gui/cEventHandler.h"
#include "gui/cInterface.h"
#include "gui/cInterfaceObject.h"

namespace {

struct sWidgetEvent {
  int32_t code;
  float x;
  bool operator==(const sWidgetEvent&) const = default;
};

class cRecorder : public cEventHandler {
 public:
  void OnEvent(cInterfaceObject*, int32_t code, int32_t, float x, float, intptr_t) override {
    // For the presses checked here x carries the button number, the wheel delta or the character.
    events.push_back({code, x});
  }
  // Enter, leave and move events come with every pointer step; the rest tell.
  std::vector<sWidgetEvent> Presses() const {
    std::vector<sWidgetEvent> out;
    // Codes up to kEventMouseLeave are dropped by number, so this depends on the order of the
    // event codes.
    for (const sWidgetEvent& e : events)
      if (e.code > kEventMouseLeave) out.push_back(e);
    return out;
  }
  std::vector<sWidgetEvent> events;
};

sPlatformEvent Event(eEventKind kind) {
  sPlatformEvent event;
  event.kind = kind;
  return event;
}
sPlatformEvent Pointer(int16_t x, int16_t y) {
  sPlatformEvent event = Event(eEventKind::PointerMoved);
  event.x = x;
  event.y = y;
  return event;
}
sPlatformEvent Button(int32_t button, bool down) {
  sPlatformEvent event = Event(down ? eEventKind::ButtonDown : eEventKind::ButtonUp);
  event.button = button;
  return event;
}
sPlatformEvent Wheel(int32_t delta) {
  sPlatformEvent event = Event(eEventKind::Wheel);
  event.wheel = delta;
  return event;
}
sPlatformEvent Character(int32_t character) {
  sPlatformEvent event = Event(eEventKind::Character);
  event.character = character;
  return event;
}

// A job that reports its start and then holds the worker thread until the test releases it. The
// flags are atomic because two threads use them.
class cHoldingWorker : public cWorker {
 public:
  void OnJob(cJob*) override {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
};

template <typename F>
bool WaitFor(F condition) {
  // At least ten seconds of one-millisecond naps before giving up, so a condition that is never
  // met fails the test instead of hanging it.
  for (int i = 0; i < 10000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

class EntryTest : public TeskFixture {
 protected:
  void SetUp() override {
    TeskFixture::SetUp();
    Start();
    ASSERT_TRUE(app->IsInitialised());
    platform.GetDisplay().ClearCalls();
    platform.GetHostLink().ClearSent();
  }
  // A widget over the whole screen that reports what reaches it.
  void AddPad() {
    auto* pad = TNEW cInterfaceObject();
    pad->SetRect(0.0f, 0.0f, 4000.0f, 1200.0f);
    pad->SetClickThrough(false);
    pad->SetSortKey(1000);
    pad->SetEventHandler(&recorder);
    cTesk::GetInterface()->AddObject(pad);
  }
  void Send(const sPlatformEvent& event) { WindowProc(app, event); }
  // What the loop does before each frame step.
  void PumpAndHandle() { HandleEvents(app); }
  std::vector<std::string> DisplayCalls() {
    std::vector<std::string> out;
    for (const cString& call : platform.GetDisplay().GetCalls()) out.push_back(call.GetText());
    return out;
  }

  cRecorder recorder;
};

TEST_F(EntryTest, WindowEventsReachTheApplication) {
  struct sCase {
    eEventKind kind;
    const char* line;  // logged, or null
    std::vector<std::string> calls;
    int acquires;
    int quits;
  };
  const std::vector<std::string> front = {"Show", "RestoreAndRaise", "Focus"};
  const sCase cases[] = {
      {eEventKind::Activated, "System: Activate...", {}, 1, 0},
      {eEventKind::RestoreRequested, "System: Restore...", front, 0, 0},
      // A later start of the game: this one comes forward without a word.
      {eEventKind::InstancePoke, nullptr, front, 0, 0},
      // The game decides how to quit; the window stays.
      {eEventKind::CloseRequested, "System: Close...", {}, 0, 1},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "poke");
    // Starting minimised shows which events bring the window back: only the rows that expect
    // display calls may leave it restored.
    Window()->SetMinimised(true);
    platform.GetDisplay().ClearCalls();
    platform.GetHostLink().ClearSent();
    // Both counters run on over the rows, so each row is measured from its own start.
    const int acquires = platform.GetKeyboard().GetAcquireCount();
    const int quits = app->quitRequests;
    Send(Event(c.kind));
    EXPECT_EQ(Lines(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_EQ(DisplayCalls(), c.calls);
    EXPECT_EQ(Window()->IsMinimised(), c.calls.empty());
    EXPECT_EQ(platform.GetKeyboard().GetAcquireCount() - acquires, c.acquires);
    EXPECT_EQ(app->quitRequests - quits, c.quits);
    // The quit request is not taken back between rows, so the close row has to come last.
    EXPECT_EQ(app->IsQuitRequested(), c.quits > 0);
  }
  EXPECT_EQ(platform.GetDisplay().GetWindows().size(), 1u);
  // The close request ends the loop after its frame.
  RunEventLoop(app);
}

TEST_F(EntryTest, PointerButtonsWheelAndCharactersReachTheWidgetUnderThePointer) {
  AddPad();
  Send(Pointer(640, 512));
  app->Frame();
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front().code, kEventMouseEnter);
  struct sCase {
    sPlatformEvent event;
    std::vector<sWidgetEvent> seen;
  };
  const sCase cases[] = {
      {Button(2, true), {{kEventMouseDown, 2}}}, {Button(2, false), {{kEventMouseUp, 2}, {kEventClick, 2}}},
      {Button(1, true), {{kEventMouseDown, 1}}}, {Button(1, false), {{kEventMouseUp, 1}, {kEventClick, 1}}},
      {Wheel(-120), {{kEventWheel, -120}}},      {Character('k'), {{kEventChar, 'k'}}},
      {Character(0xE9), {{kEventChar, 0xE9}}},
  };
  for (const sCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event.kind));
    recorder.events.clear();
    clock.Advance(1000);  // no double clicks
    Send(c.event);
    app->Frame();
    EXPECT_EQ(recorder.Presses(), c.seen);
  }
}

TEST_F(EntryTest, LeavingTheWindowReleasesOnlyTheRightButton) {
  AddPad();
  Send(Pointer(640, 512));
  app->Frame();
  // With button 2 held, leaving releases it; with button 0 held, the first event is still a
  // release of 2, so the release does not depend on which button is down.
  for (const int32_t held : {2, 0}) {
    SCOPED_TRACE("held " + std::to_string(held));
    clock.Advance(1000);
    Send(Button(held, true));
    app->Frame();
    recorder.events.clear();
    Send(Event(eEventKind::PointerLeft));
    app->Frame();
    const std::vector<sWidgetEvent> presses = recorder.Presses();
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses[0], (sWidgetEvent{kEventMouseUp, 2}));
    // Brings the pointer back over the pad, where the next round makes its press.
    Send(Pointer(640, 512));
    app->Frame();
  }
}

TEST_F(EntryTest, TheSystemCursorHidesOverTheWindowOnlyWhileCustomCursorsAreOn) {
  for (const bool custom : {true, false}) {
    SCOPED_TRACE(custom ? "custom cursors" : "system cursor");
    app->GetInterpreter()->Execute(nullptr, custom ? "customcursors 1" : "customcursors 0");
    cHeadlessCursorService& cursor = platform.GetCursor();
    const int calls = cursor.GetCallCount();
    Send(Pointer(10, 10));
    EXPECT_EQ(cursor.IsShown(), !custom);
    Send(Pointer(20, 20));
    EXPECT_EQ(cursor.GetCallCount() - calls, custom ? 1 : 0) << "asked once per stay over the window";
    Send(Event(eEventKind::PointerLeft));
    EXPECT_TRUE(cursor.IsShown());
    EXPECT_EQ(cursor.GetCount(), 0);
    Send(Pointer(30, 30));
    EXPECT_EQ(cursor.IsShown(), !custom) << "a new stay hides it again";
    Send(Event(eEventKind::PointerLeft));
    // With custom cursors: hide, show on leaving, hide again, show again, which makes four calls.
    // Without them the service is not called.
    EXPECT_EQ(cursor.GetCallCount() - calls, custom ? 4 : 0);
  }
}

TEST_F(EntryTest, HostLinesThatComeWhileJobsAreQueuedWaitAndRunInTheirOrder) {
  cHeadlessHostLinkService& host = platform.GetHostLink();
  // With no job queued a line runs in the pass that receives it, which gives the later checks a
  // known 0.25.
  host.QueueLine("MusicVolume 0.25");
  PumpAndHandle();
  EXPECT_FLOAT_EQ(app->GetStoredMusicVolume(), 0.25f);

  cHoldingWorker worker;
  cTesk::GetJobHandler()->AddJob(&worker, 1, "load");
  // Waiting for the start makes sure the worker is held inside the job when the lines arrive.
  ASSERT_TRUE(WaitFor([&] { return worker.started.load(); }));
  host.QueueLine("MusicVolume 0.5");
  host.QueueLine("echo waited");
  PumpAndHandle();
  app->Frame();
  // Queued after the other two, so a final volume of 0.75 shows that the oldest ran first; in
  // reverse order 0.5 would be left.
  host.QueueLine("MusicVolume 0.75");
  PumpAndHandle();
  EXPECT_FLOAT_EQ(app->GetStoredMusicVolume(), 0.25f) << "nothing runs against the job";
  EXPECT_EQ(Count("waited"), 0);
  worker.release = true;
  // The flag only lets OnJob return; the lines wait for the queue, which empties a little later.
  // The worker lives on this stack, so the wait also keeps it alive until the job is done with it.
  ASSERT_TRUE(WaitFor([] { return cTesk::GetJobHandler()->GetQueueLength() == 0; }));

  // The next pass of the loop runs them all, oldest first, with no new event; each once.
  PumpAndHandle();
  EXPECT_FLOAT_EQ(app->GetStoredMusicVolume(), 0.75f);
  EXPECT_EQ(Count("waited"), 1);
  PumpAndHandle();
  EXPECT_EQ(Count("waited"), 1);
  host.QueueLine("MusicVolume 0.5");
  PumpAndHandle();
  EXPECT_FLOAT_EQ(app->GetStoredMusicVolume(), 0.5f);
}

TEST_F(EntryTest, InputWithoutAnInterfaceIsIgnored) {
  const sPlatformEvent input[] = {Pointer(5, 5), Button(0, true), Button(0, false),
                                  Wheel(120),    Character('a'),  Event(eEventKind::PointerLeft)};
  // Between the screen's destruction and its re-creation, and with no application at all.
  app->DestroyScreen();
  // With no screen there is no interface to take the input; the second loop does without the
  // application as well.
  for (const sPlatformEvent& event : input) Send(event);
  for (const sPlatformEvent& event : input) WindowProc(nullptr, event);
  WindowProc(nullptr, Event(eEventKind::CloseRequested));
  WindowProc(nullptr, Event(eEventKind::Activated));
  // Pointer moves must leave no trace here: neither a cursor call nor a tracking flag that would
  // outlast the missing screen.
  EXPECT_EQ(platform.GetCursor().GetCallCount(), 0);
  EXPECT_FALSE(cScreen::IsMouseTracked());
  // The close request went to a null application, so this one has not been asked to quit.
  EXPECT_FALSE(app->IsQuitRequested());
  app->CreateScreen();
  EXPECT_TRUE(app->IsScreenCreated());
}

}  // namespace
