// The renderer's frame: every layer in ascending sort-key order with its
// camera, fog and lights; within a layer either its body tree (the interface)
// or every material's held subsets, opaque materials first, blended second.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "graphics/cLayer.h"
#include "graphics/cLight.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "scene/cBody.h"

namespace {
constexpr float kVirtualHeight = 1200.0f;

// Direct3D render states are 32-bit integers, so a float such as a fog distance is passed by its
// bits: 1.0f goes out as 0x3F800000, where a cast would send 1. The memcpy does this without
// breaking the aliasing rules.
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

sDeviceMatrix ToDevice(const cMatrix& m) {
  sDeviceMatrix d;
  std::memcpy(d.m, m.m, sizeof d.m);
  return d;
}

// Fragments of alpha 0 leave no trace under these states: the alpha test
// throws them away, or they blend in as nothing and write no depth. (Lit,
// a colour's alpha is the material's, not the vertices'.)
bool ZeroAlphaLeavesNoTrace(const cRenderStateBlock& s) {
  if (s.lighting != 0) return false;
  // Alpha 0 fails "greater" for any reference value. It fails "greater or equal" only from a
  // reference of 1 upwards, since 0 >= 0 would let it pass.
  const bool tested = s.alphaTest != 0 && ((s.alphaFunc == eCompare::GreaterEqual && s.alphaRef >= 1) ||
                                           s.alphaFunc == eCompare::Greater);
  // With a source alpha of 0 the source term is 0, and the destination is multiplied by 1 - 0 or
  // by 1, so the pixel keeps its colour. Depth is a separate matter, which is why writing it must
  // be off too.
  const bool blendsAsNothing = s.alphaBlend != 0 && s.srcBlend == eBlend::SrcAlpha &&
                               (s.destBlend == eBlend::InvSrcAlpha || s.destBlend == eBlend::One) &&
                               (s.zWrite == 0 || s.zEnable == 0);
  return tested || blendsAsNothing;
}

// A stage that keeps an alpha of 0 from the vertices at 0.
bool StageKeepsZeroAlpha(const cStageStateBlock& stage) {
  // Current is the result of the stage before, and at stage 0 it equals the vertex colour.
  // LeavesNoTrace checks the stages in order, so by the time a later stage is asked, Current is
  // already known to be 0.
  const auto zero = [](uint32_t arg) { return arg == eTextureArg::Diffuse || arg == eTextureArg::Current; };
  switch (stage.alphaOp) {
    case eTextureOp::SelectArg1:
      return zero(stage.alphaArg1);
    case eTextureOp::SelectArg2:
      return zero(stage.alphaArg2);
    // One factor of 0 is enough, as 0 times anything stays 0 even when doubled or multiplied by
    // four.
    case eTextureOp::Modulate:
    case eTextureOp::Modulate2X:
    case eTextureOp::Modulate4X:
      return zero(stage.alphaArg1) || zero(stage.alphaArg2);
    // Other operations may raise alpha above 0, so the answer is false and the subset is drawn.
    default:
      return false;
  }
}

// Every vertex's colour has alpha 0.
bool VerticesClear(const cModel* model) {
  // Looks at the whole model and not at one subset: a clear subset that shares its model with a
  // visible one is still drawn. A model without a readable vertex colour counts as not clear.
  const sVertexLayout layout = DescribeVertexLayout(cModel::GetFvfOf(model->GetVertexFormat()));
  const uint8_t* vertices = model->GetVertices();
  const int32_t stride = model->GetStride();
  const int32_t count = model->GetVertexCount();
  if (!layout.valid || layout.diffuse < 0 || !vertices || stride <= 0 || count <= 0) return false;
  for (int32_t v = 0; v < count; ++v) {
    // Colours lie in memory as B, G, R, A, so alpha is the fourth byte. With a stride of 24 and
    // the colour at 12, vertex 2 is tested at byte 2 * 24 + 12 + 3 = 63. The first visible vertex
    // ends the scan.
    if (vertices[static_cast<size_t>(v) * stride + layout.diffuse + 3] != 0) return false;
  }
  return true;
}

// A subset whose vertices are all clear and whose states keep them so (a
// panel or a cover faded out) would change no pixel and no depth: it is not
// drawn. Its stages are taken as the draw would set them.
bool LeavesNoTrace(const cModel* model, const cModel::sSubset& s, cMaterial* material, int32_t stages) {
  // The cheap tests on states come first and the walk over the vertices last, since this is asked
  // for each subset about to be drawn.
  if (!ZeroAlphaLeavesNoTrace(material->GetStates())) return false;
  for (int32_t stage = 0; stage < stages; ++stage) {
    cTexture* texture = s.textures[stage] ? s.textures[stage] : material->GetStageTexture(stage);
    const cStageStateBlock& states = material->GetStageStates(stage);
    // Without a texture, or switched off, the stage and those after it take no part.
    if (!texture || !texture->HasPicture() || states.colorOp == eTextureOp::Disable) break;
    if (!StageKeepsZeroAlpha(states)) return false;
  }
  return VerticesClear(model);
}

sDeviceLight DeviceLight(const cLight& light) {
  sDeviceLight d;
  if (light.m_Kind == cLight::kPoint) {
    d.type = eLightType::Point;
    d.position = {light.m_Position.x, light.m_Position.y, light.m_Position.z};
    d.range = 300.0f;
    d.attenuation0 = 1.0f;
    d.attenuation1 = 0.0f;
    // Direct3D divides the light by a0 + a1 * d + a2 * d * d. A radius of 10 gives a2 = 0.01, so
    // at distance 100 the light is down to 1 / 101. A radius of 0 or less would divide by zero or
    // turn negative; 50000 leaves such a light almost no reach.
    d.attenuation2 = light.m_Radius > 0.0f ? 0.1f / light.m_Radius : 50000.0f;
  } else {
    // RenderLayer passes on point and directional lights alone, so whatever is not a point light
    // is directional here.
    d.type = eLightType::Directional;
    d.direction = {light.m_Direction.x, light.m_Direction.y, light.m_Direction.z};
    d.range = 1000.0f;
  }
  // A full channel of 255 at intensity 1 gives 0.5; it takes an intensity of 2 to reach 1.0.
  const float scale = light.m_Intensity * 0.5f / 255.0f;
  d.diffuse.a = static_cast<float>((light.m_Color >> 24) & 0xFF) * scale;
  d.diffuse.r = static_cast<float>((light.m_Color >> 16) & 0xFF) * scale;
  d.diffuse.g = static_cast<float>((light.m_Color >> 8) & 0xFF) * scale;
  d.diffuse.b = static_cast<float>(light.m_Color & 0xFF) * scale;
  d.specular = d.diffuse;
  return d;
}
}  // namespace

