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

// Frames of `frame` seconds, given by `step`, until `done` holds, the job
// thread given real time between them; whether it holds once `seconds` have
// passed both of real time and of the game's time. On a busy machine or a slow
// build the frames take longer than the time they play, and the wait goes on
// until the game has played as long as it would on an idle one.
template <typename tStep, typename tDone>
bool StepWithJobsUntil(tStep step, tDone done, int seconds, float frame = 0.05f) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  double played = 0.0;
  while (!done() && (played < seconds || std::chrono::steady_clock::now() < end)) {
    step(frame);
    played += frame;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return done();
}

// Frames of `frame` seconds, given by `step`, until `done` holds; whether it
// holds within `seconds` of the game's clock. For a job thread in step with
// the frames, which needs no real time between them.
template <typename tStep, typename tDone>
bool StepInGameTimeUntil(tStep step, tDone done, float seconds, float frame = 0.05f) {
  for (float passed = 0.0f; !done() && passed < seconds; passed += frame) step(frame);
  return done();
}
