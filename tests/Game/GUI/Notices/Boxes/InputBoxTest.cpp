// The input box: what Confirm does for each purpose (requests on the wire,
// boxes left open when refused), the empty input, Enter, a release off the
// button, Cancel and ESC, the centred modal place, the money on the mouse
// and the length a server may ask for.
#include <gtest/gtest.h>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/Boxes/NoticeBoxFixture.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/VirtualKey.h"

namespace noticebox {
namespace {

// Exercises the input box through the window manager seam: a box is made by purpose number, given
// text or keys, and then judged by whether it is still open and by what it caused. Its effects are
// read from the frames in the recording net manager, the system list, the message boxes on the
// desktop and the recorded seam calls. These records build up over a test, so loops clear the
// frames or compare the whole run at the end. A GUI update follows each closed box before the next
// case, so that no case sees windows of the one before.
class InputBoxTest : public NoticeBoxTest {
protected:
  void TearDown() override {
    // The boxes go first, while the player and the fixture's net manager and seam sink are still
    // in place for anything that closing them sets off.
    Forms()->CloseAllPopUpDialog();
    RDGuiUpDatedataM();
    // GiveMoney handed the scene a raw pointer, so the scene lets go of it before me drops its
    // reference.
    GameSence::Instance()->SetPlayerSelf(nullptr);
    me = nullptr;
    NoticeBoxTest::TearDown();
  }
  static InputBoxCL* Make(int32_t purpose) {
    return Seams::WindowManager().InputBoxCL_InputBoxCL("InputBox", RDGetDeskTop(), purpose, 1);
  }
  // Typed, then the confirm button clicked.
  void Confirm(InputBoxCL* box, const std::string& text) {
    box->SetText(text);
    Click(Child(box, "ConfirmBtn"));
  }
  // A closed box can still be alive until the next GUI update, so being alive is not enough. The
  // tests ask this before that update, while the pointer can still be used.
  static bool Open(InputBoxCL* box) { return box->IsAliveM() && !box->IsClosingM(); }
  // Reads the pending children as well as the adopted ones, so a message box is found even when no
  // GUI update has run since it was made.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetPendingChildList())
      if (auto* b = dynamic_cast<::MessageBoxCL*>(wnd); b && b->IsAliveM())
        texts.push_back(b->GetMessageText());
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
      if (auto* b = dynamic_cast<::MessageBoxCL*>(wnd); b && b->IsAliveM() && !b->IsClosingM())
        texts.push_back(b->GetMessageText());
    return texts;
  }
  // Puts a player with this much money into the scene. Slot 4 of the extended attributes is the
  // amount that the trade gold purpose is held against.
  void GiveMoney(int64_t money) {
    me = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    me->SetID(1);
    me->SetRoleName("Me");
    me->GetProperty()->GetProp().extAttributes[4] = money;
    GameSence::Instance()->SetPlayerSelf(me.get());
  }
  RDSmartPtr<CPlayerSelf> me;
};

TEST_F(InputBoxTest, ConfirmCarriesOutThePurpose) {
  GiveMoney(500);
  struct Case {
    int32_t purpose;
    std::string text;
    std::vector<std::string> sent;
    bool staysOpen;
  };
  // Two kinds of refusal differ here. Blank text for purposes 0 and 3 sends nothing and leaves the
  // box open, while 501 or -1 for purpose 11, with 500 owned, sends nothing but closes it. Exactly
  // 500 is still accepted. Purposes 2, 9 and 10 close without a frame.
  const std::vector<Case> cases = {
      {0, "Oak", {"2:40"}, false},
      {0, "   ", {}, true},
      {1, "Elm", {"2:40"}, false},
      {3, "NewFam", {"2:46"}, false},
      {3, "  ", {}, true},
      {4, "Elder", {"2:34"}, false},
      {6, "bye", {"2:36"}, false},
      {7, "so long", {"2:36"}, false},
      {2, "Ann", {}, false},
      {8, "Bob", {"2:13"}, false},
      {9, "Cid", {}, false},
      {10, "Dan", {}, false},
      {11, "500", {"3:95 f1=500"}, false},
      {11, "501", {}, false},
      {11, "-1", {}, false},
      {12, "Oak", {"3:31"}, false},
      {13, "Castle", {"3:31"}, false},
      {14, "Master", {"3:31"}, false},
      {15, "Love", {"3:31"}, false},
      {16, "42", {"3:149 f1=42"}, false},
  };
  for (const Case& c : cases) {
    net.frames.clear();
    InputBoxCL* box = Make(c.purpose);
    ASSERT_NE(box, nullptr);
    Confirm(box, c.text);
    std::vector<std::string> heads;
    for (const std::string& s : Sent())
      heads.push_back(s.rfind("3:31", 0) == 0 || s.rfind("2:", 0) == 0 ? s.substr(0, s.find(' ')) : s);
    EXPECT_EQ(heads, c.sent) << c.purpose << " " << c.text;
    EXPECT_EQ(Open(box), c.staysOpen) << c.purpose << " " << c.text;
    // Cases that leave the box open need this, as do message boxes raised by a refusal; otherwise
    // they would still be on the desktop for the next purpose.
    Forms()->CloseAllPopUpDialog();
    RDGuiUpDatedataM();
  }
}

TEST_F(InputBoxTest, TradeGoldBeyondTheMoneyShowsTheMessage) {
  GiveMoney(10);
  // One amount is just above the 10 owned and one is negative. Both close the box without a frame,
  // and each adds its own line to the system list, with the text the fixture's prompt table gives
  // for code 1503.
  for (const char* text : {"11", "-5"}) {
    InputBoxCL* box = Make(InputBoxCL::kTradeGold);
    Confirm(box, text);
    EXPECT_FALSE(Open(box));
    RDGuiUpDatedataM();
  }
  EXPECT_TRUE(net.frames.empty());
  EXPECT_EQ(SysTexts(), (std::vector<std::string>{"金币不足", "金币不足"}));
}

TEST_F(InputBoxTest, ServerFormsCarryTheirNameFunctionAndValues) {
  const struct {
    int32_t purpose;
    const char* form;
    uint16_t count;
  } cases[] = {{12, "行会战申请表单", 1}, {13, "攻城战申请表单", 2}, {14, "拜师表单", 1}, {15, "求婚表单", 1}};
  for (const auto& c : cases) {
    net.frames.clear();
    Confirm(Make(c.purpose), "Target");
    ASSERT_EQ(net.frames.size(), 1u);
    CClientGS::SubmitFormReq form{};
    // The first four bytes of a frame are skipped because decoding starts at the module number,
    // which Sent also reads from byte 4. A negative result means the frame could not be decoded.
    ASSERT_GE(DecodeModuleMessage(CClientGS::Module(), net.frames[0].data() + 4, int(net.frames[0].size() - 4), &form),
              0);
    EXPECT_STREQ(form.formName, c.form);
    EXPECT_STREQ(form.sectionName, "main");
    ASSERT_EQ(form.valueCount, c.count);
    EXPECT_EQ(form.values[0].kind, 9);
    EXPECT_STREQ(form.values[0].valueText, "Target");
    // Purpose 13 alone carries a second value, the text "1", after the typed name.
    if (c.count == 2) {
      EXPECT_STREQ(form.values[1].valueText, "1");
    }
    RDGuiUpDatedataM();
  }
}

TEST_F(InputBoxTest, TheServersQuestionIsAnsweredWithItsValue) {
  InputBoxCL* box = Make(InputBoxCL::kServerQuestion);
  // The request value is set on the finished box before Confirm, and must come back unchanged as
  // the request id, so that the answer can be matched to its question.
  Seams::WindowManager().InputBoxCL_SetRequestValue(box, 77);
  Confirm(box, "answer");
  ASSERT_EQ(Sent().size(), 1u);
  CClientGS::InputBoxReq answer{};
  ASSERT_GE(DecodeModuleMessage(CClientGS::Module(), net.frames[0].data() + 4, int(net.frames[0].size() - 4), &answer),
            0);
  EXPECT_EQ(answer.requestId, 77u);
  EXPECT_STREQ(answer.enteredText, "answer");
  EXPECT_FALSE(Open(box));
}

TEST_F(InputBoxTest, ABlockedNameGoesTrimmedToTheOpenListOnly) {
  // The game's social seam hands the name to a real block list only; the
  // recording form shows what the box hands over.
  SocialWindowSeam& gameSocial = Seams::SocialWindows();
  // The reference taken above is what allows the game's own seam to be put back at the end of the
  // test.
  Seams::InstallSocialWindows(nullptr);
  // Without the list the name is dropped and the box closes.
  InputBoxCL* box = Make(InputBoxCL::kChatBlock);
  Confirm(box, "  Eve  ");
  EXPECT_FALSE(Open(box));
  EXPECT_TRUE(CallsStarting("ChatBlockListWnd::").empty());
  RDGuiUpDatedataM();

  // A plain window stands in for the block list. It only has to exist and be shown under the
  // list's form name, since the check is on the recorded call and not on the window's contents.
  GUIFormManager::Maker maker;
  maker.make = [](const std::string& name) -> RDWnd2DBaseCL* { return new RDWnd2DBaseCL(name, RDGetDeskTop(), 0); };
  maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return wnd; };
  Forms()->RegisterCreator(GUIFormWindow::ChatBlockListWnd, maker);
  Forms()->Show(GUIFormWindow::ChatBlockListWnd);
  ASSERT_NE(Forms()->Get(GUIFormWindow::ChatBlockListWnd), nullptr);
  Confirm(Make(InputBoxCL::kChatBlock), "  Eve  ");
  // The two spaces on either side of the name are gone by the time it is handed over. The earlier
  // attempt left no call, so exactly one is expected.
  EXPECT_EQ(CallsStarting("ChatBlockListWnd::"),
            std::vector<std::string>{"call ChatBlockListWnd::AddToChatBlockList obj \"Eve\""});
  Forms()->Close(GUIFormWindow::ChatBlockListWnd);
  // An empty maker replaces the plain window's maker, so that later tests do not get this window
  // when they show the form.
  Forms()->RegisterCreator(GUIFormWindow::ChatBlockListWnd, GUIFormManager::Maker{});
  RDGuiUpDatedataM();
  Seams::InstallSocialWindows(&gameSocial);
}

