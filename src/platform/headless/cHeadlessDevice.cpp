/*
 * Stands in for a graphics device by noting what it is told and keeping the resulting state. A
 * call becomes an sDeviceCall, goes to Record and, if it sets something, is then applied to
 * m_State. Clear, StretchCopy, ReadTarget and CaptureBackBuffer work on real pixels in memory,
 * while DrawIndexed checks its input and stores a copy of the geometry and state. The lock covers
 * the recorded lists, the live textures and the results and failures set up in advance, but not
 * m_State. The back buffer, the render target and the bound textures are held by reference until
 * Release gives them back.
 */
#include "platform/headless/cHeadlessDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/api/cPlatformWindow.h"
#include "platform/headless/cHeadlessRenderService.h"

namespace {
cString Number(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  return text;
}

cString Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

const char* CallName(eDeviceCall call) {
  switch (call) {
    case eDeviceCall::GetStatus:
      return "GetStatus";
    case eDeviceCall::Reset:
      return "Reset";
    case eDeviceCall::GetBackBuffer:
      return "GetBackBuffer";
    case eDeviceCall::GetRenderTarget:
      return "GetRenderTarget";
    case eDeviceCall::SetRenderTarget:
      return "SetRenderTarget";
    case eDeviceCall::Clear:
      return "Clear";
    case eDeviceCall::BeginScene:
      return "BeginScene";
    case eDeviceCall::EndScene:
      return "EndScene";
    case eDeviceCall::Present:
      return "Present";
    case eDeviceCall::SetRenderState:
      return "SetRenderState";
    case eDeviceCall::SetSamplerState:
      return "SetSamplerState";
    case eDeviceCall::SetTextureStageState:
      return "SetTextureStageState";
    case eDeviceCall::SetTexture:
      return "SetTexture";
    case eDeviceCall::SetTransform:
      return "SetTransform";
    case eDeviceCall::SetMaterial:
      return "SetMaterial";
    case eDeviceCall::SetLight:
      return "SetLight";
    case eDeviceCall::LightEnable:
      return "LightEnable";
    case eDeviceCall::SetScissorRect:
      return "SetScissorRect";
    case eDeviceCall::SetFvf:
      return "SetFvf";
    case eDeviceCall::DrawIndexed:
      return "DrawIndexed";
    case eDeviceCall::CreateTexture:
      return "CreateTexture";
    case eDeviceCall::StretchCopy:
      return "StretchCopy";
    case eDeviceCall::ReadTarget:
      return "ReadTarget";
    case eDeviceCall::CaptureBackBuffer:
      return "CaptureBackBuffer";
  }
  return "?";
}

// The pixel of a 4-byte surface, or of a 1-byte one widened to its alpha.
uint32_t ReadPixel(cHeadlessSurface* s, int32_t x, int32_t y) {
  const uint8_t* row = s->GetBits() + static_cast<size_t>(y) * s->GetPitch();
  // An alpha of 0x80 comes back as 0x80000000, with the colour bits zero.
  if (FormatBytes(s->GetFormat()) == 1) return uint32_t{row[x]} << 24;
  uint32_t p;
  std::memcpy(&p, row + x * 4, 4);
  return p;
}

// The reverse of ReadPixel: a 1-byte surface keeps the top byte alone, so 0x80FF0000 is stored as
// 0x80. Neither function checks its coordinates, so callers pass ones inside the surface.
void WritePixel(cHeadlessSurface* s, int32_t x, int32_t y, uint32_t p) {
  uint8_t* row = s->GetBits() + static_cast<size_t>(y) * s->GetPitch();
  if (FormatBytes(s->GetFormat()) == 1)
    row[x] = static_cast<uint8_t>(p >> 24);
  else
    std::memcpy(row + x * 4, &p, 4);
}

sDeviceRect WholeOf(cDeviceSurface* s) { return {0, 0, s->GetWidth(), s->GetHeight()}; }

// Right and bottom are exclusive, so 0, 0, 640, 480 fits a surface of 640 by 480. An empty or
// flipped rectangle counts as outside, which also keeps the divisors in StretchCopy above zero.
bool Inside(const sDeviceRect& r, cDeviceSurface* s) {
  return r.left >= 0 && r.top >= 0 && r.right <= s->GetWidth() && r.bottom <= s->GetHeight() && r.left < r.right &&
         r.top < r.bottom;
}
}  // namespace

