#pragma once
// An invisible sphere a flower or an item places about itself to be picked:
// the world marks it hovered while the picking ray picks it and clicked on a
// press; its owner reads the marks on its own update.

#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"

class ceMouseDetectorSphere : public cpSphere {
 public:
  ceMouseDetectorSphere();

  cBody* Spawn(const cString& name) override;
  // Joins "MouseDetectorSpheres", then "PhysicsEntities".
  void BuildModel() override;

  bool IsHovered() const { return m_Hovered; }
  void SetHovered() { m_Hovered = true; }
  void ClearHovered() { m_Hovered = false; }
  void SetClicked() { m_Clicked = true; }
  bool IsClicked() const { return m_Clicked; }
  // True once per click: the first reader takes it.
  bool WasClicked();
  cBody* GetOwner() const { return m_Owner; }
  void SetOwner(cBody* owner) { m_Owner = owner; }

 private:
  bool m_Hovered = false;
  bool m_Clicked = false;
  cEntityRef<> m_Owner;
};
