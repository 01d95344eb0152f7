/*
 * Answers fixed questions about Direct3D 9 style drawing data without calling a device: how large
 * a pixel is, where a vertex keeps its parts, how many indices a draw reads and whether they stay
 * within the vertices, and which value a state has before it is set. The functions keep no state
 * and don't call one another, apart from IndicesWithin, which picks the index width for AllWithin.
 * Input they don't know gives a plain answer such as 0, false or a layout returned before valid is
 * set.
 */
#include "platform/api/RenderTypes.h"

#include <cstring>
#include <type_traits>

int32_t FormatBytes(eFormat format) {
  switch (format) {
    case eFormat::A8:
      return 1;
    case eFormat::R5G6B5:
      return 2;
    case eFormat::R8G8B8:
      return 3;
    case eFormat::A8R8G8B8:
    case eFormat::X8R8G8B8:
      return 4;
    default:
      return 0;
  }
}

// The parts follow a fixed order, so offsets come from adding sizes: position, normal, diffuse and
// one texture set give 0, 12, 24 and 28, with a stride of 36.
sVertexLayout DescribeVertexLayout(uint32_t fvf) {
  sVertexLayout layout;
  // Only plain positions: the transformed and blended kinds are not drawn here.
  if ((fvf & 0x00E) != eFvf::XYZ) return layout;
  const uint32_t known = eFvf::XYZ | eFvf::Normal | eFvf::Diffuse | eFvf::Specular | eFvf::TexCountMask;
  // An unknown bit could mean more bytes in the vertex and would shift the offsets after it, so
  // the format is turned down.
  if ((fvf & ~known) != 0) return layout;
  const int32_t sets = static_cast<int32_t>((fvf & eFvf::TexCountMask) >> eFvf::TexCountShift);
  if (sets > 8) return layout;
  int32_t offset = 12;
  if (fvf & eFvf::Normal) {
    layout.normal = offset;
    offset += 12;
  }
  if (fvf & eFvf::Diffuse) {
    layout.diffuse = offset;
    offset += 4;
  }
  if (fvf & eFvf::Specular) {
    layout.specular = offset;
    offset += 4;
  }
  layout.texCoordSets = sets;
  for (int32_t i = 0; i < sets; ++i) {
    layout.texCoord[i] = offset;
    offset += 8;
  }
  layout.stride = offset;
  layout.valid = true;
  return layout;
}

uint32_t IndexCountOf(ePrimitive type, uint32_t primitives) {
  switch (type) {
    case ePrimitive::PointList:
      return primitives;
    case ePrimitive::LineList:
      return primitives * 2;
    case ePrimitive::LineStrip:
      // A strip shares its points: 4 lines need 5 indices, and 5 triangles in the strip below need
      // 7. An empty strip needs none, not 1 or 2.
      return primitives ? primitives + 1 : 0;
    case ePrimitive::TriangleList:
      return primitives * 3;
    case ePrimitive::TriangleStrip:
      return primitives ? primitives + 2 : 0;
  }
  return 0;
}

namespace {
// Every index at once, without a branch in the loop, so that the compiler can
// take many at a time: the smallest and the largest decide. They are found
// with the top bit flipped, as signed numbers, for which every x86-64 vector
// unit has a least and a largest of eight 16-bit ones in one step (unsigned
// ones take three); the bulk goes in whole steps of 16, leaving it no rest.
template <typename T>
bool AllWithin(const T* p, uint32_t count, uint64_t low, uint64_t end) {
  using tSigned = std::make_signed_t<T>;
  constexpr T kTop = static_cast<T>(T{1} << (sizeof(T) * 8 - 1));
  // Flipping the top bit keeps the order: for 16-bit indices 0 becomes -32768 and 0xFFFF becomes
  // 32767.
  auto flipped = [](T v) { return static_cast<tSigned>(v ^ kTop); };
  // Reads p[0], so count must be at least 1; IndicesWithin returns earlier for 0.
  tSigned least = flipped(p[0]), most = least;
  auto take = [&](uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
      const tSigned v = flipped(p[i]);
      least = v < least ? v : least;
      most = v > most ? v : most;
    }
  };
  // Rounds down to a multiple of 16: 100 indices go as 96 and then 4.
  const uint32_t whole = count & ~15u;
  take(0, whole);
  take(whole, count);
  return static_cast<T>(static_cast<T>(least) ^ kTop) >= low && static_cast<T>(static_cast<T>(most) ^ kTop) < end;
}
}  // namespace

