/*
 * Draws fixed-function geometry through OpenGL from states the caller sets one by one. The setters
 * store values and mark groups in m_Dirty or stages in m_DirtyStages; Clear and DrawIndexed send
 * what they need of it just before they act. The back buffer is a framebuffer with its rows top
 * first, which Present turns over into the window, or the window itself when format and size
 * match. Code that changes GL state past the caches must mark the group again or call BindTarget.
 * Names of ended textures wait in m_Retired until the device deletes them.
 */
#include "platform/gl/cGlDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gl/cGlRenderService.h"

namespace {
// Splits an ARGB word into GL's order of red, green, blue, alpha, each byte over 255: 0x80FF0000
// gives 1, 0, 0 and about 0.5.
void ColorOf(uint32_t argb, GLfloat out[4]) {
  out[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<GLfloat>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<GLfloat>((argb >> 24) & 0xFF) / 255.0f;
}

void ColorOf(const sColorValue& c, GLfloat out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// Float states travel as the bits of a 32-bit word: 0x3F800000 comes out as 1.0. Copying keeps the
// bits, where a cast would convert the number.
float FloatOf(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

// A factor without a case counts as one, so its term stays in the sum unscaled.
GLenum BlendOf(uint32_t blend) {
  switch (blend) {
    case eBlend::Zero:
      return GL_ZERO;
    case eBlend::One:
      return GL_ONE;
    case eBlend::SrcColor:
      return GL_SRC_COLOR;
    case eBlend::InvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case eBlend::SrcAlpha:
      return GL_SRC_ALPHA;
    case eBlend::InvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case eBlend::DestAlpha:
      return GL_DST_ALPHA;
    case eBlend::InvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case eBlend::DestColor:
      return GL_DST_COLOR;
    case eBlend::InvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    case eBlend::SrcAlphaSat:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

GLenum CompareOf(uint32_t compare) {
  switch (compare) {
    case eCompare::Never:
      return GL_NEVER;
    case eCompare::Less:
      return GL_LESS;
    case eCompare::Equal:
      return GL_EQUAL;
    case eCompare::LessEqual:
      return GL_LEQUAL;
    case eCompare::Greater:
      return GL_GREATER;
    case eCompare::NotEqual:
      return GL_NOTEQUAL;
    case eCompare::GreaterEqual:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// GL_CLAMP_TO_EDGE repeats the outermost texel, so filtering at the rim mixes in no border colour;
// a mode without a case gets it too.
GLint WrapOf(uint32_t address) {
  switch (address) {
    case eAddress::Mirror:
      return GL_MIRRORED_REPEAT;
    case eAddress::Clamp:
      return GL_CLAMP_TO_EDGE;
    case eAddress::Border:
      return GL_CLAMP_TO_BORDER;
    case eAddress::Wrap:
      return GL_REPEAT;
    default:
      return GL_CLAMP_TO_EDGE;
  }
}

GLenum PrimitiveOf(ePrimitive type) {
  switch (type) {
    case ePrimitive::PointList:
      return GL_POINTS;
    case ePrimitive::LineList:
      return GL_LINES;
    case ePrimitive::LineStrip:
      return GL_LINE_STRIP;
    case ePrimitive::TriangleStrip:
      return GL_TRIANGLE_STRIP;
    default:
      return GL_TRIANGLES;
  }
}

// A stage argument as a combiner source and operand.
GLint SourceOf(uint32_t arg) {
  switch (arg & eTextureArg::SelectMask) {
    case eTextureArg::Diffuse:
    case eTextureArg::Specular:
      return GL_PRIMARY_COLOR;
    case eTextureArg::Texture:
      return GL_TEXTURE;
    case eTextureArg::TFactor:
      return GL_CONSTANT;
    // GL_PREVIOUS is the result of the unit before. On unit 0 GL takes the primary colour for it,
    // so such an argument works on the first stage as well.
    default:
      return GL_PREVIOUS;
  }
}

GLint OperandOf(uint32_t arg, bool alpha) {
  const bool complement = (arg & eTextureArg::Complement) != 0;
  // GL's alpha combiner accepts alpha operands only, so the alpha side gets one whatever the
  // argument says. On the colour side the replicate flag spreads the source's alpha over red,
  // green and blue.
  if (alpha || (arg & eTextureArg::AlphaReplicate)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One combiner, for colour or for alpha, in the terms of glTexEnv. Slot 2 is read by
// GL_INTERPOLATE as the weight; the other modes used here look at slots 0 and 1 at most. The scale
// multiplies the result.
struct sCombine {
  GLint combine = GL_MODULATE;
  GLint source[3] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT};
  GLint operand[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
  GLfloat scale = 1.0f;
};

// Fills the slots from both arguments first, then lets the op choose the mode and overwrite what
// differs. An op without a case becomes a plain product.
sCombine CombineOf(uint32_t op, uint32_t arg1, uint32_t arg2, bool alpha) {
  sCombine c;
  const GLint plain = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
  c.source[0] = SourceOf(arg1);
  c.operand[0] = OperandOf(arg1, alpha);
  c.source[1] = SourceOf(arg2);
  c.operand[1] = OperandOf(arg2, alpha);
  c.source[2] = GL_CONSTANT;
  c.operand[2] = GL_SRC_ALPHA;
  switch (op) {
    case eTextureOp::Disable:
      // Only alpha gets here, its colour stage being on: alpha passes through.
      c.combine = GL_REPLACE;
      c.source[0] = GL_PREVIOUS;
      c.operand[0] = plain;
      break;
    case eTextureOp::SelectArg1:
      c.combine = GL_REPLACE;
      break;
    case eTextureOp::SelectArg2:
      c.combine = GL_REPLACE;
      // GL_REPLACE reads slot 0 alone, so the second argument has to move there.
      c.source[0] = c.source[1];
      c.operand[0] = c.operand[1];
      break;
    case eTextureOp::Modulate2X:
      c.combine = GL_MODULATE;
      c.scale = 2.0f;
      break;
    case eTextureOp::Modulate4X:
      c.combine = GL_MODULATE;
      c.scale = 4.0f;
      break;
    case eTextureOp::Add:
      c.combine = GL_ADD;
      break;
    // GL_ADD_SIGNED is a + b - 0.5: 0.75 and 0.5 give 0.75, which the 2X form below doubles to 1.5
    // before GL clamps it to 1.
    case eTextureOp::AddSigned:
      c.combine = GL_ADD_SIGNED;
      break;
    case eTextureOp::AddSigned2X:
      c.combine = GL_ADD_SIGNED;
      c.scale = 2.0f;
      break;
    case eTextureOp::Subtract:
      c.combine = GL_SUBTRACT;
      break;
    // arg1 x alpha + arg2 x (1 - alpha), the alpha from the named source.
    case eTextureOp::BlendDiffuseAlpha:
      c.combine = GL_INTERPOLATE;
      c.source[2] = GL_PRIMARY_COLOR;
      break;
    case eTextureOp::BlendTextureAlpha:
      c.combine = GL_INTERPOLATE;
      c.source[2] = GL_TEXTURE;
      break;
    case eTextureOp::BlendFactorAlpha:
      c.combine = GL_INTERPOLATE;
      c.source[2] = GL_CONSTANT;
      break;
    case eTextureOp::BlendCurrentAlpha:
      c.combine = GL_INTERPOLATE;
      c.source[2] = GL_PREVIOUS;
      break;
    default:
      c.combine = GL_MODULATE;
      break;
  }
  return c;
}

// Indexed by the argument slot of sCombine, so that ApplyUnit can send the three slots in a loop.
const GLenum kSourceRgb[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
const GLenum kOperandRgb[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
const GLenum kSourceAlpha[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
const GLenum kOperandAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};

// The projection as GL wants it: depth from 0..w remapped to -w..w, and for
// targets whose rows run top first y turned over.
void GlProjection(const sDeviceMatrix& p, bool topFirst, GLfloat out[16]) {
  for (int row = 0; row < 4; ++row) {
    const float* r = p.m + row * 4;
    out[row * 4 + 0] = r[0];
    out[row * 4 + 1] = topFirst ? -r[1] : r[1];
    // With row vectors the third column yields z and the fourth w, so 2z - w in each row remaps
    // the result: for w = 1 a depth of 0 becomes -1, 0.5 becomes 0 and 1 stays 1.
    out[row * 4 + 2] = 2.0f * r[2] - r[3];
    out[row * 4 + 3] = r[3];
  }
}

// a x b for row vectors (a first), each sum in the order GL's own product takes.
sDeviceMatrix Product(const sDeviceMatrix& a, const sDeviceMatrix& b) {
  // Row-vector matrices stored row by row lie in memory just as GL expects its column-vector ones,
  // so the product can be loaded without a transpose.
  sDeviceMatrix p;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      p.m[r * 4 + c] =
          a.m[r * 4 + 0] * b.m[c] + a.m[r * 4 + 1] * b.m[4 + c] + a.m[r * 4 + 2] * b.m[8 + c] + a.m[r * 4 + 3] * b.m[12 + c];
    }
  }
  return p;
}
}  // namespace

// The order of the steps matters. ResetStates sizes the scissor from m_Target, so the target is
// set first; ChooseMode needs the answer of WindowFits, which leaves the window's framebuffer
// bound until BindTarget puts that right. The back buffer then carries two references, the one
// handed in and the target's.
cGlDevice::cGlDevice(cGlRenderService* service, SDL_Window* window, SDL_GLContext context, const sGlFunctions& gl,
                     cGlSurface* backBuffer, const sPresentParameters& parameters, int32_t units)
    : m_Service(service),
      m_Window(window),
      m_Context(context),
      m_Gl(gl),
      m_Parameters(parameters),
      m_Units(std::clamp<int32_t>(units, 1, static_cast<int32_t>(kMaxStages))),
      m_BackBuffer(backBuffer) {
  MakeCurrent();
  glHint(GL_FOG_HINT, GL_NICEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnableClientState(GL_VERTEX_ARRAY);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_MaxTextureSize);
  m_Target = m_BackBuffer;
  m_Target->AddRef();
  ResetStates();
  m_WindowFits = WindowFits();
  ChooseMode();
  BindTarget();
}

cGlDevice::~cGlDevice() = default;

// Asks SDL first and switches only on a difference, as this runs ahead of many calls. SDL's record
// can be out of date, which is why BeginScene binds without asking.
void cGlDevice::MakeCurrent() {
  if (SDL_GL_GetCurrentContext() != m_Context) SDL_GL_MakeCurrent(m_Window, m_Context);
}

// Puts the stored states back to their defaults and forgets what GL was last told, so that the
// full dirty masks make the next draw send it anew. Sends no state itself. m_Target must be set,
// since the scissor takes its size.
void cGlDevice::ResetStates() {
  for (uint32_t s = 0; s < kRenderStateCount; ++s) m_RenderStates[s] = DefaultRenderState(s);
  for (uint32_t t = 0; t < kMaxStages; ++t) {
    for (uint32_t s = 0; s < kSamplerStateCount; ++s) m_SamplerStates[t][s] = DefaultSamplerState(s);
    for (uint32_t s = 0; s < kStageStateCount; ++s) m_StageStates[t][s] = DefaultStageState(t, s);
    if (m_Textures[t]) m_Textures[t]->Release();
    m_Textures[t] = nullptr;
    m_Unit[t] = sUnit();
  }
  m_World = m_View = m_Projection = sDeviceMatrix();
  for (sDeviceMatrix& m : m_TextureMatrix) m = sDeviceMatrix();
  m_Material = sDeviceMaterial();
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    m_Lights[i] = sDeviceLight();
    m_LightOn[i] = false;
  }
  m_Scissor = {0, 0, m_Target->GetWidth(), m_Target->GetHeight()};
  m_Fvf = 0;
  m_ColorMaterial = -1;
  // -1 matches no unit, so the next SelectUnit and SelectClientUnit are sure to reach GL.
  m_ActiveUnit = m_ClientUnit = -1;
  m_Vertices = m_Normals = m_Colors = sArray();
  m_NormalSet = m_ColorSet = false;
  m_Dirty = kDirtyAll;
  m_DirtyStages = 0xFFFFFFFFu;
}

// Takes the device apart in the order its parts depend on each other: textures get their pixels
// back and give up their names while the context still lives, then those names and the back buffer
// are deleted, and then the context goes. The object deletes itself, so the pointer is dead once
// this returns.
void cGlDevice::Release() {
  MakeCurrent();
  for (cGlTexture*& texture : m_Textures) {
    if (texture) texture->Release();
    texture = nullptr;
  }
  if (m_Target) m_Target->Release();
  m_Target = nullptr;
  // The set is swapped out, so the loop walks a local one and m_Live is empty from then on.
  std::set<cGlTexture*> live;
  {
    std::lock_guard lock(m_Lock);
    live.swap(m_Live);
    for (cGlTexture* texture : live) {
      // A texture that outlives the device keeps its pixels.
      texture->RestorePixels();
      texture->TakeNames(m_Retired);
      texture->Orphan();
    }
  }
  // DeleteRetired takes m_Lock itself and so runs after the block above has let it go.
  DeleteRetired();
  DeleteBackBuffer(m_Gl, m_BackBuffer);
  m_BackBuffer->Release();
  m_BackBuffer = nullptr;
  SDL_GL_MakeCurrent(m_Window, nullptr);
  SDL_GL_DeleteContext(m_Context);
  if (!m_Parameters.windowed) SDL_SetWindowFullscreen(m_Window, 0);
  if (m_Service) m_Service->OnDeviceReleased(this);
  delete this;
}

// Gives the surface storage of its present size: a framebuffer with a colour renderbuffer and,
// where asked, a depth one. Works from its arguments alone. An unlisted format or an empty size is
// refused before any name is made; a colour name the surface already has is kept and given new
// storage.
bool cGlDevice::MakeBackBuffer(const sGlFunctions& gl, cGlSurface* surface, eFormat format, eFormat depthFormat) {
  GLenum color;
  switch (format) {
    case eFormat::A8R8G8B8:
      color = GL_RGBA8;
      break;
    case eFormat::X8R8G8B8:
      color = GL_RGB8;
      break;
    case eFormat::R5G6B5:
      color = GL_RGB565;
      break;
    default:
      return false;
  }
  // Zero stands for no depth buffer, the case of eFormat::Unknown.
  GLenum depth = 0;
  GLenum attachment = GL_DEPTH_ATTACHMENT;
  switch (depthFormat) {
    case eFormat::D24X8:
      depth = GL_DEPTH_COMPONENT24;
      break;
    case eFormat::D16:
      depth = GL_DEPTH_COMPONENT16;
      break;
    case eFormat::D24S8:
      depth = GL_DEPTH24_STENCIL8;
      // Depth and stencil share one renderbuffer here, so it is attached to both points at once.
      attachment = GL_DEPTH_STENCIL_ATTACHMENT;
      break;
    case eFormat::Unknown:
      break;
    default:
      return false;
  }
  if (surface->GetWidth() <= 0 || surface->GetHeight() <= 0) return false;
  if (!surface->framebuffer) gl.GenFramebuffers(1, &surface->framebuffer);
  if (!surface->color) gl.GenRenderbuffers(1, &surface->color);
  gl.BindRenderbuffer(GL_RENDERBUFFER, surface->color);
  gl.RenderbufferStorage(GL_RENDERBUFFER, color, surface->GetWidth(), surface->GetHeight());
  gl.BindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->color);
  if (depth) {
    if (!surface->depth) gl.GenRenderbuffers(1, &surface->depth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, surface->depth);
    gl.RenderbufferStorage(GL_RENDERBUFFER, depth, surface->GetWidth(), surface->GetHeight());
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface->depth);
  }
  // Completeness judges the combination of attachments; the error check also catches storage that
  // GL could not allocate.
  return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
}

// The zeroed names mark the surface as empty: a second call deletes nothing, and MakeBackBuffer
// generates fresh ones. The context must be current.
void cGlDevice::DeleteBackBuffer(const sGlFunctions& gl, cGlSurface* surface) {
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (surface->framebuffer) gl.DeleteFramebuffers(1, &surface->framebuffer);
  if (surface->color) gl.DeleteRenderbuffers(1, &surface->color);
  if (surface->depth) gl.DeleteRenderbuffers(1, &surface->depth);
  surface->framebuffer = surface->color = surface->depth = 0;
}

// Gives the back buffer new storage and starts again from default states. A size of 0 is filled in
// for the caller from the drawable area, each side by itself: 0 x 600 in an 800 x 600 window
// becomes 800 x 600. The device takes the parameters over only after the storage was made.
int32_t cGlDevice::Reset(sPresentParameters& parameters) {
  MakeCurrent();
  if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_Window, &w, &h);
    if (parameters.backBufferWidth == 0) parameters.backBufferWidth = w;
    if (parameters.backBufferHeight == 0) parameters.backBufferHeight = h;
  }
  // Releasing first does no harm even if the target already is the back buffer, since m_BackBuffer
  // keeps a reference of its own.
  if (m_Target) m_Target->Release();
  m_Target = m_BackBuffer;
  m_Target->AddRef();
  m_BackBuffer->SetSize(parameters.backBufferWidth, parameters.backBufferHeight);
  if (!MakeBackBuffer(m_Gl, m_BackBuffer, parameters.backBufferFormat,
                      parameters.autoDepthStencil ? parameters.depthStencilFormat : eFormat::Unknown))
    return eDeviceResult::InvalidCall;
  // The device stays with the window it was made for, whichever one the caller names.
  parameters.deviceWindow = m_Parameters.deviceWindow;
  m_Parameters = parameters;
  // As after any reset, every state is as on a new device.
  ResetStates();
  m_WindowFits = WindowFits();
  // Counting as not direct makes ChooseMode see a change when the window fits, and so drop
  // m_CopyCurrent: an earlier copy went with the old storage.
  m_Direct = false;
  ChooseMode();
  BindTarget();
  return eDeviceResult::Ok;
}

cDeviceSurface* cGlDevice::GetBackBuffer() {
  m_BackBuffer->AddRef();
  return m_BackBuffer;
}

cDeviceSurface* cGlDevice::GetRenderTarget() {
  m_Target->AddRef();
  return m_Target;
}

// Tells whether the window's own framebuffer can stand in for the back buffer. The bit counts GL
// returns are those of the bound framebuffer, hence the bind to 0. That binding stays, so callers
// bind their target again. Multisampled and single-buffered windows are turned down.
bool cGlDevice::WindowFits() {
  m_Gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0, samples = 0;
  GLboolean doubled = GL_FALSE;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
  if (glGetError() != GL_NO_ERROR || !doubled || samples != 0) return false;
  // A back buffer without alpha can use a window with it: its alpha is then
  // kept at one, as a buffer without alpha reads.
  m_WindowAlpha = alpha > 0;
  bool colors = false;
  switch (m_Parameters.backBufferFormat) {
    case eFormat::A8R8G8B8:
      colors = red == 8 && green == 8 && blue == 8 && alpha == 8;
      break;
    case eFormat::X8R8G8B8:
      colors = red == 8 && green == 8 && blue == 8;
      break;
    case eFormat::R5G6B5:
      colors = red == 5 && green == 6 && blue == 5 && alpha == 0;
      break;
    default:
      break;
  }
  // A deeper depth buffer than asked for is as good; a missing one is not,
  // and one where none was asked for would test depth that should not be.
  const eFormat wanted = m_Parameters.autoDepthStencil ? m_Parameters.depthStencilFormat : eFormat::Unknown;
  bool depths = false;
  switch (wanted) {
    case eFormat::D24X8:
      depths = depth >= 24;
      break;
    case eFormat::D16:
      depths = depth >= 16;
      break;
    case eFormat::D24S8:
      depths = depth >= 24 && stencil >= 8;
      break;
    case eFormat::Unknown:
      depths = depth == 0;
      break;
    default:
      break;
  }
  return colors && depths;
}

// Switches between drawing straight into the window and drawing into the framebuffer. Direct needs
// a fitting window, no capture so far and equal sizes: when an 800 x 600 window grows to 1024 x
// 768, an 800 x 600 back buffer returns to the framebuffer and Present stretches it. The picture
// is not carried across, so BeginScene calls this ahead of the scene's drawing.
void cGlDevice::ChooseMode() {
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(m_Window, &width, &height);
  const bool direct =
      m_WindowFits && !m_Captured && width == m_BackBuffer->GetWidth() && height == m_BackBuffer->GetHeight();
  if (direct == m_Direct) return;
  m_Direct = direct;
  m_CopyCurrent = false;
  // Projection, winding, scissor and alpha mask differ between the window and the framebuffer.
  // While another target is bound nothing changes for it, and SetRenderTarget marks what is needed
  // on the way back.
  if (m_Target == m_BackBuffer) {
    m_Dirty |= kDirtyProjection | kDirtyRaster | kDirtyScissor | kDirtyColorMask;
    BindTarget();
  }
}

// Gives a framebuffer that holds the back buffer's picture with its rows top first. In direct mode
// the picture lies in the window and is copied over; m_CopyCurrent spares a second copy until a
// draw, a clear or a stretch copy into the window makes it stale. The caller has to bind the
// returned name itself.
GLuint cGlDevice::BackBufferForReading() {
  if (m_Direct && !m_CopyCurrent) {
    const int w = m_BackBuffer->GetWidth(), h = m_BackBuffer->GetHeight();
    m_Gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    m_Gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_BackBuffer->framebuffer);
    // The scissor test would clip the blit, so it goes off here and its group is marked to be set
    // again.
    glDisable(GL_SCISSOR_TEST);
    // The window's rows run bottom first: the copy turns them over.
    m_Gl.BlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_Dirty |= kDirtyScissor;
    BindTarget();
    m_CopyCurrent = true;
  }
  return m_BackBuffer->framebuffer;
}

// Finds what to bind for one end of a copy and turns the rectangle to GL's row order. In a window
// of 600 rows, 100 to 200 becomes 500 to 400, and the swapped order makes the blit turn the rows
// over. Name 0 is a valid answer for the window alone; coming from FramebufferOf below, it means a
// surface that cannot be used.
bool cGlDevice::BlitSide(cDeviceSurface* surface, sDeviceRect& rect, GLuint& framebuffer) {
  if (surface == m_BackBuffer && m_Direct) {
    const int32_t h = m_BackBuffer->GetHeight();
    rect.top = h - rect.top;
    rect.bottom = h - rect.bottom;
    framebuffer = 0;
    return true;
  }
  framebuffer = FramebufferOf(surface);
  return framebuffer != 0;
}

// Returns 0 in two cases: the back buffer is the window at present, or the surface is no usable
// render target. A caller that must tell them apart looks at the surface first, as SetRenderTarget
// does.
GLuint cGlDevice::FramebufferOf(cDeviceSurface* surface) {
  if (surface == m_BackBuffer) return m_Direct ? 0 : m_BackBuffer->framebuffer;
  auto* texture = static_cast<cGlTexture*>(surface->GetTexture());
  if (!texture || !texture->IsRenderTarget()) return 0;
  // A target texture gets its framebuffer on first use. Prepare is handed unit 0's record of the
  // bound texture, so unit 0 has to be the active one.
  if (!texture->GetFramebuffer()) {
    SelectUnit(0);
    texture->Prepare(m_Gl, m_Unit[0].bound);
  }
  return texture->GetFramebuffer();
}

// GL_FRAMEBUFFER sets the read and the draw binding together, which undoes the split bindings of a
// blit.
void cGlDevice::BindTarget() {
  m_Gl.BindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(m_Target));
  glViewport(0, 0, m_Target->GetWidth(), m_Target->GetHeight());
}

// Null and surfaces without a usable framebuffer are refused before the old target is touched.
bool cGlDevice::SetRenderTarget(cDeviceSurface* surface) {
  if (!surface) return false;
  if (surface != m_BackBuffer) {
    auto* texture = static_cast<cGlTexture*>(surface->GetTexture());
    if (!texture || !texture->IsRenderTarget()) return false;
    MakeCurrent();
    if (!FramebufferOf(surface)) return false;
  }
  MakeCurrent();
  // Asked before m_Target changes, to be compared with the answer afterwards.
  const bool window = DrawsIntoWindow();
  // The new reference is taken before the old one is dropped, since both may be the same surface.
  surface->AddRef();
  if (m_Target) m_Target->Release();
  m_Target = surface;
  m_Scissor = {0, 0, surface->GetWidth(), surface->GetHeight()};
  m_Dirty |= kDirtyScissor;
  // Rows turn the other way between the window and the other targets.
  if (DrawsIntoWindow() != window) m_Dirty |= kDirtyProjection | kDirtyRaster | kDirtyColorMask;
  BindTarget();
  return true;
}

// Pending states go out first because glClear obeys the scissor test; the null layout leaves
// lighting for the next draw. The write masks are then opened past the caches, which is why colour
// mask and depth are marked again at the end.
bool cGlDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) {
  MakeCurrent();
  ApplyStates(nullptr);
  // A clear writes whatever the write masks say.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  GLbitfield bits = 0;
  if (flags & eClear::Target) {
    GLfloat c[4];
    ColorOf(color, c);
    glClearColor(c[0], c[1], c[2], KeepsAlphaAtOne() ? 1.0f : c[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & eClear::ZBuffer) {
    glClearDepth(depth);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & eClear::Stencil) {
    glClearStencil(static_cast<GLint>(stencil));
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  if (bits) glClear(bits);
  if (DrawsIntoWindow()) m_CopyCurrent = false;
  m_Dirty |= kDirtyColorMask | kDirtyDepth;
  return true;
}

// Deletes the GL names of textures that have ended. The list is swapped out under the lock and GL
// works on the local one, so a thread in Retire does not wait for GL. The context must be current.
void cGlDevice::DeleteRetired() {
  sGlNames names;
  {
    std::lock_guard lock(m_Lock);
    std::swap(names, m_Retired);
  }
  if (!names.textures.empty()) {
    glDeleteTextures(static_cast<GLsizei>(names.textures.size()), names.textures.data());
    // GL unbinds what it deletes, and may give the names out again.
    for (sUnit& unit : m_Unit) unit.bound = kUnknownName;
  }
  if (!names.framebuffers.empty())
    m_Gl.DeleteFramebuffers(static_cast<GLsizei>(names.framebuffers.size()), names.framebuffers.data());
  if (!names.renderbuffers.empty())
    m_Gl.DeleteRenderbuffers(static_cast<GLsizei>(names.renderbuffers.size()), names.renderbuffers.data());
}

// Starts a scene, or refuses when one is open already. Waiting names are deleted and the mode is
// chosen here, before the scene has drawn anything.
bool cGlDevice::BeginScene() {
  if (m_InScene) return false;
  // Once a frame the context is made current whatever SDL believes: another
  // library in the process may have made its own current meanwhile.
  SDL_GL_MakeCurrent(m_Window, m_Context);
  DeleteRetired();
  ChooseMode();
  BindTarget();
  m_InScene = true;
  // A query spans the scenes up to the next Present: a second BeginScene in the same frame finds
  // it open and leaves it running.
  if (m_Counting && !m_QueryOpen) {
    m_BeginQuery(GL_SAMPLES_PASSED, m_Queries[0]);
    if (m_Queries[1]) m_BeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, m_Queries[1]);
    m_QueryOpen = true;
  }
  return true;
}

// Turns the counting of passed samples and shaded fragments on or off. The query functions are
// fetched on first use and not in sGlFunctions::Load, so a context without them can still serve
// the device; counting then stays off. Switching on takes effect at the next BeginScene. Switching
// off in mid-frame ends the open query without adding its result.
void cGlDevice::SetCounting(bool on) {
  MakeCurrent();
  if (on && !m_Queries[0]) {
    m_GenQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
    m_BeginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
    m_EndQuery = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
    m_GetQueryResult =
        reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(SDL_GL_GetProcAddress("glGetQueryObjectui64v"));
    if (!m_GenQueries || !m_BeginQuery || !m_EndQuery || !m_GetQueryResult) return;
    // The second name is made only where the statistics extension exists; its users test it for 0
    // first.
    m_GenQueries(SDL_GL_ExtensionSupported("GL_ARB_pipeline_statistics_query") ? 2 : 1, m_Queries);
  }
  if (!on && m_QueryOpen) EndQueries();
  m_Counting = on && m_Queries[0];
}

void cGlDevice::EndQueries() {
  m_EndQuery(GL_SAMPLES_PASSED);
  if (m_Queries[1]) m_EndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  m_QueryOpen = false;
}

// Only the flag changes: an open query runs on, and the picture waits for Present.
bool cGlDevice::EndScene() {
  if (!m_InScene) return false;
  m_InScene = false;
  return true;
}

// In direct mode the picture already lies in the window and a swap shows it. Otherwise the whole
// back buffer is blitted over the whole drawable area, so a picture of another size is stretched
// and not cut.
bool cGlDevice::Present() {
  MakeCurrent();
  if (m_QueryOpen) {
    // The copy to the window below is not the frame's own drawing.
    EndQueries();
    GLuint64 passed = 0, shaded = 0;
    // GL_QUERY_RESULT waits until the counted work is finished, so a frame that counts also stalls
    // here.
    m_GetQueryResult(m_Queries[0], GL_QUERY_RESULT, &passed);
    if (m_Queries[1]) m_GetQueryResult(m_Queries[1], GL_QUERY_RESULT, &shaded);
    m_Counts.passed += static_cast<int64_t>(passed);
    m_Counts.shaded += static_cast<int64_t>(shaded);
    ++m_Counts.frames;
  }
  DeleteRetired();
  if (!m_Direct) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_Window, &width, &height);
    // With equal sizes pixels map one to one and need no filter; 800 x 600 shown at 1600 x 1200 is
    // smoothed.
    const int bw = m_BackBuffer->GetWidth(), bh = m_BackBuffer->GetHeight();
    m_Gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_BackBuffer->framebuffer);
    m_Gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // The window's rows run bottom first: the copy turns the picture over.
    m_Gl.BlitFramebuffer(0, 0, bw, bh, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                         (bw == width && bh == height) ? GL_NEAREST : GL_LINEAR);
    m_Dirty |= kDirtyScissor;
  }
  SDL_GL_SwapWindow(m_Window);
  // The blit left the window bound for drawing; this brings the target back for what follows.
  BindTarget();
  return true;
}

