/*
 * Turns program paths into one absolute, backslashed form and builds the folder, file and
 * containment helpers on it. Relative paths hang below the program folder, which an override can
 * replace; the folder for written files is chosen anew on each call from the environment, the
 * program folder or the user's home. Scans for separators step by whole GBK characters, because
 * the second byte of a two-byte character can equal a backslash. Containment is decided on
 * canonical text only, so both sides are canonicalised before they are compared.
 */
#include "Core/Base/FileHelpers.h"

#include "Core/Base/PathText.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/UserFolders.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Longest path the helpers hand out; the system refuses longer ones anyway.
constexpr size_t kMaxPathBytes = 4095;
// Applied to the name and to the extension separately.
constexpr size_t kMaxNameBytes = 255;

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

bool IsAbsolute(const std::string& path) { return !path.empty() && (path[0] == '\\' || path[0] == '/'); }

void SlashesToBackslashes(std::string& path) {
  for (size_t i = 0; i < path.size(); i += Os::GbkCharLength(path, i))
    if (path[i] == '/')
      path[i] = '\\';
}

// Components between real backslashes (empty ones dropped).
std::vector<std::string> Components(const std::string& path) {
  // The loop runs one step past the last byte so that a final piece without a separator is closed
  // too: \a\\b gives a and b.
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= path.size();) {
    if (i == path.size() || path[i] == '\\') {
      if (i > start)
        out.push_back(path.substr(start, i - start));
      start = ++i;
    } else {
      i += Os::GbkCharLength(path, i);
    }
  }
  return out;
}

bool EndsWithSeparator(const std::string& path) {
  // Only a scan from the front can tell a real final separator from the second byte of a
  // character.
  bool last = false;
  for (size_t i = 0; i < path.size(); i += Os::GbkCharLength(path, i))
    last = path[i] == '\\' || path[i] == '/';
  return last;
}

} // namespace

namespace {
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}
} // namespace

const std::string& GetExePath() {
  const std::string& over = ProgramFolderOverride();
  return over.empty() ? Os::ExecutableDirectory() : over;
}

void SetProgramFolder(std::string folder) {
  // A lone backslash is the root and is kept.
  while (folder.size() > 1 && EndsWithSeparator(folder))
    folder.pop_back();
  ProgramFolderOverride() = std::move(folder);
}

namespace {
int& ProgramFolderWritableAnswer() {
  // Negative means ask the system; 0 and 1 are fixed answers.
  static int answer = -1;
  return answer;
}
} // namespace

std::string GetUserPath() {
  std::string folder = Os::EnvironmentFolder("GAME_USER_DIR");
  if (!folder.empty())
    return folder;
  const std::string& program = GetExePath();
  const int answer = ProgramFolderWritableAnswer();
  if (answer < 0 ? Os::MayWriteFolder(program) : answer != 0)
    return program;
  const std::string home = Os::UserConfigHome();
  // Without any home folder there is nowhere else to go: writes to the
  // program folder then fail and report it.
  return home.empty() ? program : home + "\\" + Os::ExecutableName();
}

bool EnsureUserFolder() {
  const std::string folder = GetUserPath();
  if (IsDirectory(folder.c_str()))
    return true;
  std::string path = folder;
  if (!CanonicalizePath(path, std::string()))
    return false;
  // Starts after the root and runs to path.size() inclusive, since the last level has no separator
  // behind it: \a\b is checked as \a, then \a\b.
  for (size_t i = 1; i <= path.size(); i += i < path.size() ? Os::GbkCharLength(path, i) : 1) {
    if (i < path.size() && path[i] != '\\')
      continue;
    const std::string level = path.substr(0, i);
    const Os::PathInfo info = Os::QueryPath(level);
    if (info.isDirectory)
      continue;
    // A failed creation is forgiven when the folder is there afterwards, as when another process
    // made it in the meantime.
    if (info.exists || (!Os::MakePrivateDirectory(level) && !Os::QueryPath(level).isDirectory))
      return false;
  }
  return IsDirectory(folder.c_str());
}

void SetProgramFolderWritableForTest(int answer) { ProgramFolderWritableAnswer() = answer < 0 ? -1 : answer != 0; }

bool IsSafePathComponent(std::string_view name, std::initializer_list<std::string_view> filesOfItsFolder) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (size_t i = 0; i < name.size();) {
    const size_t length = Os::GbkCharLength(name, i);
    if (length == 1) {
      const auto c = static_cast<unsigned char>(name[i]);
      // A single byte from 0x80 up is half of a broken pair, so it is refused along with DEL and
      // the control bytes.
      if (c < 0x20 || c >= 0x7F || c == '\\' || c == '/' || c == ':')
        return false;
    }
    i += length;
  }
  for (std::string_view file : filesOfItsFolder) {
    const bool same =
        file.size() == name.size() && std::equal(file.begin(), file.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    if (same)
      return false;
  }
  // The file system's form of the name replaces no character.
  return Os::IsAscii(name) || Os::Utf8FromGbk(name).find("\xEF\xBF\xBD") == std::string::npos;
}

bool IsDirectory(const char* path) { return path && Os::QueryPath(path).isDirectory; }

bool IsArchiveFile(const char* path) { return path && Os::QueryPath(path).isRegularFile; }

