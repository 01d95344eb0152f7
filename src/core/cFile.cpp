/*
 * Holds at most one platform file: Open lets go of the previous one first and takes the new name
 * only on success, so after a failed Open the object is closed, carries the placeholder name, and
 * Read, Write and GetFileSize return 0.
 */
#include "core/cFile.h"

#include "core/FatalError.h"
#include "platform/api/cPlatform.h"

namespace {
const char* const kNoName = "/*Noname*/";
cFileService* Files() { return GetPlatform().files; }
}  // namespace

cFile::cFile() : m_Name(kNoName) {}
cFile::~cFile() { Close(); }

bool cFile::Open(const cString& path, eFileMode mode) {
  Close();
  if (!Files()) return false;
  m_File = Files()->Open(path, mode);
  if (!m_File) return false;
  m_Name = path;
  return true;
}

int64_t cFile::Read(int64_t n, void* buffer) {
  if (!m_File) return 0;
  sIoResult r = m_File->Read(buffer, n);
  // A failed call and a short one each show one box, and the bytes that did arrive are still
  // returned.
  if (r.failed)
    ShowFatalError("ReadFile failed!");
  else if (r.IsShortOf(n))
    ShowFatalError("Read failed!");
  return r.bytes;
}

int64_t cFile::Write(int64_t n, const void* bytes) {
  if (!m_File || n == 0) return 0;
  sIoResult r = m_File->Write(bytes, n);
  if (r.failed) ShowFatalError("WriteFile failed!");
  return r.bytes;
}

int64_t cFile::GetFileSize() { return m_File ? m_File->GetSize() : 0; }

void cFile::Close() {
  delete m_File;
  m_File = nullptr;
  m_Name = kNoName;
}

bool cFile::IsReadOnly(const cString& path) { return Files() && Files()->Probe(path).readOnly; }

bool cFile::Exists(const cString& path) { return Files() && Files()->Probe(path).IsFile(); }