// Stores the value and marks the group of GL calls it belongs to, without calling GL. Several
// changes between two draws thus cost one update. A state without a case is merely kept, and a
// number past the table is ignored.
void cGlDevice::SetRenderState(eRenderState state, uint32_t value) {
  const auto s = static_cast<uint32_t>(state);
  if (s >= kRenderStateCount) return;
  m_RenderStates[s] = value;
  switch (state) {
    case eRenderState::ZEnable:
    case eRenderState::ZWriteEnable:
    case eRenderState::ZFunc:
      m_Dirty |= kDirtyDepth;
      break;
    case eRenderState::AlphaTestEnable:
    case eRenderState::AlphaRef:
    case eRenderState::AlphaFunc:
      m_Dirty |= kDirtyAlphaTest;
      break;
    case eRenderState::AlphaBlendEnable:
    case eRenderState::SrcBlend:
    case eRenderState::DestBlend:
      m_Dirty |= kDirtyBlend;
      break;
    case eRenderState::CullMode:
    case eRenderState::FillMode:
    case eRenderState::ShadeMode:
    case eRenderState::DitherEnable:
      m_Dirty |= kDirtyRaster;
      break;
    case eRenderState::FogEnable:
    case eRenderState::FogColor:
    case eRenderState::FogTableMode:
    case eRenderState::FogVertexMode:
    case eRenderState::FogStart:
    case eRenderState::FogEnd:
    case eRenderState::FogDensity:
      m_Dirty |= kDirtyFog;
      break;
    case eRenderState::Lighting:
    case eRenderState::Ambient:
    case eRenderState::SpecularEnable:
    case eRenderState::ColorVertex:
    case eRenderState::LocalViewer:
    case eRenderState::NormalizeNormals:
    case eRenderState::DiffuseMaterialSource:
    case eRenderState::SpecularMaterialSource:
    case eRenderState::AmbientMaterialSource:
    case eRenderState::EmissiveMaterialSource:
      m_Dirty |= kDirtyLighting;
      break;
    case eRenderState::ScissorTestEnable:
      m_Dirty |= kDirtyScissor;
      break;
    case eRenderState::ColorWriteEnable:
      m_Dirty |= kDirtyColorMask;
      break;
    case eRenderState::TextureFactor:
      m_DirtyStages = 0xFFFFFFFFu;
      break;
    default:
      break;
  }
}

