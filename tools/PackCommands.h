#pragma once
// The gametool sub-commands that write packs, containers and loose images
// (paths are the system's: UTF-8, '/'):
//   mpk <out> <version> <id>:<record-file>:<data-file>...
//       a pack of records made by pack-record, each pointing at the stored
//       data in <data-file> (made by block); records naming the same data
//       file share one block, as the frames of a version 2 animation do
//   res <folder> <pack>:<mpk-file>...
//       writes every pack into the container of its number in <folder>
//       (e.g. a "resource2" folder: pack 50005 goes into 055.res)
//   loose <image-root> <id> <file>
//       copies <file> to the loose image path of <id> under <image-root>
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not one of these commands.
int RunPackCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
