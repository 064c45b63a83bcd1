#include "Platform/Fonts/FontFaces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

namespace Gfx {
namespace {

// fontconfig keeps process-wide state; one caller at a time keeps its
// configuration reloads away from running look-ups.
std::mutex& FcMutex() {
  static std::mutex m;
  return m;
}

bool FcReady() {
  // The configuration stays for the life of the process: other users of
  // fontconfig in it (the dialogs' text layout) hold its caches until the
  // end, so it is never finalised from here.
  static const bool ok = FcInit() == FcTrue;
  return ok;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Names of the Chinese faces of Windows that content asks for. They are
// compared without case and with any size digits at the end removed
// ("SIMLI18" -> "simli").
constexpr std::string_view kChineseKeys[] = {"system",  "simsun", "nsimsun",  "simhei",  "simli",           "simkai",
                                             "simfang", "simyou", "fangsong", "kaiti",   "microsoft yahei", "msyh",
                                             "msjh",    "yahei",  "dfkai-sb", "mingliu", "pmingliu",        "songti"};

std::string StripDigits(std::string s) {
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.back())))
    s.pop_back();
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  return s;
}

// The best face fontconfig has for a pattern; false when none. `families`
// gets every family name of that face, in lower case.
bool Match(FcPattern* pattern, FontFaceFile& out, std::vector<std::string>* families) {
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  if (!found)
    return false;
  FcChar8* file = nullptr;
  int index = 0;
  const bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    out.path = Os::FromSystemPath(reinterpret_cast<const char*>(file));
    out.index = index;
    out.family.clear();
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
      if (!family)
        continue;
      if (out.family.empty())
        out.family = reinterpret_cast<const char*>(family);
      if (families)
        families->push_back(Lower(reinterpret_cast<const char*>(family)));
    }
  }
  FcPatternDestroy(found);
  return ok;
}

bool MatchFamily(const std::string& familyUtf8, const char* lang, FontFaceFile& out,
                 std::vector<std::string>* families = nullptr) {
  FcPattern* p = FcPatternCreate();
  if (!p)
    return false;
  if (!familyUtf8.empty())
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  if (lang) {
    FcLangSet* ls = FcLangSetCreate();
    FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddLangSet(p, FC_LANG, ls);
    FcLangSetDestroy(ls);
  }
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  const bool ok = Match(p, out, families);
  FcPatternDestroy(p);
  return ok;
}

} // namespace

bool IsChineseFaceKey(std::string_view faceName) {
  if (!Os::IsAscii(faceName))
    return true; // 宋体, 黑体, 楷体 ...
  const std::string key = StripDigits(Lower(faceName));
  return std::find(std::begin(kChineseKeys), std::end(kChineseKeys), key) != std::end(kChineseKeys);
}

std::string SystemFontsFolder() {
  std::lock_guard lock(FcMutex());
  if (!FcReady())
    return {};
  FcStrList* dirs = FcConfigGetFontDirs(nullptr);
  if (!dirs)
    return {};
  // The first folder that exists (the configuration also lists folders a
  // user may never have made).
  std::string folder;
  while (FcChar8* d = FcStrListNext(dirs)) {
    std::error_code ec;
    if (std::filesystem::is_directory(reinterpret_cast<const char*>(d), ec)) {
      folder = Os::FromSystemPath(reinterpret_cast<const char*>(d));
      break;
    }
  }
  FcStrListDone(dirs);
  while (!folder.empty() && folder.back() == '\\')
    folder.pop_back();
  return folder;
}

std::vector<FontFaceFile> FindFaceChain(std::string_view faceName) {
  std::lock_guard lock(FcMutex());
  std::vector<FontFaceFile> chain;
  if (!FcReady())
    return chain;
  const std::string family = Os::Utf8FromGbk(faceName);
  FontFaceFile cjk, latin, named;
  const bool haveCjk = MatchFamily("sans-serif", "zh-cn", cjk);
  const bool haveLatin = MatchFamily("sans-serif", "en", latin);
  std::vector<std::string> families;
  const bool installed = !family.empty() && MatchFamily(family, nullptr, named, &families) &&
                         std::find(families.begin(), families.end(), Lower(family)) != families.end();
  if (installed) {
    chain.push_back(named);
  } else if (IsChineseFaceKey(faceName)) {
    if (haveCjk)
      chain.push_back(cjk);
  } else if (!family.empty() && MatchFamily(family, "en", named)) {
    chain.push_back(named);
  } else if (haveLatin) {
    chain.push_back(latin);
  }
  // The other script's face for what the first one lacks.
  for (const FontFaceFile* extra : {haveCjk ? &cjk : nullptr, haveLatin ? &latin : nullptr}) {
    if (!extra)
      continue;
    const bool present = std::any_of(chain.begin(), chain.end(), [&](const FontFaceFile& f) {
      return f.path == extra->path && f.index == extra->index;
    });
    if (!present)
      chain.push_back(*extra);
  }
  return chain;
}

std::string FindSystemFontFile(std::string_view fileName) {
  if (fileName.empty() || fileName.find_first_of("/\\") != std::string_view::npos || fileName == "." ||
      fileName == "..")
    return {};
  const std::string want = Lower(Os::Utf8FromGbk(fileName));
  std::lock_guard lock(FcMutex());
  if (!FcReady())
    return {};
  FcPattern* p = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = p && os ? FcFontList(nullptr, p, os) : nullptr;
  std::string result;
  if (set) {
    for (int i = 0; i < set->nfont && result.empty(); ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
        continue;
      const std::string path = reinterpret_cast<const char*>(file);
      const size_t slash = path.rfind('/');
      if (Lower(path.substr(slash == std::string::npos ? 0 : slash + 1)) == want)
        result = Os::FromSystemPath(path);
    }
    FcFontSetDestroy(set);
  }
  if (os)
    FcObjectSetDestroy(os);
  if (p)
    FcPatternDestroy(p);
  return result;
}

} // namespace Gfx