void cRenderer::AddLayer(cLayer* layer) {
  m_Layers.Add(layer);
  SortLayers();
}

void cRenderer::RemoveLayer(cLayer* layer) { m_Layers.RemoveValue(layer); }

// Render walks the array as it stands, so a sort key changed after AddLayer takes effect when this
// is called again.
void cRenderer::SortLayers() { m_Layers.SortAscending(); }

int32_t cRenderer::GetVirtualWidth() const {
  const int32_t height = GetScreenHeight();
  if (height == 0) return 0;
  // 1920 x 1080 gives 1920 * 1200 / 1080 = 2133, rounded down. The product is formed in 64 bits so
  // that it cannot overflow.
  return static_cast<int32_t>(static_cast<int64_t>(GetScreenWidth()) * 1200 / height);
}

// The fill mode has no cache entry. DrawModel sets it per model only while wireframe is on, so the
// switch back to solid depends on the call made here.
void cRenderer::SetWireframe(bool on) {
  m_Wireframe = on;
  if (cRenderDevice* device = GetDevice()) device->SetRenderState(eRenderState::FillMode, on ? eFill::Wireframe : eFill::Solid);
}

// Has to be called inside a scene, which it ends and begins again around the change of target. The
// caller's reference to a texture surface passes to m_CurrentTarget; the back buffer comes in on
// the reference it already has. Colour and depth are both cleared, even for a clear colour of 0.
void cRenderer::SwitchTarget(cDeviceSurface* surface, uint32_t clearColor) {
  cRenderDevice* device = GetDevice();
  device->EndScene();
  if (m_CurrentTarget && m_CurrentTarget != m_BackBuffer) m_CurrentTarget->Release();
  m_CurrentTarget = surface;
  device->SetRenderTarget(surface);
  device->Clear(eClear::Target | eClear::ZBuffer, clearColor, 1.0f, 0);
  device->BeginScene();
}

