#pragma once
// The gametool sub-commands that write record streams, block data and pack
// records (paths are the system's: UTF-8, '/'):
//   record-stream <out> <id>:<extra>:<file>...   one record per argument;
//       <file> "-" gives a record without data
//   block <compression> <in> <out>               stored data of <in>:
//       0 stored, 1 raw deflate, 2 LZMA block
//   unblock <compression> <raw-size> <in> <out>  decodes stored data
//   pack-record <out> [options]                  one record, header and table
//     --version 0|1|2   --id N   --format N|dxt5   --size WxH   --stored WxH
//     --offset X,Y   --data-offset N   --tile-exponent N   --compression N
//     --packed-size N   --raw-size N   --embedded OFFSET:SIZE
//     --cells ROW:COL,...           cell table (formats other than dxt5)
//     --part COL:ROW:FILE           a dxt5 part image file (repeatable)
//     --data FILE                   the image's raw data (instead of parts)
//     --data-out FILE               writes the stored data of the raw data or
//                                   the parts with --compression, and sets
//                                   the packed and raw sizes from it
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not one of these commands.
int RunCodecCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