TEST_F(InputBoxTest, AnEmptyInputIsRefusedAndTheBoxStays) {
  // Each refusal must leave two things behind: the box still open and a single message box with
  // the reason. Both are closed before the next purpose, or its message list would hold two
  // entries.
  for (int32_t purpose : {8, 19}) {
    InputBoxCL* box = Make(purpose);
    Confirm(box, "");
    EXPECT_TRUE(Open(box));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"输入字符不能为空"}) << purpose;
    Forms()->CloseAllPopUpDialog();
    RDGuiUpDatedataM();
  }
  EXPECT_TRUE(net.frames.empty());
}

TEST_F(InputBoxTest, EnterConfirmsAndAReleaseOffTheButtonDoesNothing) {
  InputBoxCL* box = Make(InputBoxCL::kFriendAdd);
  box->SetText("Bob");
  RDWnd2DBaseCL* confirm = Child(box, "ConfirmBtn");
  // The update comes before the button's screen position is read, so that the box has been laid
  // out.
  RDGuiUpDatedataM();
  const RDPoint at = ScreenOf(confirm);
  Mouse(Wnd::kMsgMouseMove, at.x + 5, at.y + 5);
  Mouse(Wnd::kMsgLButtonDown, at.x + 5, at.y + 5, Wnd::kMkLButton);
  // The button is held while the mouse moves 200 pixels to the right, so the press lands on the
  // confirm button and the release does not. Such a release must not count as a click.
  Mouse(Wnd::kMsgMouseMove, at.x + 200, at.y + 5, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, at.x + 200, at.y + 5);
  EXPECT_TRUE(Open(box));
  EXPECT_TRUE(net.frames.empty());

  // This Enter goes straight to the edit's key handler. The second half posts its keys to the GUI
  // instead, and so also depends on where the focus is.
  box->GetTextEdit()->OnKeyDownM(Wnd::kVkReturn, 0);
  EXPECT_FALSE(Open(box));
  EXPECT_EQ(Sent().size(), 1u);
  RDGuiUpDatedataM();

  // Typed at once into the input; Enter sends it.
  net.frames.clear();
  box = Make(InputBoxCL::kServerQuestion);
  RDGuiUpDatedataM();
  // Nothing has been clicked in the new box, so the letters arrive only if its input took the
  // focus by itself.
  for (char c : std::string("ok"))
    RDPostMessageGUI(nullptr, Wnd::kMsgChar, uintptr_t(c), 0);
  EXPECT_EQ(box->GetTextEdit()->GetTextM(), "ok");
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkReturn, 0);
  EXPECT_FALSE(Open(box));
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(InputBoxTest, IsCentredModalAndClosedByCancelOrEsc) {
  InputBoxCL* box = Make(InputBoxCL::kFriendAdd);
  RDGuiUpDatedataM();
  const RDSize size = box->GetSizeM();
  // The desktop is 1024 by 768, and each half is rounded down on its own: a box 301 wide would
  // stand at 512 - 150 = 362.
  EXPECT_EQ(box->GetPosM().x, 1024 / 2 - size.width / 2);
  EXPECT_EQ(box->GetPosM().y, 768 / 2 - size.height / 2);
  EXPECT_TRUE(box->IsCloseByESCM());
  EXPECT_EQ(RDGetUIManager()->GetCurPopUpDialogM(), box);
  Click(Child(box, "CancelBtn"));
  EXPECT_FALSE(Open(box));
  RDGuiUpDatedataM();

  // The family name's box ignores Cancel; ESC still closes it.
  box = Make(InputBoxCL::kFamilyName);
  Click(Child(box, "CancelBtn"));
  EXPECT_TRUE(Open(box));
  PressEsc();
  EXPECT_FALSE(Open(box));
}

