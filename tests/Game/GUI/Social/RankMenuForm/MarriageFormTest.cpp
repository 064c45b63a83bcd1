// The proposal of marriage the game server asks about (3:30 "结婚表单")
// through the real handler, the state seam and the real message box: the
// question names the proposer, each box answers for its own proposer with a
// form request, and a hostile form's name is bounded.
#include <string>
#include <vector>

#include "Game/Data/Stores/CShowFromDataMgr.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"

namespace rankwnd {
namespace {

class MarriageFormTest : public friendwnd::FriendWindowTest {
protected:
  // A 3:30 of the form whose length field says `length` over the data.
  static void Form(const std::string& form, const std::string& data, int length) {
    WireBytes w = WireBytes().header(3, 30).str(form).u16(uint16_t(length));
    for (char c : data)
      w.u8(uint8_t(c));
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
    Settle();
  }
  static void Propose(const std::string& name, int length) { Form(CShowFromDataMgr::kMarriageForm, name, length); }
  // The question boxes standing, oldest first.
  static std::vector<MessageBoxCL*> Boxes() {
    std::vector<MessageBoxCL*> out;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
      if (auto* b = dynamic_cast<MessageBoxCL*>(wnd); b != nullptr && !b->IsClosingM())
        out.push_back(b);
    return out;
  }
  // The form requests sent since the last call, as the recorded text.
  std::vector<std::string> Forms31() {
    std::vector<std::string> out;
    for (const std::string& s : Sent())
      if (s.rfind("3:31", 0) == 0)
        out.push_back(s);
    return out;
  }
  static std::string Answer(const std::string& name, bool yes) {
    return "3:31 f1=\"\\xbd\\xe1\\xbb\\xe9\\xb1\\xed\\xb5\\xa5\" f2=\"main\" f3=2 f4[0].f1=9 f4[0].f2=\"" + name +
           "\" f4[1].f1=1 f4[1].f2=\"" + (yes ? "\\x01" : "") + "\"";
  }
};

TEST_F(MarriageFormTest, TheQuestionAnswersForItsOwnProposer) {
  struct Case {
    const char* data;
    int length;
    const char* asked;
    bool yes;
  };
  const std::vector<Case> cases = {
      {"Alice", 5, "Alice", true},
      {"Alice", 5, "Alice", false},
      {"Alice", 3, "Ali", true},
      {"Bob\0xx", 6, "Bob", true},
  };
  for (const Case& c : cases) {
    Sent();
    Propose(std::string(c.data, size_t(c.length)), c.length);
    const std::vector<MessageBoxCL*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.data;
    EXPECT_EQ(boxes[0]->GetMessageText(), std::string(c.asked) + CShowFromDataMgr::kMarriageQuestion);
    Press(boxes[0], c.yes ? "MessageBox_OK" : "MessageBox_Cancle");
    Settle();
    EXPECT_EQ(Forms31(), std::vector<std::string>{Answer(c.asked, c.yes)}) << c.data;
    EXPECT_TRUE(Boxes().empty());
  }

  // Two proposals: two boxes, each answering for its own name.
  Propose("Ann", 3);
  Propose("Cat", 3);
  std::vector<MessageBoxCL*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  Press(boxes[1], "MessageBox_Cancle");
  Press(boxes[0], "MessageBox_OK");
  Settle();
  EXPECT_EQ(Forms31(), (std::vector<std::string>{Answer("Cat", false), Answer("Ann", true)}));

  // A form without a name asks, but answers nothing.
  Propose("", 0);
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  Press(boxes[0], "MessageBox_OK");
  Settle();
  EXPECT_TRUE(Forms31().empty());
}

TEST_F(MarriageFormTest, AHostileProposerNameIsBounded) {
  // The length says 5,000 over 4,096 bytes of two-byte characters and no NUL.
  std::string wide;
  for (int i = 0; i < 2048; ++i)
    wide += "中";
  Propose(wide, 5000);
  const std::vector<MessageBoxCL*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetMessageText(), wide + CShowFromDataMgr::kMarriageQuestion);
  Sent();
  Press(boxes[0], "MessageBox_OK");
  Settle();
  const std::vector<std::string> sent = Forms31();
  ASSERT_EQ(sent.size(), 1u);
  // 1,023 bytes at most, cut before the character that would not fit.
  std::string shown;
  for (int i = 0; i < 511; ++i)
    shown += "\\xd6\\xd0";
  EXPECT_NE(sent[0].find("f4[0].f2=\"" + shown + "\""), std::string::npos) << sent[0].substr(0, 200);
}

} // namespace
} // namespace rankwnd
