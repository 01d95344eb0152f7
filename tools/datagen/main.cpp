// Writes the game's data folder: everything the game loads that is not a
// text source in data/ is made here, the same bytes on every run.
//
//   datagen <output Data folder> [<data source folder>]

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "CursorGenerator.h"
#include "FontGenerator.h"
#include "LanguageGenerator.h"
#include "ReflectionGenerator.h"

namespace {

// The outline fonts come from the platform's font package.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// The generator's own inputs, which are not shipped as they are.
constexpr const char* kGeneratorInputs = "generator";

bool CopySources(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  std::error_code code;
  if (!std::filesystem::exists(from)) return true;
  for (auto it = std::filesystem::recursive_directory_iterator(from, code);
       it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
    const auto& entry = *it;
    const auto relative = std::filesystem::relative(entry.path(), from);
    if (*relative.begin() == kGeneratorInputs) {
      if (entry.is_directory()) it.disable_recursion_pending();
      continue;
    }
    const auto target = to / relative;
    if (entry.is_directory()) {
      std::filesystem::create_directories(target, code);
    } else if (entry.is_regular_file()) {
      std::filesystem::create_directories(target.parent_path(), code);
      std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing, code);
    }
    if (code) {
      error = "cannot copy " + entry.path().string() + ": " + code.message();
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: datagen <output Data folder> [<data source folder>]\n");
    return 2;
  }
  const std::string out = argv[1];
  std::string error;
  const std::string fonts = kFontFolder;
  const sFontSource sources[] = {
      {"system", fonts + "DejaVuSans.ttf"},
      {"menufont_01", fonts + "DejaVuSans-Bold.ttf"},
      {"menufont_02", fonts + "DejaVuSerif-Bold.ttf"},
  };
  bool ok = true;
  for (const sFontSource& source : sources) {
    if (!GenerateFont(source, out, error)) {
      std::fprintf(stderr, "datagen: font %s: %s\n", source.name.c_str(), error.c_str());
      ok = false;
    }
  }
  if (!GenerateCursors(out, error)) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    ok = false;
  }
  if (!GenerateReflections(out, error) || !GenerateCharacterMap(out, error)) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    ok = false;
  }
  if (argc > 2 && !GenerateLanguage(std::string(argv[2]) + "/" + kGeneratorInputs + "/lang0.txt", out, error)) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    ok = false;
  }
  if (argc > 2 && !CopySources(argv[2], out, error)) {
    std::fprintf(stderr, "datagen: %s\n", error.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
