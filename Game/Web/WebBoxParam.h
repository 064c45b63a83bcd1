#pragma once
// A request for a web box, passed by value to GWebBoxMgr::NewWebBox.
#include <cstdint>
#include <string>

class GWebBox;

struct WebBoxParam {
  std::string name;                            // names the box; also its title
  int32_t x = 0, y = 0, width = 0, height = 0; // client pixels of the game window
  std::string url;
  std::string options;      // option words separated by "|"
  GWebBox* owner = nullptr; // the box a page asked on behalf of; kept, never read
};
