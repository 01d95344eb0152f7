#pragma once
// Keys (x, value) in ascending x, found by binary search and read between
// them by interpolation, held at the end keys outside them: what the value
// and colour curves share.

#include <cmath>

#include "base/cArray.h"

template <typename V>
class cKeyCurve {
 public:
  struct sKey {
    float x;
    V value;
  };

  // -1 without keys; else the key at x, or where x would go (0 .. count).
  int32_t FindKey(float x) const {
    if (m_Keys.GetCount() == 0) return -1;
    int32_t low = 0, high = m_Keys.GetCount();
    while (low < high) {
      const int32_t mid = (low + high) / 2;
      if (m_Keys[mid].x == x) return mid;
      if (m_Keys[mid].x < x)
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  }

  // A key at the same x takes the new value. False for an x that is not a
  // finite number: it would leave no order to search or no span to divide by.
  bool Set(float x, V value) {
    if (!std::isfinite(x)) return false;
    const int32_t i = FindKey(x);
    if (i >= 0 && i < m_Keys.GetCount() && m_Keys[i].x == x) {
      m_Keys[i].value = value;
    } else {
      m_Keys.Insert(i < 0 ? m_Keys.GetCount() : i, sKey{x, value});
    }
    return true;
  }

  // `none` without keys; the end keys' values outside them; else
  // blend(a, b, t) between the two keys around x.
  template <typename Blend>
  V Evaluate(float x, V none, Blend blend) const {
    const int32_t count = m_Keys.GetCount();
    if (count == 0) return none;
    const int32_t i = FindKey(x);
    if (i >= count) return m_Keys[count - 1].value;
    if (i <= 0) return m_Keys[0].value;
    const sKey& a = m_Keys[i - 1];
    const sKey& b = m_Keys[i];
    return blend(a.value, b.value, (x - a.x) / (b.x - a.x));
  }

  void Clear() { m_Keys.Clear(); }
  int32_t GetCount() const { return m_Keys.GetCount(); }
  const sKey& Get(int32_t i) const { return m_Keys[i]; }

 private:
  cArray<sKey> m_Keys;
};
