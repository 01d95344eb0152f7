/*
 * Builds a model from parametric shapes and writes it, with its rig and animations, as text. Each
 * shape gives AddSurface a function from (s, t) to a point and another to a point inside, and gets
 * vertices, normals and triangles from them; Extrude adds its caps by itself. Shapes append to
 * shared vertex and triangle lists, so earlier indexes stay valid. Reweigh and PlaceInAtlas change
 * vertices in place and must run before WriteText, which writes the lists as they stand.
 */
#include "kit/Mesh.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "kit/cImage.h"

namespace {
constexpr float kPi = 3.14159265358979f;
// Half the distance, in s or t, between the two points a derivative is taken from.
constexpr float kStep = 1e-3f;

float Wrap(float s) { return s - std::floor(s); }
// A power that keeps the sign, because std::pow of a negative base with a fractional exponent is
// not a number: -0.25 with 0.5 gives -0.5.
float Signed(float v, float e) { return v < 0 ? -std::pow(-v, e) : std::pow(v, e); }

// A point as the text model writes it, to five decimals.
sVec3 Written(sVec3 p) {
  auto r = [](float v) { return std::round(v * 1e5f) / 1e5f; };
  return {r(p.x), r(p.y), r(p.z)};
}

// Scale, then turn, then move, the same order AddSurface uses, so the caps of Extrude meet its
// sides.
sVec3 Place(const sPlacement& where, sVec3 local) { return where.at + RotateEuler(Scale(local, where.size), where.turn); }
}  // namespace

int32_t cMesh::AddCluster(const std::string& name, const std::string& texture) {
  m_Clusters.emplace_back(name, texture);
  return static_cast<int32_t>(m_Clusters.size()) - 1;
}

// Makes a grid of (stepsS + 1) * (stepsT + 1) vertices: 8 by 4 steps give 45. On a closed shape
// the columns at s 0 and s 1 share positions but stay separate, so the texture can end at 1 and
// start again at 0. The surface function must accept s slightly outside 0 to 1, since the
// derivatives reach past both ends.
void cMesh::AddSurface(const sPlacement& where, const Surface& surface, const Surface& inside, int32_t stepsS,
                       int32_t stepsT) {
  const auto first = static_cast<uint32_t>(m_Vertices.size());
  for (int32_t j = 0; j <= stepsT; ++j) {
    for (int32_t i = 0; i <= stepsS; ++i) {
      const float s = static_cast<float>(i) / stepsS, t = static_cast<float>(j) / stepsT;
      const sVec3 p = Scale(surface(s, t), where.size);
      // Derivatives from points just beside, kept inside the surface's t range.
      const float tc = std::fmin(std::fmax(t, kStep), 1.0f - kStep);
      // Scaling before differentiating keeps the normals right when the size differs between axes.
      // At a pole, where t is 0, using tc moves off the point, so the s derivative does not
      // vanish.
      const sVec3 ds = Scale(surface(s + kStep, tc), where.size) - Scale(surface(s - kStep, tc), where.size);
      const sVec3 dt = Scale(surface(s, tc + kStep), where.size) - Scale(surface(s, tc - kStep), where.size);
      const sVec3 away = p - Scale(inside(s, t), where.size);
      sVec3 n = Normalize(Cross(ds, dt));
      // Where the derivatives give no direction, as at a blade's pointed tip, the way out from the
      // inside point serves as normal.
      if (Length(n) == 0.0f) n = Normalize(away);
      // The cross product may point either way, depending on the shape's parameters; the inside
      // point decides which side is out.
      if (Dot(n, away) < 0.0f) n = -n;
      sMeshVertex v;
      v.position = where.at + RotateEuler(p, where.turn);
      v.normal = Normalize(RotateEuler(n, where.turn));
      v.u = s, v.v = t;
      v.region = where.region;
      v.bones[0] = where.bone;
      v.weights[0] = 1.0f;
      m_Vertices.push_back(v);
    }
  }
  const uint32_t row = static_cast<uint32_t>(stepsS) + 1;
  auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
    const sVec3 pa = m_Vertices[a].position, pb = m_Vertices[b].position, pc = m_Vertices[c].position;
    const sVec3 face = Cross(pb - pa, pc - pa);
    // A pole or a pinched edge: two corners at one point, as far as the
    // file's five decimals and the loader's floats can tell them apart; or
    // a sliver those decimals would flatten.
    auto same = [](sVec3 p, sVec3 q) { return Length(p - q) <= 1e-4f * (1.0f + Length(p)); };
    // A dropped triangle leaves its vertices in place, so the indexes of the grid still hold.
    if (Length(face) < 1e-7f || same(pa, pb) || same(pb, pc) || same(pa, pc) ||
        Length(Cross(Written(pb) - Written(pa), Written(pc) - Written(pa))) < 1e-6f) {
      return;
    }
    const sVec3 mean = m_Vertices[a].normal + m_Vertices[b].normal + m_Vertices[c].normal;
    // Swapping two corners turns the winding round, so the face looks the same way as its vertex
    // normals.
    if (Dot(face, mean) < 0.0f) std::swap(b, c);
    m_Triangles.push_back({{a, b, c}, where.cluster});
  };
  for (int32_t j = 0; j < stepsT; ++j) {
    for (int32_t i = 0; i < stepsS; ++i) {
      const uint32_t a = first + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
      // Splits the grid cell along one diagonal. In the first row of a sphere a and a + 1 coincide
      // and this triangle is dropped; in the last row it is the other one. An 8 by 4 sphere so
      // keeps 64 - 16 = 48.
      add(a, a + 1, a + row + 1);
      add(a, a + row + 1, a + row);
    }
  }
}

