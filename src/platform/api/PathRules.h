#pragma once
// The rules every file backend shares: how a name below a root splits into
// segments, how a segment is matched against what a folder holds, how listing
// patterns match and how listings sort. Letter case is folded for ASCII only,
// which is all the data's names use.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/cString.h"

char FoldChar(char c);
// Case-folded order; names equal when folded are ordered by their bytes, so a
// listing comes out the same whatever order the folder gave.
int CompareFolded(const char* a, const char* b);
bool EqualsFolded(const char* a, const char* b);
// '*' any run, '?' one character, letter case ignored; "*.*" matches anything.
bool MatchPattern(const char* pattern, const char* name);

// The segments of a name below a root: '\' and '/' separate, empty and "."
// segments are dropped. False for a name that would leave its root: a ".."
// segment, a leading separator or a drive letter ("C:").
bool SplitBelowRoot(const cString& name, std::vector<cString>& segments);

// Which of a folder's entries a segment names: the exact spelling, else the
// first case-folded match in CompareFolded order; -1 for none.
int32_t ChooseEntry(const std::vector<cString>& entries, const cString& segment);

// folder + "/" + name, without doubling a separator; an empty folder gives name.
cString JoinPath(const cString& folder, const cString& name);
// The folder part of a path; "." when it has none.
cString ParentPath(const cString& path);
// One spelling per folder for a system path, to key what is kept about it:
// "./a//b/" and "a/b" give "a/b"; the empty path gives ".".
std::string PathKey(const cString& path);
// The last segment of a path.
cString LeafName(const cString& path);

// Finds the entry of `folder` that a segment names and gives its spelling on
// disk; false when the folder is missing or has no such entry.
using tEntryLookup = std::function<bool(const cString& folder, const cString& segment, cString& entry)>;
// The common walk of ResolvePath: matched segments take their spelling on
// disk; from the first one that is missing on, the rest is kept as given.
bool ResolveBelowRoot(const cString& root, const cString& name, const tEntryLookup& lookup, cString& path);
