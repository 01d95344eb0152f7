#pragma once
// The picking ray: a segment aimed on every update from the eye of a render
// layer through the pointer, which reports the nearest body its segment
// touched at the last physics step. A helper: saves leave it out.

#include "scene/cEntityRef.h"
#include "scene/cpLine.h"

class cLayer;

class ceMouseRayCast : public cpLine {
 public:
  ceMouseRayCast();

  cBody* Spawn(const cString& name) override;
  // Joins "Helpers", then "PhysicsEntities".
  void BuildModel() override;
  void Update(float t, float dt) override;

  void SetLayer(cLayer* layer) { m_Layer = layer; }
  cLayer* GetLayer() const { return m_Layer; }
  // Interface units: x from 0 to the virtual width, y from 0 to 1200 downwards.
  void SetMousePosition(const cVector& position) { m_MousePosition = position; }
  const cVector& GetMousePosition() const { return m_MousePosition; }
  cBody* GetPickedBody() const { return m_Picked; }
  // Where the ray's first contact with the body lies, in world space; null
  // when the ray does not touch it.
  const cVector* GetContactPoint(const cBody* body) const;
  // Only members of these groups can then be picked; a name is listed once.
  void AddFilterGroup(const cString& name);
  const cSortedList& GetFilterGroups() const { return m_FilterGroups; }

 private:
  bool Aim();
  void Pick();
  bool PassesFilter(const cBody* body) const;

  cLayer* m_Layer = nullptr;
  cVector m_MousePosition;
  cEntityRef<> m_Picked;
  // The groups are the interpreter's, which outlives every body.
  cSortedList m_FilterGroups;
};
