#pragma once
// An open file of the in-memory file service.

#include <memory>
#include <string>

#include "platform/api/cFileService.h"

class cHeadlessFileService;

// One entry of the in-memory disk. An open file keeps its entry alive, so a
// file removed or replaced while open reads on as the old one, as on disk.
struct sHeadlessNode {
  bool folder = false;
  bool readOnly = false;
  std::string bytes;
};

class cHeadlessFile : public cPlatformFile {
 public:
  cHeadlessFile(cHeadlessFileService* owner, const cString& path, std::shared_ptr<sHeadlessNode> node, eFileMode mode)
      : m_Owner(owner), m_Path(path), m_Node(std::move(node)), m_Mode(mode) {}
  ~cHeadlessFile() override;

  sIoResult Read(void* buffer, int64_t n) override;
  sIoResult Write(const void* bytes, int64_t n) override;
  int64_t GetSize() override;

 private:
  cHeadlessFileService* m_Owner;
  cString m_Path;
  std::shared_ptr<sHeadlessNode> m_Node;
  eFileMode m_Mode;
  int64_t m_Position = 0;
};