bool IndicesWithin(const void* indices, eFormat indexFormat, uint32_t count, uint32_t minVertex, uint32_t vertexCount) {
  if (count == 0) return true;
  if (!indices) return false;
  // Added in 64 bits, since the sum of two 32-bit values could wrap and make the end too small.
  const uint64_t end = uint64_t{minVertex} + vertexCount;
  if (indexFormat == eFormat::Index16) return AllWithin(static_cast<const uint16_t*>(indices), count, minVertex, end);
  if (indexFormat == eFormat::Index32) return AllWithin(static_cast<const uint32_t*>(indices), count, minVertex, end);
  return false;
}

uint32_t DefaultRenderState(uint32_t state) {
  switch (static_cast<eRenderState>(state)) {
    case eRenderState::ZEnable:
    case eRenderState::ZWriteEnable:
    case eRenderState::Lighting:
    case eRenderState::ColorVertex:
    case eRenderState::LocalViewer:
    case eRenderState::MultisampleAntialias:
      return 1;
    case eRenderState::FillMode:
      return eFill::Solid;
    case eRenderState::ShadeMode:
      return eShade::Gouraud;
    case eRenderState::SrcBlend:
      return eBlend::One;
    case eRenderState::DestBlend:
      return eBlend::Zero;
    case eRenderState::CullMode:
      return eCull::CCW;
    case eRenderState::ZFunc:
      return eCompare::LessEqual;
    case eRenderState::AlphaFunc:
      return eCompare::Always;
    case eRenderState::FogEnd:
    case eRenderState::FogDensity: {
      // States are passed as 32-bit words, so a float travels as its bit pattern; 1.0f is
      // 0x3F800000.
      const float one = 1.0f;
      uint32_t bits;
      std::memcpy(&bits, &one, 4);
      return bits;
    }
    case eRenderState::TextureFactor:
      return 0xFFFFFFFFu;
    case eRenderState::DiffuseMaterialSource:
      return eMaterialSource::Color1;
    case eRenderState::SpecularMaterialSource:
      return eMaterialSource::Color2;
    case eRenderState::ColorWriteEnable:
      return 0xF;
    default:
      return 0;
  }
}

uint32_t DefaultSamplerState(uint32_t state) {
  switch (static_cast<eSamplerState>(state)) {
    case eSamplerState::AddressU:
    case eSamplerState::AddressV:
    case eSamplerState::AddressW:
      return eAddress::Wrap;
    case eSamplerState::MagFilter:
    case eSamplerState::MinFilter:
      return eFilter::Point;
    default:
      return 0;
  }
}

uint32_t DefaultStageState(uint32_t stage, uint32_t state) {
  switch (static_cast<eStageState>(state)) {
    case eStageState::ColorOp:
      // Stage 0 multiplies texture and current colour; the later stages start disabled, so a
      // single texture is the default.
      return stage == 0 ? eTextureOp::Modulate : eTextureOp::Disable;
    case eStageState::AlphaOp:
      return stage == 0 ? eTextureOp::SelectArg1 : eTextureOp::Disable;
    case eStageState::ColorArg1:
    case eStageState::AlphaArg1:
      return eTextureArg::Texture;
    case eStageState::ColorArg2:
    case eStageState::AlphaArg2:
      return eTextureArg::Current;
    case eStageState::TexCoordIndex:
      return stage;
    default:
      return 0;
  }
}
