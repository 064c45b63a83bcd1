#pragma once
// What the friend window suite shares: the heads-up display on the game's
// own start-up over a recording canvas (its chat window and bar of
// minimised chats), a font of fixed advances, the game's window seams, the
// real friend store and private chat history, the centre's messages handled
// through the real router, the session manager's frames recorded and read
// back as text, a fixed wall clock in a fixed time zone, numbered messages
// 100132, 100146 and 100147 going to the system list, and the local player
// "Me" (id 7, head 3, male, job 2, level 30).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/CFriendChatRecordMgr.h"
#include "Game/Data/Stores/CFriendDataMgr.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Chat/FriendChatMinWnd.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Notices/SysMsgWindow.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "Game/GUI/Social/FriendChatWnd.h"
#include "Game/GUI/Social/FriendWindow.h"
#include "Game/GUI/Social/FriendWndMenu.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/CrtTime.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/VirtualKey.h"
#include "data/Table/TableHolders.h"
#include "tests/Core/Font/SilentFont.h"
#include "tests/Game/MessageTexts.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableCommands.h"

namespace friendwnd {

// 2026-12-14 10:00:00 in the suite's time zone (UTC).
inline int64_t g_friendWallClock = 1797242400;
inline int64_t FriendWallClock() { return g_friendWallClock; }

class FriendFont : public SilentFont {
public:
  int32_t GetTextWidth(const char* text) override { return int32_t(6 * std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
};

// A line of a rich edit: its pieces' text and the first piece's colour.
struct ViewLine {
  std::string text;
  uint32_t colour = 0;
  bool operator==(const ViewLine&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const ViewLine& line) {
  return out << '"' << line.text << "\" " << std::hex << line.colour << std::dec;
}

class FriendWindowTest : public hud::HudTest {
protected:
  static constexpr uint64_t kSelfId = 7;
  static constexpr int kTeamSwitchAttribute = 191;

  void SetUp() override {
    HudTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    g_friendWallClock = 1797242400;
    Os::SetTimeSource(&FriendWallClock);
    canvas->fallbackFont = &font_;
    CFriendDataMgr::GetInstance()->Clear();
    ForgetHistory();
    CChatDataMgr::GetInstance()->ClearLines();
    CNetMgr::GetInstance()->SetNetManagerForTest(&net_);
    const std::string folder = Folder().System("db").string();
    GameTools::WriteTableFiles(reinterpret_cast<const char*>(u8R"({"Prompt":[)"
                                                             u8R"({"Type":2,"Content":"不能添加自己","Code":100132},)"
                                                             u8R"({"Type":2,"Content":"对方在黑名单中","Code":100146},)"
                                                             u8R"({"Type":2,"Content":"对方不在线","Code":100147}]})"),
                               folder, "xml");
    DestroyTable(TableId::Prompt);
    ASSERT_TRUE(CreateTable(TableId::Prompt));
    GameTools::ReadTableFile(folder + "/prompt.xml", *GetPromptTable());
    EnterAsMe();
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(Hud()->GetChatWindow(), nullptr);
    ASSERT_NE(Hud()->GetFriendChatMinWnd(), nullptr);
    net_.frames.clear();
  }
  void TearDown() override {
    CFriendDataMgr::GetInstance()->Clear();
    Settle();
    CloseHud();
    CFriendChatRecordMgr::GetInstance()->ResetForTest();
    CChatDataMgr::GetInstance()->ClearLines();
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    DestroyTable(TableId::Prompt);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self_ = nullptr;
    canvas->fallbackFont = nullptr;
    Os::SetTimeSource(nullptr);
    unsetenv("TZ");
    tzset();
    HudTest::TearDown();
  }

  void EnterAsMe() {
    GameSence* scene = GameSence::Instance();
    self_ = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    self_->SetRoleName("Me");
    self_->SetID(kSelfId);
    SRoleProp& prop = self_->GetProperty()->GetProp();
    prop.headPortrait = 3;
    prop.sex = 1;
    prop.attributes[RoleAttributeIds::kAttrJob] = 2;
    prop.attributes[RoleAttributeIds::kAttrLevel] = 30;
    prop.attributes[kTeamSwitchAttribute] = 1;
    scene->SetPlayerSelf(self_.get());
    scene->SetPlayerSelfID(kSelfId);
  }
  void LeaveWorld() {
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
  }

  // A message of the chat centre or the game server in its text form,
  // handled as if the gate had sent it.
  static void Receive(const std::string& text) { ReceiveMessageText(text); }
  struct Entry {
    std::string name;
    int online = 1;
    bool black = false;
  };
  // A friend list (2:16) of the entries, in their order.
  static void FriendList(const std::vector<Entry>& entries) {
    std::string text = "2:16 f1.f1=7 f1.f2=" + std::to_string(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string p = " f1.f3[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(100 + i) + p + "f2=\"" + entries[i].name + "\"" + p +
              "f3=" + std::to_string(entries[i].online) + p + "f4=" + (entries[i].black ? "65535" : "0");
    }
    Receive(text);
  }
  // A private line from `from` (2:1 channel 5).
  static void PrivateLine(const std::string& from, const std::string& text) {
    Receive("2:1 f1=5 f2.f1=\"" + from + "\" f2.f2=\"" + text + "\"");
  }

  // The frames sent since the last call, as "<module>:<id> field=value ...".
  std::vector<std::string> Sent() { return SentMessageTexts(net_); }

  // ---- the windows ----
  // A few interface steps, as frames give them: windows made join their
  // parents, closed ones go, a window raised by a click comes to the top
  // (a parent raises one child a step).
  static void Settle() {
    for (int i = 0; i < 4; ++i)
      RDGuiUpDatedataM();
  }
  static FriendWindow* Panel() { return Forms()->GetFriendWindow(); }
  // Opened as the main bar's button opens it, then one interface step.
  static FriendWindow* OpenPanel() {
    if (Panel() == nullptr)
      CFriendDataMgr::GetInstance()->ToggleFriendWindow();
    Settle();
    return Panel();
  }
  static RDWnd2DListBoxCL* List(const std::string& name) {
    return Panel() != nullptr ? dynamic_cast<RDWnd2DListBoxCL*>(Panel()->TryFindChildM(name)) : nullptr;
  }
  // The rows of a list: "text colour" each.
  static std::vector<std::string> Rows(RDWnd2DListBoxCL* list) {
    std::vector<std::string> out;
    if (list == nullptr)
      return out;
    for (int32_t row = 0; row < list->GetRowCountM(); ++row) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "%08X", list->GetCellColor(row, 0));
      out.push_back(list->GetRowTextM(row) + " " + colour);
    }
    return out;
  }
  // The point of a list row on the screen (scrolled into view).
  static RDPoint RowPoint(RDWnd2DListBoxCL* list, int32_t row) {
    if (row < list->GetTopRowM() || row >= list->GetTopRowM() + list->GetVisibleRowCountM())
      list->SetCurSelM(row, 0);
    const int32_t height = list->GetRowHeightM();
    return list->GetPosInScreenM(list->GetSizeM().width / 2, (row - list->GetTopRowM()) * height + height / 2);
  }
  static void ClickRow(RDWnd2DListBoxCL* list, int32_t row) {
    Settle();
    const RDPoint at = RowPoint(list, row);
    Mouse(Wnd::kMsgMouseMove, at.x, at.y);
    Mouse(Wnd::kMsgLButtonDown, at.x, at.y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, at.x, at.y);
  }
  // A double click: the first click, then the second press as the shell
  // reports it.
  static void DoubleClickRow(RDWnd2DListBoxCL* list, int32_t row) {
    ClickRow(list, row);
    const RDPoint at = RowPoint(list, row);
    Mouse(Wnd::kMsgLButtonDblClk, at.x, at.y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, at.x, at.y);
  }
  static void RightClickRow(RDWnd2DListBoxCL* list, int32_t row) {
    Settle();
    const RDPoint at = RowPoint(list, row);
    Mouse(Wnd::kMsgMouseMove, at.x, at.y);
    Mouse(Wnd::kMsgRButtonDown, at.x, at.y, Wnd::kMkRButton);
    Mouse(Wnd::kMsgRButtonUp, at.x, at.y);
  }
  static FriendWndMenu* Menu() { return Panel() != nullptr ? Panel()->GetMenu() : nullptr; }
  // The menu shown by the UI manager, with the ids of its shown items.
  static std::vector<int32_t> ShownItems() {
    std::vector<int32_t> ids;
    FriendWndMenu* menu = Menu();
    if (menu == nullptr || RDGetUIManager()->GetPopupMenu() != menu)
      return ids;
    for (const MenuItem& item : menu->GetItems())
      if (item.button != nullptr && item.button->shown)
        ids.push_back(item.id);
    return ids;
  }
  // The shown menu's item pressed as a click on its button.
  static void ChooseItem(int32_t id) {
    FriendWndMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    MenuItem* item = menu->FindItem(id);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->button, nullptr);
    Settle();
    Click(item->button);
  }
  static void Press(RDWndBaseCL* parent, const std::string& child) {
    Settle();
    auto* button = Child(parent, child);
    ASSERT_NE(button, nullptr) << child;
    Click(button);
  }

