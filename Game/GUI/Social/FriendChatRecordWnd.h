#pragma once
// The stored conversation with a private chat's partner (window and layout
// "FriendChatRecordWnd", a child of the FriendChatWnd): the records from the
// local player to the partner and back, oldest first, each a header
// "<sender> <time>" in the sender's colour and the text as it was stored,
// markup and all, both cut at 255 bytes on a whole character. Loaded when
// made and each time it is shown again. Game thread only; failures follow
// the catch-all convention ("FriendChatRecordWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;

class FriendChatRecordWnd : public RDWnd2DBaseCL {
public:
  static constexpr size_t kLineBytes = 256;

  FriendChatRecordWnd(const std::string& name, const std::string& friendName, RDWndBaseCL* parent);
  ~FriendChatRecordWnd() override;

  // Shown again: the records are read again.
  void SetVisibleM(bool visible) override;
  void LoadRecords();
  RDWnd2DRichEditCL* GetView() const { return view_; }

  void View_OnScroll(EventDataD event);
  void VScrollBar_OnScroll(EventDataD event);

private:
  std::string friendName_;
  RDWnd2DRichEditCL* view_ = nullptr;
  RDWnd2DScrollBarVCL* bar_ = nullptr;
};
