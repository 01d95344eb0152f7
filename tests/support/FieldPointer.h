#pragma once
// Where a hand must put the pointer for the picking ray to run through a
// point of the field: the ray's aim through the camera, run backwards.

#include <functional>

#include "core/cMatrix.h"
#include "core/cVector.h"
#include "game/cGameWorld.h"
#include "graphics/cLayer.h"
#include "entities/ceFlower.h"
#include "entities/ceItem.h"
#include "entities/ceMouseRayCast.h"
#include "game/cGame.h"
#include "graphics/cRenderer.h"
#include "gui/cInterface.h"

// The pointer in interface units (the virtual width across, 1200 down) for
// the world point as the camera shows it now; false when the point lies
// behind the camera or there is no screen.
inline bool PointerFor(const cGameWorld& world, const cVector& at, float& x, float& y) {
  // tan(30 degrees), the view's vertical half-angle.
  constexpr float kHalfView = 0.57735026f;
  cRenderer* renderer = cRenderer::Get();
  cLayer* layer = world.GetLayer();
  if (!renderer || !layer) return false;
  const float w = static_cast<float>(renderer->GetScreenWidth());
  const float h = static_cast<float>(renderer->GetScreenHeight());
  const float v = static_cast<float>(renderer->GetVirtualWidth());
  if (w <= 0.0f || h <= 0.0f || v <= 0.0f) return false;
  cVector eye;
  VectorTransform(eye, at, layer->GetView());
  if (eye.z <= 1.0f) return false;
  const float du = eye.x / eye.z / (2.0f * kHalfView * w / h);
  const float dv = -eye.y / eye.z / (2.0f * kHalfView);
  x = (du + 0.5f) * v;
  y = (dv + 0.5f) * 1200.0f;
  return true;
}

// A hand on the mouse over the field of the game's world: it brings the
// pointer over a point, following the camera as it glides after the pointer,
// until the pick is what lies there, then presses and lets go. The frames
// between are the caller's, of the seconds given.
class cFieldHand {
 public:
  template <typename tStep>
  explicit cFieldHand(tStep step) : m_Step(step) {}

  cGameWorld* World() const;
  // False when the point lies off the screen or the expected body is never under the pointer.
  bool ClickAt(const cVector& at, const cBody* expected, int32_t button = 0);
  // At a flower's or an item's detector, or at the body itself.
  bool Click(cBody* target);
  // Whether the picking ray touches the body (a collectible is clicked by touch, not by the pick).
  bool IsUnder(const cBody* body) const;

 private:
  std::function<void(float)> m_Step;
};

inline cGameWorld* cFieldHand::World() const {
  cGame* game = cGame::Get();
  return game ? game->GetWorld() : nullptr;
}

inline bool cFieldHand::ClickAt(const cVector& at, const cBody* expected, int32_t button) {
  cInterface* ui = cInterface::GetInterface();
  cGameWorld* world = World();
  cRenderer* renderer = cRenderer::Get();
  if (!ui || !world || !renderer) return false;
  // One interface unit a pixel, whatever the window's size.
  ui->SetMouseMax(renderer->GetVirtualWidth(), 1200);
  bool over = false;
  for (int i = 0; i < 40 && !over; ++i) {
    float x, y;
    if (!PointerFor(*world, at, x, y)) return false;
    if (x < 0.0f || y < 0.0f || x >= static_cast<float>(renderer->GetVirtualWidth()) || y >= 1200.0f) return false;
    ui->SetMousePosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    m_Step(0.05f);
    over = !expected || world->GetHoveredEntity() == expected || IsUnder(expected);
  }
  if (!over) return false;
  ui->OnMouseDown(button);
  m_Step(0.01f);
  ui->OnMouseUp(button);
  m_Step(0.01f);
  return true;
}

inline bool cFieldHand::Click(cBody* target) {
  auto* flower = dynamic_cast<ceFlower*>(target);
  auto* item = dynamic_cast<ceItem*>(target);
  cBody* aim = flower ? static_cast<cBody*>(flower->GetDetector(0)) : item ? item->GetMouseDetector() : target;
  return aim && ClickAt(aim->GetPosition(), target);
}

inline bool cFieldHand::IsUnder(const cBody* body) const {
  cGameWorld* world = World();
  ceMouseRayCast* ray = world ? world->GetRayCast() : nullptr;
  for (int32_t i = 0; ray && i < ray->GetContactCount(); ++i)
    if (ray->GetContact(i).GetOther(ray) == body) return true;
  return false;
}