// Starts from a unit sphere with its poles on z; the placement's size makes it an ellipsoid. A
// bump is a share of the radius, so 0.1 moves the point to 1.1, and an empty function leaves the
// sphere smooth.
void cMesh::Ellipsoid(const sPlacement& where, int32_t segments, int32_t rings,
                      const std::function<float(sVec3)>& bump) {
  auto unit = [](float s, float t) {
    const float theta = t * kPi, phi = s * 2.0f * kPi;
    return sVec3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
  };
  AddSurface(
      where,
      [&](float s, float t) {
        const sVec3 d = unit(s, t);
        return bump ? d * (1.0f + bump(d)) : d;
      },
      [](float, float) { return sVec3{}; }, segments, rings);
}

// Turns a profile of (z, radius) pairs, at least two of them, about the z axis. Rows are spaced
// evenly by length along the profile, so the texture is not stretched where its points lie far
// apart.
void cMesh::Lathe(const sPlacement& where, const std::vector<std::pair<float, float>>& profile, int32_t segments) {
  std::vector<float> along(profile.size(), 0.0f);
  for (size_t k = 1; k < profile.size(); ++k) {
    along[k] = along[k - 1] + std::hypot(profile[k].first - profile[k - 1].first,
                                         profile[k].second - profile[k - 1].second);
  }
  const float total = along.back() > 0 ? along.back() : 1.0f;
  // The profile point at t, by arc length.
  auto at = [&](float t) {
    // For the profile (0, 0), (0, 3), (4, 3) the lengths are 0, 3 and 7. At t 0.5, d is 3.5, which
    // lies 0.5 / 4 = 0.125 into the second piece, giving z 0.5 and radius 3.
    const float d = std::fmin(std::fmax(t, 0.0f), 1.0f) * total;
    size_t k = 1;
    while (k + 1 < profile.size() && along[k] < d) ++k;
    const float span = along[k] - along[k - 1];
    // Repeated profile points give a piece of length 0, which must not be divided by.
    const float f = span > 0 ? (d - along[k - 1]) / span : 0.0f;
    return std::pair<float, float>{profile[k - 1].first + (profile[k].first - profile[k - 1].first) * f,
                                   profile[k - 1].second + (profile[k].second - profile[k - 1].second) * f};
  };
  AddSurface(
      where,
      [&](float s, float t) {
        const auto [z, r] = at(t);
        const float phi = s * 2.0f * kPi;
        return sVec3{r * std::cos(phi), r * std::sin(phi), z};
      },
      [&](float, float t) { return sVec3{0, 0, at(t).first}; }, segments,
      static_cast<int32_t>(profile.size()) * 2 - 2);
}

