/*
 * Fills a curve of number keys from script commands or direct calls and reads values between them,
 * leaving order, search and the check of x to the key curve.
 */
#include "graphics/cCharacteristic.h"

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

void cCharacteristic::AddValue(float x, float value) {
  if (!m_Keys.Set(x, value)) Log("Cannot add a key whose x is not a finite number.", 3);
}

float cCharacteristic::GetValue(float x) const {
  // At t = 0.25 between 2 and 6 this gives 1.5 + 1.5 = 3.
  return m_Keys.Evaluate(x, 0.0f, [](float a, float b, float t) { return (1.0f - t) * a + t * b; });
}
