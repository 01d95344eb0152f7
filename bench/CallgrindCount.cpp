#include "CallgrindCount.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

int64_t CountInstructions(const std::string& folder, const std::string& command, bool collectAtStart) {
  static int runs = 0;
  const std::string out = (std::filesystem::path(folder) / ("callgrind." + std::to_string(++runs) + ".out")).string();
  const std::string line = "cd " + ShellWord(folder) + " && valgrind --tool=callgrind --callgrind-out-file=" +
                           ShellWord(out) + (collectAtStart ? "" : " --collect-atstart=no") + " " + command +
                           " >/dev/null 2>&1";
  if (std::system(line.c_str()) != 0) return -1;
  std::ifstream in(out);
  int64_t total = -1;
  for (std::string text; std::getline(in, text);) {
    if (text.rfind("totals: ", 0) == 0) total = std::strtoll(text.c_str() + 8, nullptr, 10);
  }
  in.close();
  std::filesystem::remove(out);
  return total;
}
