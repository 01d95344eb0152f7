/*
 * Makes a temporary folder the process's working directory and removes it again at the end. The
 * working directory is shared by the whole process, so two of these objects must be nested and not
 * interleaved. The helpers build their paths from the stored absolute path.
 */
#include "cWorkFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

cWorkFolder::cWorkFolder() {
  // mkdtemp replaces the six X's in place, so afterwards this string is the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "tesk-work-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    // Without it the tests would write below the root folder.
    std::fprintf(stderr, "cWorkFolder: cannot make %s\n", pattern.c_str());
    std::abort();
  }
  m_Path = pattern;
  // Read before the change below; otherwise the destructor would return to the folder it is about
  // to remove.
  m_Previous = std::filesystem::current_path();
  std::filesystem::current_path(m_Path);
}

cWorkFolder::~cWorkFolder() {
  if (m_Path.empty()) return;
  std::error_code ignored;
  // The error code overloads keep the destructor from throwing when the old directory has gone.
  std::filesystem::current_path(m_Previous, ignored);
  // Read-only files and folders do not stop the removal.
  for (auto& entry : std::filesystem::recursive_directory_iterator(m_Path, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  std::filesystem::remove_all(m_Path, ignored);
}

void cWorkFolder::CopyFrom(const std::string& folder) const {
  std::filesystem::copy(folder, m_Path, std::filesystem::copy_options::recursive);
}

void cWorkFolder::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path path = m_Path + "/" + name;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes can be read back at
  // once.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string cWorkFolder::Read(const std::string& name) const {
  std::ifstream in(m_Path + "/" + name, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool cWorkFolder::Has(const std::string& name) const { return std::filesystem::exists(m_Path + "/" + name); }

void cWorkFolder::MakeReadOnly(const std::string& name) const {
  using std::filesystem::perms;
  std::filesystem::permissions(m_Path + "/" + name, perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
}

std::vector<std::string> cWorkFolder::List(const std::string& folder) const {
  std::vector<std::string> names;
  std::error_code ignored;
  // A folder that cannot be opened yields an empty list.
  for (auto& entry : std::filesystem::directory_iterator(m_Path + "/" + folder, ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
