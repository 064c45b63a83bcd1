// The server's question box: its answer buttons by the number of labels,
// the answer by position, Close and ESC without an answer, and one box at
// a time through the 3:198 handler.
#include <gtest/gtest.h>

#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/Notices/Boxes/NoticeBoxFixture.h"
#include "Game/GUI/Notices/ServerReqMessageBox.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Window/VirtualKey.h"

namespace noticebox {
namespace {

// Checks the server's question box both when made directly through the window manager seam and
// when opened by the 3:198 handler from marked-up text. Receive feeds the handler and runs a GUI
// update, Box finds the live box on the desktop, and a click on one of its buttons is then judged
// by the frames sent. Since the handler opens no second box while one is live, a box has to be
// closed before the next question can appear.
class ServerReqMessageBoxTest : public NoticeBoxTest {
protected:
  void TearDown() override {
    Forms()->CloseAllPopUpDialog();
    RDGuiUpDatedataM();
    NoticeBoxTest::TearDown();
  }
  // The live box on the desktop, null when none.
  static ServerReqMessageBox* Box() {
    // Both lists are searched, since a box that has just been made can still be waiting among the
    // pending children.
    const std::vector<RDWndBaseCL*>* lists[] = {&RDGetDeskTop()->GetChildListM(),
                                                &RDGetDeskTop()->GetPendingChildList()};
    for (const auto* list : lists)
      for (RDWndBaseCL* wnd : *list)
        if (auto* box = dynamic_cast<ServerReqMessageBox*>(wnd); box && box->IsAliveM() && !box->IsClosingM())
          return box;
    return nullptr;
  }
  // The handler of 3:198 with the text.
  static void Receive(uint32_t id, const std::string& text) {
    auto m = std::make_unique<CClientGS::MessageBoxNtf>();
    m->requestId = id;
    // The length is in bytes, not characters, and the text has to fit the message's fixed buffer.
    m->textLength = uint32_t(text.size());
    std::memcpy(m->text, text.data(), text.size());
    CClientGSImpl handler;
    handler.OnRecv_MessageBoxNtf(m.get());
    RDGuiUpDatedataM();
  }
};

TEST_F(ServerReqMessageBoxTest, ButtonsStandByTheirCount) {
  const struct {
    std::vector<std::pair<std::string, int32_t>> buttons;
    std::vector<int32_t> xs;
  } cases[] = {
      {{{"Yes", 1}, {"No", 2}}, {60, 210}},
      {{{"OK", 7}}, {127}},
      {{{"a", 1}, {"b", 2}, {"c", 3}}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Seams::WindowManager().ServerReqMessageBox_ServerReqMessageBox("SeverReqMessageBox", 5, c.buttons, "Q");
    RDGuiUpDatedataM();
    ServerReqMessageBox* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsCloseByESCM());
    EXPECT_EQ(RDGetUIManager()->GetCurPopUpDialogM(), box);
    for (size_t i = 0; i < 3; ++i) {
      RDWnd2DBaseCL* button = Child(box, "Button" + std::to_string(i));
      // A button must exist exactly when a place is listed for it, so the unused indexes prove
      // that no extra buttons were made.
      ASSERT_EQ(button != nullptr, i < c.xs.size()) << i;
      if (button == nullptr)
        continue;
      EXPECT_EQ(button->GetPosM().x, c.xs[i]);
      EXPECT_EQ(button->GetPosM().y, 110);
      EXPECT_EQ(button->GetTextM(), c.buttons[i].first);
    }
    EXPECT_NE(Child(box, "Close"), nullptr);
    // The box is closed before the next case, or Box could return this one instead of the new one.
    box->CloseM();
    RDGuiUpDatedataM();
  }
}

TEST_F(ServerReqMessageBoxTest, TheSecondButtonAnswersItsPositionAndOneBoxAtATime) {
  Receive(9, "Q#BUTTON1#是#BUTTONEND##BUTTON2#否#BUTTONEND#");
  ServerReqMessageBox* box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetLabels(), (std::vector<std::string>{"是", "否"}));
  // A second question while one is open is dropped.
  Receive(10, "Other#BUTTON1#x#BUTTONEND#");
  // The same box with its request id still 9 shows that the second question neither replaced nor
  // changed the first.
  EXPECT_EQ(Box(), box);
  EXPECT_EQ(box->GetRequestID(), 9u);

  Click(Child(box, "Button1"));
  // The answer carries the request id and the button's position counted from 0, so the label
  // marked BUTTON2 in the text is Button1 here and is sent as 1.
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:199 f1=9 f2=1"});
  EXPECT_EQ(Box(), nullptr);
  RDGuiUpDatedataM();

  // Closed, the next one opens.
  Receive(11, "Again#BUTTON1#ok#BUTTONEND#");
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetRequestID(), 11u);
}

TEST_F(ServerReqMessageBoxTest, CloseAndEscSendNothing) {
  Receive(3, "Q#BUTTON1#a#BUTTONEND#");
  ASSERT_NE(Box(), nullptr);
  Click(Child(Box(), "Close"));
  EXPECT_EQ(Box(), nullptr);
  RDGuiUpDatedataM();
  Receive(4, "Q#BUTTON1#a#BUTTONEND#");
  ASSERT_NE(Box(), nullptr);
  PressEsc();
  EXPECT_EQ(Box(), nullptr);
  // Checked once at the end, this covers both ways of closing.
  EXPECT_TRUE(net.frames.empty());
}

} // namespace
} // namespace noticebox
