#include "Game/GUI/WindowPath.h"

#include <string>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

namespace {

// One step of the walk: the parent or the child of that name.
RDWndBaseCL* WindowPathStep(RDWndBaseCL* from, const std::string& name) {
  return name == "parent" ? from->GetParentM() : from->FindChildM(name);
}

} // namespace

RDWndBaseCL* FindWindowByPath(RDWndBaseCL* start, std::string_view path) {
  RDWndBaseCL* at = start;
  // Names are read in place, spaces skipped; the buffer is filled anew for
  // each name (short names stay in the string's own storage).
  std::string name;
  for (size_t i = 0; at != nullptr && i <= path.size(); ++i) {
    if (i == path.size() || path[i] == ',') {
      if (!name.empty())
        at = WindowPathStep(at, name);
      name.clear();
    } else if (path[i] != ' ') {
      name += path[i];
    }
  }
  return at;
}

RDWndBaseCL* GetWindowByPath(std::string_view path) { return FindWindowByPath(RDGetDeskTop(), path); }
