#pragma once
// What the big map is asked to show (BigMapWindow::UpdateBigMapUI's data):
// a map by its key, with the name to show (empty: the map's own).
#include <string>

struct BigMapRequest {
  std::string showName;
  std::string mapKey;
};
