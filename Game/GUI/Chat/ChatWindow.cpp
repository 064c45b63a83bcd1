/*
 * Runs the chat panel: it shows the lines kept by CChatDataMgr, follows the input's channel, and
 * writes the log. A line passes from AddContentToChatWindow through AddChatContent, which applies
 * the channel filter and colours, to AddStrToChatWnd, which adds it to the view piece by piece.
 * New lines also collect in m_LogPending until FlushLog writes them at the next update. The
 * channel comes from the leading mark of the input text, so buttons and typing meet in
 * SetCurSelChannel. Controls absent from the layout stay null and are tested before use.
 */
#include "Game/GUI/Chat/ChatWindow.h"

#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/SafeSave.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/LocalTime.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/TextLogWriter.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/CChatFaceDataMgr.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChannelBar.h"
#include "Game/GUI/Chat/ChatRichEdit.h"
#include "Game/GUI/Chat/ChatWindowMenu.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/Tick.h"

namespace {

constexpr const char* kChatScrollName = "ChatScroll";
// The kinds of a line, used as well as the `part` of AddStrToChatWnd, where 0 stands for the body
// text after a name.
constexpr int kKindSent = 1;
constexpr int kKindReceived = 2;
constexpr int kKindSystem = 3;
constexpr int kChannelPrivate = 7;
constexpr uint32_t kChatWhite = 0xFFFFFFFF;
constexpr uint32_t kOwnPrivate = 0xFF2384FD;
constexpr uint32_t kOtherPrivate = 0xFF73CFFF;
// The first of four consecutive button pictures, one per state: unlocked uses 1903600001 to
// 1903600004, locked the four from 1903600005.
constexpr uint32_t kLockUnlocked = 1903600001;
constexpr uint32_t kLockLocked = 1903600005;
constexpr uint32_t kFrameFirst = 1904100001;
// Includes the terminating zero, so a logged piece has at most 1023 bytes.
constexpr size_t kLogLineBytes = 1024;

// What sets a channel apart: the layout's filter button and the name in its hint, the mark that
// starts its input text, the input's character limit, and the picture on the channel button.
// ChangeToNextChannel skips a channel whose picture is 0.
struct ChannelInfo {
  const char* filterButton;
  const char* filterName;
  const char* mark;
  int32_t limit;
  uint32_t image;
};

// Index = channel; 0 and 6 cannot be selected.
constexpr ChannelInfo kChannels[ChatWindow::kChannelCount] = {
    {nullptr, nullptr, "", 200, 0},
    {"ChatCurrent", "附近聊天频道", "", 200, 1900340110},
    {"ChatTeam", "组队聊天频道", "!!", 200, 1900340118},
    {"ChatFamily", "行会聊天频道", "!~", 200, 1900340122},
    {"ChatWorld", "喊话聊天频道", "!", 120, 1900340130},
    {nullptr, nullptr, "!<", 120, 1900340114},
    {nullptr, nullptr, "", 200, 0},
    {"ChatPrivate", "私聊聊天频道", "/", 200, 1900340126},
};
// The channels with a filter button. The constructor looks their button names up, so an entry here
// needs a non-null filterButton in the table.
constexpr int kFilterChannels[] = {1, 2, 3, 4, 7};

// Reads a fixed array that may be full without a terminator.
std::string ChatField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void SetButtonImages(RDWnd2DBaseCL* button, uint32_t first) {
  if (auto* b = dynamic_cast<RDWnd2DButtonCL*>(button))
    for (int32_t state = 0; state < 4; ++state)
      b->SetStateImageM(state, first + uint32_t(state));
}

// The first byte of a two-byte GBK character.
bool IsLeadByte(uint8_t c) { return c >= 0x81 && c <= 0xFE; }

} // namespace

// Makes a player or login name usable as one folder name. A name that is already a valid path
// component is kept; otherwise path separators, colons, control bytes and stray high bytes become
// underscores: "a/b" gives "a_b" and ".." gives "__". Different names can end up the same.
std::string ChatLogFolderName(const std::string& name) {
  if (IsSafePathComponent(name))
    return name;
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    const uint8_t c = uint8_t(name[i]);
    // A two-byte character is copied whole: its second byte can have the value of a backslash, and
    // replacing that byte alone would break the character.
    if (IsLeadByte(c) && i + 1 < name.size() && uint8_t(name[i + 1]) >= 0x40) {
      out += name[i];
      out += name[++i];
    } else if (c == '\\' || c == '/' || c == ':' || c < 0x20 || c == 0x7F || c >= 0x80) {
      out += '_';
    } else if (c == '.' && i + 1 < name.size() && name[i + 1] == '.') {
      out += "__";
      ++i;
    } else {
      out += char(c);
    }
  }
  // An empty name would drop a folder level, and "." would mean the folder above it.
  if (out.empty() || out == ".")
    out = "_";
  return out;
}

