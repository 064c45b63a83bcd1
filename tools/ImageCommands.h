#pragma once
// The gametool sub-commands that make pack image records from pictures
// (paths are the system's: UTF-8, '/'). The picture is an uncompressed
// 24- or 32-bit TGA; the record and its stored data go into two files that
// `mpk` takes as <id>:<record-file>:<data-file>.
//   image-tiled <picture> <record-out> <data-out> [options]
//       tiled record, only the non-empty tiles stored
//     --id N   --format 21|26   --tile-exponent 4..7   --compression 0|1|2
//     --offset X,Y   --version 0|1|2
//   image-dxt5 <picture> <record-out> <data-out> [options]
//       'DXT5' record of one DDS file, or with --parts one DDS file per
//       256 x 256 piece
//     --id N   --compression 0|1|2   --version 0|1|2   --parts
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/ImageRecordWriter.h"

namespace GameTools {

// Reads an uncompressed true-colour TGA (24 or 32 bits, either row order)
// into `picture`. False, with `error` set, for anything else or a file
// shorter than its header says.
bool ReadTgaPicture(const std::vector<uint8_t>& bytes, Picture& picture, std::string& error);

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not one of these commands.
int RunImageCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
