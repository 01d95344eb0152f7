/*
 * While a capture lives it takes the place of the current log console and keeps a copy of each
 * entry; the readers format those entries afresh on every call.
 */
#include "LogCapture.h"

std::string sLoggedEntry::Line() const {
  return FormatLogLine(message.c_str(), level, tagA.c_str(), tagB.c_str()).GetText();
}

cLogCapture::cLogCapture() : m_Previous(GetLogConsole()) { SetLogConsole(this); }
// Nested captures must end in the reverse order of their making, since each puts back the target
// it found at its start.
cLogCapture::~cLogCapture() { SetLogConsole(m_Previous); }

void cLogCapture::Print(int level, const cString& message, const cString& tagA, const cString& tagB) {
  m_Entries.push_back({level, message.GetText(), tagA.GetText(), tagB.GetText()});
}

std::vector<std::string> cLogCapture::Lines() const {
  std::vector<std::string> lines;
  for (const auto& e : m_Entries) lines.push_back(e.Line());
  return lines;
}

bool cLogCapture::Has(const std::string& line) const {
  for (const auto& e : m_Entries)
    if (e.Line() == line) return true;
  return false;
}

std::string cLogCapture::Only() const {
  if (m_Entries.size() == 1) return m_Entries[0].Line();
  std::string all = std::to_string(m_Entries.size()) + " entries:";
  for (const auto& e : m_Entries) all += "\n  " + e.Line();
  return all;
}