ChatWindow::ChatWindow(const std::string& name, RDWnd2DBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0), m_pOwner(parent) {
  LoadHudPanelLayout(this, "ChatWindow");
  const bool simple = ClientEnvCL::Instance().compactBar != 0;
  const LogicalScreen screen = LogicalScreen::Get();
  m_BaseWidth = screen.width;
  m_BaseHeight = screen.height;
  // The controls below are placed by this width. On a screen 1024 wide the full layout gets 554:
  // the view is 529 wide, the input 514, and the lock and scroll bar stand at 604.
  const int32_t width = simple ? 300 : m_BaseWidth - 470;

  auto child = [this](const char* childName) { return dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(childName)); };
  m_pBlockBtn = child("BlockBtn");
  if (m_pBlockBtn) {
    m_pBlockBtn->AddLButtonUpCB(WndEventCB(this, &ChatWindow::ChatBlockBtn_OnLButtonUp));
    m_pBlockBtn->SetVisibleM(!simple);
  }
  for (int channel : kFilterChannels)
    if (RDWnd2DBaseCL* filter = child(kChannels[channel].filterButton)) {
      filter->SetParam(uint32_t(channel));
      filter->AddLButtonUpCB(WndEventCB(this, &ChatWindow::ChannelFilter_OnLButtonUp));
      filter->SetVisibleM(!simple);
    }
  m_pChannelBtn = child("ChatChannelBtn");
  if (m_pChannelBtn)
    m_pChannelBtn->AddLButtonUpCB(WndEventCB(this, &ChatWindow::ChatChannelBtn_OnLButtonUp));

  m_pContent = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("ChatContentRE"));
  // The view is swapped before the settings and handlers below are attached; done later, they
  // would stay on the closed one.
  if (simple)
    UseChatRichEdit();
  if (m_pContent) {
    m_pContent->SetStyleM(0x40);
    m_pContent->SetEnable(false);
    m_pContent->SetMaxLines(100);
    m_pContent->SetLineLimitPerAdd(120);
    m_pContent->SetSizeM(width - 25, 98);
    m_pContent->AddLButtonUpCB(WndEventCB(this, &ChatWindow::RichEdit_OnLButtonUp));
    m_pContent->AddRButtonUpCB(WndEventCB(this, &ChatWindow::RichEdit_OnRButtonUp));
    m_pContent->SetEventHandler1009(WndEventCB(this, &ChatWindow::RichEidt_OnMouseMove));
    m_pContent->SetEventHandler2002(WndEventCB(this, &ChatWindow::RichEdit_OnPosChange));
  }
  CChatDataMgr::GetInstance()->SetMaxLines(CChatDataMgr::kDefaultMaxLines);

  m_pLock = child("ChatLock");
  if (m_pLock) {
    m_pLock->SetPosM(width + 50, m_pLock->GetPosM().y);
    // The button's parameter is the lock state itself: 1 unlocked, 0 locked. IsLocked reads it
    // from there.
    m_pLock->SetParam(1);
    SetButtonImages(m_pLock, kLockUnlocked);
    m_pLock->SetHint("锁定聊天窗口   (Alt+~)");
    m_pLock->AddLButtonUpCB(WndEventCB(this, &ChatWindow::ChatLockBtn_OnLButtonUp));
  }
  m_pScroll = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM(kChatScrollName));
  if (m_pScroll) {
    // Kept so that ShowScrollTrack can bring the track back after hiding it.
    m_ScrollTrackImage = m_pScroll->GetTrackImage();
    // The bar works in percent, and the scroll handlers convert between this and pixels.
    m_pScroll->SetRange(0, 100);
    m_pScroll->SetPosM(width + 50, m_pScroll->GetPosM().y);
    m_pScroll->SetStep(5);
    m_pScroll->SetEventHandler2100(WndEventCB(this, &ChatWindow::RichEdit_OnScrollChange));
    SetChatRichEditScrollBarToBottom();
  }
  m_pInput = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("ChatInputEdit"));
  if (m_pInput) {
    m_pInput->SetMaxHistoryNum(10);
    m_pInput->SetMaxCharNum(250);
    m_pInput->SetSizeM(width - 40, 19);
    m_pInput->SetEventHandler1501(WndEventCB(this, &ChatWindow::ChatInputEdit_OnStrChange));
    m_pInput->SetEventHandler1500(WndEventCB(this, &ChatWindow::ChatInputEdit_OnEnter));
  }

  m_LastChatTick = 0;
  m_LastShoutTick = 0;
  SetCurSelChannel(1, true);
  AddTimer(GetHandle(), 100, [this](uint32_t) { OnTimer(); });
  CChatDataMgr* store = CChatDataMgr::GetInstance();
  // Switches these channels on, whatever an earlier panel's filters left in the store. It must
  // precede the reload below, which drops lines of channels that are off.
  for (int channel : {1, 2, 3, 4, 5, 7})
    store->SetChannelFlag(channel, 1);
  RDWnd2DBaseCL::UpDatedataM();
  // SetCurSelChannel above made the input active; this gives the focus back, so that opening the
  // panel does not catch the keyboard.
  InputEditSetFocus(false);

  BuildLogPath();
  m_LogLineStart = true;
  // The faces are registered before the reload puts the stored lines into the view.
  if (m_pContent)
    CChatFaceDataMgr::GetInstance()->AddFacesToRichEdit(m_pContent);
  ChatContentReload();

  // Comes last because it moves the controls that were found and placed above.
  if (simple)
    PlaceSimpleLayout(width);
}

