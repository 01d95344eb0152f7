#pragma once
// A scene light of the world: its light record is what the world's layer
// lights the field with. The level's day light drives the one named "light";
// a directional light shines along the body's direction, a point light from
// its position.

#include "graphics/cLight.h"
#include "scene/cBody.h"

class ceLight : public cBody {
 public:
  ceLight();

  cBody* Spawn(const cString& name) override;
  void Update(float t, float dt) override;

  cLight& GetLightData() { return m_Light; }

 private:
  cLight m_Light;
};
