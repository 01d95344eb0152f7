#pragma once
// The generator's work: jobs (a name, the files it writes, a function) run on
// a pool of threads. Each job writes only its own files and draws its random
// numbers from a generator seeded by its name, so the bytes written do not
// depend on the order the threads take the jobs in. What the jobs made is
// recorded in a manifest, sorted, for the tests and the converter to read.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/Random.h"
#include "kit/cImage.h"

class cMesh;

// A finished asset for the contact sheet.
struct sPreview {
  std::string name;
  std::shared_ptr<const cMesh> mesh;  // a model, drawn in three views with its texture
  cImage picture{1, 1};         // a picture, or the model's texture
};

class cManifest {
 public:
  // One line: kind, name, then details (size, format, owner), all blank-free words.
  void Add(const std::string& kind, const std::string& name, const std::string& details = std::string());
  void AddPreview(sPreview preview);
  bool Write(const std::string& path) const;
  // Previews sorted by name, models first.
  std::vector<const sPreview*> GetPreviews() const;

 private:
  mutable std::mutex m_Lock;
  std::vector<std::string> m_Lines;
  std::vector<sPreview> m_Previews;
};

struct sJobContext {
  const std::string& dataFolder;    // the Data/ folder being written
  const std::string& sourceFolder;  // data/ of the repository
  cManifest& manifest;
  cRandom random;
  std::string error;
  // The absolute path of a file below the data folder.
  std::string Out(const std::string& relative) const { return dataFolder + "/" + relative; }
  bool Fail(const std::string& reason) {
    error = reason;
    return false;
  }
};

struct sJob {
  std::string name;
  std::function<bool(sJobContext&)> run;
};

class cJobList {
 public:
  void Add(std::string name, std::function<bool(sJobContext&)> run) { m_Jobs.push_back({std::move(name), std::move(run)}); }
  // Runs every job on `threads` threads; false when any failed (each failure is printed).
  bool Run(const std::string& dataFolder, const std::string& sourceFolder, cManifest& manifest, unsigned threads);

 private:
  std::vector<sJob> m_Jobs;
};
