#pragma once
// The sort-key part of every named object: an integer key, a float value and
// the flag that says which of the two an array sort uses.

#include <cstdint>

#include "base/Memory.h"

class cSortable : public cAllocated {
 public:
  int32_t GetSortKey() const { return m_SortKey; }
  float GetSortValue() const { return m_SortValue; }
  bool UsesFloatKey() const { return m_UseFloat != 0; }

  void SetSortKey(int32_t key) {
    m_SortKey = key;
    m_UseFloat = 0;
  }
  // Objects that sort by float set the value and the flag themselves.
  void SetSortValue(float value) { m_SortValue = value; }
  void SetUseFloatKey(bool on) { m_UseFloat = on ? 1 : 0; }

 private:
  int32_t m_SortKey = 0;
  float m_SortValue = 0.0f;
  uint8_t m_UseFloat = 0;
};