void cGlDevice::SetSamplerState(uint32_t sampler, eSamplerState state, uint32_t value) {
  const auto s = static_cast<uint32_t>(state);
  if (sampler >= kMaxStages || s >= kSamplerStateCount) return;
  m_SamplerStates[sampler][s] = value;
  m_DirtyStages |= 1u << sampler;
}

// A change of ColorOp marks this stage and those above it: for stage 2 the mask is ~3, which is
// bits 2 and up. Other states mark their own stage's bit alone.
void cGlDevice::SetTextureStageState(uint32_t stage, eStageState state, uint32_t value) {
  const auto s = static_cast<uint32_t>(state);
  if (stage >= kMaxStages || s >= kStageStateCount) return;
  m_StageStates[stage][s] = value;
  // A disabled stage turns off every stage after it too.
  m_DirtyStages |= s == static_cast<uint32_t>(eStageState::ColorOp) ? ~((1u << stage) - 1) : (1u << stage);
}

// The stage holds a reference of its own. The new texture is referenced before the old one is
// released, as both may be the same. The cast relies on the texture being one of this backend's.
// Null empties the stage.
void cGlDevice::SetTexture(uint32_t stage, cDeviceTexture* texture) {
  if (stage >= kMaxStages) return;
  auto* gl = static_cast<cGlTexture*>(texture);
  if (gl) gl->AddRef();
  if (m_Textures[stage]) m_Textures[stage]->Release();
  m_Textures[stage] = gl;
  m_DirtyStages |= 1u << stage;
}

