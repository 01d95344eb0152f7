#pragma once
// A value curve: sorted (x, value) keys, read between them by straight-line
// interpolation and held at the end keys outside them. The flow particles
// size themselves by one over their life; scripts fill it with "clear" and
// "addvalue".

#include "graphics/cKeyCurve.h"
#include "core/cModule.h"

class cCharacteristic : public cModule {
 public:
  enum eCommandId { kClear = 1, kAddValue = 2 };

  using sKey = cKeyCurve<float>::sKey;

  cCharacteristic();
  ~cCharacteristic() override;

  void ExecuteCommand(cCommand* command) override;

  // A key at the same x takes the new value; a key at an x that is not a
  // finite number is refused: it would leave no order to search or no span
  // to divide by.
  void AddValue(float x, float value);
  // 0 without keys.
  float GetValue(float x) const;
  void Clear() { m_Keys.Clear(); }
  // -1 without keys; else the key at x, or where x would go (0 .. count).
  int32_t FindKey(float x) const { return m_Keys.FindKey(x); }

  int32_t GetKeyCount() const { return m_Keys.GetCount(); }
  const sKey& GetKey(int32_t i) const { return m_Keys.Get(i); }

 private:
  cKeyCurve<float> m_Keys;
};