// Needs at least two path points and a radius for each. The rows run evenly in t by number, not by
// length, so the texture stretches on longer pieces.
void cMesh::Tube(const sPlacement& where, const std::vector<sVec3>& path, const std::vector<float>& radius,
                 int32_t segments) {
  // Rows: a rounded cap, the path's points, a rounded cap.
  struct sRow {
    sVec3 centre;
    float r;
  };
  const size_t n = path.size();
  auto tangentAt = [&](size_t k) {
    // The direction runs between the neighbours on both sides; at the ends the point itself stands
    // in for the missing one.
    const sVec3 a = path[k > 0 ? k - 1 : 0], b = path[k + 1 < n ? k + 1 : n - 1];
    return Normalize(b - a);
  };
  std::vector<sRow> rows;
  const sVec3 t0 = tangentAt(0), t1 = tangentAt(n - 1);
  // With radius 1 the cap narrows to 0.8 at 0.55 beyond the end and closes in a point at 0.9.
  rows.push_back({path[0] - t0 * (radius[0] * 0.9f), 0.0f});
  rows.push_back({path[0] - t0 * (radius[0] * 0.55f), radius[0] * 0.8f});
  for (size_t k = 0; k < n; ++k) rows.push_back({path[k], radius[k]});
  rows.push_back({path[n - 1] + t1 * (radius[n - 1] * 0.55f), radius[n - 1] * 0.8f});
  rows.push_back({path[n - 1] + t1 * (radius[n - 1] * 0.9f), 0.0f});
  // Frames carried along the rows, so the tube does not twist.
  std::vector<sVec3> normals(rows.size()), binormals(rows.size());
  sVec3 previous;
  for (size_t k = 0; k < rows.size(); ++k) {
    const sVec3 a = rows[k > 0 ? k - 1 : 0].centre, b = rows[k + 1 < rows.size() ? k + 1 : k].centre;
    const sVec3 tangent = Normalize(b - a);
    if (k == 0) {
      // Any start direction will do unless it is nearly parallel to the tangent, where the
      // projection below would leave almost nothing to normalize.
      previous = std::fabs(tangent.y) < 0.9f ? sVec3{0, 1, 0} : sVec3{1, 0, 0};
    }
    // Removes the part of the previous normal that lies along the new tangent, so the frame turns
    // just as far as the path bends.
    normals[k] = Normalize(previous - tangent * Dot(previous, tangent));
    binormals[k] = Cross(tangent, normals[k]);
    previous = normals[k];
  }
  const float last = static_cast<float>(rows.size() - 1);
  auto rowAt = [&](float t, sVec3& centre, float& r, sVec3& nrm, sVec3& bin) {
    const float x = std::fmin(std::fmax(t, 0.0f), 1.0f) * last;
    // The cap at last - 1 keeps k + 1 in range. With 9 rows, t 1 gives x 8, k 7 and f 1, which is
    // exactly the last row.
    const auto k = static_cast<size_t>(std::fmin(std::floor(x), last - 1));
    const float f = x - static_cast<float>(k);
    centre = Lerp(rows[k].centre, rows[k + 1].centre, f);
    r = rows[k].r + (rows[k + 1].r - rows[k].r) * f;
    nrm = Normalize(Lerp(normals[k], normals[k + 1], f));
    bin = Normalize(Lerp(binormals[k], binormals[k + 1], f));
  };
  AddSurface(
      where,
      [&](float s, float t) {
        sVec3 c, nrm, bin;
        float r;
        rowAt(t, c, r, nrm, bin);
        const float phi = s * 2.0f * kPi;
        return c + nrm * (r * std::cos(phi)) + bin * (r * std::sin(phi));
      },
      [&](float, float t) {
        sVec3 c, nrm, bin;
        float r;
        rowAt(t, c, r, nrm, bin);
        return c;
      },
      segments, static_cast<int32_t>(rows.size()) - 1);
}

