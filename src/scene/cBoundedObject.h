#pragma once
// A scene body with bounds: a box about its position, a bounding-sphere
// radius, the box moved into place, and what the spatial hash keeps on it
// (the range it was filed with, its cells and the bodies sharing them).

#include "base/cArray.h"
#include "core/cBox.h"
#include "scene/cBody.h"
#include "scene/cCellRange.h"

class cHashSection;
class cHashSpace;

class cBoundedObject : public cBody {
 public:
  static constexpr int32_t kDefaultMaxCells = 8;

  cBoundedObject() = default;
  // Leaves the spatial hash it is still filed in, so no cell keeps it.
  ~cBoundedObject() override;

  // World box := local box moved by the local translation.
  virtual void UpdateBounds();
  virtual void ComputeBoundingSphere();
  // Local box := the cube of the bounding radius; then the world box.
  virtual void ComputeBoundingBox();

  const cBox& GetLocalBox() const { return m_LocalBox; }
  void SetLocalBox(const cBox& box) { m_LocalBox = box; }
  const cBox& GetWorldBox() const { return m_WorldBox; }
  float GetBoundingRadius() const { return m_Radius; }

  // A global body is never filed in the spatial hash and is tested against every body.
  bool IsGlobal() const { return m_Global != 0; }
  void SetGlobal(bool on) { m_Global = on ? 1 : 0; }
  int32_t GetMaxCells() const { return m_MaxCells; }
  void SetMaxCells(int32_t cells) { m_MaxCells = cells; }

  const cCellRange& GetCellRange() const { return m_CellRange; }
  int32_t GetSectionCount() const { return m_Sections.GetCount(); }
  cHashSection* GetSection(int32_t i) const { return m_Sections[i]; }
  // The neighbours themselves, in order, come from the hash space (cHashSpace::Neighbours).
  int32_t GetNeighbourCount() const { return m_NeighbourCount; }
  bool IsNeighbour(const cBoundedObject* other) const;
  cHashSpace* GetHashSpace() const { return m_Space; }

 protected:
  cBox m_LocalBox;
  float m_Radius = 0.0f;
  cBox m_WorldBox;

 private:
  friend class cHashSpace;
  cCellRange m_CellRange;
  // Cells and neighbours are held by identity, never by name: filing a body
  // must not rename it, or its parent's child list would fall out of order.
  cArray<cHashSection*> m_Sections;
  int32_t m_MaxCells = kDefaultMaxCells;
  // Beside each neighbour, where this body stands in that neighbour's list,
  // so that leaving the hash space clears both ends of every pair at once.
  // A cleared entry is a gap (null) until the list is next read through the
  // hash space or its gaps outnumber its neighbours; closing up keeps the order.
  cArray<cBoundedObject*> m_Neighbours;
  cArray<int32_t> m_Twins;
  int32_t m_NeighbourCount = 0;
  uint8_t m_Global = 0;
  cHashSpace* m_Space = nullptr;
  uint32_t m_PairMark = 0;  // the filing that last paired with this body
};