// The fields mean different things from call to call, so each case must match the method that
// filled them. Clear, for one, keeps its flags in index and its colour in value, and flags of 1
// with opaque black read "Clear 1 FF000000". DrawIndexed keeps the primitive type in state and the
// primitive count in value.
cString DescribeCall(const sDeviceCall& c) {
  cString text = CallName(c.call);
  switch (c.call) {
    case eDeviceCall::SetRenderState:
      return text + " " + Number(c.state) + " " + Number(c.value);
    case eDeviceCall::SetSamplerState:
    case eDeviceCall::SetTextureStageState:
      return text + " " + Number(c.index) + " " + Number(c.state) + " " + Number(c.value);
    case eDeviceCall::SetTexture:
      return text + " " + Number(c.index) + (c.object ? " texture" : " null");
    case eDeviceCall::SetTransform:
      return text + " " + Number(c.index);
    case eDeviceCall::LightEnable:
      return text + " " + Number(c.index) + " " + Number(c.value);
    case eDeviceCall::SetLight:
      return text + " " + Number(c.index);
    case eDeviceCall::Clear:
      return text + " " + Number(c.index) + " " + Hex(c.value);
    case eDeviceCall::SetFvf:
      return text + " " + Hex(c.value);
    case eDeviceCall::Reset:
      return text + " " + cString::FromInt(c.result, 0);
    case eDeviceCall::SetRenderTarget:
      return text + (c.object ? " surface" : " null");
    case eDeviceCall::DrawIndexed:
      return text + " " + Number(c.state) + " " + Number(c.value) + (c.result ? "" : " refused");
    default:
      return text;
  }
}

// Picks the calls that DescribeStateCalls lists. SetRenderTarget is not among them, although it
// changes m_State too.
bool IsStateCall(eDeviceCall call) {
  switch (call) {
    case eDeviceCall::SetRenderState:
    case eDeviceCall::SetSamplerState:
    case eDeviceCall::SetTextureStageState:
    case eDeviceCall::SetTexture:
    case eDeviceCall::SetTransform:
    case eDeviceCall::SetMaterial:
    case eDeviceCall::SetLight:
    case eDeviceCall::LightEnable:
    case eDeviceCall::SetScissorRect:
    case eDeviceCall::SetFvf:
      return true;
    default:
      return false;
  }
}

// Gives a new device its starting states and gives ResetState the values to go back to. Stage
// states depend on the stage number as well, while sampler states start alike on every stage.
sHeadlessState::sHeadlessState() {
  for (uint32_t s = 0; s < kRenderStateCount; ++s) renderStates[s] = DefaultRenderState(s);
  for (uint32_t t = 0; t < kMaxStages; ++t) {
    for (uint32_t s = 0; s < kSamplerStateCount; ++s) samplerStates[t][s] = DefaultSamplerState(s);
    for (uint32_t s = 0; s < kStageStateCount; ++s) stageStates[t][s] = DefaultStageState(t, s);
  }
}

cHeadlessDevice::cHeadlessDevice(cHeadlessRenderService* service, uint32_t flags, const sPresentParameters& parameters)
    : m_Service(service), m_Flags(flags), m_Parameters(parameters) {
  MakeBackBuffer();
}

cHeadlessDevice::~cHeadlessDevice() = default;

// Serves both the constructor and Reset. The new surface ends up with two references held here,
// one for m_BackBuffer and one for m_State.target, and Release gives back both.
void cHeadlessDevice::MakeBackBuffer() {
  if (m_BackBuffer) m_BackBuffer->Release();
  eFormat format = m_Parameters.backBufferFormat;
  // A format of any other pixel size is replaced, so CaptureBackBuffer reads full 32-bit pixels.
  if (FormatBytes(format) != 4) format = eFormat::X8R8G8B8;
  m_BackBuffer = TNEW cHeadlessSurface(m_Parameters.backBufferWidth, m_Parameters.backBufferHeight, format);
  if (m_State.target) m_State.target->Release();
  m_State.target = m_BackBuffer;
  m_BackBuffer->AddRef();
  // A scissor left from the old size might not fit the new buffer.
  m_State.scissor = WholeOf(m_BackBuffer);
}