// A flat strip along x, spread in z. The width counts to each side: 0.5 with shape 1 reaches from
// -0.5 to 0.5.
void cMesh::Blade(const sPlacement& where, float length, float width, const std::function<float(float)>& shape,
                  int32_t steps) {
  auto surface = [&](float s, float t) {
    // AddSurface probes just past both ends, so s is clamped before it reaches shape.
    const float sc = std::fmin(std::fmax(s, 0.0f), 1.0f);
    return sVec3{sc * length, 0.0f, (t * 2.0f - 1.0f) * width * shape(sc)};
  };
  // Both faces, each facing away from a point just behind it.
  AddSurface(where, surface, [&](float s, float t) { return surface(s, t) - sVec3{0, 1, 0}; }, steps, 2);
  AddSurface(where, surface, [&](float s, float t) { return surface(s, t) + sVec3{0, 1, 0}; }, steps, 2);
}

// Roundness is the exponent on the sines and cosines: 1 gives an ellipsoid and smaller values
// press it towards a box. The floor of 0.05 keeps it from reaching 0, where the faces would jump
// from one side to the other.
void cMesh::RoundedBox(const sPlacement& where, sVec3 half, float roundness, int32_t steps) {
  const float e = std::fmax(roundness, 0.05f);
  AddSurface(
      where,
      [&](float s, float t) {
        const float theta = t * kPi, phi = s * 2.0f * kPi;
        return sVec3{half.x * Signed(std::sin(theta), e) * Signed(std::cos(phi), e),
                     half.y * Signed(std::sin(theta), e) * Signed(std::sin(phi), e), half.z * Signed(std::cos(theta), e)};
      },
      [](float, float) { return sVec3{}; }, steps * 2, steps);
}

// The ring lies in the xy plane; the inside point runs along the middle of its tube, so normals
// face away from there and not from the ring's centre.
void cMesh::Torus(const sPlacement& where, float major, float minor, int32_t segments, int32_t sides) {
  AddSurface(
      where,
      [&](float s, float t) {
        const float u = s * 2.0f * kPi, v = t * 2.0f * kPi;
        const float r = major + minor * std::cos(v);
        return sVec3{r * std::cos(u), r * std::sin(u), minor * std::sin(v)};
      },
      [&](float s, float) {
        const float u = s * 2.0f * kPi;
        return sVec3{major * std::cos(u), major * std::sin(u), 0.0f};
      },
      segments, sides);
}

