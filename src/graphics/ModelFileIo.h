#pragma once
// What the model and animation readers and writers share: a reader that
// never reads past the end of the bytes it is given, a growing write buffer,
// and the save and delete of files under the data root.

#include <cstdint>

#include "base/cArray.h"
#include "base/cString.h"

struct sByteReader {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t position = 0;

  int32_t Remaining() const { return size - position; }
  const uint8_t* Here() const { return data + position; }
  // False, with nothing read, when fewer bytes remain.
  bool Read(void* out, int32_t n);
  bool ReadInt(int32_t& value) { return Read(&value, 4); }
  bool Skip(int32_t n);
};

class cByteWriter {
 public:
  cByteWriter() = default;
  cByteWriter(const cByteWriter&) = delete;
  cByteWriter& operator=(const cByteWriter&) = delete;

  void Write(const void* bytes, int32_t n);
  void WriteInt(int32_t value) { Write(&value, 4); }
  // A text in a field of that many bytes: cut to leave room for its NUL, zeros after it.
  void WriteField(const cString& text, int32_t bytes);
  bool HasFailed() const { return m_Failed; }
  int32_t GetSize() const { return m_Used; }
  const uint8_t* GetData() const { return m_Bytes.GetData(); }

 private:
  cArray<uint8_t> m_Bytes;
  int32_t m_Used = 0;
  bool m_Failed = false;
};

// Through the file system, so the file is replaced whole or not at all.
bool SaveDataFile(const cString& path, const cByteWriter& bytes);
// Removes a file below the data root ("Data/" + path on disk).
bool DeleteDataFile(const cString& path);
