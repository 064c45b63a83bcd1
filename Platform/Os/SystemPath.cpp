#include "Platform/Os/SystemPath.h"

#include "Platform/Os/TextCodec.h"

#include <dirent.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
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
  // >= 0: the folder, and every folder above it, is watched for changes,
  // so the listing is kept exactly as long as no change was reported.
  int wd = -1;
  // Otherwise the folder's identity and changed time decide.
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  // Read so soon after the folder last changed that a further change could
  // carry the same time stamp (they are coarse): not trusted again.
  bool racy = false;
  struct Name {
    std::string name;
    bool isLink = false;
    // Entries whose names fold to the same key (this one included): only
    // while it is 1 can this entry's removal be applied without reading
    // the folder again.
    uint32_t sharing = 1;
  };
  std::unordered_map<std::string, Name> byFoldedName;
};

// Bounded so that a long-running program walking many folders does not
// grow without limit; a full cache is simply dropped.
constexpr size_t kMaxCachedListings = 4096;
constexpr size_t kMaxResolved = 16384;

// A listed folder reports entries that appear, vanish or move, and its own
// move or deletion; a folder above one only its own move or deletion.
constexpr uint32_t kListedMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_MASK_ADD;
constexpr uint32_t kAboveMask = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_MASK_ADD;

// Everything below is guarded by g_mutex.
std::mutex g_mutex;
std::unordered_map<std::string, Listing> g_listings; // by folder (system path)

// Change notification. Any change in a listed folder, by this process or
// another, is queued by the kernel before the call that made it returns, so
// reading the queue at the start of a look-up sees every change that
// finished before the look-up began.
int g_notify = -1;
bool g_notifyTried = false;
bool g_watchingAllowed = true;
bool g_forked = false;
std::unordered_map<int, std::vector<std::string>> g_listedUnder; // watch -> listings it guards
std::unordered_map<std::string, int> g_watchedAbove;             // folders watched as ancestors
// Resolved paths (absolute, some component in another case) that depend
// only on watched folders: valid until the next reported change.
std::unordered_map<std::string, std::string> g_resolved;

void DropWatchedState() {
  for (auto it = g_listings.begin(); it != g_listings.end();)
    it = it->second.wd >= 0 ? g_listings.erase(it) : std::next(it);
  g_listedUnder.clear();
  g_watchedAbove.clear();
  g_resolved.clear();
}

void CloseNotify() {
  DropWatchedState();
  if (g_notify >= 0)
    close(g_notify);
  g_notify = -1;
  g_notifyTried = false;
}

void DropAll() {
  CloseNotify(); // also gives the watches back to the system
  g_listings.clear();
}

// The queue is shared with a child made by fork: the child starts its own.
void BeforeFork() { g_mutex.lock(); }
void AfterForkInParent() { g_mutex.unlock(); }
void AfterForkInChild() {
  g_forked = true;
  g_mutex.unlock();
}

bool Notifying() {
  if (g_forked) {
    g_forked = false;
    DropAll();
  }
  if (!g_notifyTried && g_watchingAllowed) {
    g_notifyTried = true;
    static const bool registered = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
    if (registered)
      g_notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  return g_notify >= 0;
}

// An entry named by a change event added to or taken from a watched
// listing; false when the listing cannot follow it (it is then read again).
bool ApplyEntryChange(Listing& listing, const inotify_event& e) {
  constexpr uint32_t kAdded = IN_CREATE | IN_MOVED_TO;
  constexpr uint32_t kRemoved = IN_DELETE | IN_MOVED_FROM;
  if (e.len == 0 || !(e.mask & (kAdded | kRemoved)))
    return false;
  const std::string name(e.name, strnlen(e.name, e.len));
  const std::string folded = FoldName(name);
  auto hit = listing.byFoldedName.find(folded);
  if (e.mask & kAdded) {
    if (hit == listing.byFoldedName.end()) {
      // The kind of a new entry is not known: taken for a link, which only
      // keeps answers through it out of the cache.
      listing.byFoldedName.emplace(folded, Listing::Name{name, true, 1});
    } else if (hit->second.name == name) {
      hit->second.isLink = true; // replaced, perhaps by another kind
    } else {
      // Two names that differ only in case: the first in byte order wins,
      // as when the folder is read.
      ++hit->second.sharing;
      if (name < hit->second.name) {
        hit->second.name = name;
        hit->second.isLink = true;
      }
    }
    return true;
  }
  if (hit == listing.byFoldedName.end())
    return true;
  if (hit->second.name != name) {
    if (hit->second.sharing > 1)
      --hit->second.sharing;
    return true;
  }
  if (hit->second.sharing > 1)
    return false; // which twin now wins is only known by reading again
  listing.byFoldedName.erase(hit);
  return true;
}

// Applies every change reported since the last call.
void Drain() {
  if (g_notify < 0)
    return;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t n = read(g_notify, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return; // nothing waiting (EAGAIN)
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      g_resolved.clear();
      if (e->mask & (IN_Q_OVERFLOW | IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT)) {
        // A folder moved or went away: listings below it name other
        // folders now. Rare: start over.
        DropWatchedState();
        continue;
      }
      auto it = g_listedUnder.find(e->wd);
      if (it == g_listedUnder.end())
        continue;
      // An entry that appeared or went is applied to the listing; what
      // cannot be applied so drops it, to be read again when needed.
      std::vector<std::string>& dirs = it->second;
      for (size_t i = 0; i < dirs.size();) {
        auto l = g_listings.find(dirs[i]);
        if (l != g_listings.end() && l->second.wd == e->wd && ApplyEntryChange(l->second, *e)) {
          ++i;
          continue;
        }
        if (l != g_listings.end() && l->second.wd == e->wd)
          g_listings.erase(l);
        dirs.erase(dirs.begin() + static_cast<std::ptrdiff_t>(i));
      }
      if (dirs.empty())
        g_listedUnder.erase(it);
    }
  }
}

