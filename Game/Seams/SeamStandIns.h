#pragma once
// Which seam operations still answer with their logging form (SeamTable.h)
// in the seams installed now: read from the installed objects themselves,
// operation by operation, against the form of the same seam. A line the
// installed seam overrides counts as answered, whatever it does inside.
// Game thread only.
#include <string>
#include <vector>

namespace Seams {

struct StandInLine {
  std::string table;     // "StateSeam"
  std::string operation; // "CFamilyDataMgr::GetFamilyId"
};

// The lines of every seam table whose installed form is the logging one, in
// the tables' order.
std::vector<StandInLine> StandInLines();

} // namespace Seams
