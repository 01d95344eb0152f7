/*
 * Moves a body's local box to its position to get the world box; turning and scale are not
 * applied.
 */
#include "scene/cBoundedObject.h"

#include "core/Log.h"
#include "scene/cHashSpace.h"

cBoundedObject::~cBoundedObject() {
  if (m_Space) m_Space->Remove(this);
  m_Sections.Clear();
  m_Neighbours.Clear();
  m_Twins.Clear();
}

void cBoundedObject::UpdateBounds() {
  const cVector p = GetPosition();
  VectorAdd(m_WorldBox.min, m_LocalBox.min, p);
  VectorAdd(m_WorldBox.max, m_LocalBox.max, p);
}

void cBoundedObject::ComputeBoundingSphere() {
  ::Log("ComputeBoundingSphere function is not implemented.", 3, "BoundedObject");
  m_Radius = 0.0f;
}

void cBoundedObject::ComputeBoundingBox() {
  // Radius 2 at x = 5 gives a world box from 3 to 7 along x.
  m_LocalBox.min = {-m_Radius, -m_Radius, -m_Radius};
  m_LocalBox.max = {m_Radius, m_Radius, m_Radius};
  // The qualified call runs this version even if a subclass has its own.
  cBoundedObject::UpdateBounds();
}

bool cBoundedObject::IsNeighbour(const cBoundedObject* other) const {
  if (!other) return false;
  for (const cBoundedObject* neighbour : m_Neighbours) {
    if (neighbour == other) return true;
  }
  return false;
}
