/*
 * Answers questions about files and folders and changes them through system calls, after
 * ToSystemPath has turned program paths into system paths. An empty system path counts as failure.
 * Functions that create, remove or rename an entry drop the cached listing of its folder once the
 * call has succeeded; those that change mode bits leave it, since no name changes. The two listing
 * functions share one folder walk and one name order, but learn the kind of an entry differently.
 */
#include "Platform/Os/FileSystem.h"

#include "Platform/Os/FileRange.h"
#include "Platform/Os/SystemPath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Os {

namespace {

int FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }

// Bytes compare as unsigned and folded to lower case, so '_' (0x5F) comes before 'A', which counts
// as 0x61. A name comes before a longer one that begins with it. Names that differ only in case
// are settled by their plain bytes, so the result does not depend on the order in which the folder
// was read.
bool LessWithoutCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = FoldAscii(static_cast<unsigned char>(a[i]));
    int y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y)
      return x < y;
  }
  if (a.size() != b.size())
    return a.size() < b.size();
  return a < b;
}

} // namespace

PathInfo QueryPath(std::string_view programPath) {
  PathInfo info;
  std::string sys = ToSystemPath(programPath);
  struct stat st;
  if (sys.empty() || lstat(sys.c_str(), &st) != 0)
    return info;
  info.exists = true;
  if (S_ISLNK(st.st_mode)) {
    info.isSymlink = true;
    // On success st describes the target, so the kind, size and execute bits below are those of
    // what the link leads to.
    if (stat(sys.c_str(), &st) != 0)
      return info; // dangling: exists, nothing more
  }
  info.isDirectory = S_ISDIR(st.st_mode);
  info.isRegularFile = S_ISREG(st.st_mode);
  if (info.isRegularFile) {
    info.size = static_cast<uint64_t>(st.st_size);
    info.isExecutable = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  }
  return info;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view programPath) {
  std::FILE* file = OpenFile(programPath, "rb");
  if (!file)
    return std::nullopt;
  // The size the file has now, read straight into place: font files of
  // megabytes are read at start-up, and growing the buffer chunk by chunk
  // copies them over and over.
  std::vector<uint8_t> bytes;
  // A length of 0 or -1 skips this block, and the loop below then reads everything; files under
  // /proc, for example, report 0 although they have content.
  if (const int64_t length = StreamLength(file); length > 0 && static_cast<uint64_t>(length) <= bytes.max_size()) {
    bytes.resize(static_cast<size_t>(length));
    // Cut to what fread delivered, so that a file that shrank meanwhile leaves no zero bytes at
    // the end.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  }
  // Whatever the size did not tell: a file that grew meanwhile, a pipe.
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + n);
  // An error and the end of the file both stop the loop; ferror tells them apart and must be asked
  // before fclose ends the stream.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed)
    return std::nullopt;
  return bytes;
}

bool MakeDirectory(std::string_view programPath) {
  std::string sys = ToSystemPath(programPath);
  if (sys.empty() || mkdir(sys.c_str(), 0777) != 0)
    return false;
  ForgetParentListing(sys);
  return true;
}

bool RemoveDirectory(std::string_view programPath) {
  std::string sys = ToSystemPath(programPath);
  if (sys.empty() || rmdir(sys.c_str()) != 0)
    return false;
  ForgetParentListing(sys);
  return true;
}

