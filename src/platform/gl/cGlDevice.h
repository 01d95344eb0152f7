#pragma once
// The render device over OpenGL 2.1's fixed-function pipeline (a
// compatibility context). It keeps every state as it was sent and turns the
// groups that changed into GL calls just before a draw or a clear.
//
// Every target is a framebuffer whose rows run top first, as the engine's
// textures do: the projection turns y over. The back buffer is drawn straight
// into the window whenever the window's own buffers have its size and
// formats; the window's rows run bottom first, so there the projection, the
// winding and the scissor rectangle stay as GL has them, and only what reads
// the back buffer (a copy, a read-back, a picture) pays for a copy turned
// over into the back buffer's own framebuffer. Otherwise frames are drawn
// into that framebuffer and Present copies it to the window. A picture is
// taken after Present, when a window's back buffer may already be gone on
// some systems: once one is taken, the device draws off-screen again.

#include <SDL2/SDL.h>

#include <mutex>
#include <set>

#include "platform/api/cRenderDevice.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/cGlTexture.h"

class cGlRenderService;

class cGlDevice : public cRenderDevice {
 public:
  // Made by the render service with its context current and the back buffer
  // already complete.
  cGlDevice(cGlRenderService* service, SDL_Window* window, SDL_GLContext context, const sGlFunctions& gl,
            cGlSurface* backBuffer, const sPresentParameters& parameters, int32_t units);

