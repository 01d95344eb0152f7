#pragma once
// A fresh temporary folder that is the working directory while the object
// lives, so that the file system's "Data" and "User" roots fall inside it.
// The old working directory comes back and the folder goes at the end.

#include <filesystem>
#include <string>
#include <vector>

class cWorkFolder {
 public:
  cWorkFolder();
  ~cWorkFolder();
  cWorkFolder(const cWorkFolder&) = delete;
  cWorkFolder& operator=(const cWorkFolder&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

  // Copies what a folder holds, with everything below it, into this one.
  void CopyFrom(const std::string& folder) const;
  // Writes a file below the folder, making the folders above it.
  void Write(const std::string& name, const std::string& bytes) const;
  // The file's bytes, or "<missing>".
  std::string Read(const std::string& name) const;
  bool Has(const std::string& name) const;
  // Takes every write bit away.
  void MakeReadOnly(const std::string& name) const;
  // The names in a folder below this one, hidden ones too, sorted.
  std::vector<std::string> List(const std::string& folder) const;

 private:
  std::string m_Path;
  std::filesystem::path m_Previous;
};
