/*
 * Keeps a whole disk in one ordered map from path key to node, where a folder is a node with a
 * flag and nesting exists only in the keys. Public methods take the lock once and then work
 * through the Locked helpers, which take none and rely on the caller holding it. Operations that
 * can be made to fail ask TakeFaultLocked before they change anything, and they are recorded
 * whether they succeed or not. The set-up and query methods for tests, such as AddFile and
 * HasFile, neither record nor use up faults.
 */
#include "platform/headless/cHeadlessFileService.h"

#include <algorithm>

#include "platform/api/PathRules.h"

// Cuts the key at its last slash: "a/b" gives "a", "/a" gives "/", and a bare "a" gives ".", the
// folder that holds relative names.
std::string cHeadlessFileService::ParentKey(const std::string& key) {
  size_t slash = key.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return key.substr(0, slash);
}

// Visits the direct children of a folder and not what lies deeper. For "a" with keys "a/b",
// "a/b/c" and "a/d" it visits "a/b", meets "a/b/c", jumps to the first key not below "a/b0" and
// lands on "a/d". The visitor must not erase nodes, as the walk still holds an iterator to the
// current one.
template <typename tVisit>
void cHeadlessFileService::ForEachEntryLocked(const std::string& key, tVisit visit) const {
  if (key == ".") {
    for (const auto& [path, node] : m_Nodes)
      if (path != key && path.find('/') == std::string::npos) visit(path, *node);
    return;
  }
  // The keys below a folder lie together in the map's order, and so do those
  // below each of its folders, which are stepped over: a large disk is not
  // walked whole for every name looked up.
  const std::string prefix = key == "/" ? key : key + "/";
  auto it = m_Nodes.lower_bound(prefix);
  while (it != m_Nodes.end() && it->first.compare(0, prefix.size(), prefix) == 0) {
    const size_t slash = it->first.find('/', prefix.size());
    if (slash == std::string::npos) {
      if (it->first.size() > prefix.size()) visit(it->first, *it->second);
      ++it;
    } else {
      // '0' comes right after '/'.
      it = m_Nodes.lower_bound(it->first.substr(0, slash) + '0');
    }
  }
}

bool cHeadlessFileService::IsFolderLocked(const std::string& key) const {
  // These two roots exist without a node, which also ends the climb in MakeFolderLocked.
  if (key == "." || key == "/") return true;
  auto it = m_Nodes.find(key);
  return it != m_Nodes.end() && it->second->folder;
}

bool cHeadlessFileService::MakeFolderLocked(const std::string& key) {
  if (IsFolderLocked(key)) return true;
  if (m_Nodes.count(key)) return false;  // a file is in the way
  // Parents are made first, and nothing is inserted until the climb has met an existing folder.
  // With a file at "a", asking for "a/b/c" fails and leaves no "a/b" behind.
  if (!MakeFolderLocked(ParentKey(key))) return false;
  auto node = std::make_shared<sHeadlessNode>();
  node->folder = true;
  m_Nodes[key] = node;
  return true;
}

// Finds the oldest fault for this operation whose path matches, or which has an empty path and so
// fits any, and removes it. Each fault therefore serves one call: to fail two reads, add two.
bool cHeadlessFileService::TakeFaultLocked(eFileOp op, const cString& path, sFileFault& fault) {
  for (auto it = m_Faults.begin(); it != m_Faults.end(); ++it) {
    if (it->op != op || (!it->path.IsEmpty() && PathKey(it->path) != PathKey(path))) continue;
    fault = *it;
    m_Faults.erase(it);
    return true;
  }
  return false;
}

void cHeadlessFileService::RecordLocked(eFileOp op, const cString& path, int64_t bytes) {
  m_Calls.push_back({op, path, bytes});
}

