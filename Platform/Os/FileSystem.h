#pragma once
// Questions to and changes of the file system by program path (GB2312,
// backslashes, any case; see SystemPath.h). Every change made here drops the
// cached listing of the folder it touched, so the next case-insensitive
// look-up sees it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Os {

struct PathInfo {
  bool exists = false;
  bool isDirectory = false;   // a folder, or a link to one
  bool isRegularFile = false; // a plain file, or a link to one
  bool isSymlink = false;     // the entry itself is a symbolic link
  bool isExecutable = false;  // a regular file with an execute bit set
  uint64_t size = 0;          // bytes of a regular file, else 0
};

// What the path names, following a final symbolic link for the kind and
// size (isSymlink tells whether the entry itself is one).
PathInfo QueryPath(std::string_view programPath);

// The whole content of a file; nothing when it cannot be opened or read
// (a folder cannot be read).
std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view programPath);

// One folder; false when it exists already or its parent is missing.
bool MakeDirectory(std::string_view programPath);
// An empty folder (a link to a folder is not removed by this).
bool RemoveDirectory(std::string_view programPath);
// A file or a symbolic link (never what the link points to).
bool RemoveFile(std::string_view programPath);
// Moves an entry, replacing a file of the target name.
bool RenamePath(std::string_view fromProgramPath, std::string_view toProgramPath);

// Gives the owner write access (and, for a folder, list and enter access),
// the counterpart of clearing the read-only attribute. A symbolic link is
// left alone, so this never changes something outside the walked tree.
bool MakeWritable(std::string_view programPath);

// Lets a regular file be run: adds the execute bit for everyone who may read
// it (a link is followed). False when it is no regular file or the system
// refuses.
bool MakeExecutable(std::string_view programPath);

struct DirectoryEntry {
  std::string name; // program form (GB2312)
  bool isDirectory = false;
  bool isSymlink = false;
  uint64_t size = 0; // regular files only
};

// Entries of a folder other than "." and "..", sorted by name without case
// (then by bytes). `followLinks` decides whether a link to a folder counts
// as a folder (true) or as a plain entry (false). A missing folder gives an
// empty list and false.
bool ListDirectory(std::string_view programPath, bool followLinks, std::vector<DirectoryEntry>& out);

// Names of the entries of a folder that are not folders (a link counts as
// what it points to), in ListDirectory's order: what ListDirectory with
// `followLinks` gives, less the folders. Cheaper for a large folder: the kind
// of an entry comes with the listing where the file system gives it, so
// only links and entries of unknown kind are looked at one by one.
bool ListFileNames(std::string_view programPath, std::vector<std::string>& out);

} // namespace Os
