#pragma once
// Records every box and returns at once.

#include <mutex>
#include <vector>

#include "platform/api/cDialogService.h"

struct sDialogRecord {
  cString caption;
  cString text;
};

class cHeadlessDialogService : public cDialogService {
 public:
  void ShowFatalError(const cString& caption, const cString& text) override;

  std::vector<sDialogRecord> GetShown() const;
  void Clear();

 private:
  mutable std::mutex m_Lock;  // the job thread shows boxes too
  std::vector<sDialogRecord> m_Shown;
};
