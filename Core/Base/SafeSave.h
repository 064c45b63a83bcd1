#pragma once
// Saving a whole file so that it is never left half written: the writer
// puts the content into a temporary beside the file, which reaches the disk
// and then takes the file's name in one rename (Platform/Os/FileReplace.h).
// A crash, a full disk or a failed write leaves the old file as it was.
//
// The folder of the file must exist. Not for two writers of one file in
// one process at the same time (they would share the temporary).
#include <functional>
#include <string>
#include <string_view>

// `write` writes the complete content to the path it is given and says
// whether that worked. True when the file now holds that content; false,
// with the old file untouched and no temporary left, when `write` fails or
// the content cannot be made the file.
bool SaveFileReplacing(const std::string& path, const std::function<bool(const std::string& temporary)>& write);

// The same for content already in memory.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
