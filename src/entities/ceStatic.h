#pragma once
// A prop that shows one model file and keeps it still; its model object is a
// child body, so it follows the prop and goes with it.

#include "scene/cBody.h"

class cAnimatedObject;

class ceStatic : public cBody {
 public:
  enum ePropertyId { kModel = 23 };

  ceStatic();

  cBody* Spawn(const cString& name) override;
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  cAnimatedObject* GetModelObject() const { return m_Model; }

 protected:
  // Drops the old nodes and loads the named model; false for none ("" or "0").
  bool LoadNamedModel(const cString& name);

  cAnimatedObject* m_Model = nullptr;
};
