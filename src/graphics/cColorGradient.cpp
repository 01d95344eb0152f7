#include "graphics/cColorGradient.h"

#include <cmath>

#include "core/cCommand.h"
#include "core/cInterpreter.h"

cColorGradient::cColorGradient() {
  m_Type = "COLORGRADIENT";
  m_Name = "ColorGradient";
  cInterpreter* interpreter = cInterpreter::GetInstance();
  if (interpreter && !interpreter->HasCommandsOf(m_Type)) {
    interpreter->AddCommand(this, kClear, "clear");
    interpreter->AddCommand(this, kAddColor, "addcolor 0.0f FFFFFFFF");
  }
}

cColorGradient::~cColorGradient() { m_Keys.Clear(); }

void cColorGradient::ExecuteCommand(cCommand* command) {
  switch (command->GetId()) {
    case kClear:
      Clear();
      break;
    case kAddColor:
      AddColor(command->GetArgNumber(0), static_cast<uint32_t>(command->GetArgHex(1)));
      break;
    default:
      break;
  }
}

int32_t cColorGradient::FindKey(float x) const {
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

void cColorGradient::AddColor(float x, uint32_t color) {
  if (!std::isfinite(x)) {
    Log("Cannot add a key whose x is not a finite number.", 3);
    return;
  }
  const int32_t i = FindKey(x);
  if (i >= 0 && i < m_Keys.GetCount() && m_Keys[i].x == x) {
    m_Keys[i].color = color;
    return;
  }
  m_Keys.Insert(i < 0 ? m_Keys.GetCount() : i, sKey{x, color});
}

uint32_t cColorGradient::GetColor(float x) const {
  const int32_t count = m_Keys.GetCount();
  if (count == 0) return 0;
  const int32_t i = FindKey(x);
  if (i >= count) return m_Keys[count - 1].color;
  if (i <= 0) return m_Keys[0].color;
  const sKey& a = m_Keys[i - 1];
  const sKey& b = m_Keys[i];
  const float t = (x - a.x) / (b.x - a.x);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float c0 = static_cast<float>((a.color >> shift) & 0xFF);
    const float c1 = static_cast<float>((b.color >> shift) & 0xFF);
    out |= (static_cast<uint32_t>(t * c1 + (1.0f - t) * c0) & 0xFF) << shift;
  }
  return out;
}
