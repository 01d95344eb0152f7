/*
 * Workers take jobs from a shared counter, and the jobs record their results in a manifest behind
 * a lock. Output is sorted when it is read, since lines and previews arrive in whatever order the
 * threads finish.
 */
#include "kit/Jobs.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

void cManifest::Add(const std::string& kind, const std::string& name, const std::string& details) {
  std::lock_guard<std::mutex> hold(m_Lock);
  m_Lines.push_back(kind + " " + name + (details.empty() ? "" : " " + details));
}

void cManifest::AddPreview(sPreview preview) {
  std::lock_guard<std::mutex> hold(m_Lock);
  m_Previews.push_back(std::move(preview));
}

bool cManifest::Write(const std::string& path) const {
  std::vector<std::string> lines;
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    lines = m_Lines;
  }
  std::sort(lines.begin(), lines.end());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  return static_cast<bool>(out);
}

// The pointers lead into m_Previews, and a later AddPreview may move its elements, so call this
// once the jobs are done.
std::vector<const sPreview*> cManifest::GetPreviews() const {
  std::lock_guard<std::mutex> hold(m_Lock);
  std::vector<const sPreview*> out;
  for (const sPreview& p : m_Previews) out.push_back(&p);
  std::sort(out.begin(), out.end(), [](const sPreview* a, const sPreview* b) {
    if ((a->mesh != nullptr) != (b->mesh != nullptr)) return a->mesh != nullptr;
    return a->name < b->name;
  });
  return out;
}

bool cJobList::Run(const std::string& dataFolder, const std::string& sourceFolder, cManifest& manifest,
                   unsigned threads) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  std::mutex printing;
  auto worker = [&] {
    // The atomic increment gives an index to one worker only. A failed job does not stop the
    // others.
    for (size_t i = next++; i < m_Jobs.size(); i = next++) {
      sJobContext context{dataFolder, sourceFolder, manifest, cRandom(m_Jobs[i].name), {}};
      if (!m_Jobs[i].run(context)) {
        ok = false;
        std::lock_guard<std::mutex> hold(printing);
        std::fprintf(stderr, "datagen: %s: %s\n", m_Jobs[i].name.c_str(), context.error.c_str());
      }
    }
  };
  std::vector<std::thread> pool;
  // The calling thread works too, so 4 threads start 3 more, and 0 counts as 1.
  for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
  worker();
  // The workers use this function's locals by reference, so they must end before it returns.
  for (std::thread& thread : pool) thread.join();
  return ok;
}