// GL turns light positions into eye space at the moment they are sent, so a new view means sending
// the lights again as well as the modelview. Values 16 to 23 name the matrices of texture stages 0
// to 7: 18 goes to stage 2. Other values are ignored.
void cGlDevice::SetTransform(eTransform transform, const sDeviceMatrix& matrix) {
  const auto t = static_cast<uint32_t>(transform);
  if (transform == eTransform::World) {
    m_World = matrix;
    m_Dirty |= kDirtyModelView;
  } else if (transform == eTransform::View) {
    m_View = matrix;
    m_Dirty |= kDirtyModelView | kDirtyLights;
  } else if (transform == eTransform::Projection) {
    m_Projection = matrix;
    m_Dirty |= kDirtyProjection;
  } else if (t >= 16 && t < 24) {
    m_TextureMatrix[t - 16] = matrix;
    m_DirtyStages |= 1u << (t - 16);
  }
}

void cGlDevice::SetMaterial(const sDeviceMaterial& material) {
  m_Material = material;
  m_Dirty |= kDirtyMaterial;
}

void cGlDevice::SetLight(uint32_t index, const sDeviceLight& light) {
  if (index >= kMaxLights) return;
  m_Lights[index] = light;
  m_Dirty |= kDirtyLights;
}

void cGlDevice::LightEnable(uint32_t index, bool on) {
  if (index >= kMaxLights) return;
  m_LightOn[index] = on;
  m_Dirty |= kDirtyLights;
}

