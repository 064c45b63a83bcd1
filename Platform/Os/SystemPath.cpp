#include "Platform/Os/SystemPath.h"

#include "Platform/Os/TextCodec.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Os {

namespace {

// Case folding of the letters GB2312 can hold, on UTF-8 text. Other code
// points pass through unchanged (invalid bytes too, one at a time).
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t FoldCodePoint(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z')
    return cp + 0x20;
  if (cp >= 0xFF21 && cp <= 0xFF3A)
    return cp + 0x20; // full-width Latin
  if (cp >= 0x0391 && cp <= 0x03A9 && cp != 0x03A2)
    return cp + 0x20; // Greek
  if (cp >= 0x0410 && cp <= 0x042F)
    return cp + 0x20; // Cyrillic
  if (cp == 0x0401)
    return 0x0451; // Ё
  return cp;
}

std::string FoldName(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = len != 0 && i + len <= utf8.size();
    for (size_t k = 1; ok && k < len; ++k)
      ok = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!ok) {
      out += utf8[i++];
      continue;
    }
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    AppendUtf8(out, FoldCodePoint(cp));
    i += len;
  }
  return out;
}

struct Listing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  // Read so soon after the folder last changed that a further change could
  // carry the same time stamp (they are coarse): not trusted again.
  bool racy = false;
  std::unordered_map<std::string, std::string> byFoldedName;
};

// Bounded so that a long-running program walking many folders does not
// grow without limit; a full cache is simply dropped.
constexpr size_t kMaxCachedListings = 4096;

std::mutex g_cacheMutex;
std::unordered_map<std::string, Listing> g_cache;

bool SameStamp(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
         l.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// Name in `dir` whose folded form equals `folded`, or empty.
std::string FindInFolder(const std::string& dir, const std::string& folded) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return {};
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  auto it = g_cache.find(dir);
  if (it == g_cache.end() || it->second.racy || !SameStamp(it->second, st)) {
    Listing listing;
    listing.dev = st.st_dev;
    listing.ino = st.st_ino;
    listing.mtime = st.st_mtim;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    listing.racy = now.tv_sec - st.st_mtim.tv_sec < 2;
    DIR* d = opendir(dir.c_str());
    if (!d)
      return {};
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
        continue;
      names.emplace_back(e->d_name);
    }
    closedir(d);
    // Two names that differ only in case: the first in byte order wins, so
    // the choice does not depend on the order the folder lists them.
    std::sort(names.begin(), names.end());
    for (auto& n : names)
      listing.byFoldedName.emplace(FoldName(n), n);
    if (g_cache.size() >= kMaxCachedListings)
      g_cache.clear();
    it = g_cache.insert_or_assign(dir, std::move(listing)).first;
  }
  auto hit = it->second.byFoldedName.find(folded);
  return hit == it->second.byFoldedName.end() ? std::string() : hit->second;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Resolves each missing component of a slash path case-insensitively.
std::string ResolveCase(const std::string& path) {
  if (path.empty() || Exists(path))
    return path;
  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  while (pos < path.size()) {
    size_t next = path.find('/', pos);
    std::string_view comp(path.data() + pos, (next == std::string::npos ? path.size() : next) - pos);
    if (!comp.empty()) {
      std::string candidate = out + std::string(comp);
      if (comp == "." || comp == ".." || Exists(candidate)) {
        out = std::move(candidate);
      } else {
        std::string dir = out.empty() ? std::string(".") : out;
        if (dir.size() > 1 && dir.back() == '/')
          dir.pop_back();
        std::string match = FindInFolder(dir, FoldName(comp));
        if (match.empty()) {
          out += path.substr(pos); // the rest does not exist in any case
          return out;
        }
        out += match;
      }
    }
    if (next == std::string::npos)
      break;
    if (out.empty() || out.back() != '/')
      out += '/';
    pos = next + 1;
  }
  return out;
}

} // namespace

const std::string& ExecutableDirectory() {
  static const std::string dir = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string sys = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("/");
    size_t slash = sys.rfind('/');
    sys = slash == std::string::npos || slash == 0 ? std::string() : sys.substr(0, slash);
    return FromSystemPath(sys);
  }();
  return dir;
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof(buf)) == nullptr)
    return {};
  std::string sys(buf);
  if (sys.size() > 1 && sys.back() == '/')
    sys.pop_back();
  return FromSystemPath(sys);
}

std::string ToSystemPath(std::string_view programPath) {
  if (programPath.find('\0') != std::string_view::npos)
    return {};
  // A drive letter stands for the one root.
  if (programPath.size() >= 2 && programPath[1] == ':' && std::isalpha(static_cast<unsigned char>(programPath[0]))) {
    programPath.remove_prefix(2);
    if (programPath.empty() || (programPath[0] != '\\' && programPath[0] != '/')) {
      return ToSystemPath("\\" + std::string(programPath));
    }
  }
  // Converted first: UTF-8 never holds 0x5C inside a multi-byte character,
  // so the separators can then be swapped byte by byte.
  std::string utf8 = Utf8FromGbk(programPath);
  for (char& c : utf8)
    if (c == '\\')
      c = '/';
  return ResolveCase(utf8);
}

std::string FromSystemPath(std::string_view systemPath) {
  std::string gbk = GbkFromUtf8(systemPath);
  for (size_t i = 0; i < gbk.size(); i += GbkCharLength(gbk, i))
    if (gbk[i] == '/')
      gbk[i] = '\\';
  return gbk;
}

FILE* OpenFile(std::string_view programPath, const char* mode) {
  std::string sys = ToSystemPath(programPath);
  if (sys.empty())
    return nullptr;
  FILE* f = std::fopen(sys.c_str(), mode);
  if (f && std::strpbrk(mode, "wa"))
    ForgetParentListing(sys);
  return f;
}

void ForgetParentListing(std::string_view systemPath) {
  while (systemPath.size() > 1 && systemPath.back() == '/')
    systemPath.remove_suffix(1);
  size_t slash = systemPath.rfind('/');
  std::string dir = slash == std::string_view::npos ? std::string(".")
                    : slash == 0                    ? std::string("/")
                                                    : std::string(systemPath.substr(0, slash));
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  g_cache.erase(dir);
}

} // namespace Os
