#pragma once
// Every data file, script, save and configuration file is read and written
// through the file system: a file is read whole into memory when it is opened
// and written whole, atomically, when it is closed after a change. The first
// character of a path picks the root: "@" the user folder, "#" the folder
// "User", anything else the folder "Data".

#include <vector>

#include "base/cArray.h"
#include "core/cModule.h"
#include "platform/api/cLock.h"

class cFS_File : public cAllocated {
 public:
  cFS_File();
  ~cFS_File();
  cFS_File(const cFS_File&) = delete;
  cFS_File& operator=(const cFS_File&) = delete;

  void Open(const cString& name, const cString& directory);
  bool Exists() const { return m_OnDisk || m_Loaded; }
  bool IsWritable() const { return m_Writable != 0; }
  int32_t GetSize() const { return m_Size; }
  int32_t GetPosition() const { return m_Position; }
  bool IsEof() const { return m_Position >= m_Size; }
  void Seek(int32_t position) { m_Position = position; }
  const uint8_t* GetData() const { return m_Data; }

  // Copies what lies inside the file and advances the position by n.
  bool Read(int32_t n, void* buffer);
  bool ReadAt(int32_t position, int32_t n, void* buffer);
  bool ReadInt(int32_t& value);
  // The next line without its end: a line ends at LF, with a CR before it
  // removed too, so CR LF and LF files read alike.
  cString ReadLine();
  // The same into a text the caller keeps, so a loop over the lines reuses its buffer.
  void ReadLine(cString& line);

  bool Write(int32_t n, const void* bytes);
  bool WriteInt(int32_t value) { return Write(4, &value); }
  // The text and CR LF.
  bool WriteLine(const cString& text);
  bool WriteFrom(const cFS_File& other);
  void Truncate();
  // Writes the memory copy when it changed since opening; false when that failed.
  bool Save();

  cString GetFullPath() const { return m_Directory + "/" + m_Name; }
  const cString& GetName() const { return m_Name; }

 private:
  void Release();

  uint8_t m_Exists = 0;
  uint8_t m_Writable = 0;
  uint8_t m_OnDisk = 0;
  uint8_t m_Loaded = 0;
  uint8_t m_Dirty = 0;
  int32_t m_Size = 0;
  int32_t m_Position = 0;
  uint8_t* m_Data = nullptr;
  cString m_Name;
  cString m_Directory;
  cString m_DiskPath;  // where the file lies on disk; empty when its name was refused
};

class cFileSystem : public cModule {
 public:
  cFileSystem();
  ~cFileSystem() override;

  static cFileSystem* GetInstance();

  // Never null: a missing file is an open file that does not exist.
  cFS_File* Open(const cString& path);
  // Saves the file when it changed and deletes it; false when the save failed.
  bool Close(cFS_File* file);

  // The folder behind "@", supplied by the application.
  void SetUserFolder(const cString& folder) { m_UserFolder = folder; }
  const cString& GetUserFolder() const { return m_UserFolder; }
  // Splits a path into its root directory and the name below it.
  void SplitPath(const cString& path, cString& directory, cString& name) const;

  // The names of the files in a folder below a root ("Scripts/Levels",
  // "@OrvaneGames\\Kestrova") that match a pattern of '*' and '?', sorted
  // without regard to letter case; names beginning with a dot are left out.
  // A folder that is missing, or that would leave its root, lists nothing.
  void List(const cString& folder, const cString& pattern, std::vector<cString>& names) const;
  // Replaces the file's content with the bytes; true only when they are on disk.
  bool WriteWhole(const cString& path, const void* bytes, int32_t size);
  // Deletes the file below its root; false when it is not there or stays.
  bool Remove(const cString& path);

 private:
  // The main thread and the job thread open files at the same time while a
  // world loads; the list of open files is theirs to share.
  cLock m_Lock;
  cArray<cFS_File*> m_Open;
  cString m_UserFolder;
};
