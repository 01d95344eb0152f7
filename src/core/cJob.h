#pragma once
// A command line queued for the job thread, with the worker that runs it.

#include "core/cCommand.h"

class cWorker;

class cJob : public cCommand {
 public:
  // Parses the text with the type word "Job" and the job id.
  void Set(int32_t id, const cString& text) { Parse(false, "Job", id, text); }
  cWorker* GetWorker() const { return m_Worker; }
  void SetWorker(cWorker* worker) { m_Worker = worker; }

 private:
  cWorker* m_Worker = nullptr;
};
