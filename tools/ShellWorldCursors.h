#pragma once
// The world's cursor files: every file the game's cursor table names, as
// animated cursors (AniCursorWriter.h) of 32 pixels under "Cursor\" of the
// shell folder. The arrows ("normal*") point with their top-left pixel; the
// others with their centre. "normal.ani", the cursor the world shows first,
// has two frames of 10/60 s each; the others one.
#include <string>
#include <vector>

#include "tools/AniCursorWriter.h"

namespace GameTools {

// Every file name the game's cursor table names, each once.
const std::vector<std::string>& CursorFileNames();

// The file names with the options each is written with.
struct ShellWorldCursor {
  std::string name;
  AniCursorOptions options;
};
std::vector<ShellWorldCursor> ShellWorldCursors();

// Writes them into <systemFolder>/Cursor. std::runtime_error when a file
// cannot be written.
void WriteShellWorldCursors(const std::string& systemFolder);

} // namespace GameTools
