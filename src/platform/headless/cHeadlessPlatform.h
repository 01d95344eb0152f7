#pragma once
// One headless twin of every service in one bundle, installed with one call.

#include "platform/api/cPlatform.h"
#include "platform/headless/cHeadlessClockService.h"
#include "platform/headless/cHeadlessDialogService.h"
#include "platform/headless/cHeadlessFileService.h"
#include "platform/headless/cHeadlessThreadService.h"

class cHeadlessPlatform : public cAllocated {
 public:
  cHeadlessPlatform() = default;
  cHeadlessPlatform(const cHeadlessPlatform&) = delete;
  cHeadlessPlatform& operator=(const cHeadlessPlatform&) = delete;
  // Puts the bundle that was current at Install back when this one still is.
  ~cHeadlessPlatform();

  cPlatform GetBundle();
  // Makes this bundle the current one.
  void Install();

  cHeadlessFileService& GetFiles() { return m_Files; }
  cHeadlessThreadService& GetThreads() { return m_Threads; }
  cHeadlessClockService& GetClock() { return m_Clock; }
  cHeadlessDialogService& GetDialogs() { return m_Dialogs; }

 private:
  cHeadlessFileService m_Files;
  cHeadlessThreadService m_Threads;
  cHeadlessClockService m_Clock;
  cHeadlessDialogService m_Dialogs;
  cPlatform m_Previous;
  bool m_Installed = false;
};
