// Writes the game's data folder: everything the game loads that is not a
// text source in data/ is made here, the same bytes on every run, by jobs
// on a pool of threads. Beside the data it writes the manifest of what was
// made and a contact sheet of every model and picture for a person to see.
//
//   datagen <output Data folder> [<data source folder>] [--manifest <file>] [--sheet <file.png>] [--threads <n>]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "families/BaseFamily.h"
#include "families/BugFamily.h"
#include "families/FlowerFamily.h"
#include "families/GuiFamily.h"
#include "families/HudFamily.h"
#include "families/IconFamily.h"
#include "families/ItemFamily.h"
#include "families/JarFamily.h"
#include "families/MapFamily.h"
#include "families/MusicFamily.h"
#include "families/ParticleFamily.h"
#include "families/PropFamily.h"
#include "families/SceneryFamily.h"
#include "families/SoundFamily.h"
#include "families/TrophyFamily.h"
#include "families/WorldFamily.h"
#include "kit/ContactSheet.h"
#include "kit/Jobs.h"

int main(int argc, char** argv) {
  std::string out, source, manifestPath, sheetPath;
  unsigned threads = std::thread::hardware_concurrency();
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--manifest") && more) {
      manifestPath = argv[++i];
    } else if (!std::strcmp(argv[i], "--sheet") && more) {
      sheetPath = argv[++i];
    } else if (!std::strcmp(argv[i], "--threads") && more) {
      threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (out.empty()) {
      out = argv[i];
    } else if (source.empty()) {
      source = argv[i];
    } else {
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr,
                 "usage: datagen <output Data folder> [<data source folder>] [--manifest <file>] [--sheet <file.png>] "
                 "[--threads <n>]\n");
    return 2;
  }
  cJobList jobs;
  // The long jobs first, so the pool ends together.
  AddMusicJobs(jobs);
  AddSoundJobs(jobs);
  AddBugJobs(jobs);
  AddFlowerJobs(jobs);
  AddJarJobs(jobs);
  AddPropJobs(jobs);
  AddItemJobs(jobs);
  AddSceneryJobs(jobs);
  AddWorldJobs(jobs);
  AddGuiJobs(jobs);
  AddMapJobs(jobs);
  AddHudJobs(jobs);
  AddIconJobs(jobs);
  AddParticleJobs(jobs);
  AddTrophyJobs(jobs);
  AddBaseJobs(jobs);
  cManifest manifest;
  bool ok = jobs.Run(out, source, manifest, threads ? threads : 1);
  if (!manifestPath.empty() && !manifest.Write(manifestPath)) {
    std::fprintf(stderr, "datagen: cannot write %s\n", manifestPath.c_str());
    ok = false;
  }
  if (!sheetPath.empty() && !WriteContactSheet(manifest, sheetPath)) {
    std::fprintf(stderr, "datagen: cannot write %s\n", sheetPath.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
