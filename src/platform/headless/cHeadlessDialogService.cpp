/*
 * Keeps the boxes shown in a locked list and hands out a copy, so a reader can walk it while
 * another thread adds more.
 */
#include "platform/headless/cHeadlessDialogService.h"

void cHeadlessDialogService::ShowFatalError(const cString& caption, const cString& text) {
  std::lock_guard lock(m_Lock);
  m_Shown.push_back({caption, text});
}

std::vector<sDialogRecord> cHeadlessDialogService::GetShown() const {
  std::lock_guard lock(m_Lock);
  return m_Shown;
}

void cHeadlessDialogService::Clear() {
  std::lock_guard lock(m_Lock);
  m_Shown.clear();
}
