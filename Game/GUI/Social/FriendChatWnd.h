#pragma once
// A private chat with one player (layout "FriendChatWnd", window name
// "FriendChatWnd_" + the partner's name, one per partner, made and kept by
// the friend store): the partner's portrait, name, job and level, the
// conversation ("ContentRE" with its bar "VScrollBar"), the input line and
// the buttons to send, minimise, close and show the stored conversation
// (the record panel FriendChatRecordWnd, a child at (330, 0)).
//
// A line shows as a header, the sender and the local time, in light blue
// (0xFF3BBBF0) for the player's own and orange (0xFFFF9C00) for the
// partner's, then the text in white with every markup but item links taken
// out. A text goes out as one field of 255 bytes at most, cut at a whole
// character: what is shown, stored and sent is that text.
//
// Sending refuses a blacklisted partner (message 100146) and one the
// friend list holds offline (100147); a partner the list does not hold is
// sent to. Without a local player (outside the world) nothing is shown,
// stored or sent.
//
// Minimising closes the window and puts the name on the heads-up display's
// bar of minimised chats; the close buttons close it without that. Closing
// it, however it closes, takes it out of the friend store at once. Esc does
// not close it. A control the layout lacks is skipped. Game thread only;
// failures follow the catch-all convention ("FriendChatWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

struct FriendChatRecord;
struct FriendDetailRecord;
class FriendChatRecordWnd;
class RDWnd2DEditCL;
class RDWnd2DImageCL;
class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;

class FriendChatWnd : public RDWnd2DBaseCL {
public:
  static constexpr const char* kLayout = "FriendChatWnd";
  static constexpr const char* kNamePrefix = "FriendChatWnd_";
  static constexpr const char* kRecordName = "FriendChatRecordWnd";
  static constexpr uint32_t kOwnColour = 0xFF3BBBF0;
  static constexpr uint32_t kPartnerColour = 0xFFFF9C00;
  static constexpr uint32_t kTextColour = 0xFFFFFFFF;
  static constexpr uint32_t kTopStyle = 0x100;
  static constexpr uint32_t kRichStyle = 0x40;
  static constexpr int32_t kPlaceX = 100;
  static constexpr int32_t kPlaceY = 40;
  static constexpr int32_t kInputBytes = 255;
  static constexpr int32_t kInputHistory = 10;
  static constexpr uint32_t kRedrawTimer = 1;
  static constexpr uint32_t kRedrawMs = 100;
  static constexpr int32_t kRecordX = 330;
  static constexpr int32_t kRecordY = 0;
  static constexpr int32_t kRecordWidth = 195;
  static constexpr int32_t kRecordHeight = 318;
  static constexpr int32_t kMsgBlackListed = 100146;
  static constexpr int32_t kMsgOffline = 100147;
  static constexpr uint8_t kPrivateChannel = 5;

  FriendChatWnd(const std::string& name, const std::string& friendName, RDWndBaseCL* parent);
  ~FriendChatWnd() override;

  // Out of the friend store first (a line arriving meanwhile goes to the
  // bar), then the base's close.
  void CloseM() override;
  // The first step it stands among its siblings, it asks to come to the
  // top: a chat opens over the window it was opened from.
  void UpDatedataM() override;

  const std::string& GetFriendName() const { return friendName_; }
  // One live line (the receiver is not used).
  void AddChatLine(const std::string& sender, const std::string& receiver, const std::string& text);
  // The header from the partner's details.
  void SetFriendInfo(const FriendDetailRecord& detail);
  // The conversation again from the stored records, oldest first.
  void LoadRecords();
  // The input sent as a line to the partner (ChatSendBtn, Enter).
  void SendInput();

  FriendChatRecordWnd* GetRecordPanel() const;
  RDWnd2DRichEditCL* GetContent() const { return content_; }
  RDWnd2DEditCL* GetInput() const { return input_; }

  void MinBtn_OnLButtonUp(EventDataD event);
  void CloseBtn_OnLButtonUp(EventDataD event);
  void ChatRecordBtn_OnLButtonUp(EventDataD event);
  void ChatSendBtn_OnLButtonUp(EventDataD event);
  void InputEdit_OnEnter(EventDataD event);
  void ContentRE_OnScroll(EventDataD event);
  void VScrollBar_OnScroll(EventDataD event);

  // Whether the window still exists (a caller's pointer may be stale).
  static bool IsLive(const FriendChatWnd* window);
  // A stored text as the windows show it: at most 255 bytes, cut at a
  // whole character (a record's field need not hold a NUL).
  static std::string ShownText(const FriendChatRecord& record);
  // One message into a view: the header in its colour, a line, the text in
  // white, a line; the view's colour as it was, scrolled to its end (its
  // bar too, when paired).
  static void AppendMessage(RDWnd2DRichEditCL& view, const std::string& header, const std::string& text,
                            uint32_t headerColour);
  // Light blue for the player's own name (`self`), else orange.
  static uint32_t HeaderColour(const std::string& sender, const std::string& self);
  // The first of `count` messages to append to the view: those before it
  // would leave its kept lines (it keeps its last lines only) before the
  // last one is in.
  static size_t FirstKept(size_t count, const RDWnd2DRichEditCL& view);

private:
  void AppendRecordLine(const std::string& sender, int64_t time, const std::string& text, const std::string& self);

  std::string friendName_;
  RDWnd2DImageCL* avatar_ = nullptr;
  RDWnd2DEditCL* nameEdit_ = nullptr;
  RDWnd2DEditCL* professionEdit_ = nullptr;
  RDWnd2DEditCL* gradeEdit_ = nullptr;
  RDWnd2DRichEditCL* content_ = nullptr;
  RDWnd2DScrollBarVCL* bar_ = nullptr;
  RDWnd2DEditCL* input_ = nullptr;
  uint32_t recordHandle_ = 0;
  bool raised_ = false;
};
