// The world's small XML files from outside: the draw-order file, an action
// file and the model selection rectangles (the first input byte picks which,
// and whether the rest is the file itself or the makings of a well-formed
// one, so that the loaders' own code is reached as often as the parser's),
// loaded and then looked up.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/ModelSelectRange.h"
#include "Platform/Os/SystemPath.h"

namespace {

// A number of a few digits, sometimes negative or huge, from the input.
std::string NumberFrom(const uint8_t*& p, const uint8_t* end) {
  if (p == end)
    return "";
  const uint8_t b = *p++;
  switch (b % 8) {
  case 0: return std::to_string(b / 8);
  case 1: return "-" + std::to_string(b);
  case 2: return "99999999999";
  case 3: return "x" + std::to_string(b);
  default: {
    uint32_t v = b;
    for (int i = 0; i < 3 && p != end; ++i)
      v = v * 256u + *p++;
    return std::to_string(v);
  }
  }
}

// Digits (and now and then something else) for an "orders" text.
std::string OrdersFrom(const uint8_t*& p, const uint8_t* end) {
  static const char kChars[] = "0123456789x ";
  std::string text;
  const size_t length = p == end ? 0 : *p++ % 9;
  for (size_t i = 0; i < length && p != end; ++i)
    text += kChars[*p++ % 12];
  return text;
}

// A document with one root and one child per few input bytes, carrying the
// attributes the file kind reads.
std::string BuildDocument(int kind, const uint8_t* p, const uint8_t* end) {
  std::string xml = kind == 1 ? "<AvatarParts>\n" : "<Root>\n";
  while (p != end) {
    xml += "<E";
    switch (kind) {
    case 0: xml += " id=\"" + NumberFrom(p, end) + "\" orders=\"" + OrdersFrom(p, end) + "\""; break;
    case 1:
      xml += " ID=\"" + NumberFrom(p, end) + "\" Action=\"" + NumberFrom(p, end) + "\" FrameNumber=\"" +
             NumberFrom(p, end) + "\"";
      break;
    default:
      for (const char* name : {"id", "left", "top", "width", "height"})
        xml += std::string(" ") + name + "=\"" + NumberFrom(p, end) + "\"";
      break;
    }
    xml += "/>\n";
  }
  return xml + (kind == 1 ? "</AvatarParts>\n" : "</Root>\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  const int kind = data[0] % 3;
  const bool built = data[0] / 3 % 2 != 0;
  const std::string text = built ? BuildDocument(kind, data + 1, data + size)
                                 : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  // Beside the fuzz program: nothing is left outside the build folder.
  static const std::string path = Os::ExecutableDirectory() + "\\fuzz_avatar_file.xml";
  FILE* f = Os::OpenFile(path, "wb");
  if (!f)
    return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  switch (kind) {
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
