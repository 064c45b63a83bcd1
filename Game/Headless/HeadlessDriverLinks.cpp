// The driver's "hover-link": the pointer onto the chat history's newest
// item link until the chat window shows that item's tip.
#include <charconv>
#include <string>

#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Headless/HeadlessDriver.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/SyntheticInput.h"

namespace {

// Used when the line gives no limit of its own. It runs from the first call for the line, so
// waiting for a link to appear and waiting for its tip share one budget.
constexpr int64_t kDefaultHoverMs = 5000;
// A tip held back for the server's answer shows on a later move: the
// pointer goes again (one pixel aside, then back) this often meanwhile.
constexpr uint32_t kHoverAgainMs = 300;

// Walks the items in order and moves on only when itemNumber changes, so of several pieces with
// one number it keeps the first. With item links numbered 4, 4, 7, 7 the result is the first 7.
// The data check here is what lets LinkItemGuid read link.data without testing it. Null when no
// item qualifies.
const RDWnd2DRichEditCL::RenderItem* NewestItemLink(const RDWnd2DRichEditCL& view) {
  const RDWnd2DRichEditCL::RenderItem* newest = nullptr;
  for (int32_t i = 0; i < view.GetTextItemCount(); ++i) {
    const RDWnd2DRichEditCL::RenderItem* item = view.GetItem(i);
    if (item != nullptr && item->kind == RDWnd2DRichEditCL::kKindItemLink && item->isHot && item->data &&
        (newest == nullptr || item->itemNumber != newest->itemNumber))
      newest = item;
  }
  return newest;
}

// Zero stands for "no usable id": the key is absent, the text is not wholly decimal, or the number
// does not fit 64 bits. So "123" gives 123, while "123x" gives 0 because the parse must end at the
// end of the text.
uint64_t LinkItemGuid(const RDWnd2DRichEditCL::RenderItem& link) {
  const auto found = link.data->data.find("ITEMGUID");
  if (found == link.data->data.end())
    return 0;
  uint64_t id = 0;
  const std::string& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 10);
  return error == std::errc() && end == text.data() + text.size() ? id : 0;
}

} // namespace

HeadlessDriver::Outcome HeadlessDriver::HoverLink(const Line& line, Wnd::MainWindow& window) {
  int64_t limit = kDefaultHoverMs;
  if (line.words.size() > 1 ||
      (line.words.size() == 1 &&
       std::from_chars(line.words[0].data(), line.words[0].data() + line.words[0].size(), limit).ec != std::errc()) ||
      limit < 0)
    return Fail(line, "expected [MS]");
  const uint32_t now = Os::GetTickCount();
  // The first call starts the clock and clears the move count; later calls for the same line must
  // find waiting_ still set, or the limit would start afresh.
  if (!waiting_) {
    waiting_ = true;
    waitStart_ = now;
    hoverMoves_ = 0;
  }
  // The subtraction is done in 32 bits, so it survives the tick counter's wrap: a start of
  // 0xFFFFFFF0 and a now of 0x10 give 32 ms.
  const bool late = now - waitStart_ > uint64_t(limit);
  WindowManagerSeam& windows = Seams::WindowManager();
  ChatWindow* chat = windows.GameMainInterface_GetChatWindow(windows.GUIFormManager_GetGameMainInterface());
  auto* view = dynamic_cast<RDWnd2DRichEditCL*>(chat != nullptr ? windows.ChatWindow_GetChatContentRE(chat) : nullptr);
  const RDWnd2DRichEditCL::RenderItem* link = view != nullptr ? NewestItemLink(*view) : nullptr;
  const uint64_t itemId = link != nullptr ? LinkItemGuid(*link) : 0;
  if (itemId == 0)
    return late ? Fail(line, "no item link in the chat") : Outcome::Wait;
  // Worked out anew on each call, so the pointer follows the link when the history scrolls or a
  // newer link takes over.
  const RDPoint inView = view->GetItemCentre(*link);
  const RDPoint at = view->GetPosInScreenM(inView.x, inView.y);
  // A tip counts only after at least one move of our own, so one already showing beforehand does
  // not pass. This comes before the late check, so a tip found on the last call still succeeds.
  if (hoverMoves_ != 0 && windows.ChatWindow_GetTipItemId(chat) == itemId) {
    std::string text;
    link->GetText(text);
    Print("link \"" + Os::Utf8FromGbk(text) + "\" item=" + std::to_string(itemId) + " at " + std::to_string(at.x) +
          " " + std::to_string(at.y));
    return Outcome::Done;
  }
  if (late)
    return Fail(line, "no tip for item " + std::to_string(itemId));
  if (hoverMoves_ == 0 || now - hoverMoved_ >= kHoverAgainMs) {
    int32_t wx = 0, wy = 0;
    if (!ToWindowPoint(at.x + int32_t(hoverMoves_ % 2), at.y, wx, wy) || !Wnd::InjectMouseMove(window, wx, wy))
      return Fail(line, "input refused");
    ++hoverMoves_;
    hoverMoved_ = now;
  }
  return Outcome::Wait;
}
