// Layout texts (scripts hand them to LoadLayOutString) from arbitrary text:
// whatever the text, the load builds controls or throws int 0, whatever it
// built updates and draws, and the window goes away cleanly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GuiFuzzCanvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    // Every failed load writes its catch-all lines; nobody reads them here.
    RDLogCL::Instance()->Close();
    return true;
  }();
  (void)quiet;
  if (size > 1u << 16)
    return 0;
  auto* window = new RDWnd2DBaseCL("fuzz", RDGetDeskTop(), 0);
  try {
    window->LoadLayOutString(std::string(reinterpret_cast<const char*>(data), size));
  } catch (int code) {
    if (code != 0)
      __builtin_trap();
  }
  if (window->GetChildCountM() > int32_t(size))
    __builtin_trap(); // at most one control per element
  // Values each in range may still overflow the sums made on the screen.
  GuiFuzzCanvas& canvas = GuiFuzzCanvas::Instance();
  RDGuiUpDatedataM();
  canvas.SetOrigin(0, 0);
  RDGuiRender(&canvas);
  canvas.Drawn();
  window->Release();
  return 0;
}