bool RemoveFile(std::string_view programPath) {
  std::string sys = ToSystemPath(programPath);
  struct stat st;
  // lstat does not follow links, so a link to a folder passes the folder test and is itself
  // removed.
  if (sys.empty() || lstat(sys.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    return false;
  if (unlink(sys.c_str()) != 0)
    return false;
  ForgetParentListing(sys);
  return true;
}

bool RenamePath(std::string_view fromProgramPath, std::string_view toProgramPath) {
  std::string from = ToSystemPath(fromProgramPath);
  std::string to = ToSystemPath(toProgramPath);
  if (from.empty() || to.empty() || std::rename(from.c_str(), to.c_str()) != 0)
    return false;
  ForgetParentListing(from);
  ForgetParentListing(to);
  return true;
}

bool MakeWritable(std::string_view programPath) {
  std::string sys = ToSystemPath(programPath);
  struct stat st;
  if (sys.empty() || lstat(sys.c_str(), &st) != 0)
    return false;
  if (S_ISLNK(st.st_mode))
    return true;
  // A file of mode 0444 becomes 0644 and a folder of mode 0500 becomes 0700. st_mode also carries
  // the file type, which the mask 07777 strips before chmod.
  mode_t want = st.st_mode | S_IWUSR | S_IRUSR | (S_ISDIR(st.st_mode) ? S_IXUSR : 0);
  // No chmod when nothing would change: it would be refused for an entry that another user owns.
  if (want == st.st_mode)
    return true;
  return chmod(sys.c_str(), want & 07777) == 0;
}

// Shifting the read bits right by two puts them on the execute bits: mode 0640 has read bits 0440,
// which become 0110, and the file ends up as 0750.
bool MakeExecutable(std::string_view programPath) {
  std::string sys = ToSystemPath(programPath);
  struct stat st;
  if (sys.empty() || stat(sys.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  // Execute goes with read: whoever may read the program may run it.
  const mode_t want = st.st_mode | ((st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2);
  if (want == st.st_mode)
    return true;
  return chmod(sys.c_str(), want & 07777) == 0;
}

namespace {

// Calls visit(entry, base) for every entry of the folder but "." and "..",
// base being the folder's system path with a closing '/'. False when the
// folder cannot be opened.
template <typename Visit>
bool ForEachEntry(std::string_view programPath, Visit&& visit) {
  std::string base = ToSystemPath(programPath);
  if (base.empty())
    return false;
  DIR* d = opendir(base.c_str());
  if (!d)
    return false;
  // Lets a visitor build a full path by appending the entry's name; the root "/" already ends in a
  // slash.
  if (base.back() != '/')
    base += '/';
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      visit(*e, base);
  }
  closedir(d);
  return true;
}

} // namespace

bool ListDirectory(std::string_view programPath, bool followLinks, std::vector<DirectoryEntry>& out) {
  out.clear();
  // A return inside the visitor skips that one entry, and the walk goes on.
  const bool listed = ForEachEntry(programPath, [&](const dirent& e, const std::string& base) {
    const std::string full = base + e.d_name;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0)
      return; // vanished meanwhile
    DirectoryEntry entry;
    entry.name = FromSystemPath(e.d_name);
    entry.isSymlink = S_ISLNK(st.st_mode);
    // A link whose target cannot be reached keeps its own data, so it is listed as a plain entry
    // of size 0.
    if (entry.isSymlink && followLinks) {
      struct stat target;
      if (stat(full.c_str(), &target) == 0)
        st = target;
    }
    entry.isDirectory = S_ISDIR(st.st_mode);
    if (S_ISREG(st.st_mode))
      entry.size = static_cast<uint64_t>(st.st_size);
    out.push_back(std::move(entry));
  });
  if (!listed)
    return false;
  std::sort(out.begin(), out.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return LessWithoutCase(a.name, b.name); });
  return true;
}

bool ListFileNames(std::string_view programPath, std::vector<std::string>& out) {
  out.clear();
  const bool listed = ForEachEntry(programPath, [&](const dirent& e, const std::string& base) {
    bool folder = e.d_type == DT_DIR;
    if (e.d_type == DT_LNK || e.d_type == DT_UNKNOWN) {
      const std::string full = base + e.d_name;
      struct stat st;
      if (lstat(full.c_str(), &st) != 0)
        return; // vanished meanwhile
      struct stat target;
      // As in ListDirectory, a dangling link keeps its own data; it is then no folder, and its
      // name is listed.
      if (S_ISLNK(st.st_mode) && stat(full.c_str(), &target) == 0)
        st = target;
      folder = S_ISDIR(st.st_mode);
    }
    if (!folder)
      out.push_back(FromSystemPath(e.d_name));
  });
  if (!listed)
    return false;
  std::sort(out.begin(), out.end(), LessWithoutCase);
  return true;
}

} // namespace Os
