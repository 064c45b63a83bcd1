#pragma once
// A headless look at a whole window: the window of a layout file, or the
// showcase window (one control of every UIType 1 to 13 with rows, nodes,
// markup text with a link, a checked box, a shining button and an open
// tooltip), drawn at 1024 x 768 on the offscreen GL canvas and saved as an
// image file. The toolkit's fixed images (gui-images) are written into a
// temporary game folder for the shot and removed after it; the "system"
// font is the face fontconfig gives for that name.
//
//   gui-shot <out.png> [<layout.lay>]
//
// Paths on the command line are the system's (UTF-8, '/'). Game thread (the
// calling thread); it opens its own hidden window and GL canvas.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/LayoutWriter.h"

class RDWnd2DBaseCL;

namespace GameTools {

constexpr int32_t kShotWidth = 1024;
constexpr int32_t kShotHeight = 768;

// The showcase window's layout.
LayoutWriter ShowcaseLayout();
// What the layout cannot say: texts, rows, nodes, the checked box, the
// shine, the tooltip description of the control "image".
void FillShowcase(RDWnd2DBaseCL& window);
// A place in the showcase where the picture shows one image's own colour:
// the image id and the point (the image's centre pixel is expected there).
struct ShowcaseSpot {
  const char* what;
  uint32_t imageId;
  int32_t x, y;
};
std::vector<ShowcaseSpot> ShowcaseSpots();

// Draws the window (the showcase when layoutPath is empty) and saves the
// picture at outPath (program paths). False with the reason in `error`.
// When `pixels` is given it receives the picture (0xAARRGGBB rows). The
// game folder of the shot is `workFolder` (program path, made when missing
// and left in place) or, when empty, a temporary folder removed afterwards.
bool RenderGuiShot(const std::string& outPath, const std::string& layoutPath, std::string* error,
                   std::vector<uint32_t>* pixels = nullptr, const std::string& workFolder = std::string());

// args[0] is the sub-command. Returns the exit status, or -1 when args[0]
// is not this command.
int RunGuiShotCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