bool SameStamp(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && l.mtime.tv_sec == st.st_mtim.tv_sec &&
         l.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// Watches an absolute folder for changes of its entries, and every folder
// above it for being moved or deleted. -1 when that cannot be done: no
// notification, a symbolic link on the way (it could be pointed elsewhere
// unseen), or the system's limit of watches reached.
int WatchFolder(const std::string& dir) {
  if (dir.empty() || dir[0] != '/' || !Notifying())
    return -1;
  for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    const std::string above = dir.substr(0, slash);
    if (g_watchedAbove.count(above))
      continue;
    struct stat st;
    if (lstat(above.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      return -1;
    const int wd = inotify_add_watch(g_notify, above.c_str(), kAboveMask);
    if (wd < 0)
      return -1;
    g_watchedAbove.emplace(above, wd);
  }
  struct stat st;
  if (dir.size() > 1 && (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
    return -1;
  return inotify_add_watch(g_notify, dir.c_str(), kListedMask);
}

// The listing of `dir`, read or taken from the cache; null when the folder
// cannot be listed. `watched` tells whether changes to it will be reported.
const Listing* GetListing(const std::string& dir, bool& watched) {
  auto it = g_listings.find(dir);
  if (it != g_listings.end() && it->second.wd >= 0) {
    watched = true;
    return &it->second;
  }
  // The watch goes first: a change made while the folder is read is
  // reported, never lost between reading and watching.
  const int wd = WatchFolder(dir);
  watched = wd >= 0;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return nullptr;
  if (!watched && it != g_listings.end() && !it->second.racy && SameStamp(it->second, st))
    return &it->second;
  Listing listing;
  listing.wd = wd;
  listing.dev = st.st_dev;
  listing.ino = st.st_ino;
  listing.mtime = st.st_mtim;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  listing.racy = now.tv_sec - st.st_mtim.tv_sec < 2;
  DIR* d = opendir(dir.c_str());
  if (!d)
    return nullptr;
  std::vector<Listing::Name> names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
      continue;
    names.push_back({e->d_name, e->d_type == DT_LNK || e->d_type == DT_UNKNOWN});
  }
  closedir(d);
  // Two names that differ only in case: the first in byte order wins, so
  // the choice does not depend on the order the folder lists them.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (auto& n : names) {
    auto [entry, added] = listing.byFoldedName.emplace(FoldName(n.name), n);
    if (!added)
      ++entry->second.sharing;
  }
  if (g_listings.size() >= kMaxCachedListings) {
    DropAll();
    return GetListing(dir, watched);
  }
  it = g_listings.insert_or_assign(dir, std::move(listing)).first;
  if (watched)
    g_listedUnder[wd].push_back(dir);
  return &it->second;
}

// lstat: whether the entry exists, and whether it is a symbolic link.
bool Exists(const std::string& path, bool* isLink = nullptr) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return false;
  if (isLink)
    *isLink = S_ISLNK(st.st_mode);
  return true;
}

std::string ParentOf(const std::string& path) {
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/')
    --end;
  const size_t slash = path.rfind('/', end - 1);
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Resolves each missing component of a slash path case-insensitively.
std::string ResolveCase(const std::string& path) {
  if (path.empty() || Exists(path))
    return path;
  std::lock_guard<std::mutex> lock(g_mutex);
  const bool absolute = path[0] == '/';
  // The answer may be kept when every folder it depends on is watched.
  bool keep = absolute && Notifying();
  if (keep) {
    Drain();
    if (auto hit = g_resolved.find(path); hit != g_resolved.end())
      return hit->second;
  }
  // Most paths that are not there as written name a new file in a folder
  // that is: only the last name is looked up.
  if (const size_t slash = path.rfind('/'); slash != std::string::npos && slash + 1 < path.size() && slash > 0) {
    const std::string dir = path.substr(0, slash);
    const std::string_view leaf(path.data() + slash + 1, path.size() - slash - 1);
    if (leaf != "." && leaf != ".." && Exists(dir)) {
      bool watched = false;
      const Listing* listing = GetListing(dir, watched);
      const Listing::Name* match = nullptr;
      if (listing) {
        auto hit = listing->byFoldedName.find(FoldName(leaf));
        if (hit != listing->byFoldedName.end())
          match = &hit->second;
      }
      std::string result = match ? dir + "/" + match->name : path;
      // WatchFolder refuses a watch with a link on the way, so a watched
      // listing also vouches for the folders above it.
      if (keep && watched && listing && !(match && match->isLink)) {
        if (g_resolved.size() >= kMaxResolved)
          g_resolved.clear();
        g_resolved.emplace(path, result);
      }
      return result;
    }
  }
  std::string out;
  size_t pos = 0;
  if (absolute) {
    out = "/";
    pos = 1;
  }
  bool listed = false; // a folder on the way was listed
  auto finish = [&](std::string result) {
    // Only a listing's watch covers the answer; with none on the way (a
    // component that cannot be looked at) nothing would report a change.
    if (keep && listed) {
      if (g_resolved.size() >= kMaxResolved)
        g_resolved.clear();
      g_resolved.emplace(path, result);
    }
    return result;
  };
  while (pos < path.size()) {
    size_t next = path.find('/', pos);
    std::string_view comp(path.data() + pos, (next == std::string::npos ? path.size() : next) - pos);
    if (!comp.empty()) {
      std::string candidate = out + std::string(comp);
      bool isLink = false;
      if (comp == "." || comp == "..") {
        out = std::move(candidate);
      } else if (Exists(candidate, &isLink)) {
        // Found as written. Past a listed folder that is only known to stay
        // so while its own folder is watched too.
        bool watched = !listed;
        if (keep && listed)
          GetListing(ParentOf(candidate), watched);
        keep = keep && watched && !isLink;
        out = std::move(candidate);
      } else {
        std::string dir = out.empty() ? std::string(".") : out;
        if (dir.size() > 1 && dir.back() == '/')
          dir.pop_back();
        bool watched = false;
        const Listing* listing = GetListing(dir, watched);
        listed = true;
        keep = keep && watched;
        const Listing::Name* match = nullptr;
        if (listing) {
          auto hit = listing->byFoldedName.find(FoldName(comp));
          if (hit != listing->byFoldedName.end())
            match = &hit->second;
        }
        if (!match) {
          keep = keep && listing != nullptr;
          out += path.substr(pos); // the rest does not exist in any case
          return finish(std::move(out));
        }
        keep = keep && !match->isLink;
        out += match->name;
      }
    }
    if (next == std::string::npos)
      break;
    if (out.empty() || out.back() != '/')
      out += '/';
    pos = next + 1;
  }
  return finish(std::move(out));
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

const std::string& ExecutablePath() {
  static const std::string path = [] {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? FromSystemPath(std::string_view(buf, static_cast<size_t>(n))) : std::string();
  }();
  return path;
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
  std::lock_guard<std::mutex> lock(g_mutex);
  // A watched listing follows the change through its watch (the kernel
  // queued the event before the call that made the change returned).
  Drain();
  auto it = g_listings.find(dir);
  if (it != g_listings.end() && it->second.wd < 0)
    g_listings.erase(it);
  g_resolved.clear();
}

void WatchFoldersForCaseLookups(bool allowed) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_watchingAllowed = allowed;
  DropAll();
}

} // namespace Os
