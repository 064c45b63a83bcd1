#pragma once
// The chat panel of the heads-up display (layout "ChatWindow"), made anew by
// GameMainInterface at each layout switch. It keeps no lines of its own: the
// chat store hands it every record it accepts (AddContentToChatWindow) and
// the panel can rebuild its view from the store (ChatContentReload). Each
// new line it shows is also appended to the role's chat log,
// "<user folder>\data\[<account>]\[<role>]\chat_log.txt" (a name that is
// not one safe folder name has its separators, "..", ':' and control bytes
// turned into '_'; a log that cannot be written is left, the chat kept,
// and one log line says so). The log keeps its newest lines, as the chat
// does: past 1 MiB it keeps the whole lines of its last 512 KiB.
//
// Channels: 1 nearby, 2 team, 3 family, 4 shout, 5 loudspeaker, 7 private
// (6 is never selected). The filter buttons hide new lines of a channel
// (the store's channel flag); the lock button keeps the view where it is
// while new lines arrive. In the simple layout the filters and the block
// button are hidden and a frame "BackImg" lies under the panel, opaque
// while the mouse is over it, by which the panel is dragged.
//
// Any child may be missing: the panel then works without it. A missing
// layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base/FileHandle.h"
#include "GUI/src/RDWnd2DBaseCL.h"

struct ChatLine;
struct EventDataD;
class RDWnd2DEditCL;
class RDWnd2DImageCL;
class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;

class ChatWindow : public RDWnd2DBaseCL {
public:
  static constexpr int kChannelCount = 8;
  // The chat log keeps its newest lines: past kLogMostBytes it is written
  // again with the lines of its last kLogKeptBytes.
  static constexpr uint64_t kLogMostBytes = 1u << 20;
  static constexpr uint64_t kLogKeptBytes = kLogMostBytes / 2;
  static constexpr uint32_t kClearTempInfoTimer = 3000;

  ChatWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~ChatWindow() override;

  bool PtInWindowM(int32_t x, int32_t y) override;
  void RenderHintM(ICanvas* canvas) override;
  // Every 100 ms: the view is drawn again.
  virtual void OnTimer();
  // The panel keeps its geometry: the display makes a new one when its
  // layout changes.
  virtual void UpdataScreenSize() {}

  // Showing records. isNew is false only while the view is rebuilt: such a
  // record is neither stamped nor logged. A new record with a speaker
  // becomes kind 2 (received).
  void AddContentToChatWindow(ChatLine& line, bool isNew);
  // Nothing without a local player or while the record's channel is hidden.
  void AddChatContent(ChatLine& line, bool isNew);
  // One piece of a line: part 3 markup as it is, 1 and 2 a speaker's name
  // (a link; "=>" or "<=" before it on channel 7, ": " after), any other
  // part a text whose markup keeps only item links.
  void AddStrToChatWnd(int channel, const std::string& text, bool newLine, int part, bool log);
  // The view cleared and refilled from the store, oldest first; nothing is
  // logged again.
  void ChatContentReload();
  void OnClearTempInfoTimer();

  // Scrolling and the lock.
  void SetChatRichEditScrollBarToBottom();
  void RichEdit_OnScrollChange(const EventDataD& event);
  void RichEdit_OnPosChange(const EventDataD& event);
  void ChatLockBtn_OnLButtonUp(const EventDataD& event);
  void ChatLockBtn_ChangeState();
  bool IsLocked() const;

  // The prefix, text and suffix appended to the log, the line's time first
  // when a new line begins (at most 1024 bytes, cut at a whole character).
  // The lines of a step go to the file together, when the panel updates
  // (FlushLog), as the burst of a crowd's chat would cost a write each; a
  // log grown past kLogMostBytes is then cut to its newest lines. False once
  // the log could not be written (one log line says so, once).
  bool LogChatToFile(const std::string& prefix, const std::string& text, std::string suffix, bool newLine);
  // Writes what was logged since the last time; false when it could not be
  // written. Also run by each update, a change of the log's path and the
  // panel's end.
  bool FlushLog();
  void UpDatedataM() override;
  const std::string& GetLogPath() const { return m_LogPath; }
  // The log cut to its newest lines once it passed kLogMostBytes.
  void KeepNewestLogLines();

  // Channels and the input.
  void SetCurSelChannel(int channel, bool resetInput);
  void ChangeToNextChannel();
  bool InputEditInit(int channel);
  static std::string GetChannelMarkString(int channel, const std::string& privateTarget);
  // The channel a typed text selects (spaces at both ends ignored).
  static int ChannelOfInput(const std::string& text);
  void StartPrivateChat(const std::string& name);
  void InputEditSetFocus(bool focus);
  bool IsInputActive();
  std::string GetInputText();
  int GetCurChannel() const { return m_CurChannel; }

