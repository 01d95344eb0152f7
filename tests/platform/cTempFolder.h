#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class cTempFolder {
 public:
  cTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesk-platform-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_Path = pattern;
  }
  ~cTempFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
  }
  cTempFolder(const cTempFolder&) = delete;
  cTempFolder& operator=(const cTempFolder&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

  // Writes a file below the folder, making the folders above it.
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path path = m_Path + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(m_Path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string m_Path;
};
