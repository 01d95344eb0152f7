#include "families/BaseFamily.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "families/CursorGenerator.h"
#include "families/FontGenerator.h"
#include "families/LanguageGenerator.h"
#include "families/ReflectionGenerator.h"
#include "kit/Mesh.h"

namespace {

// The outline fonts come from the platform's font package.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The generator's own inputs, which are not shipped as they are.
constexpr const char* kGeneratorInputs = "generator";

// The console's font is drawn 2 wide by 3 high in rows of its cells. The
// menus' texts mostly ask for square glyphs and lie over pictures and the
// field; their capitals, accents and descenders sit round a cell's middle,
// so that a title is drawn where its cell is.
const struct {
  const char* name;
  const char* file;
  double widen;
  bool rimmed;
  int baseline;
} kFonts[] = {
    {"system", "DejaVuSans.ttf", 1.5, false, 48},
    {"menufont_01", "DejaVuSans-Bold.ttf", 1.0, true, 43},
    {"menufont_02", "DejaVuSerif-Bold.ttf", 1.0, true, 43},
};

// Text is kept with LF in the repository; the game's files end lines with CR LF.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

bool CopySources(sJobContext& context) {
  namespace fs = std::filesystem;
  const fs::path from = context.sourceFolder;
  std::error_code code;
  if (context.sourceFolder.empty() || !fs::exists(from)) return true;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(from, code); it != fs::recursive_directory_iterator();
       it.increment(code)) {
    const fs::path relative = fs::relative(it->path(), from);
    if (*relative.begin() == kGeneratorInputs) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(relative);
  }
  if (code) return context.Fail("cannot list " + from.string() + ": " + code.message());
  for (const fs::path& relative : files) {
    std::ifstream in(from / relative, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return context.Fail("cannot read " + (from / relative).string());
    if (!WriteTextFile(context.Out(relative.generic_string()), WithCrLf(text)))
      return context.Fail("cannot write " + relative.generic_string());
    context.manifest.Add("file", relative.generic_string());
  }
  return true;
}

}  // namespace

void AddBaseJobs(cJobList& jobs) {
  for (const auto& font : kFonts) {
    jobs.Add(std::string("font ") + font.name, [&font](sJobContext& context) {
      if (!GenerateFont({font.name, std::string(kFontFolder) + font.file, font.widen, font.rimmed, font.baseline},
                        context.dataFolder, context.error))
        return false;
      context.manifest.Add("font", font.name);
      return true;
    });
  }
  jobs.Add("pointer", [](sJobContext& context) {
    if (!GenerateCursors(context.dataFolder, context.error)) return false;
    context.manifest.Add("texture", "gui/gizmos/cursor_v1_a", "64 64");
    context.manifest.Add("texture", "gui/gizmos/cursor_v1_b", "64 64");
    return true;
  });
  jobs.Add("reflections", [](sJobContext& context) {
    if (!GenerateReflections(context.dataFolder, context.error)) return false;
    context.manifest.Add("texture", "glass_reflection_01", "128 128");
    context.manifest.Add("texture", "glass_reflection_02", "128 128");
    return true;
  });
  jobs.Add("character map", [](sJobContext& context) { return GenerateCharacterMap(context.dataFolder, context.error); });
  jobs.Add("language", [](sJobContext& context) {
    if (context.sourceFolder.empty()) return true;
    return GenerateLanguage(context.sourceFolder + "/" + kGeneratorInputs + "/lang0.txt", context.dataFolder,
                            context.error);
  });
  jobs.Add("text data", CopySources);
}
