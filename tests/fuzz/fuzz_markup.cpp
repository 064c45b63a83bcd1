// Display markup (chat lines, system messages: text other players type)
// appended to a rich edit that belongs to no window, then hovered, clicked,
// scrolled, edited with Backspace and drawn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GuiFuzzCanvas.h"
#include "Platform/Window/VirtualKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1u << 16)
    return 0;
  GuiFuzzCanvas& canvas = GuiFuzzCanvas::Instance();
  const uint8_t flags = data[0];
  const int32_t width = int32_t(data[1]) * 2 - 20; // -20 .. 490
  RDWnd2DRichEditCL rich("fuzz", nullptr, 0, 0, width, 120, (flags & 1) ? RDWnd2DRichEditCL::kStyleCentreItems : 0, 0);
  // Bits 1 to 3 give 0 to 6 lines as they are, and 7 stands for 100.
  const int32_t maxLines = (flags >> 1) & 7;
  rich.SetMaxLines(maxLines == 7 ? 100 : maxLines);
  rich.SetLineLimitPerAdd((flags & 0x10) ? 3 : 200);
  rich.SetFacesEnabled((flags & 0x20) == 0);
  rich.SetImagesClickable((flags & 0x40) != 0);
  // A border of 0 to 15, sharing its bits with the three switches above, so those settings vary
  // together.
  rich.SetTextLeftBorder(flags >> 4);
  rich.AddFace("/a", "a", 3, 0, 0, 20, 18);
  // A negative and a huge size, to reach the layout's range handling.
  rich.AddFace("#1", "one", 7, 0, 0, -5, 99999);
  rich.AddFace("\xD6\xD0", "zhong", 9, 0, 0, 12, 12);

  // The text, cut in two appends where a byte 0x01 first occurs.
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Without such a byte the whole text goes in one append. The byte itself is left out, and
  // c_str() ends each part at its first zero byte.
  const size_t cut = text.find('\x01');
  rich.AppendString(text.substr(0, cut).c_str());
  if (cut != std::string::npos)
    rich.AppendString(text.substr(cut + 1).c_str());

  const int32_t lines = rich.GetLineCount();
  // One line above the set maximum is allowed: a maximum of 0 permits 1 line, 100 permits 101.
  const int32_t limit = std::max(maxLines == 7 ? 100 : maxLines, 0) + 1;
  if (lines < 0 || lines > limit)
    FuzzCheckFailed("the log keeps its line limit");
  for (int32_t i = 0; i < rich.GetTextItemCount(); ++i) {
    const RDWnd2DRichEditCL::RenderItem* item = rich.GetItem(i);
    if (item->GetLine() < 0 || item->GetLine() > lines)
      FuzzCheckFailed("every piece lies on a kept line");
    if (item->x < -RDWnd2DRichEditCL::kPenLimit || item->x > RDWnd2DRichEditCL::kPenLimit ||
        item->GetLineTop() < -RDWnd2DRichEditCL::kPenLimit || item->GetLineTop() > RDWnd2DRichEditCL::kPenLimit)
      FuzzCheckFailed("pieces lie within the pen's limit");
  }

  // Hover, click, wheel, keys, then drawing, as a player would.
  RDPoint point{int32_t(data[1]) % 60, int32_t(flags) % 40};
  rich.MouseMoveM(0, &point);
  rich.LButtonDownM(0, &point);
  if (RDWnd2DRichEditCL::RenderItem* clicked = rich.GetClickItem())
    if (clicked->data)
      (void)clicked->data->data.size();
  // The wheel distance sits in the high word: -120, one notch towards the user, becomes
  // 0xFF880000, with no keys held in the low word.
  rich.MouseWheelM(uintptr_t(uint32_t(int16_t(-120)) << 16), &point);
  rich.OnKeyDownM(Wnd::kVkBack, 0);
  rich.SetScrollPos(rich.GetContentHeight());
  rich.RenderM(&canvas);
  canvas.Drawn();
  std::string all;
  rich.GetAllText(all);
  (void)rich.GetTextHeight();
  // The canvas is shared by all inputs, so spacing left set here would carry over into the next
  // one.
  if (canvas.GetFontSpacing() != 0)
    FuzzCheckFailed("a spacing tag acts inside the control only");
  return 0;
}
