#pragma once
// A request for a web box, passed by value to GWebBoxMgr::NewWebBox.
#include <cstdint>
#include <string>

class GWebBox;

// Who asked for a box. Pages are outside input: their boxes take no option
// that takes control from the player, always close, and reach no box they
// did not open.
enum class WebBoxSource { Client, Server, Page };

struct WebBoxParam {
  std::string name;                            // names the box; also its title
  int32_t x = 0, y = 0, width = 0, height = 0; // client pixels of the game window
  std::string url;
  std::string options;      // option words separated by "|"
  GWebBox* owner = nullptr; // the box whose page asked for this one (web thread)
  WebBoxSource source = WebBoxSource::Client;
};