// Looks up the name's segments through the callback, which answers with the spelling the entry has
// on this disk. The lock is already held here, so the callback may use only the Locked helpers.
bool cHeadlessFileService::ResolvePath(const cString& root, const cString& name, cString& path) {
  std::lock_guard lock(m_Lock);
  RecordLocked(eFileOp::Resolve, JoinPath(root, name));
  return ResolveBelowRoot(
      root, name,
      [this](const cString& folder, const cString& segment, cString& entry) {
        const std::string key = PathKey(folder);
        if (!IsFolderLocked(key)) return false;
        // The exact spelling wins: found without listing the folder.
        if (m_Nodes.count(PathKey(JoinPath(folder, segment)))) {
          entry = segment;
          return true;
        }
        // Only an entry of the same letters can be chosen.
        std::vector<cString> entries;
        ForEachEntryLocked(key, [&](const std::string& path, const sHeadlessNode&) {
          const size_t slash = path.rfind('/');
          const char* leaf = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
          if (EqualsFolded(leaf, segment.GetText())) entries.emplace_back(leaf);
        });
        // A negative index means that no entry was chosen, and the segment does not resolve.
        int32_t i = ChooseEntry(entries, segment);
        if (i >= 0) entry = entries[i];
        return i >= 0;
      },
      path);
}

sFileInfo cHeadlessFileService::Probe(const cString& path) {
  std::lock_guard lock(m_Lock);
  RecordLocked(eFileOp::Probe, path);
  sFileInfo info;
  const std::string key = PathKey(path);
  if (IsFolderLocked(key)) {
    info.kind = eFileKind::Folder;
    return info;
  }
  auto it = m_Nodes.find(key);
  // A missing path is answered with the untouched defaults of sFileInfo.
  if (it == m_Nodes.end()) return info;
  info.kind = eFileKind::File;
  info.readOnly = it->second->readOnly;
  info.size = static_cast<int64_t>(it->second->bytes.size());
  return info;
}

cPlatformFile* cHeadlessFileService::Open(const cString& path, eFileMode mode) {
  std::lock_guard lock(m_Lock);
  const eFileOp op = mode == eFileMode::Read ? eFileOp::OpenRead : eFileOp::OpenWrite;
  RecordLocked(op, path);
  sFileFault fault{};
  // A fault here refuses the open outright; its byte count plays no part. It is used up even if
  // the path could not have been opened anyway.
  if (TakeFaultLocked(op, path, fault)) return nullptr;
  const std::string key = PathKey(path);
  if (IsFolderLocked(key)) return nullptr;
  auto it = m_Nodes.find(key);
  tNode node;
  if (mode == eFileMode::Read) {
    if (it == m_Nodes.end()) return nullptr;
    node = it->second;
  } else if (it != m_Nodes.end()) {
    if (it->second->readOnly) return nullptr;
    node = it->second;
    // The node is emptied in place, not replaced, so files already open on it see the new
    // contents. This comes after the read-only check, so a refused open loses nothing.
    node->bytes.clear();
  } else {
    // Opening for writing creates the file but not its folder, which must exist already.
    if (!IsFolderLocked(ParentKey(key))) return nullptr;
    node = std::make_shared<sHeadlessNode>();
    m_Nodes[key] = node;
  }
  return TNEW cHeadlessFile(this, path, node, mode);
}

bool cHeadlessFileService::RemoveFile(const cString& path) {
  std::lock_guard lock(m_Lock);
  RecordLocked(eFileOp::Remove, path);
  sFileFault fault{};
  if (TakeFaultLocked(eFileOp::Remove, path, fault)) return false;
  auto it = m_Nodes.find(PathKey(path));
  if (it == m_Nodes.end() || it->second->folder) return false;
  // This drops only the map's reference; a file still open holds its own and keeps the bytes
  // alive.
  m_Nodes.erase(it);
  return true;
}

bool cHeadlessFileService::MakeFolder(const cString& path) {
  std::lock_guard lock(m_Lock);
  RecordLocked(eFileOp::MakeFolder, path);
  sFileFault fault{};
  // An empty path is refused before the fault is looked for, so a pending one stays for the next
  // call.
  if (path.IsEmpty() || TakeFaultLocked(eFileOp::MakeFolder, path, fault)) return false;
  return MakeFolderLocked(PathKey(path));
}