// Ends the device at once; there is no count of its users. The order matters, as the textures and
// surfaces must be let go while the members that point to them still exist.
void cHeadlessDevice::Release() {
  std::set<cHeadlessTexture*> textures;
  {
    std::lock_guard lock(m_Lock);
    // The set is emptied under the lock and walked without it. Forget takes the same lock, which a
    // thread may not take twice.
    textures.swap(m_Textures);
  }
  for (cHeadlessTexture* texture : textures) texture->Orphan();
  // This lets the bound textures go but carries the render target over, so the target is released
  // separately below.
  ResetState();
  if (m_State.target) m_State.target->Release();
  m_State.target = nullptr;
  if (m_BackBuffer) m_BackBuffer->Release();
  m_BackBuffer = nullptr;
  if (m_Service) m_Service->OnDeviceReleased(this);
  // No member may be touched after this.
  delete this;
}

// Drops the call when recording is off; the calling method still applies its change to m_State.
void cHeadlessDevice::Record(const sDeviceCall& call) {
  std::lock_guard lock(m_Lock);
  if (m_Recording) m_Calls.push_back(call);
}

void cHeadlessDevice::SetRecording(bool on) {
  std::lock_guard lock(m_Lock);
  m_Recording = on;
}

// The textures are released first, as the assignment below would overwrite the pointers and lose
// their references. The render target passes through with its reference intact, and callers
// replace or release it themselves.
void cHeadlessDevice::ResetState() {
  for (cDeviceTexture*& texture : m_State.textures) {
    if (texture) texture->Release();
    texture = nullptr;
  }
  cDeviceSurface* target = m_State.target;
  m_State = sHeadlessState();
  m_State.target = target;
}

eDeviceStatus cHeadlessDevice::GetStatus() {
  sDeviceCall call;
  call.call = eDeviceCall::GetStatus;
  call.value = static_cast<uint32_t>(m_Status);
  Record(call);
  return m_Status;
}

int32_t cHeadlessDevice::Reset(sPresentParameters& parameters) {
  int32_t result = eDeviceResult::Ok;
  {
    std::lock_guard lock(m_Lock);
    // Each Reset uses up one queued result, and an empty queue means success. With -1 and 0
    // queued, the first call fails, the second succeeds, and so does any later one until more are
    // queued.
    if (!m_ResetResults.empty()) {
      result = m_ResetResults.front();
      m_ResetResults.pop_front();
    }
  }
  sDeviceCall call;
  call.call = eDeviceCall::Reset;
  call.result = result;
  Record(call);
  // A failed reset leaves the state, the back buffer, the status and the caller's parameters as
  // they were.
  if (result < 0) return result;
  // A size of zero is taken from the window, each side by itself: 800 by 0 in a client area of
  // 1024 by 768 becomes 800 by 768. The caller sees the filled-in size, since parameters is a
  // reference.
  if (parameters.deviceWindow && (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)) {
    int32_t w = 0, h = 0;
    parameters.deviceWindow->GetClientSize(w, h);
    if (parameters.backBufferWidth == 0) parameters.backBufferWidth = w;
    if (parameters.backBufferHeight == 0) parameters.backBufferHeight = h;
  }
  m_Parameters = parameters;
  // A reset puts every state back as a new device has it.
  ResetState();
  // Has to follow ResetState, which would otherwise wipe the scissor rectangle set here.
  MakeBackBuffer();
  m_Status = eDeviceStatus::Ok;
  return result;
}

cDeviceSurface* cHeadlessDevice::GetBackBuffer() {
  sDeviceCall call;
  call.call = eDeviceCall::GetBackBuffer;
  call.object = m_BackBuffer;
  Record(call);
  // This reference is the caller's to release, as is the one from GetRenderTarget.
  m_BackBuffer->AddRef();
  return m_BackBuffer;
}

cDeviceSurface* cHeadlessDevice::GetRenderTarget() {
  sDeviceCall call;
  call.call = eDeviceCall::GetRenderTarget;
  call.object = m_State.target;
  Record(call);
  if (m_State.target) m_State.target->AddRef();
  return m_State.target;
}

