#pragma once
// The editor's handle on one entity of the world: a pickable sphere that
// follows it, with a ring and a pointer showing where it stands and which way
// it faces, an arrow for its velocity, arrows to the entities it connects to
// and a label with its name and type word. Not a child of the world: the
// editor makes it a root of the world's layer and updates it itself.

#include "base/cArray.h"
#include "scene/cEntityRef.h"
#include "scene/cpSphere.h"

class cRadialPoly;
class cText;

class cEditorObject : public cpSphere {
 public:
  enum eHighlight { kPlain = 1, kHovered = 2, kSelected = 3, kSelectedHovered = 6 };

  explicit cEditorObject(cBody* target);
  ~cEditorObject() override;

  // Joins "EOs"; never "PhysicsEntities".
  void BuildModel() override;
  void Update(float t, float dt) override;

  void SetHighlight(int32_t mode);
  int32_t GetHighlight() const { return m_Highlight; }
  void SetConnectionMarkerCount(int32_t n);
  int32_t GetConnectionMarkerCount() const { return m_ConnectionArrows.GetCount(); }

  // Null once the entity is gone.
  cBody* GetTarget() const { return m_Target; }
  cText* GetLabel() const { return m_Label; }
  cRadialPoly* GetRing() const { return m_Ring; }
  cRadialPoly* GetPointer() const { return m_Pointer; }
  cRadialPoly* GetVelocityArrow() const { return m_VelocityArrow; }
  cRadialPoly* GetConnectionArrow(int32_t i) const { return m_ConnectionArrows[i]; }
  // What the label reads: the target's name and "[" type word "]".
  cString LabelText() const;

 private:
  cEntityRef<> m_Target;
  cRadialPoly* m_Pointer = nullptr;
  cRadialPoly* m_Ring = nullptr;
  cRadialPoly* m_VelocityArrow = nullptr;
  cArray<cRadialPoly*> m_ConnectionArrows;
  cText* m_Label = nullptr;
  // What the label was made from: it is made again only when they change.
  cString m_LabelName;
  cString m_LabelType;
  int32_t m_Highlight = 0;
};