  // True: the scroll bar's track image as the layout gave it; false: none.
  // Nothing without a scroll bar.
  void ShowScrollTrack(bool show);
  uint32_t GetScrollTrackImage() const { return m_ScrollTrackImage; }

  // Sending (Enter in the input): a client command for the scripts ("@@",
  // when the global "UseClientCommand" is true), a GM command for the game
  // server ("@"), else a chat line of the selected channel. Lines are cut
  // to 255 bytes at a whole character and rate-limited (1 s, shouts 10 s).
  void ChatInputEdit_OnEnter(const EventDataD& event);
  bool IsClientCommand(const std::string& text);
  bool RunClientCommand();
  static bool IsGMCommand(const std::string& text);
  void GMCommandHandler();

  // Item links: a bag item put into the input as "&name&"; on sending the
  // marker of the pending link becomes its link markup. One at a time.
  void AddItemLinkToChatWindow(uint64_t itemId);
  std::string AnayzeSendString(const std::string& text);
  const std::vector<std::pair<std::string, std::string>>& GetPendingLinks() const { return m_ItemLinks; }
  // Hovering the view: a linked item's tips, or its query to the server
  // (at most one per 500 ms of the logic clock).
  void RichEidt_OnMouseMove(const EventDataD& event);
  void OnItemLinkTipEvent(uint64_t itemId);
  uint64_t GetTipItemId() const { return m_TipItemId; }
  // A right click on a received speaker's name opens the name menu (null
  // until the first such click).
  void RichEdit_OnRButtonUp(const EventDataD& event);
  class ChatWindowMenu* GetMenu() const;

  RDWnd2DRichEditCL* GetContent() const { return m_pContent; }
  RDWnd2DScrollBarVCL* GetScroll() const { return m_pScroll; }
  RDWnd2DEditCL* GetInput() const { return m_pInput; }

private:
  void ChatBlockBtn_OnLButtonUp(const EventDataD& event);
  void ChannelFilter_OnLButtonUp(const EventDataD& event);
  void ChannelFilterToggle(RDWnd2DBaseCL* button, int channel, bool hide);
  void ChatChannelBtn_OnLButtonUp(const EventDataD& event);
  void RichEdit_OnLButtonUp(const EventDataD& event);
  void ChatInputEdit_OnStrChange(const EventDataD& event);
  void BuildLogPath();
  void PlaceSimpleLayout(int32_t width);
  void UseChatRichEdit();
  class ChatWindowMenu* MakeMenu();
  void PlaceItemTips();
  // Drops the pending link once the input no longer holds its marker.
  void PrunePendingLinks();
  // The text cut to at most 255 bytes at a whole character; a link markup
  // the cut would split gives way to its item's name.
  std::string CutLine(const std::string& text) const;

  RDWnd2DBaseCL* m_pOwner = nullptr;
  RDWnd2DBaseCL* m_pBlockBtn = nullptr;
  RDWnd2DBaseCL* m_pChannelBtn = nullptr;
  RDWnd2DRichEditCL* m_pContent = nullptr;
  RDWnd2DEditCL* m_pInput = nullptr;
  RDWnd2DScrollBarVCL* m_pScroll = nullptr;
  RDWnd2DBaseCL* m_pLock = nullptr;
  std::string m_InputText;
  int32_t m_BaseWidth = 0;
  int32_t m_BaseHeight = 0;
  std::string m_PrivateTarget;
  int m_CurChannel = 1;
  uint32_t m_LastChatTick = 0;
  uint32_t m_LastShoutTick = 0;
  std::string m_LogPath;
  // The log kept open between lines (a burst of lines is one open, not one
  // per piece); opened again when it was removed or its path changes. The
  // pieces of a line are written together when it ends; m_LogEnd is where
  // this window's last write ended.
  FileHandle m_LogFile;
  std::string m_LogPending;
  int64_t m_LogEnd = -1;
  bool m_LogLineStart = true;
  bool m_LogFailed = false;
  uint64_t m_TipItemId = 0;
  int32_t m_LastMouseX = -1;
  int32_t m_LastMouseY = -1;
  uint32_t m_ScrollTrackImage = 0;
  RDWnd2DImageCL* m_pBackImg = nullptr;
  std::vector<std::pair<std::string, std::string>> m_ItemLinks; // {item name, link markup}
  uint32_t m_LastItemQueryClock = 0;
  int32_t m_TipLinkX = 0; // the hovered link in the view's text
  int32_t m_TipLinkY = 0;
  uint32_t m_MenuHandle = 0;
};

// A name from outside as one folder name: kept when it is one safe name,
// else its separators, "..", ':' and control bytes (and a cut two-byte
// character) become '_'; an empty name becomes "_".
std::string ChatLogFolderName(const std::string& name);
