#pragma once
// The numbers the render device speaks. The engine's tables, its material
// scripts and its state blocks carry the published numbers of the fixed-function
// device the game was made for, so the device takes them as they are: every
// enumerator below has that public value. Values a backend does not know are
// accepted and kept, and have no effect on drawing.

#include <cstdint>
#include <vector>

// Surface, texture and buffer formats.
enum class eFormat : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  A8 = 28,
  D24S8 = 75,
  D24X8 = 77,
  D16 = 80,
  Index16 = 101,
  Index32 = 102,
};

// Bytes per pixel of a colour format; 0 for the others.
int32_t FormatBytes(eFormat format);

enum class eRenderState : uint32_t {
  ZEnable = 7,
  FillMode = 8,
  ShadeMode = 9,
  ZWriteEnable = 14,
  AlphaTestEnable = 15,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  ZFunc = 23,
  AlphaRef = 24,
  AlphaFunc = 25,
  DitherEnable = 26,
  AlphaBlendEnable = 27,
  FogEnable = 28,
  SpecularEnable = 29,
  FogColor = 34,
  FogTableMode = 35,
  FogStart = 36,    // a float's bits
  FogEnd = 37,      // a float's bits
  FogDensity = 38,  // a float's bits
  TextureFactor = 60,
  Lighting = 137,
  Ambient = 139,
  FogVertexMode = 140,
  ColorVertex = 141,
  LocalViewer = 142,
  NormalizeNormals = 143,
  DiffuseMaterialSource = 145,
  SpecularMaterialSource = 146,
  AmbientMaterialSource = 147,
  EmissiveMaterialSource = 148,
  MultisampleAntialias = 161,
  ColorWriteEnable = 168,
  ScissorTestEnable = 174,
};
constexpr uint32_t kRenderStateCount = 256;

enum class eSamplerState : uint32_t {
  AddressU = 1,
  AddressV = 2,
  AddressW = 3,
  BorderColor = 4,
  MagFilter = 5,
  MinFilter = 6,
  MipFilter = 7,
};
constexpr uint32_t kSamplerStateCount = 14;

enum class eStageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  TexCoordIndex = 11,
  TextureTransformFlags = 24,
};
constexpr uint32_t kStageStateCount = 33;

// Texture stages and samplers a device keeps state for.
constexpr uint32_t kMaxStages = 16;
constexpr uint32_t kMaxLights = 8;

// What a new device holds before anything is sent, as every device of the
// family starts: z on, counter-clockwise culling, opaque, lit, stage 0
// modulating its texture with the diffuse colour and the later stages off.
uint32_t DefaultRenderState(uint32_t state);
uint32_t DefaultSamplerState(uint32_t state);
uint32_t DefaultStageState(uint32_t stage, uint32_t state);

enum class eTransform : uint32_t {
  View = 2,
  Projection = 3,
  Texture0 = 16,  // Texture0 + n for stage n, up to 7
  World = 256,
};
inline eTransform TextureTransform(uint32_t stage) { return static_cast<eTransform>(16 + stage); }

// Values of the states above.
namespace eTextureOp {
enum : uint32_t {
  Disable = 1,
  SelectArg1 = 2,
  SelectArg2 = 3,
  Modulate = 4,
  Modulate2X = 5,
  Modulate4X = 6,
  Add = 7,
  AddSigned = 8,
  AddSigned2X = 9,
  Subtract = 10,
  BlendDiffuseAlpha = 12,
  BlendTextureAlpha = 13,
  BlendFactorAlpha = 14,
  BlendCurrentAlpha = 16,
};
}
namespace eTextureArg {
enum : uint32_t {
  Diffuse = 0,
  Current = 1,
  Texture = 2,
  TFactor = 3,
  Specular = 4,
  SelectMask = 0x0F,
  Complement = 0x10,
  AlphaReplicate = 0x20,
};
}
// Texture coordinate index: the set in the low bits, a generation mode above.
namespace eTexCoord {
enum : uint32_t {
  PassThru = 0,
  CameraSpaceNormal = 0x10000,
  CameraSpacePosition = 0x20000,
  CameraSpaceReflection = 0x30000,
  SphereMap = 0x40000,
  GenerationMask = 0xFFFF0000,
};
}
namespace eTextureTransform {
enum : uint32_t { Disable = 0, Count1 = 1, Count2 = 2, Count3 = 3, Count4 = 4, Projected = 256 };
}
namespace eBlend {
enum : uint32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestAlpha = 7,
  InvDestAlpha = 8,
  DestColor = 9,
  InvDestColor = 10,
  SrcAlphaSat = 11,
};
}
namespace eCompare {
enum : uint32_t {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8
};
}
namespace eFilter {
enum : uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };
}
namespace eAddress {
enum : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 };
}
namespace eCull {
enum : uint32_t { None = 1, CW = 2, CCW = 3 };
}
namespace eFill {
enum : uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
}
namespace eShade {
enum : uint32_t { Flat = 1, Gouraud = 2 };
}
namespace eFog {
enum : uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
}
namespace eMaterialSource {
enum : uint32_t { Material = 0, Color1 = 1, Color2 = 2 };
}