ChatWindow::~ChatWindow() {
  // Pieces still waiting in memory would be lost with the panel.
  FlushLog();
  // The menu has no parent: it goes with the panel (after a choice it is
  // raising, when one runs).
  if (auto* menu = dynamic_cast<ChatWindowMenu*>(RDWndBaseCL::FromHandle(m_MenuHandle))) {
    // The manager must let go of the menu before it is released, or it would keep a pointer to a
    // window that is gone.
    if (RDUIManagerCL* ui = RDGetUIManager(); ui && ui->GetPopupMenu() == menu)
      ui->SetPopupMenu(nullptr, false);
    menu->ReleaseWhenIdle();
  }
}

// The menu is found by its handle, not by a kept pointer, so a menu that has gone gives null and
// MakeMenu builds a new one.
ChatWindowMenu* ChatWindow::GetMenu() const {
  return dynamic_cast<ChatWindowMenu*>(RDWndBaseCL::FromHandle(m_MenuHandle));
}

// Made at the first right click on a name: its pictures load only then.
ChatWindowMenu* ChatWindow::MakeMenu() {
  if (ChatWindowMenu* menu = GetMenu())
    return menu;
  auto* menu = new ChatWindowMenu("ChatWindowMenu", this);
  m_MenuHandle = menu->GetHandle();
  menu->AddItem(ChatWindowMenu::kPrivateChat, "密  语", 0, -1, 0);
  menu->AddItem(ChatWindowMenu::kInviteTeam, "邀请入队", 0, -1, 0);
  menu->AddItem(ChatWindowMenu::kInviteGuild, "邀请加入行会", 0, -1, 0);
  menu->AddItem(ChatWindowMenu::kCopyName, "复制姓名", 0, -1, 0);
  return menu;
}

// The simple layout's view lets the mouse through its plain text: it takes
// the place, name and size of the layout's view.
void ChatWindow::UseChatRichEdit() {
  if (!m_pContent)
    return;
  const RDPoint at = m_pContent->GetPosM();
  const RDSize size = m_pContent->GetSizeM();
  m_pContent->CloseM();
  // Lets the closed view leave the child list before its successor takes the same name. The base's
  // update is called by name, which bypasses this class's override and its log flush.
  RDWnd2DBaseCL::UpDatedataM();
  m_pContent = new ChatRichEdit("ChatContentRE", this, at.x, at.y, size.width, size.height, 0, 0);
  RDWnd2DBaseCL::UpDatedataM();
}

// Turns the panel's order round: the lock and the scroll bar go to the left edge, and the view and
// the channel button start where the lock ends. A framed background, as wide as the panel plus 5,
// is laid beneath them.
void ChatWindow::PlaceSimpleLayout(int32_t width) {
  const int32_t contentY = m_pContent ? m_pContent->GetPosM().y : 0;
  const int32_t lockY = m_pLock ? m_pLock->GetPosM().y : 0;
  m_pBackImg = new RDWnd2DImageCL("BackImg", this, 0, 0, -5, contentY - 10, width + 5, lockY + 10, 0);
  m_pBackImg->SetColor(0xFF000000);
  // A new child joins the child list at the next update: only then can it
  // be moved under its siblings.
  RDWnd2DBaseCL::UpDatedataM();
  Tools::MoveCtrlToParentBottom(m_pBackImg);
  m_pBackImg->SetMouseEnableM(0);
  m_pBackImg->SetVisibleM(false);
  m_pBackImg->SetAroundImage(kFrameFirst, kFrameFirst + 2, kFrameFirst + 6, kFrameFirst + 8, kFrameFirst + 4,
                             kFrameFirst + 1, kFrameFirst + 7, kFrameFirst + 3, kFrameFirst + 5);
  m_pBackImg->SetSizeM(width + 5, lockY + 10);
  m_pBackImg->SetColor(0x78FFFFFF);
  const int32_t lockWidth = m_pLock ? m_pLock->GetSizeM().width : 0;
  if (m_pContent)
    m_pContent->SetPosM(lockWidth, m_pContent->GetPosM().y);
  if (m_pChannelBtn)
    m_pChannelBtn->SetPosM(lockWidth, m_pChannelBtn->GetPosM().y);
  if (m_pScroll)
    m_pScroll->SetPosM(0, m_pScroll->GetPosM().y);
  if (m_pLock)
    m_pLock->SetPosM(0, m_pLock->GetPosM().y);
  // Uses the channel button's new position, so that button has to be moved first.
  if (m_pInput && m_pChannelBtn)
    m_pInput->SetPosM(m_pChannelBtn->GetPosM().x + m_pChannelBtn->GetSizeM().width, m_pInput->GetPosM().y);
  m_pBackImg->SetVisibleM(true);
}

