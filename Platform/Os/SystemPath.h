#pragma once
// The boundary between the program's paths and the file system.
//
// Inside the program a path is GB2312 text with backslashes, in whatever
// case the caller built it ("\Setting\A.xml"). At the system-call boundary it
// becomes a UTF-8 path with slashes; when a component does not exist with
// its exact name, an entry of the same name in another case is used
// ("\Setting\A.xml" opens "setting/a.XML"). Letters of every case-bearing
// script in GB2312 compare without case: Latin, full-width Latin, Greek and
// Cyrillic.
//
// Drive letters: Linux has a single root, so a leading "X:" (any letter)
// stands for it: "C:\Games\x" and "\Games\x" name the same file.
//
// Directory listings used for the case look-up are cached per folder, and so
// are whole answers for paths in another case. They stay correct when files
// appear, vanish or are renamed, by this process or any other: the folders
// they were read from (and every folder above those) are watched through
// the system's change notification, and every reported change drops what
// it touches before the next look-up is answered. A path in the exact case
// costs one lstat as before; one in another case, once answered, costs one
// lstat and one read of the change queue.
//
// Where notification is not to be had (no inotify instance or watch left,
// a relative path, a symbolic link on the way, a child made by fork until
// it starts its own), a listing is trusted only while its folder's identity
// and changed time are unchanged and not within two seconds of that time
// (changes inside one tick of the file system's clock keep the time), and
// answers are not kept. The program drops a folder's listing itself when it
// creates, renames or deletes an entry through this layer.
//
// The caches are safe to use from any thread (one lock), and are bounded.
//
// Every file-system call of the program goes through this layer.
#include <cstdio>
#include <string>
#include <string_view>

namespace Os {

// The folder of the running executable, in program form (backslashes,
// GB2312), without a trailing backslash: "\opt\game".
const std::string& ExecutableDirectory();
// The running executable itself, in program form: "\opt\game\Game".
const std::string& ExecutablePath();

// The process's current folder in program form, without a trailing
// backslash ("\" for the root); empty when it cannot be read (it was
// removed, or its path is too long).
std::string CurrentDirectory();

// Program path -> system path (UTF-8, '/'), resolving each component
// case-insensitively when the exact name is missing. Components that exist
// in no case are kept as given (the path may be about to be created).
// A path holding a NUL byte cannot name a file: the result is empty.
std::string ToSystemPath(std::string_view programPath);

// System path (UTF-8, '/') -> program path (GB2312, '\').
std::string FromSystemPath(std::string_view systemPath);

// fopen of a program path; mode as for fopen ("rb", "wt", ...).
FILE* OpenFile(std::string_view programPath, const char* mode);

// Drops the cached listing of the folder that holds `systemPath` (a system
// path as ToSystemPath returns it). The layer calls it after it changes that
// folder; code that changes folders behind the layer's back calls it too.
void ForgetParentListing(std::string_view systemPath);

// For tests: false makes the layer work as where change notification is not
// to be had (the folder time check only); true is the default. Drops every
// cached listing and answer.
void WatchFoldersForCaseLookups(bool allowed);

// Length in bytes of the GB2312 character starting at text[i]: 2 for a lead
// byte (0x81-0xFE) followed by a valid trail byte (0x40-0x7E, 0x80-0xFE),
// else 1. Byte-wise scans of program text step by it so that a trail byte
// such as 0x5C ('\') is never taken for a separator. The text codec pairs
// bytes by the same rule, so a separator seen here is the one the file
// system sees (an invalid pair is two characters to both).
inline size_t GbkCharLength(std::string_view text, size_t i) noexcept {
  auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x81 || lead == 0xFF || i + 1 >= text.size())
    return 1;
  auto trail = static_cast<unsigned char>(text[i + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE) ? 2 : 1;
}

} // namespace Os