// The outline is closed by itself and extruded along z from 0 to depth. The mean of its points
// must see the whole outline, because the sides take it as inside and the caps fan out from it.
void cMesh::Extrude(const sPlacement& where, const std::vector<std::pair<float, float>>& outline, float depth) {
  const size_t n = outline.size();
  float cx = 0, cy = 0;
  for (const auto& [x, y] : outline) cx += x, cy += y;
  cx /= static_cast<float>(n), cy /= static_cast<float>(n);
  auto point = [&](float s) {
    const float x = Wrap(s) * static_cast<float>(n);
    // The remainder covers Wrap rounding up to 1. With 4 points, s 0.375 gives x 1.5, halfway from
    // point 1 to point 2.
    const auto k = static_cast<size_t>(x) % n;
    const float f = x - std::floor(x);
    const auto& a = outline[k];
    const auto& b = outline[(k + 1) % n];
    return std::pair<float, float>{a.first + (b.first - a.first) * f, a.second + (b.second - a.second) * f};
  };
  AddSurface(
      where,
      [&](float s, float t) {
        const auto [x, y] = point(s);
        return sVec3{x, y, t * depth};
      },
      [&](float, float t) { return sVec3{cx, cy, t * depth}; }, static_cast<int32_t>(n) * 2, 1);
  // The two caps, fanned from the middle.
  for (int cap = 0; cap < 2; ++cap) {
    const float z = cap ? depth : 0.0f;
    // The caps get vertices of their own with one flat normal, so the edge against the sides stays
    // sharp.
    const sVec3 normal = Normalize(RotateEuler(Scale({0, 0, cap ? 1.0f : -1.0f}, where.size), where.turn));
    const auto first = static_cast<uint32_t>(m_Vertices.size());
    auto add = [&](float x, float y) {
      sMeshVertex v;
      v.position = Place(where, {x, y, z});
      v.normal = normal;
      // Maps the cap flat, half a texture per unit: points within 1 of the middle on each axis
      // stay inside 0 to 1, and so inside their rectangle after PlaceInAtlas.
      v.u = 0.5f + 0.5f * (x - cx), v.v = 0.5f + 0.5f * (y - cy);
      v.region = where.region;
      v.bones[0] = where.bone;
      v.weights[0] = 1.0f;
      m_Vertices.push_back(v);
    };
    add(cx, cy);
    for (const auto& [x, y] : outline) add(x, y);
    for (uint32_t k = 0; k < n; ++k) {
      // The remainder closes the fan: with 4 points the last triangle runs from point 3 back to
      // point 0.
      uint32_t a = first, b = first + 1 + k, c = first + 1 + (k + 1) % static_cast<uint32_t>(n);
      const sVec3 face = Cross(m_Vertices[b].position - m_Vertices[a].position,
                               m_Vertices[c].position - m_Vertices[a].position);
      if (Length(face) < 1e-7f) continue;
      if (Dot(face, normal) < 0) std::swap(b, c);
      m_Triangles.push_back({{a, b, c}, where.cluster});
    }
  }
}

// Covers the vertices from first to the end; take the count before adding a shape to reach just
// what came after.
void cMesh::Reweigh(size_t first, const std::function<void(sMeshVertex&)>& weigh) {
  for (size_t i = first; i < m_Vertices.size(); ++i) weigh(m_Vertices[i]);
}

void cMesh::PlaceInAtlas(const std::vector<std::array<float, 4>>& rects) {
  for (sMeshVertex& v : m_Vertices) {
    if (v.region < 0 || v.region >= static_cast<int32_t>(rects.size())) continue;
    const auto& r = rects[static_cast<size_t>(v.region)];
    // Maps 0 to 1 onto the rectangle: u 0.1 between 0.25 and 0.75 becomes 0.3.
    v.u = r[0] + (r[2] - r[0]) * v.u;
    v.v = r[1] + (r[3] - r[1]) * v.v;
    // Marks the vertex as placed, so a second call does not map it again.
    v.region = -1;
  }
}

std::string FormatNumber(float value) {
  // Avoids a tiny negative number being written as -0.
  if (std::fabs(value) < 5e-6f) return "0";
  char buffer[32];
  // std::to_chars ignores the locale, so the decimal sign stays a point. 1.50000 is then trimmed
  // to 1.5 and 2.00000 to 2.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
  std::string text(buffer, result.ptr);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  if (!MakeParentFolders(path)) return false;
  // Binary mode keeps the line ends as given, without a platform turning them into something else.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

namespace {
void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}
std::string Triple(sVec3 v) { return FormatNumber(v.x) + " " + FormatNumber(v.y) + " " + FormatNumber(v.z); }
}  // namespace

