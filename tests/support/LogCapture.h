#pragma once
// Collects log entries while it is the log target, for tests to read.

#include <string>
#include <vector>

#include "core/Log.h"

struct sLoggedEntry {
  int level;
  std::string message;
  std::string tagA;
  std::string tagB;
  std::string Line() const;
};

class cLogCapture : public cLogTarget {
 public:
  cLogCapture();
  ~cLogCapture() override;

  void Print(int level, const cString& message, const cString& tagA, const cString& tagB) override;

  const std::vector<sLoggedEntry>& Entries() const { return m_Entries; }
  std::vector<std::string> Lines() const;
  bool Has(const std::string& line) const;
  // The formatted line of the one entry, or a description of what was logged.
  std::string Only() const;
  void Clear() { m_Entries.clear(); }

 private:
  cLogTarget* m_Previous;
  std::vector<sLoggedEntry> m_Entries;
};
