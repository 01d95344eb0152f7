#include "core/cProperty.h"

void cProperty::SetValue(int32_t index, float value) {
  if (index < 0) return;
  while (m_Values.GetCount() <= index) m_Values.Add(0.0f);
  m_Values[index] = value;
}

void cProperty::SetVector(float x, float y, float z) {
  SetValue(2, z);  // grows the list to at least three values first
  m_Values[0] = x;
  m_Values[1] = y;
}