// Normals, texture coordinates and weights carry no index; they match the vertices by order alone,
// so these loops must walk m_Vertices alike.
bool cMesh::WriteText(const std::string& path, const std::vector<sRigNode>& rig, const std::string& meshName) const {
  std::string out;
  for (const sRigNode& node : rig) {
    Line(out, "*BONE " + node.name);
    Line(out, "*PARENT " + node.parent);
    Line(out, "*NEUTRALPOS " + Triple(node.position));
  }
  Line(out, "*MESH " + meshName);
  Line(out, "*PARENT Scene_Root");
  Line(out, "*VERTICES " + std::to_string(m_Vertices.size()));
  for (const sMeshVertex& v : m_Vertices) Line(out, Triple(v.position));
  // The count is of triangles, one line of three corners each, not of single indexes.
  Line(out, "*INDICES " + std::to_string(m_Triangles.size()));
  for (const sMeshTriangle& t : m_Triangles) {
    Line(out, std::to_string(t.corners[0]) + " " + std::to_string(t.corners[1]) + " " + std::to_string(t.corners[2]));
  }
  Line(out, "*NORMALS");
  for (const sMeshVertex& v : m_Vertices) Line(out, Triple(v.normal));
  Line(out, "*UVS");
  // The file's v runs up from the picture's bottom.
  for (const sMeshVertex& v : m_Vertices) Line(out, FormatNumber(v.u) + " " + FormatNumber(1.0f - v.v));
  for (size_t c = 0; c < m_Clusters.size(); ++c) {
    Line(out, "*CLUSTER " + m_Clusters[c].first);
    Line(out, "*TEXTURE maps\\" + m_Clusters[c].second + ".tga");
    for (size_t t = 0; t < m_Triangles.size(); ++t) {
      // The number is the triangle's place in the index list above, so both loops have to keep the
      // same order.
      if (m_Triangles[t].cluster == static_cast<int32_t>(c)) Line(out, std::to_string(t));
    }
  }
  Line(out, "*DEFORMERS");
  for (const sRigNode& node : rig) Line(out, node.name);
  Line(out, "*WEIGHTS");
  for (const sMeshVertex& v : m_Vertices) {
    std::vector<float> row(rig.size(), 0.0f);
    for (int k = 0; k < 4; ++k) {
      // One column per rig node, in the order of the deformers. Adding instead of assigning lets
      // two slots name the same bone, and a bone number outside the rig is left out.
      if (v.bones[k] >= 0 && v.bones[k] < static_cast<int32_t>(rig.size())) row[static_cast<size_t>(v.bones[k])] += v.weights[k];
    }
    std::string text;
    for (size_t k = 0; k < row.size(); ++k) text += (k ? " " : "") + FormatNumber(row[k]);
    Line(out, text);
  }
  return WriteTextFile(path, out);
}

// Writes frames + 1 keys per node, from 0 to frames. Positions from pose are offsets from the
// rig's own, while rotations are written as they come.
bool WriteAnimationText(const std::string& path, const std::vector<sRigNode>& rig, const std::string& meshName,
                        int32_t frames, const std::function<sNodePose(int32_t node, int32_t frame)>& pose,
                        bool loop) {
  std::string out;
  for (size_t n = 0; n < rig.size(); ++n) {
    Line(out, "*BONE " + rig[n].name);
    for (int32_t f = 0; f <= frames; ++f) {
      // A loop ends on the pose it began with: with 10 frames, key 10 repeats pose 0 and the
      // motion closes without a jump.
      const sNodePose p = pose(static_cast<int32_t>(n), f == frames && loop ? 0 : f);
      Line(out, "*LOCALPOS " + std::to_string(f) + " " + Triple(rig[n].position + p.position));
      Line(out, "*LOCALROT " + std::to_string(f) + " " + Triple(p.rotation));
    }
  }
  // The mesh node stays where it is.
  Line(out, "*MESH " + meshName);
  // Keys at both ends give the mesh node the same span as the bones.
  for (int32_t f : {0, frames}) {
    Line(out, "*LOCALPOS " + std::to_string(f) + " 0 0 0");
    Line(out, "*LOCALROT " + std::to_string(f) + " 0 0 0");
  }
  return WriteTextFile(path, out);
}