void cRenderer::Render(float dt) {
  // The second test is needed because CheckDevice returns true for a lost device whose back buffer
  // has already been given up.
  if (!CheckDevice() || !m_BackBuffer) return;
  cRenderDevice* device = GetDevice();
  cResourceManager* manager = cResourceManager::Get();
  // Materials and textures may be made on the job thread while this frame
  // walks them: the manager's lock keeps the two apart.
  cLockGuard guard(cResourceManager::GetLock());

  // A texture surface still current from the last frame is given up.
  if (m_CurrentTarget && m_CurrentTarget != m_BackBuffer) m_CurrentTarget->Release();
  m_CurrentTarget = m_BackBuffer;
  // Set once the lock is held and cleared after Present, so a thread that sees false is not
  // looking at a frame halfway through its layers.
  m_InFrame = true;
  device->SetRenderTarget(m_BackBuffer);
  device->Clear(eClear::Target | eClear::ZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();

  if (manager) {
    const cSortedList& materials = manager->GetMaterials();
    // Materials move on once per frame, before the first layer, so that layers sharing a material
    // see it in the same state.
    for (int32_t i = 0; i < materials.GetCount(); ++i) materials.GetAs<cMaterial>(i)->Update(dt);
  }
  for (int32_t i = 0; i < m_Layers.GetCount(); ++i) RenderLayer(m_Layers[i], dt);

  device->EndScene();
  device->Present();
  m_InFrame = false;
  // Sweeps at frames 30, 60, 90 and so on. The manager's lock is still held here, so the texture
  // list cannot change during the sweep.
  if (CountFrame() % kIdleSweepFrames == 0) LetIdleTexturesGo();
}

void cRenderer::LetIdleTexturesGo() {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) return;
  const uint32_t frame = GetFrameNumber();
  const cSortedList& textures = manager->GetTextures();
  for (int32_t i = 0; i < textures.GetCount(); ++i) {
    auto* texture = textures.GetAs<cTexture>(i);
    const cDeviceTexture* device = texture->GetD3DTexture();
    // A last-drawn number of 10 gives 110 at the sweep of frame 120, so the texture stays; at
    // frame 150 it gives 140 and the copy goes. The unsigned difference stays right when the frame
    // count wraps: 5 - 0xFFFFFFF0 is 21.
    if (!device || frame - texture->GetLastDrawn() <= kIdleFrames) continue;
    // A texture still set on a stage is held by the device too: it stays.
    if (std::find(std::begin(m_StageTextureCache), std::end(m_StageTextureCache), device) !=
        std::end(m_StageTextureCache))
      continue;
    texture->LetDeviceCopyGo();
  }
}

