/*
 * Fills a curve of packed colours from script commands or direct calls and blends them byte by
 * byte on reading.
 */
#include "graphics/cColorGradient.h"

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

void cColorGradient::AddColor(float x, uint32_t color) {
  if (!m_Keys.Set(x, color)) Log("Cannot add a key whose x is not a finite number.", 3);
}

uint32_t cColorGradient::GetColor(float x) const {
  return m_Keys.Evaluate(x, 0u, [](uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    // Each byte is mixed on its own, so no channel carries into the next. The cast drops the
    // fraction: halfway between 0 and 255 is 127.5, which becomes 127.
    for (int shift = 0; shift < 32; shift += 8) {
      const float c0 = static_cast<float>((a >> shift) & 0xFF);
      const float c1 = static_cast<float>((b >> shift) & 0xFF);
      out |= (static_cast<uint32_t>(t * c1 + (1.0f - t) * c0) & 0xFF) << shift;
    }
    return out;
  });
}