bool cHeadlessDevice::SetRenderTarget(cDeviceSurface* surface) {
  sDeviceCall call;
  call.call = eDeviceCall::SetRenderTarget;
  call.object = surface;
  // The back buffer and surfaces of textures made with render target usage are accepted. Anything
  // else, null included, is recorded as refused and leaves the current target in place.
  const bool usable =
      surface && (surface == m_BackBuffer ||
                  (surface->GetTexture() && (surface->GetTexture()->GetDesc().usage & eUsage::RenderTarget)));
  call.result = usable;
  Record(call);
  if (!usable) return false;
  // Taken before the old target is released, so setting the same surface again cannot drop its
  // last reference in between.
  surface->AddRef();
  if (m_State.target) m_State.target->Release();
  m_State.target = surface;
  // Each change of target widens the scissor to the whole surface, so a narrower one has to be set
  // afterwards.
  m_State.scissor = WholeOf(surface);
  return true;
}

// Fills the colour of the current target when the flags ask for it. Depth is recorded but has no
// buffer to go to, and the last argument is ignored.
bool cHeadlessDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t) {
  sDeviceCall call;
  call.call = eDeviceCall::Clear;
  call.index = flags;
  call.value = color;
  call.depth = depth;
  Record(call);
  auto* target = static_cast<cHeadlessSurface*>(m_State.target);
  if ((flags & eClear::Target) && target && target->GetHeight() > 0) {
    // The first row pixel by pixel, the rest copies of it.
    for (int32_t x = 0; x < target->GetWidth(); ++x) WritePixel(target, x, 0, color);
    // The bytes of the visible pixels in a row. Rows start a pitch apart, so any padding after
    // them is left alone.
    const size_t row = static_cast<size_t>(target->GetWidth()) * FormatBytes(target->GetFormat());
    for (int32_t y = 1; y < target->GetHeight(); ++y)
      std::memcpy(target->GetBits() + static_cast<size_t>(y) * target->GetPitch(), target->GetBits(), row);
  }
  return true;
}

bool cHeadlessDevice::BeginScene() {
  sDeviceCall call;
  call.call = eDeviceCall::BeginScene;
  // Recorded before the check, so a refused call shows up in the list with a result of false.
  // Scenes do not nest: a second BeginScene fails until EndScene has run.
  call.result = !m_State.inScene;
  Record(call);
  if (m_State.inScene) return false;
  m_State.inScene = true;
  return true;
}

bool cHeadlessDevice::EndScene() {
  sDeviceCall call;
  call.call = eDeviceCall::EndScene;
  call.result = m_State.inScene;
  Record(call);
  if (!m_State.inScene) return false;
  m_State.inScene = false;
  return true;
}

bool cHeadlessDevice::Present() {
  sDeviceCall call;
  call.call = eDeviceCall::Present;
  Record(call);
  return true;
}

void cHeadlessDevice::SetRenderState(eRenderState state, uint32_t value) {
  sDeviceCall call;
  call.call = eDeviceCall::SetRenderState;
  call.state = static_cast<uint32_t>(state);
  call.value = value;
  Record(call);
  // A state number past the table is still recorded, but stored nowhere. The sampler and stage
  // setters treat their indices the same way.
  if (call.state < kRenderStateCount) m_State.renderStates[call.state] = value;
}

void cHeadlessDevice::SetSamplerState(uint32_t sampler, eSamplerState state, uint32_t value) {
  sDeviceCall call;
  call.call = eDeviceCall::SetSamplerState;
  call.index = sampler;
  call.state = static_cast<uint32_t>(state);
  call.value = value;
  Record(call);
  if (sampler < kMaxStages && call.state < kSamplerStateCount) m_State.samplerStates[sampler][call.state] = value;
}

void cHeadlessDevice::SetTextureStageState(uint32_t stage, eStageState state, uint32_t value) {
  sDeviceCall call;
  call.call = eDeviceCall::SetTextureStageState;
  call.index = stage;
  call.state = static_cast<uint32_t>(state);
  call.value = value;
  Record(call);
  if (stage < kMaxStages && call.state < kStageStateCount) m_State.stageStates[stage][call.state] = value;
}