// Besides testing the point, sets the simple layout's background colour: 0x50FFFFFF with the mouse
// outside the frame, 0xFFFFFFFF inside. A point on the frame but outside the text is a hit; over
// the text the base decides, so that ChatRichEdit can let plain text through.
bool ChatWindow::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  if (ClientEnvCL::Instance().compactBar != 0 && GetDragMode() == 1 && m_pBackImg && m_pContent) {
    const RDPoint at = m_pBackImg->GetPosM();
    const RDSize size = m_pBackImg->GetSizeM();
    const bool inBack = x >= at.x && y >= at.y && x < at.x + size.width && y < at.y + size.height;
    if (!inBack) {
      m_pBackImg->SetColor(0x50FFFFFF);
    } else {
      m_pBackImg->SetColor(0xFFFFFFFF);
      const RDPoint c = m_pContent->GetPosM();
      const RDSize cs = m_pContent->GetSizeM();
      const bool inContent = x >= c.x && y >= c.y && x < c.x + cs.width && y < c.y + cs.height;
      if (!inContent)
        return true;
    }
  }
  return RDWnd2DBaseCL::PtInWindowM(x, y);
  RD_CATCH("ChatWindow::PtInWindowM")
}

void ChatWindow::RenderHintM(ICanvas* canvas) {
  // Without an item under the mouse there is no hint to draw.
  if (m_TipItemId != 0)
    RDWnd2DBaseCL::RenderHintM(canvas);
}

void ChatWindow::OnTimer() {
  if (m_pContent)
    m_pContent->Invalidate();
}

// ---- records ----

void ChatWindow::AddContentToChatWindow(ChatLine& line, bool isNew) {
  RD_TRY
  if (!m_pContent)
    return;
  // Kept here and restored at the end, so one line's colours do not run into the next.
  const uint32_t colour = m_pContent->GetCurrentColour();
  if (line.kind == kKindSystem) {
    m_pContent->SetDefaultTextColor(line.textColor);
    m_pContent->SetItemBackColour(line.backColor);
  }
  // Taken before anything is added, so the current count is the index the new line will get.
  line.displayLine = uint32_t(m_pContent->GetLineCount());
  // A reload passes false: stored lines keep their arrival time and kind, and are not logged
  // again. A new line with a sender's name becomes a received one.
  if (isNew) {
    line.arrivalTick = Os::GetTickCount();
    if (line.name[0] != '\0')
      line.kind = kKindReceived;
  }
  AddChatContent(line, isNew);
  m_pContent->SetDefaultTextColor(colour);
  m_pContent->SetItemBackColour(0);
  RD_CATCH("ChatWindow::AddContentToChatWindow")
}

void ChatWindow::AddChatContent(ChatLine& line, bool isNew) {
  RD_TRY
  if (!m_pContent || !GameSence::Instance()->GetPlayerSelf())
    return;
  // A filtered line stops here, before AddStrToChatWnd, so it is kept out of the log as well as
  // the view.
  if (!CChatDataMgr::GetInstance()->GetChannelFlag(int(line.channel)))
    return;
  const uint32_t colour = m_pContent->GetCurrentColour();
  const uint32_t back = m_pContent->GetItemBackColour();
  // System lines keep the colours the caller set, unless the switch below has its own for the
  // channel.
  if (line.kind != kKindSystem)
    m_pContent->SetDefaultTextColor(kChatWhite);
  const std::string name = ChatField(line.name, sizeof line.name);
  const std::string text = ChatField(line.text, sizeof line.text);
  switch (line.channel) {
  case 2: m_pContent->SetDefaultTextColor(0xFFF489CD); break;
  case 3: m_pContent->SetDefaultTextColor(0xFFE87C2D); break;
  case 4:
    m_pContent->SetDefaultTextColor(0xFF000000);
    m_pContent->SetItemBackColour(0xFFFFE400);
    break;
  case 5:
    m_pContent->SetDefaultTextColor(0xFFFFFFFF);
    m_pContent->SetItemBackColour(0xFFFF00FF);
    break;
  case kChannelPrivate:
    // Private lines go both ways; the sender's name tells the player's own from the other side's.
    m_pContent->SetDefaultTextColor(name == Tools::GetPlayerSelfName() ? kOwnPrivate : kOtherPrivate);
    break;
  default: break;
  }
  const int channel = int(line.channel);
  if (line.kind == kKindSystem) {
    AddStrToChatWnd(channel, text, true, 3, isNew);
  } else {
    // The name goes in without a line end and the text closes the line. A private line received
    // from Bob reads "<=Bob: hello".
    AddStrToChatWnd(channel, name, false, line.kind, isNew);
    AddStrToChatWnd(channel, text, true, 0, isNew);
  }
  m_pContent->SetDefaultTextColor(colour);
  m_pContent->SetItemBackColour(back);
  SetChatRichEditScrollBarToBottom();
  RD_CATCH("ChatWindow::AddChatContent")
}

