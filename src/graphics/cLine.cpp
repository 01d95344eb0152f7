/*
 * Turns a polyline into a strip of triangles with one cross-section of vertices at each point, or
 * two when segments hold their own colour. The setters only store points, bands and colour
 * factors; ShadeFromLight derives factors from the points, so it has to follow them, and Rebuild
 * makes the geometry. Its vertex and index loops both rely on sections running from side B's outer
 * edge to side A's.
 */
#include "graphics/cLine.h"

#include "graphics/Vertices.h"

namespace {
// Each channel (a x b) / 256, truncated: white keeps a colour almost whole.
uint32_t MultiplyColor(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // 255 x 255 >> 8 is 254, so a full channel loses one step even under white.
    const uint32_t c = (((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu)) >> 8;
    out |= c << shift;
  }
  return out;
}

cVector Normalised(const cVector& v) {
  cVector out = v;
  VectorNormalize(out);
  return out;
}

cVector Minus(const cVector& a, const cVector& b) { return cVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
}  // namespace

cLine::cLine() {
  SetVertexFormat(kPositionColor);
  Rebuild();
}

cLine::~cLine() {
  m_SideA.Clear();
  m_SideB.Clear();
  m_Points.Clear();
  m_PointColors.Clear();
}

void cLine::SetPoint(int32_t index, float x, float y, float z) {
  if (index < 0) return;
  while (m_Points.GetCount() <= index) m_Points.Add(cVector{});
  while (m_PointColors.GetCount() <= index) m_PointColors.Add(0xFFFFFFFFu);
  m_Points[index] = cVector{x, y, z};
  // Because of this reset, SetPointColor has to come after SetPoint.
  m_PointColors[index] = 0xFFFFFFFFu;
}

void cLine::SetPointColor(int32_t index, uint32_t argb) {
  if (index < 0) return;
  while (m_PointColors.GetCount() <= index) m_PointColors.Add(0xFFFFFFFFu);
  m_PointColors[index] = argb;
}

void cLine::SetWidth(float width, uint32_t argb) {
  if (m_SideA.GetCount() == 0) m_SideA.Add(sBand{0.0f, 0});
  m_SideA[0] = sBand{width, argb};
}

void cLine::ClearBands() {
  m_SideA.SetCount(0);
  m_SideB.SetCount(0);
}

void cLine::AddBand(bool sideB, float width, uint32_t argb) { (sideB ? m_SideB : m_SideA).Add(sBand{width, argb}); }

void cLine::ShadeFromLight(float zLift, float lightX, float lightY, float lightZ, bool reversed) {
  const cVector light = Normalised(cVector{lightX, lightY, lightZ});
  const int32_t n = m_Points.GetCount();
  for (int32_t i = 0; i < n; ++i) {
    cVector e = Minus(m_Points[i + 1 < n ? i + 1 : 0], m_Points[i]);
    if (reversed) e = cVector{-e.x, -e.y, -e.z};
    const cVector q = Normalised(cVector{e.y, -e.x, 0.0f});
    const cVector r = Normalised(cVector{q.x, q.y, q.z + zLift});
    // The light vector points the way the light travels, so a normal facing against it gives a
    // positive, bright value; one turned away is clamped to black.
    float g = -(light.x * r.x + light.y * r.y + light.z * r.z) * 255.0f;
    if (g < 0.0f) g = 0.0f;
    SetPointColor(i, 0xFF000000u + static_cast<uint32_t>(g) * 0x010101u);
  }
}

void cLine::Rebuild() {
  SetVertexFormat(kPositionColor);
  const int32_t n = m_Points.GetCount();
  const int32_t a = m_SideA.GetCount(), b = m_SideB.GetCount();
  const int32_t sections = a + b + 1;
  const int32_t blocks = m_SegmentColors ? 2 * n : n;
  // A single point has no direction, and too many vertices cannot be indexed: either way nothing
  // is drawn, but the buffers are kept for a later rebuild.
  if (n < 2 || !SetUsedVertexCount(blocks * sections, true)) {
    SetUsedVertexCount(0, false);
    SetUsedIndexCount(0, 0, false);
    return;
  }
  const int32_t segments = m_Closed ? n : n - 1;
  SetUsedIndexCount(0, 6 * (a + b) * segments, true);
  while (m_PointColors.GetCount() < n) m_PointColors.Add(0xFFFFFFFFu);

  float sideBWidth = 0.0f;
  for (const sBand& band : m_SideB) sideBWidth += band.width;
  auto* v = reinterpret_cast<sVertexColor*>(GetVertices());
  for (int32_t i = 0; i < n; ++i) {
    const cVector& p = m_Points[i];
    cVector d, s;
    if (i == 0) {
      d = Normalised(Minus(m_Points[1], m_Points[0]));
      s = d;
      if (m_Closed) VectorAdd(s, s, Normalised(Minus(m_Points[0], m_Points[n - 1])));
    } else if (i == n - 1) {
      d = Normalised(Minus(m_Points[n - 1], m_Points[n - 2]));
      s = d;
      if (m_Closed) VectorAdd(s, s, Normalised(Minus(m_Points[0], m_Points[n - 1])));
    } else {
      d = Normalised(Minus(m_Points[i + 1], p));
      VectorAdd(s, d, Normalised(Minus(p, m_Points[i - 1])));
    }
    const cVector o = Normalised(cVector{-s.y, s.x, s.z});
    // k is the cosine between the corner's averaged normal and the segment's own. Dividing by it
    // stretches the offset so that bands keep their width round a bend: going from +x to +y, o is
    // (-0.71, 0.71, 0), k is 0.71 and m is (-1, 1, 0). A k of 0 leaves o unstretched instead of
    // dividing by zero.
    const float k = -d.y * o.x + d.x * o.y + d.z * o.z;
    const cVector m = k != 0.0f ? cVector{o.x / k, o.y / k, o.z / k} : o;

    // One cross-section: side B from its outer edge in, the centre, side A
    // out; with segment colours it is written into the point's second block
    // and copied into the first.
    sVertexColor* section = v + (m_SegmentColors ? 2 * i + 1 : i) * sections;
    int32_t w = 0;
    // Offsets climb from side B's outer edge through 0 at the centre. With B widths 2 then 3 and
    // an A width of 4, the vertices sit at -5, -2, 0 and 4.
    float offset = -sideBWidth;
    for (int32_t j = 0; j < b; ++j) {
      const sBand& band = m_SideB[b - 1 - j];
      section[w++] = {p.x - offset * m.x, p.y - offset * m.y, p.z - offset * m.z, band.color};
      offset += band.width;
    }
    section[w++] = {p.x - offset * m.x, p.y - offset * m.y, p.z - offset * m.z, m_CentreColor};
    for (int32_t j = 0; j < a; ++j) {
      offset += m_SideA[j].width;
      section[w++] = {p.x - offset * m.x, p.y - offset * m.y, p.z - offset * m.z, m_SideA[j].color};
    }
    if (m_SegmentColors) {
      // The first block ends the segment arriving at the point, so it takes the previous point's
      // factor; the second starts the next segment with the point's own. Both ends of a segment
      // thus share one factor. The copy must come before the section is multiplied below, or it
      // would carry both factors.
      const uint32_t before = m_PointColors[i == 0 ? m_PointColors.GetCount() - 1 : i - 1];
      sVertexColor* first = v + (2 * i) * sections;
      for (int32_t j = 0; j < sections; ++j) {
        first[j] = section[j];
        first[j].color = MultiplyColor(section[j].color, before);
      }
    }
    for (int32_t j = 0; j < sections; ++j) section[j].color = MultiplyColor(section[j].color, m_PointColors[i]);
  }

  uint16_t* index = GetIndices16(0);
  int32_t written = 0;
  const int32_t strips = a + b;
  for (int32_t i = 0; i < n - 1; ++i) {
    const int32_t t = sections * (m_SegmentColors ? 2 * i + 1 : i);
    const int32_t u = sections * (m_SegmentColors ? 2 * i + 2 : i + 1);
    for (int32_t c = 0; c < strips; ++c) {
      const uint16_t quad[6] = {static_cast<uint16_t>(u + c),     static_cast<uint16_t>(t + c),
                                static_cast<uint16_t>(t + c + 1), static_cast<uint16_t>(t + c + 1),
                                static_cast<uint16_t>(u + c + 1), static_cast<uint16_t>(u + c)};
      for (uint16_t q : quad) index[written++] = q;
    }
  }
  if (m_Closed) {
    // The closing segment runs from the last block back to block 0. Its quads are split along the
    // other diagonal but keep the winding of the rest.
    const int32_t t = sections * (m_SegmentColors ? 2 * n - 1 : n - 1);
    for (int32_t c = 0; c < strips; ++c) {
      const uint16_t quad[6] = {static_cast<uint16_t>(c),     static_cast<uint16_t>(t + c),
                                static_cast<uint16_t>(c + 1), static_cast<uint16_t>(t + c + 1),
                                static_cast<uint16_t>(c + 1), static_cast<uint16_t>(t + c)};
      for (uint16_t q : quad) index[written++] = q;
    }
  }
}