  // The private chat window of a partner (desktop child
  // "FriendChatWnd_<name>", open and not closing).
  static FriendChatWnd* Chat(const std::string& name) {
    FriendChatWnd* chat = CFriendDataMgr::GetInstance()->FindChatWindow(name);
    return chat != nullptr && FriendChatWnd::IsLive(chat) && chat->IsAliveM() && !chat->IsClosingM() ? chat : nullptr;
  }
  static std::vector<std::string> OpenChats() {
    std::vector<std::string> out;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
      if (auto* chat = dynamic_cast<FriendChatWnd*>(wnd); chat != nullptr && chat->IsAliveM() && !chat->IsClosingM())
        out.push_back(chat->GetNameM());
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetPendingChildList())
      if (auto* chat = dynamic_cast<FriendChatWnd*>(wnd); chat != nullptr && chat->IsAliveM() && !chat->IsClosingM())
        out.push_back(chat->GetNameM());
    return out;
  }
  // A line typed into a chat window and sent with Enter.
  static void Say(FriendChatWnd* chat, const std::string& text) {
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->GetInput(), nullptr);
    chat->GetInput()->SetTextM(text);
    RDGetUIManager()->SetActiveWndM(chat->GetInput());
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkReturn, 0);
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkReturn, 0);
  }
  // The lines of a rich edit.
  static std::vector<ViewLine> Lines(RDWnd2DRichEditCL* view) {
    std::vector<ViewLine> out;
    if (view == nullptr)
      return out;
    std::string piece;
    int32_t line = -1;
    for (int32_t i = 0; i < view->GetTextItemCount(); ++i) {
      const RDWnd2DRichEditCL::RenderItem* item = view->GetItem(i);
      item->GetText(piece);
      if (item->GetLine() != line) {
        out.push_back({piece, view->GetTextItemColor(i)});
        line = item->GetLine();
      } else {
        out.back().text += piece;
      }
    }
    return out;
  }
  // The bar's names, "!" after a name with unread lines.
  static std::vector<std::string> BarNames() {
    std::vector<std::string> out;
    FriendChatMinWnd* bar = Hud()->GetFriendChatMinWnd();
    for (const std::string& name : bar->GetNames()) {
      const auto& unread = bar->GetUnread();
      out.push_back(name + (std::find(unread.begin(), unread.end(), name) != unread.end() ? "!" : ""));
    }
    return out;
  }
  // The chat panel's view (where the temporary system lines show).
  static std::string ChatView() {
    std::string all;
    if (RDWnd2DRichEditCL* view = Hud()->GetChatWindow()->GetContent())
      view->GetAllText(all);
    return all;
  }
  static std::vector<std::string> SysTexts() {
    std::vector<std::string> out;
    for (const auto& line : Hud()->GetSysMsgWindow()->GetLines())
      out.push_back(line.text);
    return out;
  }
  static std::string Text(RDWndBaseCL* parent, const std::string& child) {
    RDWndBaseCL* wnd = parent != nullptr ? parent->TryFindChildM(child) : nullptr;
    return wnd != nullptr ? wnd->GetTextM() : "<none>";
  }
  // The history emptied, its file too.
  static void ForgetHistory() {
    CFriendChatRecordMgr::GetInstance()->ResetForTest();
    std::error_code ec;
    std::filesystem::remove(Os::ToSystemPath(CFriendChatRecordMgr::HistoryPath(GetUserPath(), kSelfId)), ec);
  }
  static FriendChatRecord Record(const std::string& from, const std::string& to, const std::string& text,
                                 int64_t time) {
    FriendChatRecord r;
    CopyTextField(r.from, sizeof r.from, from);
    CopyTextField(r.to, sizeof r.to, to);
    CopyTextField(r.text, sizeof r.text, text);
    r.time = time;
    return r;
  }

  RecordingNetManager net_;
  FriendFont font_;
  RDSmartPtr<CPlayerSelf> self_;
};

} // namespace friendwnd