void cHeadlessDevice::SetTexture(uint32_t stage, cDeviceTexture* texture) {
  sDeviceCall call;
  call.call = eDeviceCall::SetTexture;
  call.index = stage;
  call.object = texture;
  Record(call);
  // Leaves before any reference is taken, as there is no slot to hold it.
  if (stage >= kMaxStages) return;
  // The new texture gains its reference before the old one loses its own. If the stage held the
  // last reference and the same texture were set again, the other order would destroy it while
  // still in use.
  if (texture) texture->AddRef();
  if (m_State.textures[stage]) m_State.textures[stage]->Release();
  m_State.textures[stage] = texture;
}

void cHeadlessDevice::SetTransform(eTransform transform, const sDeviceMatrix& matrix) {
  sDeviceCall call;
  call.call = eDeviceCall::SetTransform;
  call.index = static_cast<uint32_t>(transform);
  call.matrix = matrix;
  Record(call);
  // Values 16 to 23 select the texture matrices 0 to 7, so 18 goes to m_State.texture[2]. A value
  // that matches no branch is recorded and changes nothing.
  const uint32_t t = call.index;
  if (transform == eTransform::World)
    m_State.world = matrix;
  else if (transform == eTransform::View)
    m_State.view = matrix;
  else if (transform == eTransform::Projection)
    m_State.projection = matrix;
  else if (t >= 16 && t < 24)
    m_State.texture[t - 16] = matrix;
}

void cHeadlessDevice::SetMaterial(const sDeviceMaterial& material) {
  sDeviceCall call;
  call.call = eDeviceCall::SetMaterial;
  call.material = material;
  Record(call);
  m_State.material = material;
}

void cHeadlessDevice::SetLight(uint32_t index, const sDeviceLight& light) {
  sDeviceCall call;
  call.call = eDeviceCall::SetLight;
  call.index = index;
  call.light = light;
  Record(call);
  if (index < kMaxLights) m_State.lights[index] = light;
}

void cHeadlessDevice::LightEnable(uint32_t index, bool on) {
  sDeviceCall call;
  call.call = eDeviceCall::LightEnable;
  call.index = index;
  call.value = on;
  Record(call);
  if (index < kMaxLights) m_State.lightOn[index] = on;
}

void cHeadlessDevice::SetScissorRect(const sDeviceRect& rect) {
  sDeviceCall call;
  call.call = eDeviceCall::SetScissorRect;
  call.rect = rect;
  Record(call);
  m_State.scissor = rect;
}

void cHeadlessDevice::SetFvf(uint32_t fvf) {
  sDeviceCall call;
  call.call = eDeviceCall::SetFvf;
  call.value = fvf;
  Record(call);
  m_State.fvf = fvf;
}

bool cHeadlessDevice::DrawIndexed(ePrimitive type, uint32_t minVertex, uint32_t vertexCount, uint32_t primitiveCount,
                                  const void* indices, eFormat indexFormat, const void* vertices, uint32_t stride) {
  const uint32_t indexCount = IndexCountOf(type, primitiveCount);
  const sVertexLayout layout = DescribeVertexLayout(m_State.fvf);
  // The layout comes from the vertex format set last, so SetFvf has to come before the draw. A
  // stride larger than the layout is accepted, a smaller one is not. The indices are checked here
  // because the copying below reads through them and the vertices without further tests.
  const bool ok = layout.valid && stride >= static_cast<uint32_t>(layout.stride) && vertices &&
                  IndicesWithin(indices, indexFormat, indexCount, minVertex, vertexCount);
  sDeviceCall call;
  call.call = eDeviceCall::DrawIndexed;
  call.state = static_cast<uint32_t>(type);
  call.value = primitiveCount;
  call.result = ok;
  Record(call);
  if (!ok) return false;
  {
    std::lock_guard lock(m_Lock);
    // With recording off the draw has been checked but nothing is copied, which spares the cost of
    // the geometry.
    if (!m_Recording) return true;
  }
  sDrawRecord draw;
  draw.type = type;
  draw.minVertex = minVertex;
  draw.vertexCount = vertexCount;
  draw.primitiveCount = primitiveCount;
  draw.stride = stride;
  draw.indexFormat = indexFormat;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  // Copies just the range the draw names: minVertex 4, 3 vertices and a stride of 20 take bytes 80
  // up to 140. The indices are stored unchanged, so a reader subtracts minVertex to find a vertex
  // in this copy. The sums are made in size_t so that they do not wrap at 32 bits on a 64-bit
  // build.
  draw.vertices.assign(bytes + size_t{minVertex} * stride, bytes + (size_t{minVertex} + vertexCount) * stride);
  for (uint32_t i = 0; i < indexCount; ++i) {
    draw.indices.push_back(indexFormat == eFormat::Index16 ? static_cast<const uint16_t*>(indices)[i]
                                                           : static_cast<const uint32_t*>(indices)[i]);
  }
  // A copy, so states set after this draw do not alter its record.
  draw.state = m_State;
  std::lock_guard lock(m_Lock);
  m_Draws.push_back(std::move(draw));
  return true;
}

