#pragma once
// A command line queued for the job thread, with the worker that runs it.

#include "core/cCommand.h"

class cLock;
class cWorker;

class cJob : public cCommand {
 public:
  // Parses the text with the type word "Job" and the job id.
  void Set(int32_t id, const cString& text) { Parse(false, "Job", id, text); }
  cWorker* GetWorker() const { return m_Worker; }
  void SetWorker(cWorker* worker) { m_Worker = worker; }
  // Held while the job runs; null for none.
  cLock* GetLock() const { return m_Lock; }
  void SetLock(cLock* lock) { m_Lock = lock; }

 private:
  cWorker* m_Worker = nullptr;
  cLock* m_Lock = nullptr;
};
