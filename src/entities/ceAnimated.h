#pragma once
// A prop that shows a model file with one looping animation. "Model" and
// "Animation" may come in either order: the second one starts it.

#include "entities/ceStatic.h"

class ceAnimated : public ceStatic {
 public:
  enum ePropertyId { kAnimation = 24, kMinPlaySpeed = 25, kMaxPlaySpeed = 26 };

  ceAnimated();

  cBody* Spawn(const cString& name) override;
  void BuildModel() override;
  void UpdateProperty(cProperty* property) override;
  void CommitProperty(cProperty* property) override;

  // Animation 0 from its start.
  void Restart();

 private:
  void StartAnimation(const cString& animation);

  uint32_t m_Seed = 0;
};