// Kept top first, as given; ApplyStates turns it over where the window is the target.
void cGlDevice::SetScissorRect(const sDeviceRect& rect) {
  m_Scissor = rect;
  m_Dirty |= kDirtyScissor;
}

// The layout itself is decoded later, in DrawIndexed, when the format differs from the last one
// decoded.
void cGlDevice::SetFvf(uint32_t fvf) {
  if (fvf == m_Fvf) return;
  m_Fvf = fvf;
  // Whether the vertex colour feeds the material depends on the layout.
  m_Dirty |= kDirtyLighting;
}

// Sends the marked groups to GL and clears their marks. Lights, material, lighting switches and
// modelview are left to ApplyLighting, which needs the vertex layout; when Clear passes null,
// their marks stay for the next draw.
void cGlDevice::ApplyStates(const sVertexLayout* layout) {
  const uint32_t dirty = m_Dirty;
  if (dirty & kDirtyBlend) {
    if (Rs(eRenderState::AlphaBlendEnable))
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    glBlendFunc(BlendOf(Rs(eRenderState::SrcBlend)), BlendOf(Rs(eRenderState::DestBlend)));
  }
  if (dirty & kDirtyAlphaTest) {
    if (Rs(eRenderState::AlphaTestEnable))
      glEnable(GL_ALPHA_TEST);
    else
      glDisable(GL_ALPHA_TEST);
    // Only the low byte of the reference counts: 128 becomes 128 / 255, about 0.502.
    glAlphaFunc(CompareOf(Rs(eRenderState::AlphaFunc)),
                static_cast<GLfloat>(Rs(eRenderState::AlphaRef) & 0xFF) / 255.0f);
  }
  if (dirty & kDirtyDepth) {
    if (Rs(eRenderState::ZEnable))
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    // With the depth test off GL writes no depth either, whatever this mask says.
    glDepthMask(Rs(eRenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareOf(Rs(eRenderState::ZFunc)));
  }
  if (dirty & kDirtyRaster) {
    // Rows run top first, so window winding is screen winding: the
    // counter-clockwise faces that the default culls are GL's back faces.
    // In the window, whose rows run bottom first, the winding turns over.
    const uint32_t cull = Rs(eRenderState::CullMode);
    if (cull == eCull::CW || cull == eCull::CCW) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      // The != works as an exclusive or: culling CCW makes GL_CCW the front in a framebuffer and
      // GL_CW in the window, and culling CW gives the reverse.
      glFrontFace((cull == eCull::CCW) != DrawsIntoWindow() ? GL_CCW : GL_CW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const uint32_t fill = Rs(eRenderState::FillMode);
    glPolygonMode(GL_FRONT_AND_BACK, fill == eFill::Point ? GL_POINT : fill == eFill::Wireframe ? GL_LINE : GL_FILL);
    glShadeModel(Rs(eRenderState::ShadeMode) == eShade::Flat ? GL_FLAT : GL_SMOOTH);
    if (Rs(eRenderState::DitherEnable))
      glEnable(GL_DITHER);
    else
      glDisable(GL_DITHER);
  }
  if (dirty & kDirtyFog) {
    uint32_t mode = Rs(eRenderState::FogTableMode);
    // The table mode wins. The vertex mode is asked only when the table has none, and with neither
    // the fog stays off even if it is enabled.
    if (mode == eFog::None) mode = Rs(eRenderState::FogVertexMode);
    if (Rs(eRenderState::FogEnable) && mode != eFog::None) {
      glEnable(GL_FOG);
      glFogi(GL_FOG_MODE, mode == eFog::Exp ? GL_EXP : mode == eFog::Exp2 ? GL_EXP2 : GL_LINEAR);
      glFogf(GL_FOG_START, FloatOf(Rs(eRenderState::FogStart)));
      glFogf(GL_FOG_END, FloatOf(Rs(eRenderState::FogEnd)));
      glFogf(GL_FOG_DENSITY, FloatOf(Rs(eRenderState::FogDensity)));
      GLfloat c[4];
      ColorOf(Rs(eRenderState::FogColor), c);
      glFogfv(GL_FOG_COLOR, c);
    } else {
      glDisable(GL_FOG);
    }
  }
  if (dirty & kDirtyScissor) {
    if (Rs(eRenderState::ScissorTestEnable))
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
    // Target rows run top first, so the rectangle's top is GL's y; the
    // window counts from its bottom row.
    const int32_t height = std::max(0, m_Scissor.bottom - m_Scissor.top);
    // For rows 100 to 200 of a target 600 high, y is 100 in a framebuffer and 600 - 200 = 400 in
    // the window. Sizes are held at 0 or more because glScissor refuses negative ones.
    const int32_t y = DrawsIntoWindow() ? m_Target->GetHeight() - m_Scissor.bottom : m_Scissor.top;
    glScissor(m_Scissor.left, y, std::max(0, m_Scissor.right - m_Scissor.left), height);
  }
  if (dirty & kDirtyColorMask) {
    // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha, so a mask of 7 writes colour and
    // leaves alpha as it is.
    const uint32_t mask = Rs(eRenderState::ColorWriteEnable);
    glColorMask((mask & 1) ? GL_TRUE : GL_FALSE, (mask & 2) ? GL_TRUE : GL_FALSE, (mask & 4) ? GL_TRUE : GL_FALSE,
                (mask & 8) && !KeepsAlphaAtOne() ? GL_TRUE : GL_FALSE);
  }
  if (dirty & kDirtyProjection) {
    GLfloat p[16];
    GlProjection(m_Projection, !DrawsIntoWindow(), p);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(p);
    // Back to the modelview, the mode in which ApplyLighting loads its matrices without setting
    // it.
    glMatrixMode(GL_MODELVIEW);
  }
  m_Dirty &= ~(kDirtyBlend | kDirtyAlphaTest | kDirtyDepth | kDirtyRaster | kDirtyFog | kDirtyScissor |
               kDirtyColorMask | kDirtyProjection);
  if (layout) ApplyLighting(layout);
}

// Brings lights, modelview, lighting switches and material up to date, in that order. The lights
// come first because they borrow the modelview matrix, which is then marked and loaded again
// below.
void cGlDevice::ApplyLighting(const sVertexLayout* layout) {
  // The matrix mode is the modelview's everywhere but inside the few places
  // that load another matrix and switch back.
  if (m_Dirty & kDirtyLights) {
    // Lights live in world space: their positions go through the view alone.
    glLoadMatrixf(m_View.m);
    for (uint32_t i = 0; i < kMaxLights; ++i) {
      const GLenum light = GL_LIGHT0 + i;
      if (!m_LightOn[i]) {
        glDisable(light);
        continue;
      }
      const sDeviceLight& l = m_Lights[i];
      GLfloat c[4];
      ColorOf(l.diffuse, c);
      glLightfv(light, GL_DIFFUSE, c);
      ColorOf(l.specular, c);
      glLightfv(light, GL_SPECULAR, c);
      ColorOf(l.ambient, c);
      glLightfv(light, GL_AMBIENT, c);
      if (l.type == eLightType::Directional) {
        // The light travels along its direction.
        const GLfloat position[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
        // A w of 0 makes GL read the vector as a direction towards the light: light falling along
        // (0, -1, 0) is given as (0, 1, 0).
        glLightfv(light, GL_POSITION, position);
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
      } else {
        const GLfloat position[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
        glLightfv(light, GL_POSITION, position);
        // GL divides the light by constant + linear x distance + quadratic x distance squared.
        // Three zeros would divide by zero, so the constant becomes one and the light does not
        // fade.
        const bool none = l.attenuation0 == 0.0f && l.attenuation1 == 0.0f && l.attenuation2 == 0.0f;
        glLightf(light, GL_CONSTANT_ATTENUATION, none ? 1.0f : l.attenuation0);
        glLightf(light, GL_LINEAR_ATTENUATION, l.attenuation1);
        glLightf(light, GL_QUADRATIC_ATTENUATION, l.attenuation2);
        if (l.type == eLightType::Spot) {
          const GLfloat direction[3] = {l.direction.x, l.direction.y, l.direction.z};
          glLightfv(light, GL_SPOT_DIRECTION, direction);
          // phi is the full cone in radians and GL wants half of it in degrees: pi / 2 x 0.5 x
          // 57.29578 is 45. GL accepts 0 to 90 here, or 180 for no cone at all, hence the clamp.
          glLightf(light, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f));
          glLightf(light, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
        } else {
          glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        }
      }
      glEnable(light);
    }
    m_Dirty = (m_Dirty & ~kDirtyLights) | kDirtyModelView;
  }
  if (m_Dirty & kDirtyModelView) {
    // One load a draw: the world and the view multiplied here, as GL would.
    const sDeviceMatrix modelView = Product(m_World, m_View);
    glLoadMatrixf(modelView.m);
    m_Dirty &= ~kDirtyModelView;
  }
  // What follows does not depend on the matrices, so a draw for which only transforms or lights
  // changed ends here.
  if (!(m_Dirty & (kDirtyLighting | kDirtyMaterial))) return;

  if (Rs(eRenderState::Lighting))
    glEnable(GL_LIGHTING);
  else
    glDisable(GL_LIGHTING);
  GLfloat c[4];
  ColorOf(Rs(eRenderState::Ambient), c);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
  // Specular is added after texturing. Without it (the material's specular is
  // sent black then) where the viewer stands and the second colour change
  // nothing, so GL is spared computing them for every vertex and pixel.
  const bool specular = Rs(eRenderState::SpecularEnable) != 0;
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, specular && Rs(eRenderState::LocalViewer) ? 1 : 0);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  if (Rs(eRenderState::NormalizeNormals))
    glEnable(GL_NORMALIZE);
  else
    glDisable(GL_NORMALIZE);

  // A material colour comes from the vertices when the layout has one, ColorVertex is on and the
  // source asks for it. Diffuse and ambient can follow the vertices together or singly; mode 0
  // means neither does, and the material's own values hold.
  const bool vertexColor = layout->diffuse >= 0 && Rs(eRenderState::ColorVertex);
  const bool diffuse = vertexColor && Rs(eRenderState::DiffuseMaterialSource) == eMaterialSource::Color1;
  const bool ambient = vertexColor && Rs(eRenderState::AmbientMaterialSource) == eMaterialSource::Color1;
  const GLint mode = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE : diffuse ? GL_DIFFUSE : ambient ? GL_AMBIENT : 0;
  // The vertex colour overwrites what it tracks, so the material is sent whole
  // whenever what it tracks may have changed.
  glDisable(GL_COLOR_MATERIAL);
  ColorOf(m_Material.diffuse, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
  ColorOf(m_Material.ambient, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
  const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (specular) {
    ColorOf(m_Material.specular, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
  } else {
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
  }
  ColorOf(m_Material.emissive, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
  // GL accepts a shininess from 0 to 128 and raises an error outside it.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_Material.power, 0.0f, 128.0f));
  if (mode) {
    // What to track is chosen before tracking goes on; the other way round the current colour
    // would first overwrite whatever was tracked before.
    glColorMaterial(GL_FRONT_AND_BACK, static_cast<GLenum>(mode));
    glEnable(GL_COLOR_MATERIAL);
  }
  m_ColorMaterial = mode;
  m_Dirty &= ~(kDirtyLighting | kDirtyMaterial);
}

// Texture and combiner calls act on the active unit, so callers select theirs right before them.
// The stored number spares a repeated switch.
void cGlDevice::SelectUnit(uint32_t unit) {
  if (m_ActiveUnit == static_cast<int32_t>(unit)) return;
  m_Gl.ActiveTexture(GL_TEXTURE0 + unit);
  m_ActiveUnit = static_cast<int32_t>(unit);
}

// Coordinate arrays follow a selector of their own, apart from the one SelectUnit sets; relying on
// the wrong one would change another unit's array.
void cGlDevice::SelectClientUnit(uint32_t unit) {
  if (m_ClientUnit == static_cast<int32_t>(unit)) return;
  m_Gl.ClientActiveTexture(GL_TEXTURE0 + unit);
  m_ClientUnit = static_cast<int32_t>(unit);
}

// Calls GL only when the record says otherwise. For a coordinate array the caller has to select
// the client unit first.
void cGlDevice::SetArray(sArray& array, GLenum kind, bool on) {
  if (array.on == (on ? 1 : 0)) return;
  if (on)
    glEnableClientState(kind);
  else
    glDisableClientState(kind);
  array.on = on ? 1 : 0;
}

// A unit's coordinate array, off for a null pointer; calls only for what changed.
void cGlDevice::SetCoordArray(uint32_t unit, const void* pointer, GLsizei stride) {
  // Addresses are compared, not contents: GL reads client memory at the draw, so new vertices at
  // the same address need no call. A coordinate is taken as two floats.
  sArray& coords = m_Unit[unit].coords;
  if (coords.on != (pointer ? 1 : 0)) {
    SelectClientUnit(unit);
    SetArray(coords, GL_TEXTURE_COORD_ARRAY, pointer != nullptr);
  }
  if (pointer && (coords.pointer != pointer || coords.stride != stride)) {
    SelectClientUnit(unit);
    glTexCoordPointer(2, GL_FLOAT, stride, pointer);
    coords.pointer = pointer;
    coords.stride = stride;
  }
}

// Switches a unit off, and does nothing more once it is known to be off. Coordinate generation
// goes off with it, and texGen gets a value outside the generation modes, so ApplyUnit sets
// generation up again when the unit returns.
void cGlDevice::DisableUnit(uint32_t unit) {
  sUnit& u = m_Unit[unit];
  if (u.enabled || !u.known) {
    SelectUnit(unit);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    u.enabled = false;
    u.known = true;
    u.texGen = 0xFFFFFFFFu;
  }
  SetCoordArray(unit, nullptr, 0);
}

// Makes one unit carry out its stage: texture, filters, combiners, coordinate source and matrix.
// Filters and the coordinate pointer are checked at each draw, as they depend on the texture and
// the vertices at hand; the rest runs only for a stage marked dirty. A texture that cannot be
// prepared leaves the unit off.
void cGlDevice::ApplyUnit(uint32_t unit, cGlTexture* texture, const sVertexLayout& layout, const uint8_t* vertices,
                          uint32_t stride) {
  sUnit& u = m_Unit[unit];
  SelectUnit(unit);
  if (!texture->Prepare(m_Gl, u.bound)) {
    DisableUnit(unit);
    return;
  }
  if (!u.enabled || !u.known) {
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    u.enabled = true;
    u.known = true;
  }

  // Sampler states belong to the texture object in GL.
  const uint32_t* sampler = m_SamplerStates[unit];
  const uint32_t mip = sampler[static_cast<uint32_t>(eSamplerState::MipFilter)];
  // Filter values above Linear count as linear too.
  const bool linearMin = sampler[static_cast<uint32_t>(eSamplerState::MinFilter)] >= eFilter::Linear;
  GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
  // A mip filter on a texture without levels is plain filtering.
  if (texture->HasMipLevels() && mip != eFilter::None) {
    // In GL's names the first part filters within a level and the second between levels: linear
    // minification with a point mip filter is GL_LINEAR_MIPMAP_NEAREST.
    if (mip == eFilter::Point)
      minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else
      minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
  const GLint magFilter =
      sampler[static_cast<uint32_t>(eSamplerState::MagFilter)] >= eFilter::Linear ? GL_LINEAR : GL_NEAREST;
  const GLint wrapS = WrapOf(sampler[static_cast<uint32_t>(eSamplerState::AddressU)]);
  const GLint wrapT = WrapOf(sampler[static_cast<uint32_t>(eSamplerState::AddressV)]);
  // What was last sent is kept with the texture and not with the unit. A texture that moves to a
  // unit with other sampler states gets them there, and one that stays costs no call.
  sGlSampler& applied = texture->GetSampler();
  if (applied.minFilter != minFilter)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, applied.minFilter = minFilter);
  if (applied.magFilter != magFilter)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, applied.magFilter = magFilter);
  if (applied.wrapS != wrapS) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, applied.wrapS = wrapS);
  if (applied.wrapT != wrapT) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, applied.wrapT = wrapT);

  const uint32_t* stage = m_StageStates[unit];
  // Each value is compared with the unit's record, and the record is assigned inside the call, so
  // the two change together.
  if (m_DirtyStages & (1u << unit)) {
    const sCombine rgb = CombineOf(stage[static_cast<uint32_t>(eStageState::ColorOp)],
                                   stage[static_cast<uint32_t>(eStageState::ColorArg1)],
                                   stage[static_cast<uint32_t>(eStageState::ColorArg2)], false);
    const sCombine alpha = CombineOf(stage[static_cast<uint32_t>(eStageState::AlphaOp)],
                                     stage[static_cast<uint32_t>(eStageState::AlphaArg1)],
                                     stage[static_cast<uint32_t>(eStageState::AlphaArg2)], true);
    if (u.combineRgb != rgb.combine) glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, u.combineRgb = rgb.combine);
    if (u.combineAlpha != alpha.combine) glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, u.combineAlpha = alpha.combine);
    for (int i = 0; i < 3; ++i) {
      if (u.sourceRgb[i] != rgb.source[i]) glTexEnvi(GL_TEXTURE_ENV, kSourceRgb[i], u.sourceRgb[i] = rgb.source[i]);
      if (u.operandRgb[i] != rgb.operand[i])
        glTexEnvi(GL_TEXTURE_ENV, kOperandRgb[i], u.operandRgb[i] = rgb.operand[i]);
      if (u.sourceAlpha[i] != alpha.source[i])
        glTexEnvi(GL_TEXTURE_ENV, kSourceAlpha[i], u.sourceAlpha[i] = alpha.source[i]);
      if (u.operandAlpha[i] != alpha.operand[i])
        glTexEnvi(GL_TEXTURE_ENV, kOperandAlpha[i], u.operandAlpha[i] = alpha.operand[i]);
    }
    if (u.scaleRgb != rgb.scale) glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, u.scaleRgb = rgb.scale);
    if (u.scaleAlpha != alpha.scale) glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, u.scaleAlpha = alpha.scale);
    // The texture factor is every unit's constant.
    const uint32_t factor = Rs(eRenderState::TextureFactor);
    if (!u.envColorSet || u.envColor != factor) {
      GLfloat c[4];
      ColorOf(factor, c);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
      u.envColor = factor;
      u.envColorSet = true;
    }

    // The word holds two things: the bits under GenerationMask tell how coordinates are made, the
    // rest which vertex set they come from.
    const uint32_t index = stage[static_cast<uint32_t>(eStageState::TexCoordIndex)];
    const uint32_t gen = index & eTexCoord::GenerationMask;
    if (u.texGen != gen) {
      GLint mode = 0;
      bool withR = false;
      if (gen == eTexCoord::SphereMap) {
        mode = GL_SPHERE_MAP;
      } else if (gen == eTexCoord::CameraSpaceNormal) {
        mode = GL_NORMAL_MAP;
        // These modes yield three components, so R is generated as well; a sphere map has S and T
        // alone.
        withR = true;
      } else if (gen == eTexCoord::CameraSpaceReflection) {
        mode = GL_REFLECTION_MAP;
        withR = true;
      } else if (gen == eTexCoord::CameraSpacePosition) {
        mode = GL_EYE_LINEAR;
        withR = true;
        // Eye planes are taken under the modelview of the moment: identity.
        glPushMatrix();
        glLoadIdentity();
        // GL multiplies an eye plane by the inverse of the modelview. Under identity these three
        // pass unchanged, and S, T and R become the x, y and z of the eye-space position. Push and
        // pop keep the loaded modelview, so it needs no new mark.
        const GLfloat s[4] = {1, 0, 0, 0}, t[4] = {0, 1, 0, 0}, r[4] = {0, 0, 1, 0};
        glTexGenfv(GL_S, GL_EYE_PLANE, s);
        glTexGenfv(GL_T, GL_EYE_PLANE, t);
        glTexGenfv(GL_R, GL_EYE_PLANE, r);
        glPopMatrix();
      }
      // 0 means that nothing is generated and the vertices' own coordinates are used.
      if (mode) {
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        if (withR) {
          glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
          glEnable(GL_TEXTURE_GEN_R);
        } else {
          glDisable(GL_TEXTURE_GEN_R);
        }
      } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
      }
      u.texGen = gen;
    }

    const uint32_t flags = stage[static_cast<uint32_t>(eStageState::TextureTransformFlags)];
    sDeviceMatrix m;
    if (flags != eTextureTransform::Disable && unit < 8) {
      m = m_TextureMatrix[unit];
      if ((flags & 0xFF) == eTextureTransform::Count2 && gen == eTexCoord::PassThru) {
        // Two coordinates: the translation sits in the third row here and in
        // the fourth in GL, and q stays 1.
        for (int c = 0; c < 4; ++c) {
          // An offset of 0.25 in u moves from m[8] to m[12], and the third row becomes 0, 0, 1, 0.
          // Each entry has to be read before the next line overwrites it.
          m.m[12 + c] = m.m[8 + c];
          m.m[8 + c] = c == 2 ? 1.0f : 0.0f;
        }
        m.m[3] = m.m[7] = m.m[11] = 0.0f;
        m.m[15] = 1.0f;
      }
    }
    if (!u.matrixSet || !(u.matrix == m)) {
      glMatrixMode(GL_TEXTURE);
      glLoadMatrixf(m.m);
      glMatrixMode(GL_MODELVIEW);
      u.matrix = m;
      u.matrixSet = true;
    }
  }

  // Coordinates come from the vertices unless they are generated.
  const uint32_t index = stage[static_cast<uint32_t>(eStageState::TexCoordIndex)];
  // Sets count from 0, so set 1 of a layout with a single set is out of range and gets no array.
  const uint32_t set = index & ~eTexCoord::GenerationMask;
  if ((index & eTexCoord::GenerationMask) == eTexCoord::PassThru && set < static_cast<uint32_t>(layout.texCoordSets))
    SetCoordArray(unit, vertices + layout.texCoord[set], static_cast<GLsizei>(stride));
  else
    SetCoordArray(unit, nullptr, 0);
}

