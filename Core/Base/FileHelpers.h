#pragma once
// File, path and folder helpers of the engine. Paths are program form:
// GB2312 text with backslashes, in any case; the Os layer converts them at
// the system-call boundary and finds entries whatever their case.
//
// On this system a path is absolute when it starts with '\' (or '/'). There
// is one root and no drives: a leading drive "X:" is taken as that root, so
// "C:\Games\x" names "\Games\x". Helpers that canonicalise put out the
// drive-less form.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// The folder the program runs from, program form, no trailing backslash
// ("\opt\game"). Relative paths of the program are taken against it.
const std::string& GetExePath();

// Runs the program's code against another program folder: every later
// GetExePath() answers `folder` (program form, a trailing backslash is
// dropped); an empty text restores the executable's folder. For tests and
// tools that lay out a game folder of their own. Not thread-safe: call it
// before other threads read the program folder.
void SetProgramFolder(std::string folder);

// The folder the program writes its own files to (saved settings, the
// per-area and per-role files below "extra"; the layout below it is the
// program folder's), program form, no trailing backslash. Asked anew on
// each call:
//   1. $GAME_USER_DIR when it is set (tests, the demo);
//   2. else the program folder when this user may write to it (a portable
//      or copied install: files stay where the game always put them);
//   3. else <config home>\<executable name>: $XDG_CONFIG_HOME\Game, or
//      ~\.config\Game.
// Content the program only reads (tables, layouts, the shipped defaults)
// stays in the program folder.
std::string GetUserPath();

// Makes the user folder when it is missing, each missing level of it
// readable by its owner only (mode 0700). True when it is a folder at the
// end. Call it before writing below GetUserPath().
bool EnsureUserFolder();

// For tests, which run as any user: 1 or 0 answers whether the program
// folder may be written instead of asking the system; -1 asks it again.
void SetProgramFolderWritableForTest(int answer);

// The name can stand as one folder or file name below a folder it came
// with: not empty, not "." or "..", no separator ('\' or '/'), drive colon,
// NUL or control byte in it, and made of ASCII and whole two-byte characters
// only (a lone lead byte would join the separator after it; bytes that
// convert to no character would all name one folder), none of them lost in
// the conversion to the file system's names. A two-byte character is
// stepped over whole, so its second byte is never taken for a separator.
// Nor is it, in any case, one of `filesOfItsFolder`: the files the program
// keeps beside such names. For names that come from outside (a role name,
// an area id).
bool IsSafePathComponent(std::string_view name, std::initializer_list<std::string_view> filesOfItsFolder = {});

// The path names a folder (or a link to one).
bool IsDirectory(const char* path);
// The path exists and is a regular file (or a link to one): the program's
// test that a file exists.
bool IsArchiveFile(const char* path);

// Creates the folder and its missing parents. True when the last folder was
// created by this call; false when it existed already or could not be made.
// A trailing backslash does not change which folder is meant.
bool CreateDirectoryTree(const char* path);

// Makes the path absolute and plain: '/' becomes '\', a relative path is
// taken against `base` (the program folder when base is empty; a relative
// base is itself taken against the program folder), doubled backslashes
// become one, "." and ".." are resolved (".." never climbs above the root)
// and a drive letter is dropped. A trailing backslash is kept. False, with
// the path left joined but unresolved, when the joined path or the result
// exceeds 4095 bytes.
bool CanonicalizePath(std::string& path, std::string base);
// The script host's name for the same operation: a path without a root is
// put below baseFolder (the program folder when empty) and made plain.
inline bool NormalizePath(std::string& path, std::string baseFolder) {
  return CanonicalizePath(path, std::move(baseFolder));
}

// Creates every folder of a path (made absolute as CanonicalizePath does
// against the program folder). With isFile the last component is a file and
// only its parent folders are made. True when every folder exists as a
// folder at the end.
bool CreateDirectories(std::string path, bool isFile);

// The file name of the path, with its extension (and dot) when asked.
// Empty when the name or the extension is longer than 255 bytes.
std::string GetFileBaseName(std::string path, bool withExtension);

// Clears what keeps a file or folder from being changed or removed (gives
// the owner write access). True on success.
bool SetFileNormal(std::string path);

// True when `path` lies strictly inside `folder`, both taken as
// CanonicalizePath makes them (against the program folder); letters compare
// without case, as the file system is searched without case. The check is on
// the text: links inside the folder are trusted.
bool IsPathInsideFolder(const std::string& path, const std::string& folder);

// Joins a relative path that came from outside (server text, a diff list, a
// download, a role name) to `folder` and canonicalises it; false, leaving
// `out` empty, when the relative path is empty, absolute, holds a drive or a
// NUL byte, or climbs out of the folder with "..".
bool ResolveInsideFolder(const std::string& folder, const std::string& relative, std::string& out);
