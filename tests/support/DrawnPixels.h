#pragma once
// What the recording device was told to draw, as pixels of the screen: a
// draw's triangles through its world, view and projection matrices (row
// vectors, as the device takes them), culled as the device culls them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/headless/cHeadlessDevice.h"
#include "scene/cBody.h"

// A point of the screen in pixels.
struct sPoint {
  float x = 0, y = 0;
};

inline void MultiplyRows(const float* a, const float* b, float* out) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
}

// The point of the scene through the view and projection matrices, in
// pixels; false behind the eye.
inline bool ProjectPoint(const float* view, const float* projection, float x, float y, float z, int32_t width,
                         int32_t height, sPoint& out) {
  float vp[16];
  MultiplyRows(view, projection, vp);
  const float cx = x * vp[0] + y * vp[4] + z * vp[8] + vp[12];
  const float cy = x * vp[1] + y * vp[5] + z * vp[9] + vp[13];
  const float w = x * vp[3] + y * vp[7] + z * vp[11] + vp[15];
  if (w <= 0.01f) return false;
  out = {(cx / w * 0.5f + 0.5f) * width, (0.5f - cy / w * 0.5f) * height};
  return true;
}

// Each vertex of the draw on the screen, in the order of its vertices.
inline std::vector<sPoint> ProjectedVertices(const sDrawRecord& draw, int32_t width, int32_t height) {
  std::vector<sPoint> out;
  if (draw.stride < 12) return out;
  float view[16];
  MultiplyRows(draw.state.world.m, draw.state.view.m, view);
  for (size_t v = 0; v + draw.stride <= draw.vertices.size(); v += draw.stride) {
    const auto* p = reinterpret_cast<const float*>(draw.vertices.data() + v);
    sPoint at;
    if (ProjectPoint(view, draw.state.projection.m, p[0], p[1], p[2], width, height, at)) out.push_back(at);
  }
  return out;
}

