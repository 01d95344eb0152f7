/*
 * Fits a layer's projection to the screen, then updates its root bodies and places them in a
 * second pass, so what moves during the updates is placed in the same frame. Roots are bodies
 * handed in or wrappers made here around a model; a second list remembers the wrappers, as the
 * layer deletes only those.
 */
#include "graphics/cLayer.h"

#include "graphics/cRenderer.h"
#include "scene/cBody.h"

namespace {
constexpr float kFieldOfView = 1.0471976f;  // 60 degrees
}

cLayer::cLayer() {
  SetSortKey(1000);
  MatrixPerspective(m_Projection, kFieldOfView, 1.6f, 1.0f, 1000.0f);
}

cLayer::~cLayer() {
  for (cBody* body : m_Wrappers) delete body;
  m_Wrappers.Clear();
  m_Roots.Clear();
}

void cLayer::Update(float dt) {
  if (m_ProjectionMode == kScreenPerspective) {
    const cRenderer* renderer = cRenderer::Get();
    const int32_t height = renderer ? renderer->GetScreenHeight() : 0;
    // A height of 0, also used when there is no renderer, cannot be divided by, so the last
    // projection stays.
    if (height != 0) {
      MatrixPerspective(m_Projection, kFieldOfView, static_cast<float>(renderer->GetScreenWidth()) / height, 1.0f,
                        1000.0f);
    }
  }
  // A paused layer still runs both passes, with a step of zero.
  if (m_Paused) dt = 0.0f;
  if (!m_UpdatesBodies || !m_Enabled) return;
  for (int32_t i = 0; i < m_Roots.GetCount(); ++i) m_Roots[i]->Update(dt, dt);
  const cMatrix identity;
  for (int32_t i = 0; i < m_Roots.GetCount(); ++i) m_Roots[i]->Transform(identity, true);
}

void cLayer::SetOrtho(float width, float height, float originX, float originY) {
  MatrixOrtho(m_Projection, -originX, width - originX, height - originY, -originY, 1000.0f, -1000.0f);
  m_View.SetIdentity();
  // Leaving the screen mode keeps Update from overwriting this projection.
  m_ProjectionMode = kOrthographic;
}

cBody* cLayer::AddModel(cModel* model) {
  auto* body = TNEW cBody();
  body->AddModel(model);
  m_Roots.Add(body);
  m_Wrappers.Add(body);
  return body;
}

void cLayer::AddBody(cBody* body) { m_Roots.Add(body); }

// A wrapper taken off the roots stays in m_Wrappers, so the destructor still deletes it.
void cLayer::RemoveBody(cBody* body) { m_Roots.RemoveValue(body); }

void cLayer::ClearBodies() { m_Roots.SetCount(0); }

void cLayer::SetTarget(cTexture* texture) {
  m_Target = texture;
  m_CopyToTarget = texture != nullptr;
}

void cLayer::SetLinearFog(float start, float end, uint32_t color) {
  m_FogMode = kFogLinear;
  m_FogStart = start;
  m_FogEnd = end;
  m_FogColor = color;
}

void cLayer::SetExponentialFog(float density, uint32_t color) {
  m_FogMode = kFogExponential;
  m_FogDensity = density;
  m_FogColor = color;
}
