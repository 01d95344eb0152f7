// Converts the generated text models and animations in Data/Models/ with the
// engine's own loader, which writes the binary forms the game reads and
// deletes the text. Any load line of warning level or worse fails the
// conversion, so the data that ships loads cleanly.
//
//   modelconv <manifest>   (run in the folder that holds Data/)

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/cFileSystem.h"
#include "core/cInterpreter.h"
#include "graphics/cAnimatedObject.h"
#include "graphics/cRenderer.h"
#include "platform/headless/cHeadlessPlatform.h"
#include "platform/posix/cPosixFileService.h"

namespace {

// Prints every line and counts those of warning level and above.
class cStrictLog : public cLogTarget {
 public:
  void Print(int level, const cString& message, const cString& tagA, const cString& tagB) override {
    if (level < 2) return;
    ++m_Faults;
    std::fprintf(stderr, "modelconv: %s\n", FormatLogLine(message, level, tagA, tagB).GetText());
  }
  int Faults() const { return m_Faults; }

 private:
  int m_Faults = 0;
};

struct sAnimation {
  std::string name;
  int index;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: modelconv <manifest>\n");
    return 2;
  }
  std::ifstream manifest(argv[1]);
  if (!manifest) {
    std::fprintf(stderr, "modelconv: cannot read %s\n", argv[1]);
    return 1;
  }
  // Each model with the animations made for its node layout.
  std::vector<std::string> models;
  std::map<std::string, std::vector<sAnimation>> animations;
  for (std::string line; std::getline(manifest, line);) {
    std::istringstream words(line);
    std::string kind, name, owner;
    int index = 0;
    words >> kind >> name;
    if (kind == "model") models.push_back(name);
    if (kind == "animation" && words >> owner >> index) animations[owner].push_back({name, index});
  }

  cHeadlessPlatform platform;
  cPosixFileService disk;
  cPlatform bundle = platform.GetBundle();
  bundle.files = &disk;
  const cPlatform previous = GetPlatform();
  SetPlatform(bundle);
  cStrictLog log;
  cLogTarget* previousLog = GetLogConsole();
  SetLogConsole(&log);
  int failures = 0;
  {
    cInterpreter interpreter;
    cFileSystem files;
    cRenderer renderer;
    sScreenRequest request;
    request.width = 640;
    request.height = 480;
    request.windowed = true;
    if (!renderer.Create() || !renderer.InitDevice(request)) {
      std::fprintf(stderr, "modelconv: cannot start the renderer\n");
      failures = 1;
    }
    for (const std::string& model : models) {
      if (failures) break;
      const int before = log.Faults();
      cAnimatedObject object;
      bool ok = object.LoadModel(1.0f, 0xFFFFFFFFu, model.c_str());
      for (const sAnimation& animation : animations[model]) {
        ok = object.LoadAnimation(animation.index, true, 1.0f, animation.name.c_str()) && ok;
      }
      if (!ok || log.Faults() != before) {
        std::fprintf(stderr, "modelconv: %s does not load cleanly\n", model.c_str());
        ++failures;
      }
    }
    renderer.Shutdown();
  }
  SetLogConsole(previousLog);
  SetPlatform(previous);
  return failures ? 1 : 0;
}
