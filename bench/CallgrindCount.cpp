#include "CallgrindCount.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

std::string SelfPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

namespace {

// The object a line names ("ob=" or "cob=", after the key), through the
// file's table of shortened names: "(n) name" brings a name in, "(n)" uses it.
std::string ObjectName(const std::string& value, std::map<std::string, std::string>& names) {
  if (value.empty() || value[0] != '(') return value;
  const size_t close = value.find(')');
  if (close == std::string::npos) return value;
  const std::string id = value.substr(0, close + 1);
  if (close + 1 < value.size()) names[id] = value.substr(value.find_first_not_of(' ', close + 1));
  return names[id];
}

// The instructions of the cost lines: "position cost", the position
// possibly relative ("+n", "-n") or the same again ("*"). The line after a
// "calls=" line is what the call cost in total, not the caller's own.
sInstructionCount ReadCounts(std::ifstream& in, const std::string& file) {
  sInstructionCount counted;
  int64_t within = 0;
  std::map<std::string, std::string> names;
  std::string object;
  bool callCost = false;
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    const char c = text[0];
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '*') {
      const size_t space = text.find(' ');
      if (space != std::string::npos && !callCost && object == file)
        within += std::strtoll(text.c_str() + space + 1, nullptr, 10);
      callCost = false;
    } else if (text.rfind("ob=", 0) == 0) {
      object = ObjectName(text.substr(3), names);
    } else if (text.rfind("cob=", 0) == 0) {
      ObjectName(text.substr(4), names);
    } else if (text.rfind("calls=", 0) == 0) {
      callCost = true;
    } else if (text.rfind("totals: ", 0) == 0) {
      counted.all = std::strtoll(text.c_str() + 8, nullptr, 10);
    }
  }
  if (counted.all >= 0) counted.within = within;
  return counted;
}

}  // namespace

sInstructionCount CountInstructionsWithin(const std::string& folder, const std::string& command, bool collectAtStart,
                                          const std::string& file) {
  // Named after this process too: benchmarks run side by side on a shared
  // machine count into the same folder.
  static int runs = 0;
  const std::string name = "callgrind." + std::to_string(getpid()) + "." + std::to_string(++runs) + ".out";
  const std::string out = (std::filesystem::path(folder) / name).string();
  const std::string line = "cd " + ShellWord(folder) + " && valgrind --tool=callgrind --callgrind-out-file=" +
                           ShellWord(out) + (collectAtStart ? "" : " --collect-atstart=no") + " " + command +
                           " >/dev/null 2>&1";
  if (std::system(line.c_str()) != 0) return {};
  std::ifstream in(out);
  const sInstructionCount counted = ReadCounts(in, file);
  in.close();
  std::filesystem::remove(out);
  return counted;
}

int64_t CountInstructions(const std::string& folder, const std::string& command, bool collectAtStart) {
  return CountInstructionsWithin(folder, command, collectAtStart, std::string()).all;
}
