/*
 * Stores both a list of floats and a text, with the string flag telling callers which one counts.
 * Values move between here and the module's field only through the module's UpdateProperty and
 * CommitProperty.
 */
#pragma once
// A named, typed value of a module, bound to one of its fields by an id.

#include "base/cArray.h"
#include "core/cSearchable.h"
#include "core/cVector.h"

class cProperty : public cSearchable {
 public:
  cProperty() : m_RegisteredName("Property") {}

  int32_t GetId() const { return m_Id; }
  void SetId(int32_t id) { m_Id = id; }
  const cString& GetRegisteredName() const { return m_RegisteredName; }
  void SetRegisteredName(const cString& name) { m_RegisteredName = name; }
  bool IsString() const { return m_IsString != 0; }
  void SetIsString(bool on) { m_IsString = on ? 1 : 0; }
  bool IsLocked() const { return m_Locked != 0; }
  void Lock() { m_Locked = 1; }

  int32_t GetValueCount() const { return m_Values.GetCount(); }
  // An index past the stored values reads as 0, so GetVector on a property holding just 5 gives
  // (5, 0, 0).
  float GetValue(int32_t i) const { return i >= 0 && i < m_Values.GetCount() ? m_Values[i] : 0.0f; }
  // Writing past the end fills the gap with zeros: index 2 on an empty property leaves three
  // values. A negative index is ignored.
  void SetValue(int32_t index, float value);
  cVector GetVector() const { return cVector{GetValue(0), GetValue(1), GetValue(2)}; }
  void SetVector(float x, float y, float z);
  void SetVector(const cVector& v) { SetVector(v.x, v.y, v.z); }

  const cString& GetString() const { return m_String; }
  void SetString(const cString& text) { m_String = text; }

 private:
  int32_t m_Id = -1;
  cString m_RegisteredName;
  cArray<float> m_Values;
  cString m_String;
  uint8_t m_IsString = 0;
  uint8_t m_Locked = 0;
};