// Calls `pixel`(x, y, depth) for each pixel centre the draw's front-facing
// triangles cover, depth the eye distance there (smaller is nearer); or
// `pixel`(x, y, depth, at), `at` the point of the scene drawn there. Only
// draws in the scene's space: the interface's are on the screen already.
template <typename tPixel>
void ForEachDrawnPixel(const sDrawRecord& draw, int32_t width, int32_t height, tPixel pixel) {
  constexpr bool kWhere = std::is_invocable_v<tPixel, int32_t, int32_t, float, const float*>;
  const float* world = draw.state.world.m;
  if (draw.type != ePrimitive::TriangleList || draw.stride < 12) return;
  if ((draw.state.fvf & 0x00E) != 0x002) return;
  float m[16], wvp[16];
  MultiplyRows(draw.state.world.m, draw.state.view.m, m);
  MultiplyRows(m, draw.state.projection.m, wvp);
  const size_t vertices = draw.vertices.size() / draw.stride;
  const uint32_t cull = draw.state.Get(eRenderState::CullMode);
  for (size_t i = 0; i + 2 < draw.indices.size(); i += 3) {
    float x[3], y[3], w[3], at[3][3];
    bool front = true;
    for (int k = 0; k < 3; ++k) {
      const size_t v = draw.indices[i + k] - draw.minVertex;
      if (v >= vertices) return;
      const auto* p = reinterpret_cast<const float*>(draw.vertices.data() + v * draw.stride);
      const float cx = p[0] * wvp[0] + p[1] * wvp[4] + p[2] * wvp[8] + wvp[12];
      const float cy = p[0] * wvp[1] + p[1] * wvp[5] + p[2] * wvp[9] + wvp[13];
      w[k] = p[0] * wvp[3] + p[1] * wvp[7] + p[2] * wvp[11] + wvp[15];
      if (w[k] <= 0.01f) front = false;
      x[k] = (cx / w[k] * 0.5f + 0.5f) * width;
      y[k] = (0.5f - cy / w[k] * 0.5f) * height;
      if constexpr (kWhere)
        for (int a = 0; a < 3; ++a) at[k][a] = p[0] * world[a] + p[1] * world[4 + a] + p[2] * world[8 + a] + world[12 + a];
    }
    if (!front) continue;
    // The device's culling: on the screen, y down, a positive cross is a clockwise turn.
    const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if ((cull == eCull::CCW && area < 0.0f) || (cull == eCull::CW && area > 0.0f)) continue;
    if (std::fabs(area) < 1e-6f) continue;
    const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int32_t x1 = std::min(width - 1, static_cast<int32_t>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int32_t y1 = std::min(height - 1, static_cast<int32_t>(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int32_t py = y0; py <= y1; ++py) {
      for (int32_t px = x0; px <= x1; ++px) {
        const float cx = px + 0.5f, cy = py + 0.5f;
        const float a = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
        const float b = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
        if (a < 0 || b < 0 || a + b > 1) continue;
        if constexpr (kWhere) {
          // Interpolated in the scene, not on the screen: the weights over each corner's depth.
          const float wa = a / w[0], wb = b / w[1], wc = (1.0f - a - b) / w[2], depth = 1.0f / (wa + wb + wc);
          float point[3];
          for (int i = 0; i < 3; ++i) point[i] = (wa * at[0][i] + wb * at[1][i] + wc * at[2][i]) * depth;
          pixel(px, py, depth, static_cast<const float*>(point));
        } else {
          pixel(px, py, a * w[0] + b * w[1] + (1.0f - a - b) * w[2]);
        }
      }
    }
  }
}

// The pixels a set of draws covers, as a bitmap of the screen.
class cCoverage {
 public:
  // With a probe pixel, the point of the scene drawn nearest the eye there is kept too.
  cCoverage(int32_t width, int32_t height, const sPoint* probe = nullptr)
      : m_Width(width), m_Height(height), m_Bits(size_t(width) * height) {
    if (probe) m_ProbeX = static_cast<int32_t>(probe->x), m_ProbeY = static_cast<int32_t>(probe->y);
  }

  void Add(const sDrawRecord& draw) {
    MultiplyRows(draw.state.view.m, draw.state.projection.m, m_ViewProjection);
    if (m_ProbeX < 0) {
      ForEachDrawnPixel(draw, m_Width, m_Height,
                        [this](int32_t x, int32_t y, float) { m_Bits[size_t(y) * m_Width + x] = true; });
      return;
    }
    ForEachDrawnPixel(draw, m_Width, m_Height, [this](int32_t x, int32_t y, float depth, const float* at) {
      m_Bits[size_t(y) * m_Width + x] = true;
      if (x != m_ProbeX || y != m_ProbeY || depth >= m_ProbedDepth) return;
      m_ProbedDepth = depth, m_Probed[0] = at[0], m_Probed[1] = at[1], m_Probed[2] = at[2];
    });
  }
  // The point of the scene drawn nearest the eye at the probe pixel; false when none is.
  bool Probed(float* out) const {
    if (!At(m_ProbeX, m_ProbeY)) return false;
    std::copy(m_Probed, m_Probed + 3, out);
    return true;
  }
  // Where a point of the scene lands on the screen through the view of the draws added.
  sPoint Project(const float* at) const {
    static const float kNone[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    sPoint out{-1.0f, -1.0f};
    ProjectPoint(m_ViewProjection, kNone, at[0], at[1], at[2], m_Width, m_Height, out);
    return out;
  }
  // On a pixel of the screen's rim: cut by the screen's edge.
  bool TouchesEdge() const {
    for (int32_t x = 0; x < m_Width; ++x)
      if (m_Bits[x] || m_Bits[size_t(m_Height - 1) * m_Width + x]) return true;
    for (int32_t y = 0; y < m_Height; ++y)
      if (m_Bits[size_t(y) * m_Width] || m_Bits[size_t(y) * m_Width + m_Width - 1]) return true;
    return false;
  }
  // The covered pixels within a box of the screen.
  int64_t CountIn(float x0, float y0, float x1, float y1) const {
    int64_t n = 0;
    for (int32_t y = std::max(0, static_cast<int32_t>(y0)); y < std::min<float>(m_Height, y1); ++y)
      for (int32_t x = std::max(0, static_cast<int32_t>(x0)); x < std::min<float>(m_Width, x1); ++x)
        n += m_Bits[size_t(y) * m_Width + x];
    return n;
  }
  int64_t Count() const { return std::count(m_Bits.begin(), m_Bits.end(), true); }
  int64_t CountShared(const cCoverage& other) const {
    int64_t n = 0;
    for (size_t i = 0; i < m_Bits.size() && i < other.m_Bits.size(); ++i) n += m_Bits[i] && other.m_Bits[i];
    return n;
  }
  bool At(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height && m_Bits[size_t(y) * m_Width + x];
  }
  // Where a person aims at the shape: its thickest part, the covered pixel
  // farthest from the shape's edge (a pipe or a leg leading away does not
  // draw the aim off the body), the one nearest the shape's middle among
  // equals; with `across`, the width of the shape there, in pixels.
  bool Middle(sPoint& out, float* across = nullptr) const {
    const int32_t w = m_Width, h = m_Height;
    std::vector<int32_t> d(size_t(w) * h, 0);
    double sx = 0, sy = 0;
    int64_t n = 0;
    constexpr int32_t kFar = 1 << 20;
    // The box of the covered pixels: outside it every distance is nought,
    // so the passes below need not walk the rest of the screen.
    int32_t left = w, right = -1, top = h, bottom = -1;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (m_Bits[size_t(y) * w + x]) {
          d[size_t(y) * w + x] = kFar, sx += x, sy += y, ++n;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (n == 0) return false;
    const auto at = [&](int32_t x, int32_t y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : d[size_t(y) * w + x]; };
    // Two passes of a 3-4 chamfer: the distance to the nearest uncovered pixel.
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x) {
        int32_t& v = d[size_t(y) * w + x];
        if (v) v = std::min({v, at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4, at(x + 1, y - 1) + 4});
      }
    for (int32_t y = bottom; y >= top; --y)
      for (int32_t x = right; x >= left; --x) {
        int32_t& v = d[size_t(y) * w + x];
        if (v) v = std::min({v, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4, at(x - 1, y + 1) + 4});
      }
    const float cx = static_cast<float>(sx / n), cy = static_cast<float>(sy / n);
    int32_t best = 0;
    float nearest = 0.0f;
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x) {
        const int32_t v = d[size_t(y) * w + x];
        const float r = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (v > best || (v == best && v > 0 && r < nearest)) best = v, nearest = r, out = {x + 0.5f, y + 0.5f};
      }
    // The chamfer counts 3 a pixel; the aim is that far from each side.
    if (across) *across = 2.0f * best / 3.0f;
    return true;
  }

 private:
  int32_t m_Width, m_Height;
  std::vector<bool> m_Bits;
  float m_ViewProjection[16] = {};
  int32_t m_ProbeX = -1, m_ProbeY = -1;
  float m_ProbedDepth = 1e30f;
  float m_Probed[3] = {};
};

// A draw told apart from the others by its vertices, indices, place and texture.
inline uint64_t Signature(const sDrawRecord& draw) {
  uint64_t h = 1469598103934665603ull;
  // Eight bytes at a time: a frame's draws hold megabytes of vertices.
  const auto mix = [&h](const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      h = (h ^ word) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(draw.vertices.data(), draw.vertices.size());
  mix(draw.indices.data(), draw.indices.size() * sizeof(uint32_t));
  mix(draw.state.world.m, sizeof draw.state.world.m);
  mix(&draw.state.textures[0], sizeof draw.state.textures[0]);
  return h;
}

// Hides or shows again the bodies and everything below them: a hidden
// body's children are still drawn, so the whole tree is hidden.
inline std::function<void(bool)> TreeHider(const std::vector<cBody*>& roots) {
  std::vector<std::pair<cBody*, bool>> tree;
  const std::function<void(cBody*)> collect = [&](cBody* body) {
    tree.push_back({body, body->IsVisible()});
    for (int32_t i = 0; i < body->GetChildCount(); ++i)
      if (auto* child = dynamic_cast<cBody*>(body->GetChild(i))) collect(child);
  };
  for (cBody* root : roots)
    if (root) collect(root);
  return [tree](bool hidden) {
    for (const auto& [body, shown] : tree) body->SetVisible(hidden ? false : shown);
  };
}
inline std::function<void(bool)> TreeHider(std::initializer_list<cBody*> roots) {
  return TreeHider(std::vector<cBody*>(roots));
}
