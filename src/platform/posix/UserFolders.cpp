/*
 * Looks up the user's folders in the environment first and falls back to the password database,
 * giving an empty string when nothing usable is found.
 */
#include "platform/posix/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/api/PathRules.h"

cString FindHomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0]) return cString(home);
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit, and 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is not an error to getpwuid_r: it returns 0 and leaves `found` null.
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return cString();
  return found->pw_dir && found->pw_dir[0] == '/' ? cString(found->pw_dir) : cString();
}

cString FindUserDataFolder() {
  // A relative $XDG_DATA_HOME is to be ignored.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return cString(data);
  const cString home = FindHomeFolder();
  return home.IsEmpty() ? cString() : JoinPath(home, cString(".local/share"));
}
