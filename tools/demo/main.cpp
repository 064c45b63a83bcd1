// demo <out-folder> [--world <demo folder>] [--port N] [--game <Game>]:
// lays out the demo game folder from the demo world.
#include <iostream>
#include <string>
#include <vector>

#include "tools/demo/DemoFolder.h"

int main(int argc, char** argv) {
  return Demo::RunDemoCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
