#pragma once
// A colour curve: sorted (x, ARGB) keys, each channel read between them by
// straight-line interpolation and held at the end keys outside them. The
// flow particles take their colour from one over their life; scripts fill
// it with "clear" and "addcolor".

#include "graphics/cKeyCurve.h"
#include "core/cModule.h"

class cColorGradient : public cModule {
 public:
  enum eCommandId { kClear = 1, kAddColor = 2 };

  using sKey = cKeyCurve<uint32_t>::sKey;

  cColorGradient();
  ~cColorGradient() override;

  void ExecuteCommand(cCommand* command) override;

  // A key at the same x takes the new colour; a key at an x that is not a
  // finite number is refused: it would leave no order to search or no span
  // to divide by.
  void AddColor(float x, uint32_t color);
  // 0 without keys.
  uint32_t GetColor(float x) const;
  void Clear() { m_Keys.Clear(); }
  // -1 without keys; else the key at x, or where x would go (0 .. count).
  int32_t FindKey(float x) const { return m_Keys.FindKey(x); }

  int32_t GetKeyCount() const { return m_Keys.GetCount(); }
  const sKey& GetKey(int32_t i) const { return m_Keys.Get(i); }

 private:
  cKeyCurve<uint32_t> m_Keys;
};