// Walks the stages in order. The first whose ColorOp is Disable turns off itself and those after
// it, while a stage without a texture loses its unit but does not end the chain.
void cGlDevice::ApplyStages(const sVertexLayout& layout, const uint8_t* vertices, uint32_t stride) {
  bool off = false;
  for (uint32_t unit = 0; unit < static_cast<uint32_t>(m_Units); ++unit) {
    if (m_StageStates[unit][static_cast<uint32_t>(eStageState::ColorOp)] == eTextureOp::Disable) off = true;
    cGlTexture* texture = off ? nullptr : m_Textures[unit];
    if (texture)
      ApplyUnit(unit, texture, layout, vertices, stride);
    else
      DisableUnit(unit);
  }
  // Units that are off lose their mark too. SetTexture or a new ColorOp marks them again when it
  // brings them back, so changes made meanwhile are not lost.
  m_DirtyStages = 0;
}

// The checks come before GL sees a pointer: GL reads vertices and indices from the caller's
// memory, and an index outside the range could read beyond the array. A refused draw sends nothing
// to GL. After them states, stages and arrays are brought up to date in turn.
bool cGlDevice::DrawIndexed(ePrimitive type, uint32_t minVertex, uint32_t vertexCount, uint32_t primitiveCount,
                            const void* indices, eFormat indexFormat, const void* vertices, uint32_t stride) {
  const uint32_t indexCount = IndexCountOf(type, primitiveCount);
  // The layout is decoded again only when the format differs from the one it was made for.
  if (m_LayoutFvf != m_Fvf) {
    m_Layout = DescribeVertexLayout(m_Fvf);
    m_LayoutFvf = m_Fvf;
  }
  const sVertexLayout& layout = m_Layout;
  if (!layout.valid || stride < static_cast<uint32_t>(layout.stride) || !vertices || indexCount == 0 ||
      (indexFormat != eFormat::Index16 && indexFormat != eFormat::Index32) ||
      !IndicesWithin(indices, indexFormat, indexCount, minVertex, vertexCount))
    return false;
  MakeCurrent();
  const auto* base = static_cast<const uint8_t*>(vertices);
  const auto step = static_cast<GLsizei>(stride);
  ApplyStates(&layout);
  ApplyStages(layout, base, stride);

  // Client arrays and their pointers are given again only when they change.
  SetArray(m_Vertices, GL_VERTEX_ARRAY, true);
  if (m_Vertices.pointer != base || m_Vertices.stride != step) {
    glVertexPointer(3, GL_FLOAT, step, base);
    m_Vertices.pointer = base;
    m_Vertices.stride = step;
  }
  // An array the layout lacks is switched off; left on, it would make GL read normals through an
  // old pointer.
  SetArray(m_Normals, GL_NORMAL_ARRAY, layout.normal >= 0);
  if (layout.normal >= 0) {
    if (m_Normals.pointer != base + layout.normal || m_Normals.stride != step) {
      glNormalPointer(GL_FLOAT, step, base + layout.normal);
      m_Normals.pointer = base + layout.normal;
      m_Normals.stride = step;
    }
  } else if (!m_NormalSet) {
    // Lit without normals: the normal is zero, as the layout gives none.
    glNormal3f(0.0f, 0.0f, 0.0f);
    m_NormalSet = true;
  }
  SetArray(m_Colors, GL_COLOR_ARRAY, layout.diffuse >= 0);
  if (layout.diffuse >= 0) {
    // GL_BGRA as a colour array's size relies on an extension that sGlFunctions::Load demands.
    if (m_Colors.pointer != base + layout.diffuse || m_Colors.stride != step) {
      // ARGB words are the bytes B, G, R, A.
      glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, step, base + layout.diffuse);
      m_Colors.pointer = base + layout.diffuse;
      m_Colors.stride = step;
    }
  } else if (!m_ColorSet) {
    // Without vertex colours the current colour serves: opaque white, which leaves a texture
    // multiplied by it unchanged.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorSet = true;
  }
  // Indices count from the start of the vertices and not from minVertex, which serves the range
  // check alone.
  glDrawElements(PrimitiveOf(type), static_cast<GLsizei>(indexCount),
                 indexFormat == eFormat::Index16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, indices);
  if (m_Counting) ++m_Counts.draws;
  if (DrawsIntoWindow()) m_CopyCurrent = false;
  // A draw from an array leaves that attribute's current value undefined.
  if (layout.normal >= 0) m_NormalSet = false;
  if (layout.diffuse >= 0) m_ColorSet = false;
  return true;
}

