#include "graphics/cCharacteristic.h"

#include <cmath>

#include "core/cCommand.h"
#include "core/cInterpreter.h"

cCharacteristic::cCharacteristic() {
  m_Type = "CHARACTERISTIC";
  m_Name = "Characteristic";
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) {
    interpreter->AddCommand(this, kClear, "clear");
    interpreter->AddCommand(this, kAddValue, "addvalue 0.0f 0.0f");
  }
}

cCharacteristic::~cCharacteristic() { m_Keys.Clear(); }

void cCharacteristic::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kClear:
      Clear();
      break;
    case kAddValue:
      AddValue(command->GetArgNumber(0), command->GetArgNumber(1));
      break;
    default:
      break;
  }
}

int32_t cCharacteristic::FindKey(float x) const {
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

void cCharacteristic::AddValue(float x, float value) {
  if (!std::isfinite(x)) {
    Log("Cannot add a key whose x is not a finite number.", 3);
    return;
  }
  const int32_t i = FindKey(x);
  if (i >= 0 && i < m_Keys.GetCount() && m_Keys[i].x == x) {
    m_Keys[i].value = value;
    return;
  }
  m_Keys.Insert(i < 0 ? m_Keys.GetCount() : i, sKey{x, value});
}

float cCharacteristic::GetValue(float x) const {
  const int32_t count = m_Keys.GetCount();
  if (count == 0) return 0.0f;
  const int32_t i = FindKey(x);
  if (i >= count) return m_Keys[count - 1].value;
  if (i <= 0) return m_Keys[0].value;
  const sKey& a = m_Keys[i - 1];
  const sKey& b = m_Keys[i];
  const float t = (x - a.x) / (b.x - a.x);
  return (1.0f - t) * a.value + t * b.value;
}
