#pragma once
// What the tests that play the game through its widgets share: where a
// widget lies in the interface, where a hand would point at it, whether a
// world load is over, and frames until something holds.

#include <chrono>
#include <cmath>
#include <thread>

#include "core/cJobHandler.h"
#include "game/cGame.h"
#include "gui/cInterface.h"
#include "gui/cInterfaceObject.h"
#include "platform/api/cPlatform.h"
#include "support/cMainThreadClock.h"

// The widget's top left corner in the interface, from its and its parents' places.
inline void WidgetCorner(cInterfaceObject* widget, float& x, float& y) {
  x = y = 0.0f;
  for (cModule* m = widget; m && m != cInterface::GetInterface(); m = m->GetParent()) {
    auto* w = dynamic_cast<cInterfaceObject*>(m);
    if (!w) break;
    x += w->GetX();
    y += w->GetY();
  }
}

// The middle of the part of the widget that lies on the screen.
inline void VisibleMiddle(cInterfaceObject* widget, float& x, float& y) {
  WidgetCorner(widget, x, y);
  const float right = std::fmin(x + widget->GetWidth(), cInterfaceObject::GetInterfaceWidth());
  const float bottom = std::fmin(y + widget->GetHeight(), cInterfaceObject::kHeight);
  x = (std::fmax(x, 0.0f) + right) / 2.0f;
  y = (std::fmax(y, 0.0f) + bottom) / 2.0f;
}

// No world load is queued or under way.
inline bool IsLoadOver(const cGame& game) {
  const cJobHandler* jobs = cJobHandler::GetInstance();
  return game.GetState() == game.GetTargetState() && game.GetState() != cGame::kStateLoading &&
         (!jobs || jobs->GetQueueLength() == 0);
}

// Only the job thread moves the game on: a job is queued while the game's
// state is the one asked for (a load to take up, a world to build, a bug's
// class or a flower's kind to load, a job to leave the queue), or while the
// load screen fades into play and the load's job has only to leave the queue
// (a frame that still finds it there sleeps, and the next one plays that
// time). Not with the job thread in step with the frames, whose sleeps wait
// for them.
inline bool OnlyJobsMoveOn() {
  const cGame* game = cGame::Get();
  const cJobHandler* jobs = cJobHandler::GetInstance();
  const auto* clock = dynamic_cast<const cMainThreadClock*>(GetPlatform().clock);
  if (!game || !jobs || !jobs->HasThread() || jobs->GetQueueLength() == 0 || (clock && clock->IsLockstep()))
    return false;
  const int32_t state = game->GetState(), target = game->GetTargetState();
  return state == target || (state == cGame::kStateLoading && target == cGame::kStatePlaying);
}

// Real time and no frame until `done` holds; whether it holds within
// `seconds`. A frame meanwhile would play the game on for as long as a busy
// machine keeps the job thread waiting, and what a test reads next would
// depend on the load.
template <typename tDone>
bool WaitForJobThread(tDone done, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return done();
}

// Before a frame: real time for the job thread where only it moves the game
// on; false when it has not within a minute.
inline bool WaitForJobsAlone() {
  return WaitForJobThread([] { return !OnlyJobsMoveOn(); });
}

// Whether `done` holds, asked as the game's frames would ask it: under the
// frame lock, so never in the middle of a job that holds it (a bug whose
// class is loaded but whose health is not set yet).
template <typename tDone>
bool HoldsBetweenFrames(tDone done) {
  cGame* game = cGame::Get();
  cLock* lock = game ? game->GetFrameLock() : nullptr;
  if (!lock) return done();
  cLockGuard guard(*lock);
  return done();
}

// Frames of `frame` seconds, given by `step`, until `done` holds; whether it
// holds once `seconds` have passed both of real time and of the game's time.
// Where only the job thread moves the game on, it is waited for in real time
// before the next frame, so that the frames play the same on a busy machine
// as on an idle one; the wait goes on until the game has played as long as it
// would there.
template <typename tStep, typename tDone>
bool StepWithJobsUntil(tStep step, tDone done, int seconds, float frame = 0.05f) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const auto holds = [&] { return HoldsBetweenFrames(done); };
  double played = 0.0;
  // A job that never ends (one held on purpose) is given up on once.
  bool wait = true;
  while (!holds() && (played < seconds || std::chrono::steady_clock::now() < end)) {
    if (wait) wait = WaitForJobThread([&] { return holds() || !OnlyJobsMoveOn(); }, seconds);
    if (holds()) break;
    step(frame);
    played += frame;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return holds();
}

// Frames of `frame` seconds, given by `step`, until `done` holds; whether it
// holds within `seconds` of the game's clock. For a job thread in step with
// the frames, which needs no real time between them.
template <typename tStep, typename tDone>
bool StepInGameTimeUntil(tStep step, tDone done, float seconds, float frame = 0.05f) {
  for (float passed = 0.0f; !done() && passed < seconds; passed += frame) step(frame);
  return done();
}