void cRenderer::RenderLayer(cLayer* layer, float dt) {
  cRenderDevice* device = GetDevice();
  cTexture* target = layer->GetTarget();
  cDeviceSurface* surface = nullptr;
  // GetSurface hands over a reference that has to end somewhere on each path below: it passes to
  // the current target, is released because that surface is already current, or is released
  // because the layer is disabled.
  if (target && !layer->IsCopyTarget()) surface = target->GetSurface();
  // The billboard matrix comes from the layer's view, so the one of the previous layer must not be
  // used again.
  m_BillboardValid = false;

  if (layer->IsEnabled()) {
    if (surface && surface != m_CurrentTarget) {
      SwitchTarget(surface, 0);
      surface = nullptr;  // the reference now belongs to the current target
    } else if (!surface && m_CurrentTarget != m_BackBuffer) {
      // Coming back from a texture clears the back buffer as well, so what earlier layers drew
      // there is replaced by this layer's clear colour.
      SwitchTarget(m_BackBuffer, layer->GetClearColor());
    } else {
      // On an unchanged target, depth is cleared so that this layer is not hidden by the ones
      // before it. A clear colour of 0 means that their picture is kept and drawn over.
      device->Clear(eClear::ZBuffer, 0, 1.0f, 0);
      if (layer->GetClearColor() != 0) device->Clear(eClear::Target, layer->GetClearColor(), 1.0f, 0);
    }
    if (surface) {
      surface->Release();  // already the current target, which holds its own reference
      surface = nullptr;
    }

    // The last material of the previous layer is still set on the device. No force is needed,
    // because the caches know what that was.
    SetRenderStates(m_DefaultStates, false);
    SetMaterialColors(m_DefaultColors, false);
    // Fog bypasses the caches and is set anew for each enabled layer; the default case turns off
    // what an earlier layer may have switched on.
    switch (layer->GetFogMode()) {
      case cLayer::kFogLinear:
        device->SetRenderState(eRenderState::FogEnable, 1);
        device->SetRenderState(eRenderState::FogStart, FloatBits(layer->GetFogStart()));
        device->SetRenderState(eRenderState::FogEnd, FloatBits(layer->GetFogEnd()));
        device->SetRenderState(eRenderState::FogColor, layer->GetFogColor());
        device->SetRenderState(eRenderState::FogTableMode, eFog::Linear);
        break;
      case cLayer::kFogExponential:
        device->SetRenderState(eRenderState::FogEnable, 1);
        device->SetRenderState(eRenderState::FogDensity, FloatBits(layer->GetFogDensity()));
        device->SetRenderState(eRenderState::FogColor, layer->GetFogColor());
        device->SetRenderState(eRenderState::FogTableMode, eFog::Exp);
        break;
      default:
        device->SetRenderState(eRenderState::FogEnable, 0);
        break;
    }
    device->SetTransform(eTransform::Projection, ToDevice(layer->GetProjection()));
    device->SetTransform(eTransform::View, ToDevice(layer->GetView()));
    layer->Update(dt);

    if (const cArray<cLight*>* lights = layer->GetLights()) {
      // Goes through all slots and not just the lights present, so that a slot filled by an
      // earlier layer is switched off. A layer without a light list leaves the slots as they are.
      for (uint32_t slot = 0; slot < kMaxLights; ++slot) {
        const cLight* light = static_cast<int32_t>(slot) < lights->GetCount() ? (*lights)[slot] : nullptr;
        if (light && (light->m_Kind == cLight::kPoint || light->m_Kind == cLight::kDirectional)) {
          device->SetLight(slot, DeviceLight(*light));
          device->LightEnable(slot, true);
        } else {
          device->LightEnable(slot, false);
        }
      }
    }

    if (layer->IsTreeDrawn()) {
      // Bodies are drawn in tree order with both faces visible, so a panel that is mirrored or
      // turned round still shows.
      device->SetRenderState(eRenderState::CullMode, eCull::None);
      for (int32_t i = 0; i < layer->GetBodyCount(); ++i) DrawBodyTree(layer->GetBody(i));
    } else {
      device->SetRenderState(eRenderState::CullMode, eCull::CCW);
      // Pass 0 takes the opaque materials and pass 1 the blended ones, which need the finished
      // colours behind them to blend with.
      for (uint32_t pass = 0; pass < 2; ++pass) DrawMaterialPass(layer, pass);
    }
  } else if (surface) {
    surface->Release();
  }

  // Outside the enabled test, so the back buffer, with all that earlier layers drew, is copied
  // even when this layer itself is off. The scene is begun again because the next layer, or
  // Render's EndScene, expects an open one.
  if (target && layer->IsCopyTarget()) {
    device->EndScene();
    if (cDeviceSurface* copy = target->GetSurface()) {
      device->StretchCopy(m_BackBuffer, nullptr, copy, nullptr, eFilter::Linear);
      copy->Release();
    }
    device->BeginScene();
  }
}

