#pragma once
// A softened, slowly fading copy of the screen, for the load screen.

#include "graphics/cMaterial.h"

class cmatBlur : public cMaterial {
 public:
  ~cmatBlur() override;

  void Init();
  void Update(float dt) override;

 private:
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  uint8_t* m_Work = nullptr;
};
