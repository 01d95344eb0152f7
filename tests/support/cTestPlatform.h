#pragma once
// The platform a test of the engine's scripting runs on: real files on disk
// (or the in-memory ones, where a fault is to be injected) with the recording
// twins of threads, clock and dialogs, so that sleeps do not wait and boxes
// are recorded instead of shown. The bundle that was current comes back at
// the end. Header only: the test programs that include it link the backends.

#include <string>
#include <vector>

#include "platform/api/cPlatform.h"
#include "platform/headless/cHeadlessClockService.h"
#include "platform/headless/cHeadlessDialogService.h"
#include "platform/headless/cHeadlessFileService.h"
#include "platform/headless/cHeadlessThreadService.h"
#include "platform/posix/cPosixFileService.h"

class cTestPlatform {
 public:
  enum class eFiles { Disk, Memory };

  explicit cTestPlatform(eFiles files = eFiles::Disk) : m_Previous(GetPlatform()) {
    cPlatform bundle;
    if (files == eFiles::Disk)
      bundle.files = &m_Disk;
    else
      bundle.files = &m_Memory;
    bundle.threads = &m_Threads;
    bundle.clock = &m_Clock;
    bundle.dialogs = &m_Dialogs;
    SetPlatform(bundle);
  }
  ~cTestPlatform() { SetPlatform(m_Previous); }
  cTestPlatform(const cTestPlatform&) = delete;
  cTestPlatform& operator=(const cTestPlatform&) = delete;

  cPosixFileService& Disk() { return m_Disk; }
  cHeadlessFileService& Memory() { return m_Memory; }
  cHeadlessThreadService& Threads() { return m_Threads; }
  cHeadlessClockService& Clock() { return m_Clock; }
  cHeadlessDialogService& Dialogs() { return m_Dialogs; }

  // The texts of the boxes shown so far, each as "caption|text".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const sDialogRecord& r : m_Dialogs.GetShown())
      out.push_back(std::string(r.caption.GetText()) + "|" + r.text.GetText());
    return out;
  }

 private:
  cPlatform m_Previous;
  cPosixFileService m_Disk;
  cHeadlessFileService m_Memory;
  cHeadlessThreadService m_Threads;
  cHeadlessClockService m_Clock;
  cHeadlessDialogService m_Dialogs;
};