bool cHeadlessFileService::ListFolder(const cString& folder, const cString& pattern, std::vector<cString>& names,
                                      bool withFolders) {
  std::lock_guard lock(m_Lock);
  RecordLocked(eFileOp::List, JoinPath(folder, pattern));
  names.clear();
  sFileFault fault{};
  // The fault is matched against the folder alone, although the record above holds folder and
  // pattern joined.
  if (TakeFaultLocked(eFileOp::List, folder, fault)) return false;
  const std::string key = PathKey(folder);
  if (!IsFolderLocked(key)) return false;
  ForEachEntryLocked(key, [&](const std::string& path, const sHeadlessNode& node) {
    if (node.folder && !withFolders) return;
    cString leaf = LeafName(cString(path.c_str()));
    if (MatchPattern(pattern.GetText(), leaf.GetText())) names.push_back(leaf);
  });
  // The map is ordered by bytes, which puts "B" before "a"; the folded comparison puts "a" first.
  std::sort(names.begin(), names.end(),
            [](const cString& a, const cString& b) { return CompareFolded(a.GetText(), b.GetText()) < 0; });
  return true;
}

cString cHeadlessFileService::GetUserDataFolder() {
  std::lock_guard lock(m_Lock);
  return m_UserFolder;
}

sIoResult cHeadlessFileService::SaveFile(const cString& path, const void* bytes, int64_t size) {
  std::lock_guard lock(m_Lock);
  const sIoResult failed{true, 0};
  sFileFault fault{};
  const std::string key = PathKey(path);
  auto it = m_Nodes.find(key);
  // All the checks come before the node is built, so a failed save leaves the old file whole. The
  // call is recorded only once the outcome is known, with 0 bytes on failure.
  if (TakeFaultLocked(eFileOp::Save, path, fault) || IsFolderLocked(key) || !IsFolderLocked(ParentKey(key)) ||
      (it != m_Nodes.end() && it->second->readOnly)) {
    RecordLocked(eFileOp::Save, path, 0);
    return failed;
  }
  // A new entry, as a rename puts a new file in place: files open on the old
  // one read on as before.
  auto node = std::make_shared<sHeadlessNode>();
  if (size > 0) node->bytes.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
  m_Nodes[key] = node;
  RecordLocked(eFileOp::Save, path, size);
  return sIoResult{false, size};
}

void cHeadlessFileService::AddFile(const cString& path, const std::string& bytes, bool readOnly) {
  std::lock_guard lock(m_Lock);
  const std::string key = PathKey(path);
  // Missing parent folders are made on the way, so a test can add "a/b/c" to an empty disk, which
  // Open for writing would refuse.
  MakeFolderLocked(ParentKey(key));
  auto node = std::make_shared<sHeadlessNode>();
  node->bytes = bytes;
  node->readOnly = readOnly;
  m_Nodes[key] = node;
}

void cHeadlessFileService::AddFolder(const cString& path) {
  std::lock_guard lock(m_Lock);
  MakeFolderLocked(PathKey(path));
}

bool cHeadlessFileService::HasFile(const cString& path) const {
  std::lock_guard lock(m_Lock);
  auto it = m_Nodes.find(PathKey(path));
  return it != m_Nodes.end() && !it->second->folder;
}

bool cHeadlessFileService::HasFolder(const cString& path) const {
  std::lock_guard lock(m_Lock);
  return IsFolderLocked(PathKey(path));
}

bool cHeadlessFileService::GetFile(const cString& path, std::string& bytes) const {
  std::lock_guard lock(m_Lock);
  auto it = m_Nodes.find(PathKey(path));
  // On failure the caller's bytes are left as they were.
  if (it == m_Nodes.end() || it->second->folder) return false;
  bytes = it->second->bytes;
  return true;
}

void cHeadlessFileService::SetUserDataFolder(const cString& path) {
  std::lock_guard lock(m_Lock);
  m_UserFolder = path;
}

void cHeadlessFileService::AddFault(const sFileFault& fault) {
  std::lock_guard lock(m_Lock);
  m_Faults.push_back(fault);
}

std::vector<sFileCall> cHeadlessFileService::GetCalls() const {
  std::lock_guard lock(m_Lock);
  // The list is copied under the lock, so the caller can read it while other threads go on adding
  // calls.
  return m_Calls;
}

std::vector<sFileCall> cHeadlessFileService::GetCalls(eFileOp op) const {
  std::lock_guard lock(m_Lock);
  std::vector<sFileCall> calls;
  for (const sFileCall& call : m_Calls)
    if (call.op == op) calls.push_back(call);
  return calls;
}

void cHeadlessFileService::ClearCalls() {
  std::lock_guard lock(m_Lock);
  m_Calls.clear();
}
