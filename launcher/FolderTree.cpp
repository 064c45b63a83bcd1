/*
 * Adapts the engine's directory walk and delete routines to the launcher's path form and callback
 * type; DeleteTree clears a file's attributes itself but leaves a folder's contents to DeletePath.
 */
#include "launcher/FolderTree.h"

#include "Core/Base/DirectoryWalk.h"
#include "Core/Base/FileHelpers.h"
#include "Platform/Os/FileSystem.h"

void WalkFolder(const std::string& root, const std::string& subPath, const std::string& pattern,
                const WalkFolderCallback& callback, void* user) {
  if (!callback)
    return;
  // The engine's walk keeps sub-paths without their first backslash.
  std::string sub = subPath;
  while (!sub.empty() && (sub.front() == '\\' || sub.front() == '/'))
    sub.erase(0, 1);
  auto report = [&callback, user](const WalkItem& item) {
    WalkEntry e;
    e.name = item.name;
    e.isFile = item.isFile;
    e.root = item.root;
    // Puts back the leading backslash stripped above: "a\b" is reported as "\a\b", while entries
    // at the root keep an empty sub-path.
    e.subPath = item.sub.empty() ? std::string() : "\\" + item.sub;
    e.size = item.size;
    e.user = user;
    callback(e);
    return true;
  };
  WalkCallback none;
  WalkDirectory(root, sub, pattern, none, none, report, user, 0, true);
}

bool ResetFileAttributes(const std::string& path) { return SetFileNormal(path); }

bool DeleteTree(const std::string& path, bool isFile) {
  if (isFile) {
    ResetFileAttributes(path);
    return Os::RemoveFile(path);
  }
  // A missing folder is answered here with false, before DeletePath is asked.
  if (!Os::QueryPath(path).exists)
    return false;
  return DeletePath(path, false);
}