cDeviceTexture* cHeadlessDevice::CreateTexture(const sTextureDesc& desc) {
  bool fail;
  {
    std::lock_guard lock(m_Lock);
    fail = m_FailTextures;
  }
  // A size below one or a format without a whole-byte pixel size fails just as a failure asked for
  // by FailTextureCreation does.
  fail = fail || desc.width <= 0 || desc.height <= 0 || FormatBytes(desc.format) == 0;
  cHeadlessTexture* texture = fail ? nullptr : TNEW cHeadlessTexture(this, desc);
  sDeviceCall call;
  call.call = eDeviceCall::CreateTexture;
  call.object = texture;
  call.result = texture != nullptr;
  call.value = static_cast<uint32_t>(desc.format);
  call.rect = {0, 0, desc.width, desc.height};
  std::lock_guard lock(m_Lock);
  // Pushed directly, as Record would take the lock already held here. A failed creation is
  // recorded too, with a null object and the size and format asked for.
  if (m_Recording) m_Calls.push_back(call);
  // The set takes no reference. A texture stays in it until Forget removes it or the device is
  // released.
  if (texture) m_Textures.insert(texture);
  return texture;
}

bool cHeadlessDevice::StretchCopy(cDeviceSurface* source, const sDeviceRect* sourceRect, cDeviceSurface* target,
                                  const sDeviceRect* targetRect, uint32_t filter) {
  sDeviceCall call;
  call.call = eDeviceCall::StretchCopy;
  call.object = target;
  call.value = filter;
  // No rectangle means the whole surface. A missing surface gives a default rectangle, which the
  // test for null below keeps from being used.
  const sDeviceRect from = sourceRect ? *sourceRect : (source ? WholeOf(source) : sDeviceRect());
  const sDeviceRect to = targetRect ? *targetRect : (target ? WholeOf(target) : sDeviceRect());
  const bool targetOk =
      target && (target == m_BackBuffer ||
                 (target->GetTexture() && (target->GetTexture()->GetDesc().usage & eUsage::RenderTarget)));
  // Inside reads the size of its surface, so both surfaces must have passed their null checks
  // before it runs.
  const bool ok = source && targetOk && Inside(from, source) && Inside(to, target);
  call.result = ok;
  Record(call);
  if (!ok) return false;
  // Point sampling at pixel centres; the headless device has no filter to show.
  auto* src = static_cast<cHeadlessSurface*>(source);
  auto* dst = static_cast<cHeadlessSurface*>(target);
  const int32_t sw = from.right - from.left, sh = from.bottom - from.top;
  const int32_t dw = to.right - to.left, dh = to.bottom - to.top;
  // The source column of each target column, worked out once for every row.
  std::vector<int32_t>& columns = m_CopyColumns;
  // The vector is a member so that its memory is reused from copy to copy; its contents hold for
  // this call alone.
  columns.resize(static_cast<size_t>(dw));
  // Takes the source pixel under the centre of each target pixel. From 4 columns to 2, x = 0 gives
  // 1 * 4 / 4 = 1 and x = 1 gives 3 * 4 / 4 = 3; from 2 to 4 the columns are 0, 0, 1, 1. The
  // result stays below sw, so no read leaves the source rectangle.
  for (int32_t x = 0; x < dw; ++x)
    columns[x] = from.left + static_cast<int32_t>((int64_t{x} * 2 + 1) * sw / (int64_t{dw} * 2));
  for (int32_t y = 0; y < dh; ++y) {
    const int32_t sy = from.top + static_cast<int32_t>((int64_t{y} * 2 + 1) * sh / (int64_t{dh} * 2));
    // Going through 32-bit pixels lets the two formats differ in size: a 1-byte source fills the
    // top byte of a 4-byte target.
    for (int32_t x = 0; x < dw; ++x) WritePixel(dst, to.left + x, to.top + y, ReadPixel(src, columns[x], sy));
  }
  return true;
}

