#pragma once
// Writing a file so that it is never seen half written: the bytes go to a
// temporary file beside it, reach the disk, and then take its name in one
// rename. A crash, a full disk or a failed write leaves either the old file
// or the new one, never a truncated mix. Paths are program paths
// (SystemPath.h). Every function may be called from any thread; two writers
// of one file in one process must not overlap (their temporaries share a
// name).
#include <string>
#include <string_view>

namespace Os {

// The temporary beside a file that is about to be replaced: the path
// followed by ".<process id>.tmp", so that two processes never share one.
std::string TemporarySiblingPath(std::string_view programPath);

// Makes a fully written temporary the file `target`: flushes it to the disk,
// renames it over the target (replacing a file of that name when overwrite
// is true; keeping an existing target and failing when it is false) and
// flushes the folder's entries. On failure the temporary is removed and the
// target is as it was.
bool CommitReplacement(std::string_view temporary, std::string_view target, bool overwrite);

// Makes `bytes` the whole content of the file `target` as above (a
// temporary beside it that reaches the disk, one rename, the folder's
// entries flushed), in one pass: the folder is opened once and the
// temporary is made, written, flushed and renamed through it. False, with
// the target as it was and no temporary left, when a step fails (a missing
// folder included).
bool ReplaceFileContent(std::string_view target, std::string_view bytes);

// Copies a regular file (a link is followed) to `to` through a temporary
// beside it (CommitReplacement). Without overwrite an existing `to` is kept
// and the copy fails. False when the source is not a readable regular file
// or the copy cannot be written; nothing is left behind then.
bool CopyFile(std::string_view from, std::string_view to, bool overwrite);

// Flushes a file's data, or a folder's entries, to the disk.
bool SyncPath(std::string_view programPath);

} // namespace Os
