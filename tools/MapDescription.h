#pragma once
// Maps from a text description, for tests and the demo, and the listing of a
// map in the same syntax. One statement per line; numbers decimal or 0x;
// '#' starts a comment, except in grid rows; texts are UTF-8 here and
// GB2312 in the map:
//   size <w> <h>
//   text-a <text>            (to the end of the line)
//   text-b <text>
//   grid                     then <h> rows of <w> characters:
//                            . flags 0, # 1, ^ 2, X 3
//   cell <x> <y> [flags=N] [l1=N] [l2=N] [l3=N] [obj=N] [yoff=N] [v6=N]
//        [v7=N] [v9=N] [v10=N]
//   effect <x> <y> <image> <flags> <param>
//   mover <name> part=N stand-ms=N move-ms=N speed=N move=<base>,<range>
//         stand=<base>,<range> points=<x>,<y>,<t>;... [texts=<a>|<b>]
//         [a=N] [b=N]
//   guide <col> <row> cell=<x>,<y> costs=<c0>,...,<c8>
//   guide auto               computes every guide node from the cells once
//                            the description is read (MapGuide.h), in place
//                            of any guide line
//   pack <name>              (listed only: saving rebuilds the pack names)
// size comes first; later lines override earlier ones.
// Mover names and texts hold no blanks (an empty name is written ""), texts
// no '|'; no text holds '#'.
#include <stdexcept>
#include <string>
#include <string_view>

class TerrainDataServer;

namespace GameTools {

// A description that cannot be built; the text names the line.
struct MapDescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Starts `map` afresh (Create) and fills it from the description; guide
// nodes go into the map's guide table.
void BuildMap(std::string_view description, TerrainDataServer& map);

// Builds the described map and writes it at a program path: packed through
// TerrainDataServer::Save, or the plain container with `plain`; with
// `logic` the walk grid beside it too. MapDescriptionError for the
// description, std::runtime_error when the file cannot be written.
void WriteMapFile(std::string_view description, const std::string& programPath, bool plain = false, bool logic = false);

// The map in the description's syntax, numbers in decimal: size, non-empty
// texts, one cell line per cell that differs from the default cell (only its
// non-default keys, rows in order), then effect, mover, guide (table order)
// and pack lines.
std::string DescribeMap(const TerrainDataServer& map);

} // namespace GameTools
