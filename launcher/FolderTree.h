#pragma once
// Folder helpers of the launcher: deleting a folder tree (the download step
// empties the temporary folder with it) and the walk behind it.
// Paths are program form (GB2312, backslashes).
//
// DeleteTree never reaches outside the tree: a symbolic link inside it (to
// a file or a folder anywhere) is removed itself, its target is kept.
#include <cstdint>
#include <functional>
#include <string>

// What the walk hands its callback for each entry.
struct WalkEntry {
  std::string name;    // the entry's own name
  bool isFile = false; // false for folders
  std::string root;    // the folder the walk started in
  std::string subPath; // empty at the root, else "\a\b" for entries of root\a\b
  uint64_t size = 0;
  void* user = nullptr;
};

using WalkFolderCallback = std::function<void(const WalkEntry&)>;

// Walks root + subPath with the pattern at every depth, in name order; a
// folder is reported after everything inside it. A folder that cannot be
// listed is taken as empty.
void WalkFolder(const std::string& root, const std::string& subPath, const std::string& pattern,
                const WalkFolderCallback& callback, void* user);

// Gives the owner write access back (the read-only attribute cleared).
bool ResetFileAttributes(const std::string& path);

// A file (isFile), or a folder with all it holds: read-only entries go too.
// Folders go innermost first, the root last. True when the file, or the
// root folder, is gone; false for a missing folder, and when a folder could
// not be removed (an entry inside it could not be deleted).
bool DeleteTree(const std::string& path, bool isFile);