bool CreateDirectoryTree(const char* path) {
  if (!path)
    return false;
  std::string p(path);
  while (p.size() > 1 && EndsWithSeparator(p))
    p.pop_back();
  PathParts parts = SplitPath(p);
  if (parts.dir.size() > 1) {
    std::string parent = parts.drive + parts.dir;
    parent.pop_back();
    // The result is ignored because it is also false for a parent that already exists; the
    // creation below decides. For \a\b\c the recursion goes to \a\b and then \a, where the
    // remaining directory part is just the root and it stops.
    CreateDirectoryTree(parent.c_str());
  }
  return Os::MakeDirectory(p);
}

bool CanonicalizePath(std::string& path, std::string base) {
  SlashesToBackslashes(path);
  if (HasDrive(path)) {
    // Both C:\x and C:x become \x; there is no current folder per drive.
    path.erase(0, 2);
    if (!IsAbsolute(path))
      path.insert(0, 1, '\\');
  } else if (!IsAbsolute(path)) {
    if (base.empty()) {
      base = GetExePath();
    } else if (!IsAbsolute(base) && !HasDrive(base)) {
      std::string rel = base;
      // An empty base selects the program folder, so this recursion goes one level deep at most.
      CanonicalizePath(rel, std::string());
      base = rel;
    }
    path = base + "\\" + path;
    // The base may bring in slashes or a drive of its own, so both are handled again after
    // joining.
    SlashesToBackslashes(path);
    if (HasDrive(path))
      path.erase(0, 2);
  }
  // Doubled backslashes collapse; Components() drops the empty pieces.
  bool trailing = EndsWithSeparator(path);
  std::vector<std::string> kept;
  for (auto& c : Components(path)) {
    if (c == ".")
      continue;
    if (c == "..") {
      if (!kept.empty())
        kept.pop_back();
      continue;
    }
    kept.push_back(std::move(c));
  }
  std::string out;
  for (auto& c : kept)
    out += "\\" + c;
  if (out.empty() || trailing)
    out += "\\";
  // The joined path counts as well: one that is too long fails even if resolving ".." would make
  // it short. The pieces are then taken from path again, because kept has already lost the dots.
  if (out.size() > kMaxPathBytes || path.size() > kMaxPathBytes) {
    std::string joined;
    for (auto& c : Components(path))
      joined += "\\" + c;
    path = joined.empty() ? std::string("\\") : joined;
    return false;
  }
  path = std::move(out);
  return true;
}

bool CreateDirectories(std::string path, bool isFile) {
  if (!isFile)
    path += "\\";
  if (!CanonicalizePath(path, std::string()))
    return false;
  for (size_t i = 1; i < path.size(); i += Os::GbkCharLength(path, i)) {
    if (path[i] != '\\')
      continue;
    std::string folder = path.substr(0, i);
    Os::PathInfo info = Os::QueryPath(folder);
    if (!info.exists) {
      if (!Os::MakeDirectory(folder) && !Os::QueryPath(folder).isDirectory)
        return false;
    } else if (!info.isDirectory) {
      return false; // a file stands where a folder is needed
    }
  }
  return true;
}

std::string GetFileBaseName(std::string path, bool withExtension) {
  PathParts parts = SplitPath(path);
  if (parts.name.size() > kMaxNameBytes || parts.ext.size() > kMaxNameBytes)
    return {};
  return withExtension ? parts.name + parts.ext : parts.name;
}

bool SetFileNormal(std::string path) { return Os::MakeWritable(path); }

bool IsPathInsideFolder(const std::string& path, const std::string& folder) {
  std::string p = path, f = folder;
  if (!CanonicalizePath(p, std::string()) || !CanonicalizePath(f, std::string()))
    return false;
  if (f.size() > 1 && f.back() == '\\' && EndsWithSeparator(f))
    f.pop_back();
  if (p.size() > 1 && EndsWithSeparator(p))
    p.pop_back();
  // Lower-casing keeps the length, so offsets into lp and lf also hold for p.
  std::string lp = LowerPathText(p), lf = LowerPathText(f);
  if (lf == "\\")
    return lp.size() > 1;
  // Room is needed for a separator and at least one more byte, so the folder itself is not inside
  // itself.
  if (lp.size() <= lf.size() + 1 || lp.compare(0, lf.size(), lf) != 0)
    return false;
  // The folder's text must end on a character boundary of the path, and a
  // real separator must follow (not the trail byte of a character).
  size_t i = 0;
  while (i < lf.size())
    i += Os::GbkCharLength(p, i);
  // For folder \a\b, the path \a\b\x has a backslash at offset 4 and passes; \a\bcd shares the
  // prefix but has a c there and fails.
  return i == lf.size() && p[i] == '\\';
}

bool ResolveInsideFolder(const std::string& folder, const std::string& relative, std::string& out) {
  // Cleared before the inputs are read, so out must not be the same string as folder or relative.
  out.clear();
  if (relative.empty() || relative.find('\0') != std::string::npos || IsAbsolute(relative) || HasDrive(relative))
    return false;
  std::string joined = folder + "\\" + relative;
  if (!CanonicalizePath(joined, std::string()))
    return false;
  // Checked after ".." is resolved: below \a\b, ..\x becomes \a\x and fails, and x\.. fails too,
  // as it names the folder itself.
  if (!IsPathInsideFolder(joined, folder))
    return false;
  out = std::move(joined);
  return true;
}
