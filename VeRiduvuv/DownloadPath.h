#pragma once
// Path helpers of the downloader's target files. The files themselves are
// the engine's FileHandle (its SetLength is the size setter the downloader
// needs). Paths are program form (GB2312, backslashes).
#include <string>

// The process's current folder, or empty when it cannot be read.
std::string GetCurrentFolder();

// Makes a target path absolute and plain in place: '/' becomes '\', a path
// that is not absolute is taken against `base` (the current folder when base
// is empty), runs of backslashes become one and "." and ".." steps are
// resolved (a drive letter names the one root). False when the path is too
// long to resolve; it is then left joined but unresolved.
bool NormalisePath(const std::string& base, std::string& path);

// True when a segment of the path (between '\' or '/') is exactly "..".
// Targets are refused on it before anything is deleted or created, so a
// name put together from outside text cannot climb out of its folder.
bool HasParentSegment(const std::string& path);
