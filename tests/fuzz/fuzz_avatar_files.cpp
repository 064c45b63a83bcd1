// The world's small XML files from outside: the draw-order file, an action
// file and the model selection rectangles (the first input byte picks which),
// loaded and then looked up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "Platform/Os/SystemPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  // Beside the fuzz program: nothing is left outside the build folder.
  static const std::string path = Os::ExecutableDirectory() + "\\fuzz_avatar_file.xml";
  FILE* f = Os::OpenFile(path, "wb");
  if (!f)
    return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  switch (data[0] % 3) {
  case 0: {
    AvatarDrawOrder table;
    table.Load(path);
    for (int d = -1; d <= 8; ++d)
      for (int frame : {-1, 0, 1, 2, 99})
        if (const AvatarOrder* order = table.Find(d, frame, frame % 25, (frame + d) % 26))
          for (uint8_t slot : order->slots)
            if (slot != AvatarOrder::kNoSlot && slot > 4)
              __builtin_trap(); // an order only ever names slots 0 to 4
    break;
  }
  case 1:
    AvatarDrawOrder::LoadActionTable(path);
    for (int id : {0, 1, 100, 123})
      for (int action = 0; action < 25; ++action)
        AvatarDrawOrder::GetActionFrames(id, action);
    break;
  default: {
    ModelSelectRange table;
    table.Load(path);
    CanvasRect r;
    for (uint32_t id : {0u, 1u, 500100402u, 0xFFFFFFFFu})
      table.Find(id, r);
    break;
  }
  }
  return 0;
}