// Null for a format not listed, an empty size or a side longer than GL allows. That limit was read
// in the constructor, so the check needs no context here. The texture joins m_Live so that Release
// can cut it loose if it outlives the device.
cDeviceTexture* cGlDevice::CreateTexture(const sTextureDesc& desc) {
  const bool known = desc.format == eFormat::A8 || desc.format == eFormat::A8R8G8B8 ||
                     desc.format == eFormat::X8R8G8B8 || desc.format == eFormat::R5G6B5;
  if (!known || desc.width <= 0 || desc.height <= 0) return nullptr;
  if (desc.width > m_MaxTextureSize || desc.height > m_MaxTextureSize) return nullptr;
  auto* texture = TNEW cGlTexture(this, desc);
  if (!texture) return nullptr;
  std::lock_guard lock(m_Lock);
  m_Live.insert(texture);
  return texture;
}

// Takes a texture off the live list and queues its GL names. They are not deleted on the spot,
// since the context need not be current on this thread; DeleteRetired does that in BeginScene,
// Present or Release.
void cGlDevice::Retire(cGlTexture* texture) {
  std::lock_guard lock(m_Lock);
  m_Live.erase(texture);
  texture->TakeNames(m_Retired);
}

// Works on copies of the rectangles, because BlitSide turns them over for the window. Fails before
// anything is copied when either surface has no framebuffer.
bool cGlDevice::StretchCopy(cDeviceSurface* source, const sDeviceRect* sourceRect, cDeviceSurface* target,
                            const sDeviceRect* targetRect, uint32_t filter) {
  if (!source || !target) return false;
  MakeCurrent();
  sDeviceRect s = sourceRect ? *sourceRect : sDeviceRect{0, 0, source->GetWidth(), source->GetHeight()};
  sDeviceRect d = targetRect ? *targetRect : sDeviceRect{0, 0, target->GetWidth(), target->GetHeight()};
  GLuint from = 0, to = 0;
  if (!BlitSide(source, s, from) || !BlitSide(target, d, to)) return false;
  // The window is about to change, so a copy that BackBufferForReading made earlier goes stale.
  if (target == m_BackBuffer && m_Direct) m_CopyCurrent = false;
  m_Gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from);
  m_Gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glDisable(GL_SCISSOR_TEST);
  // The rectangles go over as GL counts rows: a window's turned over.
  m_Gl.BlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                       filter == eFilter::Point ? GL_NEAREST : GL_LINEAR);
  if (to == 0 && m_WindowAlpha && m_BackBuffer->GetFormat() != eFormat::A8R8G8B8) {
    // The copy brought its alpha into a window that must keep one there.
    glEnable(GL_SCISSOR_TEST);
    // glScissor wants the lowest corner and positive sizes, while a turned rectangle has its ends
    // swapped: 500 and 400 give y = 400 and a height of 100.
    glScissor(std::min(d.left, d.right), std::min(d.top, d.bottom), std::abs(d.right - d.left),
              std::abs(d.bottom - d.top));
    // Only alpha is written, so the clear leaves the colours just copied as they are.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Dirty |= kDirtyColorMask;
  }
  m_Dirty |= kDirtyScissor;
  BindTarget();
  return glGetError() == GL_NO_ERROR;
}