bool cHeadlessDevice::ReadTarget(cDeviceSurface* target, cDeviceSurface* destination) {
  sDeviceCall call;
  call.call = eDeviceCall::ReadTarget;
  call.object = destination;
  // The destination must be the surface of a system memory texture and match the target in size
  // and bytes per pixel, as the pixels are copied without scaling or conversion.
  const bool ok = target && destination && destination->GetTexture() &&
                  destination->GetTexture()->GetDesc().pool == ePool::SystemMem &&
                  target->GetWidth() == destination->GetWidth() && target->GetHeight() == destination->GetHeight() &&
                  FormatBytes(target->GetFormat()) == FormatBytes(destination->GetFormat());
  call.result = ok;
  Record(call);
  if (!ok) return false;
  auto* src = static_cast<cHeadlessSurface*>(target);
  auto* dst = static_cast<cHeadlessSurface*>(destination);
  // One block for all rows, padding included, which relies on both surfaces having the same pitch.
  std::memcpy(dst->GetBits(), src->GetBits(), static_cast<size_t>(src->GetPitch()) * src->GetHeight());
  return true;
}

bool cHeadlessDevice::CaptureBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  sDeviceCall call;
  call.call = eDeviceCall::CaptureBackBuffer;
  Record(call);
  width = m_BackBuffer->GetWidth();
  height = m_BackBuffer->GetHeight();
  // The result has no padding between rows, whatever the pitch: in a buffer 640 wide, the pixel at
  // x = 3, y = 2 lands at index 1283.
  pixels.resize(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = ReadPixel(m_BackBuffer, x, y);
  return true;
}

// The status stays until it is set again or a Reset succeeds, which puts it back to Ok.
void cHeadlessDevice::SetStatus(eDeviceStatus status) { m_Status = status; }

void cHeadlessDevice::QueueResetResults(const std::vector<int32_t>& results) {
  std::lock_guard lock(m_Lock);
  // Added behind results still waiting, so earlier ones are used first.
  m_ResetResults.insert(m_ResetResults.end(), results.begin(), results.end());
}

void cHeadlessDevice::FailTextureCreation(bool on) {
  std::lock_guard lock(m_Lock);
  m_FailTextures = on;
}

std::vector<sDeviceCall> cHeadlessDevice::GetCalls() const {
  std::lock_guard lock(m_Lock);
  return m_Calls;
}

std::vector<cString> cHeadlessDevice::DescribeCalls() const {
  std::vector<cString> lines;
  // GetCalls returns a copy, so the text is built without holding the lock.
  for (const sDeviceCall& call : GetCalls()) lines.push_back(DescribeCall(call));
  return lines;
}

std::vector<cString> cHeadlessDevice::DescribeStateCalls() const {
  std::vector<cString> lines;
  for (const sDeviceCall& call : GetCalls())
    if (IsStateCall(call.call)) lines.push_back(DescribeCall(call));
  return lines;
}

size_t cHeadlessDevice::GetCallCount() const {
  std::lock_guard lock(m_Lock);
  return m_Calls.size();
}

// Empties both lists, but leaves the recording switch and the device state alone.
void cHeadlessDevice::ClearCalls() {
  std::lock_guard lock(m_Lock);
  m_Calls.clear();
  m_Draws.clear();
}

std::vector<sDrawRecord> cHeadlessDevice::GetDraws() const {
  std::lock_guard lock(m_Lock);
  return m_Draws;
}

std::vector<sDrawRecord> cHeadlessDevice::TakeDraws() {
  std::lock_guard lock(m_Lock);
  std::vector<sDrawRecord> out = std::move(m_Draws);
  // A vector that was moved from has no promised contents, so it is emptied explicitly before
  // recording goes on.
  m_Draws.clear();
  return out;
}

size_t cHeadlessDevice::GetLiveTextureCount() const {
  std::lock_guard lock(m_Lock);
  return m_Textures.size();
}

// Erasing a texture that is no longer in the set does nothing, as when Release has already emptied
// it.
void cHeadlessDevice::Forget(cHeadlessTexture* texture) {
  std::lock_guard lock(m_Lock);
  m_Textures.erase(texture);
}