void cRenderer::DrawBodyTree(cBody* body) {
  if (!body->IsShown()) return;
  DrawBodyModels(body);
  // A parent is drawn before its children, so they lie on top of it. A hidden body returns above
  // and takes its whole subtree out of the frame.
  for (cBody* child = body->NextVisibleChild(true); child; child = body->NextVisibleChild(false)) DrawBodyTree(child);
}

void cRenderer::DrawMaterialPass(cLayer* layer, uint32_t pass) {
  cResourceManager* manager = cResourceManager::Get();
  if (!manager) return;
  cRenderDevice* device = GetDevice();
  const cSortedList& materials = manager->GetMaterials();
  for (int32_t m = 0; m < materials.GetCount(); ++m) {
    cMaterial* material = materials.GetAs<cMaterial>(m);
    // The blend flag is compared with the pass number itself, so it has to be exactly 0 or 1 for
    // the material to be drawn at all.
    if (material->IsHidden() || material->GetStates().alphaBlend != pass) continue;
    SetRenderStates(material->GetStates(), false);
    SetMaterialColors(material->GetColors(), false);
    cArray<sMaterialUse>& holders = material->GetHolders();
    // Two draws with opposite culling: the first shows the faces turned away, the second the faces
    // towards the camera. A blended object thus has its far side laid down before its near side.
    if (material->IsTwoSided()) {
      device->SetRenderState(eRenderState::CullMode, eCull::CW);
      for (int32_t h = 0; h < holders.GetCount(); ++h) {
        cModel* model = holders[h].model;
        const int32_t subset = holders[h].subset;
        // The range test also keeps a subset of -1 away from DrawModel, where it would mean all
        // subsets, including those of other materials.
        if (subset < 0 || subset >= model->GetSubsetCount() || !model->IsMarked(subset)) continue;
        DrawModel(model, subset);
        model->GetSubset(subset).marked = true;  // the second, counter-clockwise draw follows
      }
      device->SetRenderState(eRenderState::CullMode, eCull::CCW);
    }
    for (int32_t h = 0; h < holders.GetCount(); ++h) {
      cModel* model = holders[h].model;
      const int32_t subset = holders[h].subset;
      if (subset < 0 || subset >= model->GetSubsetCount() || !model->IsMarked(subset)) continue;
      if (model->IsBillboard()) Billboard(layer, model);
      DrawModel(model, subset);
    }
  }
}

void cRenderer::Billboard(cLayer* layer, cModel* model) {
  if (!m_BillboardValid) {
    // The inverse of the view holds the camera's own axes, so a model given this matrix faces the
    // camera. It is worked out at the first billboard of a layer and shared by the rest.
    MatrixInverse(layer->GetView(), m_BillboardMatrix);
    m_BillboardValid = true;
  }
  // Read before the matrix is replaced. The inverse view carries the camera's position, which
  // would otherwise become the model's.
  const cVector position = model->GetRenderMatrix().GetTranslation();
  cMatrix render = m_BillboardMatrix;
  if (model->GetBillboardRoll() != 0.0f) {
    cMatrix roll;
    MatrixRotateZ(roll, model->GetBillboardRoll());
    MatrixMultiply(render, roll, m_BillboardMatrix);
  }
  render.SetTranslation(position);
  // Of the model's former render matrix only the position survives; any rotation or scale in it is
  // gone after this.
  model->SetRenderMatrix(render);
}

// Tests IsShown again although DrawBodyTree has done so, because it can also be called on its own.
void cRenderer::DrawBodyModels(cBody* body) {
  if (!body->IsShown()) return;
  for (int32_t i = 0; i < body->GetModelCount(); ++i) DrawModel(body->GetModel(i), -1);
}

