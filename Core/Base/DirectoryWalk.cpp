/*
 * Walks a folder tree and hands each entry whose name matches to callbacks. One recursive routine
 * does the walking: it reads a fixed set of options, builds a fresh item per entry and leaves it
 * to the callbacks to gather results. Collecting and deleting are both built as such callbacks.
 * Deletion removes files while the walk runs but folders only after it, from a list that holds
 * children before their parents.
 */
#include "Core/Base/DirectoryWalk.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Platform/Os/FileSystem.h"

#include <vector>

namespace {

constexpr int kMaxDepth = 64;

struct Walk {
  std::string pattern;
  const WalkCallback* onFile;
  const WalkCallback* beforeFolder;
  const WalkCallback* afterFolder;
  void* user;
  uint32_t extra;
  bool recursive;
  bool followLinks;
};

void WalkLevel(const Walk& w, const std::string& root, const std::string& sub, int depth) {
  std::string folder = sub.empty() ? root : root + "\\" + sub;
  std::vector<Os::DirectoryEntry> entries;
  if (!Os::ListDirectory(folder, w.followLinks, entries))
    return;
  for (auto& e : entries) {
    if (!MatchWildcard(e.name, w.pattern))
      continue;
    WalkItem item;
    item.name = e.name;
    item.isFile = !e.isDirectory;
    item.root = root;
    item.sub = sub;
    item.size = e.size;
    item.user = w.user;
    item.extra = w.extra;
    if (e.isDirectory) {
      // Only this answer steers the walk; what the other callbacks return is dropped. An empty
      // callback skips nothing.
      if (*w.beforeFolder && !(*w.beforeFolder)(item))
        continue;
      // The depth limit binds only when links are followed, since a link can lead back to a folder
      // above it. Folders at depth 64 are still listed, but their subfolders are not entered.
      if (w.recursive && (!w.followLinks || depth < kMaxDepth))
        WalkLevel(w, root, sub.empty() ? e.name : sub + "\\" + e.name, depth + 1);
      if (*w.afterFolder)
        (*w.afterFolder)(item);
    } else if (*w.onFile) {
      (*w.onFile)(item);
    } else if (*w.afterFolder) {
      (*w.afterFolder)(item);
    }
  }
}

std::string FullPath(const WalkItem& item) {
  return item.sub.empty() ? item.root + "\\" + item.name : item.root + "\\" + item.sub + "\\" + item.name;
}

} // namespace

void WalkDirectory(std::string root, std::string sub, std::string pattern, const WalkCallback& onFile,
                   const WalkCallback& beforeFolder, const WalkCallback& afterFolder, void* user, uint32_t extra,
                   bool recursive) {
  // The walk holds pointers to the caller's callbacks, so they must live until this call returns.
  Walk w{std::move(pattern), &onFile, &beforeFolder, &afterFolder, user, extra, recursive, true};
  WalkLevel(w, root, sub, 0);
}

bool DeletePath(std::string path, bool isFile) {
  Os::PathInfo info = Os::QueryPath(path);
  if (isFile || info.isSymlink) {
    SetFileNormal(path);
    return Os::RemoveFile(path);
  }
  SetFileNormal(path); // its entries can only go when the folder is writable
  std::vector<std::string> folders;
  WalkCallback none;
  WalkCallback before = [](const WalkItem& item) {
    SetFileNormal(FullPath(item));
    return true;
  };
  WalkCallback after = [&folders](const WalkItem& item) {
    std::string full = FullPath(item);
    if (item.isFile) {
      SetFileNormal(full);
      Os::RemoveFile(full);
    } else {
      // Noted after its contents were walked: for a\b the list holds a\b before a, the order in
      // which they can be removed.
      folders.push_back(std::move(full));
    }
    return true;
  };
  // Links are not followed: deleting a tree must never reach outside it.
  Walk w{"*.*", &none, &before, &after, nullptr, 0, true, false};
  WalkLevel(w, path, std::string(), 0);
  for (auto& folder : folders) {
    SetFileNormal(folder);
    if (!Os::RemoveDirectory(folder))
      return false;
  }
  return Os::RemoveDirectory(path);
}

void FindFilesRecursive(std::string root, std::string sub, std::string pattern, FoundFileMap* files, bool recursive) {
  if (!files)
    return;
  WalkCallback onFile = [&](const WalkItem& item) {
    // With sub "Data" and name "A.TXT" the key is data\a.txt, while the stored path keeps
    // Data\A.TXT as found.
    std::string rel = item.sub.empty() ? item.name : item.sub + "\\" + item.name;
    (*files)[LowerPathText(rel)] = {item.root, rel};
    return true;
  };
  WalkCallback none;
  WalkDirectory(std::move(root), std::move(sub), std::move(pattern), onFile, none, none, nullptr, 0, recursive);
}
