#pragma once
// Walking folder trees: listing with wildcards, deleting a tree, and
// collecting files by relative path. Paths are program form (GB2312,
// backslashes, any case).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

// One listed entry, as handed to the walk's callbacks.
struct WalkItem {
  std::string name;
  bool isFile = false;
  std::string root;
  std::string sub; // path of the entry's folder below root, empty at the top
  uint64_t size = 0;
  void* user = nullptr;
  uint32_t extra = 0;
};

using WalkCallback = std::function<bool(const WalkItem&)>;

// Lists root\sub\pattern (root\pattern when sub is empty) in name order.
// A folder: beforeFolder, when given, may answer false to skip it (neither
// entered nor reported after); when recursive the walk enters it with the
// same pattern; then afterFolder. A file: onFile, or else afterFolder. The
// pattern filters every level, folders included: with a pattern other than
// "*.*" only folders whose names match are entered. Linked folders are
// entered; the walk stops 64 levels deep, so a link loop ends.
void WalkDirectory(std::string root, std::string sub, std::string pattern, const WalkCallback& onFile,
                   const WalkCallback& beforeFolder, const WalkCallback& afterFolder, void* user, uint32_t extra,
                   bool recursive);

// Deletes a file, or a folder with everything in it (read-only entries
// included). A link is removed itself, never what it points to. True when
// the path is gone.
bool DeletePath(std::string path, bool isFile);

// root -> (root, relative path as found), keyed by the relative path with
// ASCII letters lower-cased.
using FoundFileMap = std::map<std::string, std::pair<std::string, std::string>>;

// Adds every file under root\sub that matches the pattern to the map, keyed
// by its lower-cased relative path (sub\name, or name); a later file of the
// same key replaces the earlier one. The map is not cleared first. A missing
// folder adds nothing.
void FindFilesRecursive(std::string root, std::string sub, std::string pattern, FoundFileMap* files, bool recursive);
