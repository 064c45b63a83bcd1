/*
 * Drives the block list and mail windows through the shared singletons and the form manager, so
 * state left by one test would reach the next. Setup therefore empties the stores before the base
 * fixture starts, and teardown closes the windows before emptying them again. The window getters
 * ask the form manager on each call, and the list helpers build on them, so tests can compare what
 * a window shows with what its manager holds.
 */
#pragma once
// The block list and mail suite: the friend suite's display, stores and
// recorded frames, with the block list, the mail store and the item
// store's temporary items emptied around each test.
#include <string>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Social/ChatBlockListMgr.h"
#include "Game/GUI/Social/ChatBlockListWnd.h"
#include "Game/GUI/Social/MailListWnd.h"
#include "Game/GUI/Social/MailWnd.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"

namespace blockmail {

class BlockMailTest : public friendwnd::FriendWindowTest {
protected:
  void SetUp() override {
    ChatBlockListMgr::GetInstance()->Clear();
    CMailDataMgr::GetInstance()->ClearData();
    FriendWindowTest::SetUp();
  }
  // The closes are settled before the stores are emptied, and the base teardown runs last.
  void TearDown() override {
    Forms()->Close(GUIFormWindow::MailWnd);
    Forms()->Close(GUIFormWindow::MailListWnd);
    Forms()->Close(GUIFormWindow::ChatBlockListWnd);
    Settle();
    ChatBlockListMgr::GetInstance()->Clear();
    CMailDataMgr::GetInstance()->ClearData();
    FriendWindowTest::TearDown();
  }
  static ChatBlockListWnd* BlockWindow() { return Forms()->GetChatBlockListWnd(); }
  static MailListWnd* MailList() { return Forms()->GetMailListWnd(); }
  static MailWnd* Mail() { return Forms()->GetMailWnd(); }
  // Null for a null window, a missing child or a child of another type.
  static RDWnd2DListBoxCL* ListOf(RDWndBaseCL* window, const char* name) {
    return window != nullptr ? dynamic_cast<RDWnd2DListBoxCL*>(window->TryFindChildM(name)) : nullptr;
  }
  // A closed window and an empty list both give an empty vector; check BlockWindow() to tell them
  // apart.
  static std::vector<std::string> BlockRows() {
    std::vector<std::string> out;
    if (RDWnd2DListBoxCL* list = ListOf(BlockWindow(), "BlockList"))
      for (int32_t row = 0; row < list->GetRowCountM(); ++row)
        out.push_back(list->GetRowTextM(row));
    return out;
  }
  // A name typed into the input box the add button opens, confirmed.
  static void AddThroughTheBox(const std::string& typed) {
    Press(BlockWindow(), "AddBtn");
    Settle();
    // Boxes still closing from an earlier add are skipped; of several open ones the last in the
    // desktop's list wins.
    InputBoxCL* box = nullptr;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
      if (auto* b = dynamic_cast<InputBoxCL*>(wnd); b != nullptr && !b->IsClosingM())
        box = b;
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box, "TitleEdit"), "请输入您想加入屏蔽列表的玩家名字");
    auto* edit = dynamic_cast<RDWnd2DEditCL*>(box->TryFindChildM("TextEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMaxCharNum(), ChatBlockListWnd::kNameChars);
    box->SetText(typed);
    Press(box, "ConfirmBtn");
    Settle();
  }
};

} // namespace blockmail
