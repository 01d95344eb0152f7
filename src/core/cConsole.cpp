/*
 * Keeps recent log entries in a ring of reused records and runs lines typed into a one-line
 * editor. Print overwrites the record at the write position and steps on, so that position holds
 * the oldest entry once the ring is full, and GetEntry counts back from it. Until SetHistorySize,
 * which Init calls, has given the ring records, Print only echoes and forwards. One lock guards
 * the ring; the input line is used without it.
 */
#include "core/cConsole.h"

#include <cstdio>

#include "core/cInterpreter.h"
#include "core/cJobHandler.h"
#include "platform/api/cPlatform.h"

namespace {
cConsole* g_Console = nullptr;
}

cConsole::cConsole() { g_Console = this; }

cConsole::~cConsole() {
  Shutdown();
  // Either place may already belong to another console, so each is cleared only if it still points
  // here.
  if (GetLogConsole() == this) SetLogConsole(nullptr);
  if (g_Console == this) g_Console = nullptr;
}

cConsole* cConsole::GetInstance() { return g_Console; }

void cConsole::Init() {
  if (m_Initialised) return;
  SetHistorySize(kHistorySize);
  cLockGuard guard(m_Lock);
  for (sLogEntry* entry : m_Ring) {
    entry->message.Clear();
    entry->tagA.Clear();
    entry->tagB.Clear();
    entry->level = 0;
  }
  m_WritePosition = 0;
  m_Initialised = 1;
}

void cConsole::Shutdown() {
  SetHistorySize(0);
  m_Initialised = 0;
}

void cConsole::Print(int level, const cString& message, const cString& tagA, const cString& tagB) {
  cString line;
  {
    cLockGuard guard(m_Lock);
    const int32_t size = m_Ring.GetCount();
    if (size > 0) {
      sLogEntry* entry = m_Ring[m_WritePosition];
      entry->message = message;
      entry->tagA = tagA;
      entry->tagB = tagB;
      entry->level = level;
      m_WritePosition = (m_WritePosition + 1) % size;
    }
    line = FormatLogLine(message, level, tagA, tagB);
    if (m_Echo) {
      std::fputs(line.GetText(), stderr);
      std::fputc('\n', stderr);
    }
  }
  // Done after the lock is released, so a forwarder that logs in turn does not enter Print with
  // the lock still held.
  if (m_Forwarder) m_Forwarder->ForwardLogLine(line);
}

bool cConsole::GetEntry(int32_t n, sLogEntry& out) {
  cLockGuard guard(m_Lock);
  const int32_t size = m_Ring.GetCount();
  if (size == 0) return false;
  // The remainder keeps the sign of a negative difference, so size is added: at write position 2
  // of 8, n = 3 gives -1, then slot 7.
  const int32_t slot = ((m_WritePosition - n) % size + size) % size;
  const sLogEntry* entry = m_Ring[slot];
  out.message = entry->message;
  out.tagA = entry->tagA;
  out.tagB = entry->tagB;
  out.level = entry->level;
  return true;
}

int32_t cConsole::GetHistorySize() {
  cLockGuard guard(m_Lock);
  return m_Ring.GetCount();
}

void cConsole::SetHistorySize(int32_t n) {
  if (n < 0) n = 0;
  cLockGuard guard(m_Lock);
  const int32_t size = m_Ring.GetCount();
  // Oldest first: from the slot written next round to the newest.
  m_Scratch.SetCount(0);
  for (int32_t k = 0; k < size; ++k) m_Scratch.Add(m_Ring[(m_WritePosition + k) % size]);
  const int32_t drop = size > n ? size - n : 0;
  for (int32_t k = 0; k < drop; ++k) delete m_Scratch[k];
  m_Ring.SetCount(0);
  // Blank records go before the kept ones because writing restarts at 0 and should use them up
  // before it overwrites old entries. Growing from 2 to 4 gives blank, blank, older, newer.
  for (int32_t k = size; k < n; ++k) m_Ring.Add(TNEW sLogEntry());
  for (int32_t k = drop; k < size; ++k) m_Ring.Add(m_Scratch[k]);
  m_Scratch.Clear();
  if (n == 0) m_Ring.Clear();
  m_WritePosition = 0;
}

void cConsole::CloseInput() {
  m_InputLine.Clear();
  m_Input = 0;
}

void cConsole::OnKey(int32_t code) {
  if (!m_Input) return;
  switch (code) {
    case 8:
      if (!m_InputLine.IsEmpty()) m_InputLine.Resize(m_InputLine.GetLength() - 1);
      break;
    case 27:
      m_InputLine.Clear();
      break;
    case 13: {
      // Lines never run while the job thread may be running one.
      cJobHandler* jobs = cJobHandler::GetInstance();
      // A false result from PlatformSleep ends the wait early.
      while (jobs && jobs->GetQueueLength() > 0 && PlatformSleep(100)) {
      }
      cInterpreter* interpreter = cInterpreter::GetInstance();
      // A copy, so the text being executed stays whole even if the command closes the input and
      // clears the line.
      const cString line = m_InputLine;
      Log("*" + (interpreter ? interpreter->GetCurrentModuleName() : cString()) + ">" + line, 0);
      if (interpreter) interpreter->Execute(nullptr, line);
      Log(" ", 0);
      m_InputLine.Clear();
      break;
    }
    default:
      m_InputLine.AppendChar(static_cast<char>(code));
      break;
  }
}