// Sets what holds for the whole model first: fill mode, clipping and world matrix. Then it draws
// the marked subsets that were asked for. A mark is good for one draw, which is how the material
// passes avoid drawing a subset twice.
void cRenderer::DrawModel(cModel* model, int32_t subset) {
  cRenderDevice* device = GetDevice();
  if (!device) return;
  if (m_Wireframe) {
    const cBody* owner = model->GetOwner();
    device->SetRenderState(eRenderState::FillMode, owner && owner->IsAlwaysSolid() ? eFill::Solid : eFill::Wireframe);
  }
  // A clip height of 0 means unclipped. m_ScissorOn carries over from model to model, so the test
  // is switched when clipping starts or ends and not for each model.
  if (model->GetClipHeight() != 0.0f) {
    if (!m_ScissorOn) {
      device->SetRenderState(eRenderState::ScissorTestEnable, 1);
      m_ScissorOn = true;
    }
    const cVector at = model->GetRenderMatrix().GetTranslation();
    // Measured on the back buffer, whichever surface is the target.
    const float w = static_cast<float>(m_BackBuffer ? m_BackBuffer->GetWidth() : GetScreenWidth());
    const float h = static_cast<float>(m_BackBuffer ? m_BackBuffer->GetHeight() : GetScreenHeight());
    const float v = static_cast<float>(GetVirtualWidth());
    sDeviceRect rect;
    if (v > 0.0f) {
      // Interface units become pixels. On a 960 x 600 screen the virtual size is 1920 x 1200, so a
      // model at (960, 600) with a clip of 320 x 240 gives left 480, top 300, right 640 and bottom
      // 420.
      rect.left = static_cast<int32_t>(at.x / v * w);
      rect.top = static_cast<int32_t>(at.y / kVirtualHeight * h);
      rect.right = static_cast<int32_t>(model->GetClipWidth() / v * w + rect.left);
      rect.bottom = static_cast<int32_t>(model->GetClipHeight() / kVirtualHeight * h + rect.top);
    }
    device->SetScissorRect(rect);
  } else if (m_ScissorOn) {
    device->SetRenderState(eRenderState::ScissorTestEnable, 0);
    m_ScissorOn = false;
  }
  device->SetTransform(eTransform::World, ToDevice(model->GetRenderMatrix()));

  const int32_t stages = GetStageCount();
  const int32_t stride = model->GetStride();
  for (int32_t i = 0; i < model->GetSubsetCount(); ++i) {
    cModel::sSubset& s = model->GetSubset(i);
    // A subset that was not asked for keeps its mark and can still be drawn by a later call.
    if (!s.marked || (subset != -1 && subset != i)) continue;
    // Counts the bytes in use: 12 bytes of 2-byte indices are 6 indices, which make 2 triangles or
    // 3 lines. Left-over indices that fill no primitive are dropped by the division further down.
    const int32_t indexCount = s.indexBytesUsed / model->GetIndexSize();
    cMaterial* material = s.material;
    if (indexCount > 0 && material && stride > 0 && !LeavesNoTrace(model, s, material, stages)) {
      SetRenderStates(material->GetStates(), false);
      SetMaterialColors(material->GetColors(), false);
      for (int32_t stage = 0; stage < stages; ++stage) {
        // A texture on the subset takes precedence over the material's texture for the same stage.
        cTexture* texture = s.textures[stage] ? s.textures[stage] : material->GetStageTexture(stage);
        cDeviceTexture* deviceTexture = texture ? texture->GetDrawnTexture() : nullptr;
        if (deviceTexture) {
          SetTextureStage(stage, material->GetStageStates(stage), false);
          SetStageTexture(stage, deviceTexture, false);
        } else {
          // A stage without a texture is switched off and emptied, so that nothing from the
          // previous draw shows through. Direct3D stops at the first disabled stage, so later ones
          // have no effect either.
          SetTextureStage(stage, m_StageOff, false);
          SetStageTexture(stage, nullptr, false);
        }
      }
      device->SetFvf(cModel::GetFvfOf(model->GetVertexFormat()));
      const bool lines = model->IsLineList();
      DrawPrimitives(lines ? ePrimitive::LineList : ePrimitive::TriangleList,
                     static_cast<uint32_t>(model->GetVertexCount()),
                     static_cast<uint32_t>(lines ? indexCount / 2 : indexCount / 3), s.indices,
                     model->GetIndexFormat() == 0 ? eFormat::Index16 : eFormat::Index32, model->GetVertices(),
                     static_cast<uint32_t>(stride));
    }
    // Cleared even when the subset was empty, left no trace or was refused by the device; it has
    // to be marked again before it can be drawn.
    s.marked = false;
  }
}