// Adds one piece of a line. System text goes in as it is, a name gets its arrow and colon, and
// body text passes the link filter first. With `log` set, the same piece goes to the log with its
// prefix and suffix.
void ChatWindow::AddStrToChatWnd(int channel, const std::string& text, bool newLine, int part, bool log) {
  RD_TRY
  if (!m_pContent)
    return;
  std::string prefix;
  std::string suffix;
  std::string shown = text;
  if (part == kKindSystem) {
    m_pContent->AppendString(shown.c_str());
  } else if (part == kKindSent || part == kKindReceived) {
    if (shown.empty())
      return;
    if (channel == kChannelPrivate)
      prefix = part == kKindSent ? "=>" : "<=";
    suffix = ": ";
    if (!prefix.empty())
      m_pContent->AddString(prefix.c_str());
    // The name is an item of its own whose kind is `part`: by that kind RichEdit_OnLButtonUp knows
    // that a click landed on a name.
    m_pContent->AddTextItem(shown, 0, nullptr, m_pContent->GetCurrentColour(), part);
    m_pContent->AddString(suffix.c_str());
  } else {
    Tools::RichEditLinkFilter(shown, Tools::kLinkItemLink, 0);
    m_pContent->AppendString(shown.c_str());
  }
  if (newLine)
    m_pContent->EndLine(true);
  if (log)
    LogChatToFile(prefix, shown, suffix, newLine);
  RD_CATCH("ChatWindow::AddStrToChatWnd")
}

void ChatWindow::ChatContentReload() {
  RD_TRY
  if (!m_pContent)
    return;
  // Rebuilds the view from the store, applying the channel flags as they are now.
  m_pContent->Clear();
  if (m_pScroll) {
    m_pScroll->SetRange(0, 100);
    m_pScroll->SetPos(0);
  }
  CChatDataMgr* store = CChatDataMgr::GetInstance();
  for (const ChatLine& stored : store->GetLines()) {
    // Works on a copy, since showing a line writes its display position into it; the stored line
    // stays as it was.
    ChatLine line = stored;
    AddContentToChatWindow(line, false);
  }
  if (!store->GetLines().empty())
    SetChatRichEditScrollBarToBottom();
  RD_CATCH("ChatWindow::ChatContentReload")
}

// Runs once per start: the timer deletes itself before the reload.
void ChatWindow::OnClearTempInfoTimer() {
  RD_TRY
  DelTimer(kClearTempInfoTimer);
  ChatContentReload();
  RD_CATCH("ChatWindow::OnClearTempInfoTimer")
}

// ---- scrolling and the lock ----

bool ChatWindow::IsLocked() const { return m_pLock != nullptr && m_pLock->GetParam() == 0; }

void ChatWindow::SetChatRichEditScrollBarToBottom() {
  RD_TRY
  if (!m_pContent)
    return;
  // Unlocked, the view follows the newest line. Locked, it stays where the reader put it, and the
  // bar alone is moved to match the grown content.
  if (!IsLocked()) {
    m_pContent->SetScrollPos(m_pContent->GetContentHeight());
    if (m_pScroll) {
      int32_t minimum = 0;
      int32_t maximum = 100;
      m_pScroll->GetRange(&minimum, &maximum);
      m_pScroll->SetPos(maximum);
    }
    return;
  }
  if (!m_pScroll)
    return;
  const int32_t content = m_pContent->GetContentHeight();
  // Nothing laid out yet: the bar stands at its start.
  if (content <= 0) {
    m_pScroll->SetPos(0);
    return;
  }
  // The lower edge of the view as a percentage of the content: scrolled to 100 with a view of 98
  // and 400 of content gives 49.5, set as 49.
  const double at = 100.0 * (double(m_pContent->GetScrollPos()) + m_pContent->GetViewHeight()) / content;
  m_pScroll->SetPos(int32_t(at));
  RD_CATCH("ChatWindow::SetChatRichEditScrollBarToBottom")
}

void ChatWindow::RichEdit_OnScrollChange(const EventDataD& event) {
  RD_TRY
  if (!m_pContent)
    return;
  // The bar's percentage is applied to the part that can be scrolled. Text of 498 in a view of 98
  // leaves 400, so 25 on the bar scrolls to 100. The 64-bit type keeps the product from
  // overflowing.
  const int64_t range = int64_t(m_pContent->GetTextHeight()) - m_pContent->GetViewHeight();
  m_pContent->SetScrollPos(range > 0 ? int32_t(range * event.p1 / 100) : 0);
  RD_CATCH("ChatWindow::RichEdit_OnScrollChange")
}

// The reverse of RichEdit_OnScrollChange: with 400 to scroll, position 100 sets the bar to 25.
void ChatWindow::RichEdit_OnPosChange(const EventDataD&) {
  RD_TRY
  if (!m_pContent || !m_pScroll)
    return;
  const int64_t range = int64_t(m_pContent->GetTextHeight()) - m_pContent->GetViewHeight();
  // Text that fits its view (or a view taller than it) has nothing to scroll.
  m_pScroll->SetPos(range > 0 ? int32_t(int64_t(m_pContent->GetScrollPos()) * 100 / range) : 0);
  RD_CATCH("ChatWindow::RichEdit_OnPosChange")
}

