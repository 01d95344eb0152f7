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

  // The model object; the body's models stay reachable by index.
  cAnimatedObject* GetModel() const { return m_Model; }
  using cBody::GetModel;

 protected:
  // Drops the old nodes and loads the named model; false for none ("" or "0").
  bool LoadNamedModel(const cString& name);

  cAnimatedObject* m_Model = nullptr;
};

// Dresses a prop in one call: its old nodes go, the model comes at the scale
// with white kept white, the animation into track 0 with its loop, ping-pong
// and speed, and the material on every subset. The animation is not started.
void LoadAnimatedModel(ceStatic* prop, const cString& model, const cString& animation, const cString& material,
                       float scale, bool loop, bool pingPong, float speed);