// Flexible vertex layouts: position, then the parts whose bits are set, in
// this order: normal, diffuse colour, specular colour, texture coordinates (two
// floats per set).
namespace eFvf {
enum : uint32_t {
  XYZ = 0x002,
  Normal = 0x010,
  Diffuse = 0x040,
  Specular = 0x080,
  TexCountMask = 0xF00,
  TexCountShift = 8,
  Tex1 = 0x100,
  Tex2 = 0x200,
};
}
// Where each part of a layout sits in a vertex; -1 for parts it lacks.
struct sVertexLayout {
  bool valid = false;
  int32_t stride = 0;
  int32_t normal = -1;
  int32_t diffuse = -1;
  int32_t specular = -1;
  int32_t texCoordSets = 0;
  int32_t texCoord[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
// Invalid for layouts without a plain position or with more than eight sets.
sVertexLayout DescribeVertexLayout(uint32_t fvf);

enum class ePrimitive : uint32_t { PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5 };
// Indices a primitive count needs; 0 for kinds the device does not draw indexed.
uint32_t IndexCountOf(ePrimitive type, uint32_t primitives);
// Whether every one of `count` indices names one of the vertices
// [minVertex, minVertex + vertexCount): a draw that reaches past them would
// read memory that is not the caller's vertices.
bool IndicesWithin(const void* indices, eFormat indexFormat, uint32_t count, uint32_t minVertex, uint32_t vertexCount);

namespace eClear {
enum : uint32_t { Target = 1, ZBuffer = 2, Stencil = 4 };
}

namespace eUsage {
enum : uint32_t { RenderTarget = 0x1, DepthStencil = 0x2, Dynamic = 0x200, AutoGenMipMap = 0x400 };
}
enum class ePool : uint32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };

enum class eLightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

// Device creation flags.
namespace eCreate {
enum : uint32_t { Multithreaded = 0x4, SoftwareVertexProcessing = 0x20, HardwareVertexProcessing = 0x40 };
}

// Results of a reset, as the device reports them; any other value may come
// too, and a negative one is a failure.
namespace eDeviceResult {
enum : int32_t {
  Ok = 0,
  DeviceLost = static_cast<int32_t>(0x88760868u),
  DeviceNotReset = static_cast<int32_t>(0x88760869u),
  OutOfVideoMemory = static_cast<int32_t>(0x8876017Cu),
  DriverInternalError = static_cast<int32_t>(0x88760827u),
  InvalidCall = static_cast<int32_t>(0x8876086Cu),
};
}

enum class eDeviceStatus : uint8_t {
  Ok,
  Lost,        // not usable now, and not yet resettable
  NeedsReset,  // usable again after a reset
  Other,       // any other answer (a driver fault); drawing goes on
};

// Sixteen floats, row vectors (p' = p x M), translation in the last row.
struct sDeviceMatrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool operator==(const sDeviceMatrix&) const = default;
};

struct sColorValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  bool operator==(const sColorValue&) const = default;
};

struct sDeviceMaterial {
  sColorValue diffuse;
  sColorValue ambient;
  sColorValue specular;
  sColorValue emissive;
  float power = 0.0f;
  bool operator==(const sDeviceMaterial&) const = default;
};

struct sDeviceVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const sDeviceVector&) const = default;
};

struct sDeviceLight {
  eLightType type = eLightType::Directional;
  sColorValue diffuse;
  sColorValue specular;
  sColorValue ambient;
  sDeviceVector position;
  sDeviceVector direction{0.0f, 0.0f, 1.0f};
  float range = 0.0f;
  float falloff = 0.0f;
  float attenuation0 = 0.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float theta = 0.0f;
  float phi = 0.0f;
  bool operator==(const sDeviceLight&) const = default;
};

// Pixels, right and bottom exclusive.
struct sDeviceRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const sDeviceRect&) const = default;
};

struct sDisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  eFormat format = eFormat::Unknown;
  bool operator==(const sDisplayMode&) const = default;
};

struct sDeviceCaps {
  int32_t maxTextureWidth = 0;
  int32_t maxTextureHeight = 0;
  int32_t maxSimultaneousTextures = 0;
  int32_t maxTextureBlendStages = 0;
  bool sphereMap = false;  // generates sphere-map texture coordinates
};

class cPlatformWindow;

// How a device presents: asked for at creation, and filled in by it.
struct sPresentParameters {
  int32_t backBufferWidth = 0;  // 0: the device window's client width
  int32_t backBufferHeight = 0;
  eFormat backBufferFormat = eFormat::Unknown;
  int32_t backBufferCount = 1;
  int32_t multisampleType = 0;
  bool discardSwap = true;
  cPlatformWindow* deviceWindow = nullptr;
  bool windowed = true;
  bool autoDepthStencil = true;
  eFormat depthStencilFormat = eFormat::D24X8;
  bool immediate = true;  // presents without waiting for the vertical retrace
};

// A locked texture level: rows top to bottom, `pitch` bytes apart.
struct sLockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};