void ChatWindow::ChatLockBtn_OnLButtonUp(const EventDataD& event) {
  if (ReleasedInsideSender(event))
    ChatLockBtn_ChangeState();
}

// Flips the parameter together with the pictures and the hint, which names what the next click
// will do: unlock when locked, lock when unlocked.
void ChatWindow::ChatLockBtn_ChangeState() {
  RD_TRY
  if (!m_pLock)
    return;
  if (m_pLock->GetParam() != 0) {
    m_pLock->SetParam(0);
    SetButtonImages(m_pLock, kLockLocked);
    m_pLock->SetHint("解锁聊天窗口   (Alt+~)");
  } else {
    m_pLock->SetParam(1);
    SetButtonImages(m_pLock, kLockUnlocked);
    m_pLock->SetHint("锁定聊天窗口   (Alt+~)");
  }
  RD_CATCH("ChatWindow::ChatLockBtn_ChangeState")
}

// ---- the log ----

void ChatWindow::BuildLogPath() {
  ClientEnvCL& env = ClientEnvCL::Instance();
  // The login name and the role name each become a folder, so two roles of one login keep separate
  // logs as long as their cleaned names differ.
  const std::string folder = GetUserPath() + "\\data\\[" + ChatLogFolderName(env.loginName) + "]\\[" +
                             ChatLogFolderName(Tools::GetPlayerSelfName()) + "]";
  // What was said before goes to the log it was said for.
  FlushLog();
  m_LogPath = folder + "\\chat_log.txt";
  // The next flush then opens the file at the new path.
  m_LogFile.Close();
  EnsureUserFolder();
  CreateDirectories(m_LogPath, true);
}

// Adds one piece to the pending text and writes nothing to disk. The time stamp goes before the
// first piece of a line: a name gives "[12:03:04]: Bob: ", and the text after it follows unstamped
// and closes the line.
bool ChatWindow::LogChatToFile(const std::string& prefix, const std::string& text, std::string suffix, bool newLine) {
  RD_TRY
  std::string head = prefix;
  if (m_LogLineStart) {
    const LocalTime now = GetLocalTime();
    char stamp[32];
    FormatBounded(stamp, sizeof stamp, "[%02d:%02d:%02d]", now.hour, now.minute, now.second);
    head = std::string(stamp) + ": " + prefix;
  }
  if (newLine)
    suffix += "\r\n";
  char buffer[kLogLineBytes];
  FormatBounded(buffer, sizeof buffer, "%s%s%s", head.c_str(), text.c_str(), suffix.c_str());
  std::string out(buffer, SafeCutLength(buffer, strlen(buffer)));
  // A line cut short still ends where a line ends.
  if (newLine && out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") != 0) {
    // 1021 bytes at most, so that with the line end added the piece still fits the 1023 usable
    // bytes of the buffer.
    out.resize(SafeCutLength(out.data(), std::min(out.size(), kLogLineBytes - 3)));
    out += "\r\n";
  }
  // Just after a line end does the next piece start a new line and get a stamp.
  m_LogLineStart = newLine;
  m_LogPending += out;
  return !m_LogFailed;
  RD_CATCH("ChatWindow::LogChatToFile")
}

