#include "core/cInterpreter.h"

namespace {
cInterpreter* g_Interpreter = nullptr;
}

cInterpreter::cInterpreter() {
  m_Type = "INTERPRETER";
  m_Name = "Interpreter";
  g_Interpreter = this;
}

cInterpreter::~cInterpreter() {
  m_GroupTable.DeleteAll();
  if (g_Interpreter == this) g_Interpreter = nullptr;
}

cInterpreter* cInterpreter::GetInstance() { return g_Interpreter; }

cGroup* cInterpreter::GetGroup(const cString& name) {
  if (cGroup* group = m_GroupTable.FindAs<cGroup>(name)) return group;
  auto* group = TNEW cGroup();
  m_GroupTable.AddNamed(group, name);
  return group;
}
