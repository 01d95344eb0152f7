#pragma once
// A scene light of the world: its light record is what the world's layer
// lights the field with. The level's day light drives the one named "light".

#include "graphics/cLight.h"
#include "scene/cBody.h"

class ceLight : public cBody {
 public:
  ceLight();

  cBody* Spawn(const cString& name) override;

  cLight& GetLightData() { return m_Light; }

 private:
  cLight m_Light;
};