  void Release() override;
  eDeviceStatus GetStatus() override { return eDeviceStatus::Ok; }
  int32_t Reset(sPresentParameters& parameters) override;
  cDeviceSurface* GetBackBuffer() override;
  cDeviceSurface* GetRenderTarget() override;
  bool SetRenderTarget(cDeviceSurface* surface) override;
  bool Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) override;
  bool BeginScene() override;
  bool EndScene() override;
  bool Present() override;
  void SetRenderState(eRenderState state, uint32_t value) override;
  void SetSamplerState(uint32_t sampler, eSamplerState state, uint32_t value) override;
  void SetTextureStageState(uint32_t stage, eStageState state, uint32_t value) override;
  void SetTexture(uint32_t stage, cDeviceTexture* texture) override;
  void SetTransform(eTransform transform, const sDeviceMatrix& matrix) override;
  void SetMaterial(const sDeviceMaterial& material) override;
  void SetLight(uint32_t index, const sDeviceLight& light) override;
  void LightEnable(uint32_t index, bool on) override;
  void SetScissorRect(const sDeviceRect& rect) override;
  void SetFvf(uint32_t fvf) override;
  bool DrawIndexed(ePrimitive type, uint32_t minVertex, uint32_t vertexCount, uint32_t primitiveCount,
                   const void* indices, eFormat indexFormat, const void* vertices, uint32_t stride) override;
  cDeviceTexture* CreateTexture(const sTextureDesc& desc) override;
  bool StretchCopy(cDeviceSurface* source, const sDeviceRect* sourceRect, cDeviceSurface* target,
                   const sDeviceRect* targetRect, uint32_t filter) override;
  bool ReadTarget(cDeviceSurface* target, cDeviceSurface* destination) override;
  bool CaptureBackBuffer(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

  // What the frames drew while counting, from the first BeginScene of a
  // frame to its Present: the draws made, the fragments that passed the
  // depth and alpha tests, and the fragments shaded (one the alpha test
  // throws away was still shaded; 0 where GL cannot count them). For
  // benchmarks: counting waits for each frame's count, so it is off unless
  // asked for.
  struct sCounts {
    int64_t frames = 0;
    int64_t draws = 0;
    int64_t passed = 0;
    int64_t shaded = 0;
  };
  void SetCounting(bool on);
  const sCounts& GetCounts() const { return m_Counts; }
  void ClearCounts() { m_Counts = sCounts(); }

  void DetachService() { m_Service = nullptr; }
  // The device's context is current on the calling thread.
  bool IsCurrentHere() const { return SDL_GL_GetCurrentContext() == m_Context; }
  // Called by a texture as its last reference goes, on any thread.
  void Retire(cGlTexture* texture);
  // Makes (or resizes) a back buffer's framebuffer; false when GL cannot
  // make it in these formats.
  static bool MakeBackBuffer(const sGlFunctions& gl, cGlSurface* surface, eFormat format, eFormat depthFormat);
  static void DeleteBackBuffer(const sGlFunctions& gl, cGlSurface* surface);

 private:
  ~cGlDevice() override;

  // Groups of GL state that are sent again when one of their states changed.
  enum : uint32_t {
    kDirtyBlend = 1u << 0,
    kDirtyAlphaTest = 1u << 1,
    kDirtyDepth = 1u << 2,
    kDirtyRaster = 1u << 3,
    kDirtyFog = 1u << 4,
    kDirtyLighting = 1u << 5,
    kDirtyScissor = 1u << 6,
    kDirtyColorMask = 1u << 7,
    kDirtyProjection = 1u << 8,
    kDirtyModelView = 1u << 9,
    kDirtyLights = 1u << 10,
    kDirtyMaterial = 1u << 11,
    kDirtyAll = 0xFFFFFFFFu,
  };
  // A client array as last given to GL; `on` is -1 while GL's state is not known.
  struct sArray {
    int8_t on = -1;
    const void* pointer = nullptr;
    GLsizei stride = -1;
  };
  // What a texture unit was last set to, so unchanged units cost nothing.
  struct sUnit {
    bool known = false;  // false after a reset: the next use sends everything
    bool enabled = false;
    GLuint bound = kUnknownName;  // the texture name bound on the unit
    sArray coords;
    GLint combineRgb = -1, combineAlpha = -1;
    GLint sourceRgb[3] = {-1, -1, -1}, operandRgb[3] = {-1, -1, -1};
    GLint sourceAlpha[3] = {-1, -1, -1}, operandAlpha[3] = {-1, -1, -1};
    GLfloat scaleRgb = -1.0f, scaleAlpha = -1.0f;
    uint32_t envColor = 0;
    bool envColorSet = false;
    uint32_t texGen = 0xFFFFFFFFu;
    bool matrixSet = false;
    sDeviceMatrix matrix;
  };

  static constexpr GLuint kUnknownName = 0xFFFFFFFFu;

  void MakeCurrent();
  // Whether the window's own buffers have the back buffer's formats.
  bool WindowFits();
  // Draws into the window or off-screen, as the window's size allows now.
  void ChooseMode();
  bool DrawsIntoWindow() const { return m_Direct && m_Target == m_BackBuffer; }
  // A back buffer without alpha drawn in a window with it.
  bool KeepsAlphaAtOne() const {
    return DrawsIntoWindow() && m_WindowAlpha && m_BackBuffer->GetFormat() != eFormat::A8R8G8B8;
  }
  // The back buffer's own framebuffer, holding what the window shows when
  // frames are drawn there.
  GLuint BackBufferForReading();
  // A blit's framebuffer for a surface and its rectangle as GL counts rows;
  // false when the surface has no framebuffer.
  bool BlitSide(cDeviceSurface* surface, sDeviceRect& rect, GLuint& framebuffer);
  void SelectUnit(uint32_t unit);
  void SelectClientUnit(uint32_t unit);
  void SetCoordArray(uint32_t unit, const void* pointer, GLsizei stride);
  static void SetArray(sArray& array, GLenum kind, bool on);
  void ResetStates();
  void DeleteRetired();
  void BindTarget();
  void ApplyStates(const sVertexLayout* layout);
  void ApplyLighting(const sVertexLayout* layout);
  void ApplyStages(const sVertexLayout& layout, const uint8_t* vertices, uint32_t stride);
  void ApplyUnit(uint32_t unit, cGlTexture* texture, const sVertexLayout& layout, const uint8_t* vertices,
                 uint32_t stride);
  void DisableUnit(uint32_t unit);
  GLuint FramebufferOf(cDeviceSurface* surface);
  uint32_t Rs(eRenderState state) const { return m_RenderStates[static_cast<uint32_t>(state)]; }

  cGlRenderService* m_Service;
  SDL_Window* m_Window;
  SDL_GLContext m_Context;
  sGlFunctions m_Gl;
  sPresentParameters m_Parameters;
  int32_t m_Units;
  GLint m_MaxTextureSize = 0;  // textures are made on any thread: read once here
  cGlSurface* m_BackBuffer;
  cDeviceSurface* m_Target = nullptr;

  uint32_t m_RenderStates[kRenderStateCount];
  uint32_t m_SamplerStates[kMaxStages][kSamplerStateCount];
  uint32_t m_StageStates[kMaxStages][kStageStateCount];
  cGlTexture* m_Textures[kMaxStages] = {};
  sDeviceMatrix m_World;
  sDeviceMatrix m_View;
  sDeviceMatrix m_Projection;
  sDeviceMatrix m_TextureMatrix[8];
  sDeviceMaterial m_Material;
  sDeviceLight m_Lights[kMaxLights];
  bool m_LightOn[kMaxLights] = {};
  sDeviceRect m_Scissor;
  uint32_t m_Fvf = 0;
  uint32_t m_Dirty = kDirtyAll;
  uint32_t m_DirtyStages = 0xFFFFFFFFu;
  GLint m_ColorMaterial = -1;  // what the vertex colour stands for, last sent
  sUnit m_Unit[kMaxStages];
  int32_t m_ActiveUnit = -1;  // -1: not known
  int32_t m_ClientUnit = -1;
  sArray m_Vertices, m_Normals, m_Colors;
  bool m_NormalSet = false;  // the current normal is (0,0,0), for layouts without one
  bool m_ColorSet = false;   // the current colour is white, for layouts without one
  uint32_t m_LayoutFvf = 0;
  sVertexLayout m_Layout;
  bool m_InScene = false;
  bool m_WindowFits = false;
  bool m_WindowAlpha = false;  // the window's own buffer has alpha
  bool m_Direct = false;       // the back buffer is the window's own
  bool m_CopyCurrent = false;  // the back buffer's framebuffer holds what the window shows
  bool m_Captured = false;

  // The frame's queries closed; their results wait to be read.
  void EndQueries();
  bool m_Counting = false;
  bool m_QueryOpen = false;
  GLuint m_Queries[2] = {};  // passed, shaded
  sCounts m_Counts;
  PFNGLGENQUERIESPROC m_GenQueries = nullptr;
  PFNGLBEGINQUERYPROC m_BeginQuery = nullptr;
  PFNGLENDQUERYPROC m_EndQuery = nullptr;
  PFNGLGETQUERYOBJECTUI64VPROC m_GetQueryResult = nullptr;

  std::mutex m_Lock;  // the textures' list and the names waiting for deletion
  std::set<cGlTexture*> m_Live;
  sGlNames m_Retired;
};