bool ChatWindow::FlushLog() {
  RD_TRY
  if (m_LogPending.empty())
    return true;
  const std::string& line = m_LogPending;
  int64_t size = -1;
  // An open file is given up when the path has changed or the file no longer stands under its
  // name, as after a deletion; writing on would fill a file nobody can find. IsLinked also reports
  // the size compared below.
  if (m_LogFile.IsOpen() && (m_LogFile.GetName() != m_LogPath || !m_LogFile.IsLinked(&size)))
    m_LogFile.Close();
  bool opened = false;
  if (!m_LogFile.IsOpen())
    opened =
        m_LogFile.Open(m_LogPath, true, false, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
  // Written at the end, also when something else appended meanwhile.
  if (opened || (m_LogFile.IsOpen() && size != m_LogEnd))
    m_LogEnd = m_LogFile.Seek(FILE_END, 0);
  uint32_t written = 0;
  // A write that stores fewer bytes than asked counts as failed.
  const bool ok =
      m_LogFile.IsOpen() && m_LogEnd >= 0 &&
      (line.empty() || (m_LogFile.Write(line.data(), uint32_t(line.size()), &written) && written == line.size()));
  m_LogEnd = ok ? m_LogEnd + int64_t(written) : -1;
  // Emptied whether or not the write worked, so a folder that cannot be written does not make the
  // pending text grow without end.
  m_LogPending.clear();
  if (!ok) {
    m_LogFile.Close();
    // A folder that cannot be written (read-only, full) loses the log, never
    // the chat: said once, not at every line.
    if (!m_LogFailed)
      RDLogCL::Instance()->LogF("chat log not written: %s", m_LogPath.c_str());
    m_LogFailed = true;
    return false;
  }
  // A log grown past its bound is cut to its newest lines; the next flush
  // opens the cut file again.
  if (m_LogEnd > int64_t(kLogMostBytes)) {
    // KeepNewestLogLines replaces the file by its path, so the handle is given up first.
    m_LogFile.Close();
    KeepNewestLogLines();
  }
  return true;
  RD_CATCH("ChatWindow::FlushLog")
}

void ChatWindow::UpDatedataM() {
  // Puts the pieces gathered since the last update into one write, rather than one for each piece.
  FlushLog();
  RDWnd2DBaseCL::UpDatedataM();
}

void ChatWindow::KeepNewestLogLines() {
  if (Os::QueryPath(m_LogPath).size <= kLogMostBytes)
    return;
  const std::optional<std::vector<uint8_t>> bytes = Os::ReadWholeFile(m_LogPath);
  if (!bytes)
    return;
  const std::string_view all(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // From the first line that starts within the last kLogKeptBytes.
  const size_t from = all.size() - size_t(kLogKeptBytes);
  const size_t lineEnd = all.find("\r\n", from > 0 ? from - 1 : 0);
  // When no line end is found there is no whole line to keep, and the log starts again empty.
  const size_t start = lineEnd == std::string_view::npos ? all.size() : lineEnd + 2;
  if (!WriteFileReplacing(m_LogPath, all.substr(start)))
    RDLogCL::Instance()->LogF("chat log not cut: %s", m_LogPath.c_str());
}

// ---- channels and the input ----

void ChatWindow::SetCurSelChannel(int channel, bool resetInput) {
  RD_TRY
  InputEditSetFocus(true);
  // The focus is already set by now, so a channel outside 1 to 7 still activates the input but
  // changes nothing else.
  if (channel < 1 || channel > 7)
    return;
  if (m_pInput)
    m_pInput->SetMaxCharNum(kChannels[channel].limit);
  m_CurChannel = channel;
  if (m_pChannelBtn)
    m_pChannelBtn->SetImageID(kChannels[channel].image);
  // Typing passes false here: resetting would replace the text the player is just writing.
  if (resetInput)
    InputEditInit(channel);
  RD_CATCH("ChatWindow::SetCurSelChannel")
}

void ChatWindow::ChangeToNextChannel() {
  RD_TRY
  int next = m_CurChannel;
  // Goes round 1 to 7 and skips a channel without a picture: 5 leads to 7, and 7 back to 1. The
  // step count bounds the loop.
  for (int step = 0; step < kChannelCount; ++step) {
    next = next >= 7 ? 1 : next + 1;
    if (kChannels[next].image != 0)
      break;
  }
  SetCurSelChannel(next, true);
  RD_CATCH("ChatWindow::ChangeToNextChannel")
}

bool ChatWindow::InputEditInit(int channel) {
  if (m_pInput)
    m_pInput->SetTextM(GetChannelMarkString(channel, m_PrivateTarget));
  return true;
}

// The text that makes ChannelOfInput choose the same channel again: "!!" for 2, "/Bob " for 7 with
// Bob as target. Channels without a mark give an empty string, which reads back as 1.
std::string ChatWindow::GetChannelMarkString(int channel, const std::string& privateTarget) {
  if (channel == kChannelPrivate)
    return privateTarget.empty() ? std::string("/") : "/" + privateTarget + " ";
  if (channel < 2 || channel > 5)
    return std::string();
  return kChannels[channel].mark;
}

// Reads the channel from the first characters, leading spaces ignored: "!!hi" is 2, "!~hi" 3,
// "!<hi" 5, "!hi" or a lone "!" 4, "/Bob hi" 7. Anything else, blank text included, is 1. The
// marks in kChannels must agree with these tests.
int ChatWindow::ChannelOfInput(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return 1;
  const size_t last = text.find_last_not_of(' ');
  const std::string_view t(text.data() + first, last - first + 1);
  if (t[0] == '/')
    return kChannelPrivate;
  if (t[0] != '!')
    return 1;
  if (t.size() >= 2) {
    if (t[1] == '!')
      return 2;
    if (t[1] == '~')
      return 3;
    if (t[1] == '<')
      return 5;
  }
  return 4;
}

// Each edit chooses the channel anew, so deleting the mark falls back to channel 1, with its limit
// and picture.
void ChatWindow::ChatInputEdit_OnStrChange(const EventDataD&) {
  RD_TRY
  m_InputText = m_pInput ? m_pInput->GetTextM() : std::string();
  SetCurSelChannel(ChannelOfInput(m_InputText), false);
  PrunePendingLinks();
  RD_CATCH("ChatWindow::ChatInputEdit_OnStrChange")
}

void ChatWindow::StartPrivateChat(const std::string& name) {
  RD_TRY
  if (name.empty() || name == Tools::GetPlayerSelfName())
    return;
  if (m_pInput)
    m_pInput->SetTextM("/" + name + " ");
  InputEditSetFocus(true);
  // Run directly, so that the leading slash selects the private channel before this method
  // returns.
  ChatInputEdit_OnStrChange(EventDataD{});
  RD_CATCH("ChatWindow::StartPrivateChat")
}

void ChatWindow::InputEditSetFocus(bool focus) {
  RD_TRY
  RDUIManagerCL* ui = RDGetUIManager();
  if (!m_pInput || !ui)
    return;
  if (focus)
    ui->SetActiveWndM(m_pInput);
  else if (ui->GetActiveWndM() == m_pInput)
    ui->SetActiveWndM(nullptr);
  RD_CATCH("ChatWindow::InputEditSetFocus")
}

bool ChatWindow::IsInputActive() { return m_pInput != nullptr && m_pInput->IsActiveM(); }

// Also refreshes m_InputText, so the kept copy and the result agree.
std::string ChatWindow::GetInputText() {
  m_InputText = m_pInput ? m_pInput->GetTextM() : std::string();
  return m_InputText;
}

void ChatWindow::ShowScrollTrack(bool show) {
  if (m_pScroll)
    m_pScroll->SetTrackImage(show ? m_ScrollTrackImage : 0);
}

// ---- buttons and the view ----

void ChatWindow::ChatBlockBtn_OnLButtonUp(const EventDataD& event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // The button works as a switch: an open block list is closed, otherwise it is shown.
  if (forms->Get(GUIFormWindow::ChatBlockListWnd))
    forms->Close(GUIFormWindow::ChatBlockListWnd);
  else
    forms->Show(GUIFormWindow::ChatBlockListWnd);
  RD_CATCH("ChatWindow::ChatBlockBtn_OnLButtonUp")
}

void ChatWindow::ChannelFilter_OnLButtonUp(const EventDataD& event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  auto* button = dynamic_cast<RDWnd2DButtonCL*>(event.sender);
  if (!button)
    return;
  // A selected button hides its channel: a click flips it.
  ChannelFilterToggle(button, int(button->GetParam()), !button->IsSelected());
  RD_CATCH("ChatWindow::ChannelFilter_OnLButtonUp")
}

// Keeps the button, its hint and the store's flag in step. The hint offers the opposite of the
// present state: turn on for a hidden channel, block for a shown one. Lines already in the view
// stay until the next reload; the flag acts on lines added afterwards.
void ChatWindow::ChannelFilterToggle(RDWnd2DBaseCL* button, int channel, bool hide) {
  if (channel < 1 || channel >= kChannelCount || !kChannels[channel].filterName)
    return;
  if (auto* b = dynamic_cast<RDWnd2DButtonCL*>(button))
    b->SetSelected(hide);
  button->SetHint(std::string(hide ? "开启" : "屏蔽") + kChannels[channel].filterName);
  CChatDataMgr::GetInstance()->SetChannelFlag(channel, hide ? 0 : 1);
}

void ChatWindow::ChatChannelBtn_OnLButtonUp(const EventDataD& event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !m_pChannelBtn)
    return;
  // An existing bar means this click closes it. The update then takes it off the child list, so
  // the next click does not find it again by name.
  if (auto* bar = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ChannelBar"))) {
    bar->CloseM();
    InputEditSetFocus(true);
    RDWnd2DBaseCL::UpDatedataM();
    return;
  }
  auto* bar = new ChannelBar("ChannelBar", this);
  const RDPoint at = m_pChannelBtn->GetPosM();
  // The bar has six buttons and stands above the channel button: at y 200 with a height of 20 it
  // is placed at 80.
  bar->SetPosM(at.x, at.y - 6 * m_pChannelBtn->GetSizeM().height);
  RD_CATCH("ChatWindow::ChatChannelBtn_OnLButtonUp")
}

void ChatWindow::RichEdit_OnLButtonUp(const EventDataD&) {
  RD_TRY
  if (!m_pContent)
    return;
  const std::string text = Tools::GetRichEditSelectItemText(m_pContent);
  RDWnd2DRichEditCL::RenderItem* selected = m_pContent->GetSelectItem();
  const int kind = selected ? selected->kind : 0;
  // A click on a sender's name, recognised by the kind AddStrToChatWnd gave the item, starts a
  // private chat with that name. Any other click goes on to the link test.
  if (!text.empty() && (kind == kKindSent || kind == kKindReceived)) {
    StartPrivateChat(text);
    return;
  }
  const RDWnd2DRichEditCL::RenderItem* clicked = m_pContent->GetClickItem();
  // The link's data is dereferenced for the call, so an item without data is passed over.
  if (clicked != nullptr && clicked->kind == RDWnd2DRichEditCL::kKindUiLink && clicked->isHot && clicked->data)
    Seams::RoleWindows().HyperLinkHelper_OnUILinkClick(*clicked->data);
  RD_CATCH("ChatWindow::RichEdit_OnLButtonUp")
}
