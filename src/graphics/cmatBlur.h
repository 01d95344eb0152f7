#pragma once
// A softened, slowly fading copy of the screen, for the load screen.

#include "graphics/cMaterial.h"

class cmatBlur : public cMaterial {
 public:
  ~cmatBlur() override;

  void Init();
  // Only while something shows the material: a holder whose body, and every
  // body above it, is shown (or a holder without a body, or none at all, as
  // then nothing tells). After a pause it starts again from the screen as it
  // is, where the copy would have settled meanwhile.
  void Update(float dt) override;
  bool IsShown() const;

 private:
  bool m_Idle = false;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  uint8_t* m_Work = nullptr;
};