// The destination must be a plain system-memory texture of the target's size whose pixels take as
// many bytes; the formats themselves may differ.
bool cGlDevice::ReadTarget(cDeviceSurface* target, cDeviceSurface* destination) {
  if (!target || !destination) return false;
  auto* texture = static_cast<cGlTexture*>(destination->GetTexture());
  if (!texture || texture->GetDesc().pool != ePool::SystemMem || texture->IsRenderTarget() ||
      target->GetWidth() != destination->GetWidth() || target->GetHeight() != destination->GetHeight() ||
      FormatBytes(target->GetFormat()) != FormatBytes(destination->GetFormat()))
    return false;
  MakeCurrent();
  // For the back buffer this is its framebuffer and not the window, so the rows come top first and
  // a name of 0 can mean failure.
  const GLuint from = target == m_BackBuffer ? BackBufferForReading() : FramebufferOf(target);
  if (!from) return false;
  const bool read = texture->ReadFramebuffer(m_Gl, from);
  BindTarget();
  return read;
}

// Row 0 of the framebuffer is the top one and glReadPixels starts with row 0, so the pixels arrive
// top first without being turned.
bool cGlDevice::CaptureBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  MakeCurrent();
  width = m_BackBuffer->GetWidth();
  height = m_BackBuffer->GetHeight();
  pixels.assign(static_cast<size_t>(width) * height, 0);
  // BackBufferForReading runs before the bind it is an argument of and may change the bindings
  // itself, so the read binding ends up on its result.
  m_Gl.BindFramebuffer(GL_READ_FRAMEBUFFER, BackBufferForReading());
  // Keeps ChooseMode out of direct mode from the next BeginScene on, so later captures find the
  // picture in the framebuffer and need no copy.
  m_Captured = true;
  // Rows of 4-byte pixels are multiples of 4 already, so this alignment puts no padding between
  // them.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  BindTarget();
  return glGetError() == GL_NO_ERROR;
}
