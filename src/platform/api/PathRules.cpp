/*
 * Works on names and path text alone and never touches the disk: folder contents come in through
 * the lookup passed to ResolveBelowRoot. That function splits the name with SplitBelowRoot, which
 * turns down names that would leave the root, then asks the lookup for the spelling of a segment
 * and appends the result with JoinPath. ChooseEntry settles which of several entries differing in
 * case is meant, by the order of CompareFolded.
 */
#include "platform/api/PathRules.h"

#include <cstring>

char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareFolded(const char* a, const char* b) {
  const char* x = a;
  const char* y = b;
  for (; *x && FoldChar(*x) == FoldChar(*y); ++x, ++y) {
  }
  // Compared as unsigned bytes, so characters above 0x7F sort after ASCII whether char is signed
  // or not.
  int folded = static_cast<unsigned char>(FoldChar(*x)) - static_cast<unsigned char>(FoldChar(*y));
  if (folded != 0) return folded;
  return std::strcmp(a, b);
}

bool EqualsFolded(const char* a, const char* b) {
  for (; *a && FoldChar(*a) == FoldChar(*b); ++a, ++b) {
  }
  return *a == 0 && *b == 0;
}

bool MatchPattern(const char* pattern, const char* name) {
  if (std::strcmp(pattern, "*.*") == 0) return true;
  // Greedy walk with one back-track point: the last '*' seen.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && FoldChar(*pattern) == FoldChar(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      // The star takes one more character and the rest is tried again: for "*ab" on "aab" the
      // first try fails at the second a, and the next starts from there.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool SplitBelowRoot(const cString& name, std::vector<cString>& segments) {
  segments.clear();
  const char* text = name.GetText();
  const int32_t length = name.GetLength();
  if (length > 0 && (text[0] == '/' || text[0] == '\\')) return false;
  int32_t start = 0;
  // Runs one past the end, so the last segment is closed without a separator after it.
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && text[i] != '/' && text[i] != '\\') continue;
    int32_t n = i - start;
    const char* s = text + start;
    start = i + 1;
    if (n == 0 || (n == 1 && s[0] == '.')) continue;
    if (n == 2 && s[0] == '.' && s[1] == '.') return false;
    // Tested on the first kept segment, so "./C:" is refused too.
    if (segments.empty() && n == 2 && s[1] == ':') return false;
    segments.emplace_back(s, n);
  }
  return true;
}

int32_t ChooseEntry(const std::vector<cString>& entries, const cString& segment) {
  int32_t best = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    const cString& entry = entries[i];
    if (entry == segment) return i;
    if (!EqualsFolded(entry.GetText(), segment.GetText())) continue;
    if (best < 0 || CompareFolded(entry.GetText(), entries[best].GetText()) < 0) best = i;
  }
  return best;
}

cString JoinPath(const cString& folder, const cString& name) {
  if (folder.IsEmpty()) return name;
  if (folder[folder.GetLength() - 1] == '/') return folder + name;
  return folder + "/" + name;
}

// "a/b" gives "a", "/a" gives "/" and "a" gives ".".
cString ParentPath(const cString& path) {
  int32_t end = path.GetLength();
  while (end > 1 && path[end - 1] == '/') --end;  // "a/b/" is the folder b
  int32_t slash = end - 1;
  while (slash >= 0 && path[slash] != '/') --slash;
  if (slash < 0) return cString(".");
  if (slash == 0) return cString("/");
  return path.Left(slash);
}

std::string PathKey(const cString& path) {
  const char* p = path.GetText();
  while (p[0] == '.' && p[1] == '/') p += 2;
  std::string key;
  key.reserve(static_cast<size_t>(path.GetLength()));
  for (; *p; ++p) {
    if (*p == '/' && !key.empty() && key.back() == '/') continue;
    key.push_back(*p);
  }
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  // Reached for "" and "./", so both get the working folder's key.
  if (key.empty()) key.push_back('.');
  return key;
}

cString LeafName(const cString& path) {
  int32_t end = path.GetLength();
  while (end > 1 && path[end - 1] == '/') --end;
  int32_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  return path.Substring(start, end - start);
}

bool ResolveBelowRoot(const cString& root, const cString& name, const tEntryLookup& lookup, cString& path) {
  std::vector<cString> segments;
  if (!SplitBelowRoot(name, segments)) return false;
  // A root below the working folder ("Data", "User") is spelt on disk in any
  // letter case, like the rest of the path; an absolute one is used as given.
  cString result;
  std::vector<cString> rootSegments;
  // The root's own segments go in front and are matched like the rest; a root that SplitBelowRoot
  // refuses, such as "/data", becomes the starting path untouched.
  if (SplitBelowRoot(root, rootSegments))
    segments.insert(segments.begin(), rootSegments.begin(), rootSegments.end());
  else
    result = root;
  bool onDisk = true;
  cString entry;
  for (const cString& segment : segments) {
    // An empty root is the working folder.
    if (onDisk) onDisk = lookup(result.IsEmpty() ? cString(".") : result, segment, entry);
    result = JoinPath(result, onDisk ? entry : segment);
  }
  // Written at the end, so a refused name leaves the caller's path as it was.
  path = result;
  return true;
}
