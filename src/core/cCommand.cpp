#include "core/cCommand.h"

#include "base/Numbers.h"

namespace {
const char* const kNoName = "<NULL>";
}

void cArgument::Set(const cString& text) {
  m_Text = text;
  m_Number = static_cast<float>(ParseDecimal(m_Text.GetText()));
  m_Hex = static_cast<int32_t>(ParseHex(m_Text.GetText()));
}

cCommand::cCommand() : m_CommandName(kNoName) {}

cCommand::~cCommand() { ClearArguments(); }

void cCommand::ClearArguments() {
  for (cArgument* argument : m_Arguments) delete argument;
  m_Arguments.Clear();
}

void cCommand::AddArgument(const cString& text) {
  auto* argument = TNEW cArgument();
  argument->Set(text);
  m_Arguments.Add(argument);
}

void cCommand::Emit(cString& token) {
  if (token.IsEmpty()) return;
  if (m_CommandName.Equals(kNoName))
    m_CommandName = token;
  else
    AddArgument(token);
  token.Clear();
}

void cCommand::Parse(bool system, const cString& type, int32_t id, const cString& line) {
  m_System = system ? 1 : 0;
  m_CommandType = type;
  m_Id = id;
  m_CommandName = kNoName;
  m_EmptyQuoteAt = -1;
  ClearArguments();

  cString token;
  bool inQuote = false;
  const char* text = line.GetText();
  for (int32_t i = 0; i < line.GetLength(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == ',' || c == '\t') {
      if (inQuote) {
        token += c;
      } else {
        inQuote = false;
        Emit(token);
      }
    } else if (c == '"' || c == '\'') {
      if (inQuote) {
        inQuote = false;
        if (token.IsEmpty() && m_EmptyQuoteAt < 0 && IsValid()) m_EmptyQuoteAt = m_Arguments.GetCount();
        Emit(token);
      } else {
        inQuote = true;  // what came before the quote stays in the token
      }
    } else {
      token += c;
    }
  }
  Emit(token);
  m_GivenCount = m_Arguments.GetCount();
}

void cCommand::ApplyTemplate(const cCommand& templ) {
  m_System = templ.m_System;
  m_CommandName = templ.m_CommandName;
  m_CommandType = templ.m_CommandType;
  m_Id = templ.m_Id;
  for (int32_t i = m_Arguments.GetCount(); i < templ.m_Arguments.GetCount(); ++i) {
    AddArgument(templ.m_Arguments[i]->GetText());
  }
}

bool cCommand::IsValid() const { return !m_CommandName.Equals(kNoName); }

cString cCommand::GetArgText(int32_t i) const {
  return i >= 0 && i < m_Arguments.GetCount() ? m_Arguments[i]->GetText() : cString();
}
float cCommand::GetArgNumber(int32_t i) const {
  return i >= 0 && i < m_Arguments.GetCount() ? m_Arguments[i]->GetNumber() : 0.0f;
}
int32_t cCommand::GetArgInt(int32_t i) const { return TruncateToInt(GetArgNumber(i)); }

int32_t cCommand::GetArgHex(int32_t i) const {
  return i >= 0 && i < m_Arguments.GetCount() ? m_Arguments[i]->GetHex() : 0;
}