// The money flag on the mouse must be cleared by the closing itself, since neither way out
// confirms an amount. It is set again for the second box because the first close has cleared it,
// and it is read only after a GUI update.
TEST_F(InputBoxTest, TheMoneyBoxLetsTheMouseMoneyGoHoweverItCloses) {
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  InputBoxCL* box = Make(InputBoxCL::kDropMoney);
  mouse->SetMoneyOnMouse(1);
  Click(Child(box, "CancelBtn"));
  RDGuiUpDatedataM();
  EXPECT_FALSE(mouse->IsMoneyOnMouse());

  box = Make(InputBoxCL::kDropMoney);
  mouse->SetMoneyOnMouse(1);
  RDGuiUpDatedataM();
  PressEsc();
  RDGuiUpDatedataM();
  EXPECT_FALSE(mouse->IsMoneyOnMouse());
}

TEST_F(InputBoxTest, AServersLengthOutsideOneTo255Allows255) {
  const struct { int32_t asked, allowed; } cases[] = {{0, 255}, {300, 255}, {-1, 255}, {12, 12}, {255, 255}};
  for (const auto& c : cases) {
    InputBoxCL* box = Make(InputBoxCL::kServerQuestion);
    Seams::WindowManager().InputBoxCL_SetMaxTextLength(box, c.asked);
    // The 400 letters are longer than any limit in the table, but the check is on the edit's limit
    // itself: 12 and 255 are taken as asked, while 0, -1 and 300 all become 255.
    box->GetTextEdit()->SetTextM(std::string(400, 'z'));
    EXPECT_EQ(box->GetTextEdit()->GetMaxCharNum(), c.allowed) << c.asked;
    Forms()->CloseAllPopUpDialog();
    RDGuiUpDatedataM();
  }
}

} // namespace
} // namespace noticebox
