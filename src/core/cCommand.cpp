#include "core/cCommand.h"

#include <cstring>

#include "base/Numbers.h"

namespace {
const char* const kNoName = "<NULL>";
constexpr int32_t kNoNameLength = 6;

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

// Two runs of bytes, one after the other, in one size change.
void AssignRuns(cString& out, const char* first, int32_t firstLength, const char* second, int32_t secondLength) {
  // Nearly every token is one run: copied in place when it is short.
  if (secondLength <= 0) {
    out.Assign(first, firstLength);
    return;
  }
  if (firstLength <= 0) {
    out.Assign(second, secondLength);
    return;
  }
  const int32_t length = firstLength + secondLength;
  out.Resize(length);
  if (out.GetLength() != length) return;
  char* buffer = out.GetBuffer();
  std::memcpy(buffer, first, firstLength);
  std::memcpy(buffer + firstLength, second, secondLength);
}
}  // namespace

void cArgument::Set(const cString& text) {
  m_Text = text;
  m_NumberRead = m_HexRead = false;
}

void cArgument::Set(const char* first, int32_t firstLength, const char* second, int32_t secondLength) {
  AssignRuns(m_Text, first, firstLength, second, secondLength);
  m_NumberRead = m_HexRead = false;
}

void cArgument::ReadNumber() const {
  m_Number = static_cast<float>(ParseDecimal(m_Text.GetText()));
  m_NumberRead = true;
}

void cArgument::ReadHex() const {
  m_Hex = static_cast<int32_t>(ParseHex(m_Text.GetText()));
  m_HexRead = true;
}

cCommand::cCommand() : m_CommandName(kNoName) {}

cCommand::~cCommand() { ClearArguments(); }

void cCommand::ClearArguments() {
  for (cArgument* argument : m_Records) delete argument;
  m_Arguments.Clear();
  m_Records.Clear();
}

cArgument* cCommand::NewArgument() {
  // The arguments in use are always the first records: the next one is the
  // record after them.
  const int32_t next = m_Arguments.GetCount();
  if (next < m_Records.GetCount()) return m_Records[next];
  auto* argument = TNEW cArgument();
  if (argument && m_Records.Add(argument) < 0) {
    delete argument;
    return nullptr;
  }
  return argument;
}

void cCommand::AddArgument(const cString& text) {
  cArgument* argument = NewArgument();
  if (!argument) return;
  argument->Set(text);
  m_Arguments.Add(argument);
}

void cCommand::Emit(const char* first, int32_t firstLength, const char* second, int32_t secondLength) {
  if (firstLength + secondLength == 0) return;
  if (m_Tokens++ == 0) {
    AssignRuns(m_CommandName, first, firstLength, second, secondLength);
    return;
  }
  cArgument* argument = NewArgument();
  if (!argument) return;
  argument->Set(first, firstLength, second, secondLength);
  m_Arguments.Add(argument);
}

void cCommand::Parse(bool system, const cString& type, int32_t id, const cString& line) {
  if (&line == &m_CommandName || &line == &m_CommandType) {
    const cString copy(line);  // parsing resets these before it reads the line
    Parse(system, type, id, copy.GetText(), copy.GetLength());
    return;
  }
  Parse(system, type, id, line.GetText(), line.GetLength());
}

void cCommand::Parse(bool system, const cString& type, int32_t id, const char* text, int32_t length) {
  m_System = system ? 1 : 0;
  m_CommandType = type;
  m_Id = id;
  Split(text, length);
}

void cCommand::Split(const char* text, int32_t length) {
  m_CommandName.Assign(kNoName, kNoNameLength);
  m_EmptyQuoteAt = -1;
  m_Tokens = 0;
  m_Arguments.SetCount(0);

  // Each token is found whole, then stored once: the bytes before an opening
  // quote (they stay in the token), then what the quotes hold. A closing
  // quote, of either kind, ends the token; an unclosed one runs to the end.
  int32_t i = 0;
  while (i < length) {
    if (IsSeparator(text[i])) {
      ++i;
      continue;
    }
    const int32_t start = i;
    while (i < length && !IsSeparator(text[i]) && !IsQuote(text[i])) ++i;
    const int32_t before = i - start;
    if (i == length || IsSeparator(text[i])) {
      Emit(text + start, before, nullptr, 0);
      continue;
    }
    const int32_t quoted = ++i;
    while (i < length && !IsQuote(text[i])) ++i;
    const int32_t inside = i - quoted;
    if (i < length) {
      ++i;
      if (before + inside == 0 && m_EmptyQuoteAt < 0 && m_Tokens > 0) m_EmptyQuoteAt = m_Arguments.GetCount();
    }
    Emit(text + start, before, text + quoted, inside);
  }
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

// Most names are told from "<NULL>" by their length alone.
bool cCommand::IsValid() const { return m_CommandName.GetLength() != kNoNameLength || !m_CommandName.Equals(kNoName); }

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
