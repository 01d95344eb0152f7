/*
 * Owns one headless service of each kind and hands them out in two ways: as a bundle of plain
 * pointers for the code under test, and as typed references for the test to steer and read. Both
 * reach the same objects, so a file added through GetFiles is there for code that uses the
 * installed bundle. The pointers hold only while this object lives.
 */
#pragma once
// One headless twin of every service in one bundle, installed with one call.

#include "platform/api/cPlatform.h"
#include "platform/headless/cHeadlessAudioService.h"
#include "platform/headless/cHeadlessClockService.h"
#include "platform/headless/cHeadlessCursorService.h"
#include "platform/headless/cHeadlessDialogService.h"
#include "platform/headless/cHeadlessDisplayService.h"
#include "platform/headless/cHeadlessEventService.h"
#include "platform/headless/cHeadlessFileService.h"
#include "platform/headless/cHeadlessHostLinkService.h"
#include "platform/headless/cHeadlessInstanceService.h"
#include "platform/headless/cHeadlessKeyboardService.h"
#include "platform/headless/cHeadlessRenderService.h"
#include "platform/headless/cHeadlessThreadService.h"

class cHeadlessPlatform : public cAllocated {
 public:
  cHeadlessPlatform() = default;
  // The bundle points at the members, so a copy would have services of its own while the installed
  // bundle still pointed into the first object.
  cHeadlessPlatform(const cHeadlessPlatform&) = delete;
  cHeadlessPlatform& operator=(const cHeadlessPlatform&) = delete;
  // Puts the bundle that was current at Install back when this one still is.
  ~cHeadlessPlatform();

  // Builds a new bundle of the same pointers at each call and leaves the current one alone.
  cPlatform GetBundle();
  // Makes this bundle the current one.
  void Install();

  cHeadlessFileService& GetFiles() { return m_Files; }
  cHeadlessThreadService& GetThreads() { return m_Threads; }
  cHeadlessClockService& GetClock() { return m_Clock; }
  cHeadlessDialogService& GetDialogs() { return m_Dialogs; }
  cHeadlessInstanceService& GetInstance() { return m_Instance; }
  cHeadlessHostLinkService& GetHostLink() { return m_HostLink; }
  cHeadlessAudioService& GetAudio() { return m_Audio; }
  cHeadlessDisplayService& GetDisplay() { return m_Display; }
  cHeadlessRenderService& GetRender() { return m_Render; }
  cHeadlessEventService& GetEvents() { return m_Events; }
  cHeadlessKeyboardService& GetKeyboard() { return m_Keyboard; }
  cHeadlessCursorService& GetCursor() { return m_Cursor; }

 private:
  // Of the services, the cursor is destroyed first and the files last, after the destructor's body
  // has dealt with the bundle.
  cHeadlessFileService m_Files;
  cHeadlessThreadService m_Threads;
  cHeadlessClockService m_Clock;
  cHeadlessDialogService m_Dialogs;
  cHeadlessInstanceService m_Instance;
  cHeadlessHostLinkService m_HostLink;
  cHeadlessAudioService m_Audio;
  cHeadlessDisplayService m_Display;
  cHeadlessRenderService m_Render;
  cHeadlessEventService m_Events;
  cHeadlessKeyboardService m_Keyboard;
  cHeadlessCursorService m_Cursor;
  // Filled by the first Install; it means nothing while m_Installed is false.
  cPlatform m_Previous;
  bool m_Installed = false;
};
