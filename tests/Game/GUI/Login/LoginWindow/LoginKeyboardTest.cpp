// The password keyboard over a window with a password edit: where the
// characters are dealt, what a press types and where, what the case key
// changes.
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"

#include <set>

#include "GUI/RecordingCanvas.h"
#include "Game/GUI/Login/LoginKeyboard.h"

namespace loginroad {
namespace {

class LoginKeyboard : public LoginRoadTest {
protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    host_ = new RDWnd2DBaseCL("KeyboardHost", Desktop(), 0);
    host_->SetSizeM(1024, 768);
    edit_ = new RDWnd2DEditCL("LoginPassWord", host_, 400, 300, 160, 20, 0);
    edit_->SetIsPassWord(true);
    edit_->SetMaxCharNum(16);
    keyboard_ = new ::LoginKeyboard("LoginKeyboard", host_);
    keyboard_->SetParam(edit_->GetHandle());
    host_->MoveTempChildLstToChildLst();
    Desktop()->MoveTempChildLstToChildLst();
    // Without a canvas a button with a picture has no size and takes no
    // point: the keys lose their pictures and get the layout's sizes, so
    // the mouse reaches them.
    for (int32_t k = 0; k <= ::LoginKeyboard::kCaseKey; ++k)
      if (RDWnd2DButtonCL* key = KeyAt(k)) {
        key->SetImageID(0);
        key->SetSizeM(k == ::LoginKeyboard::kCaseKey ? 98 : 30, 30);
      }
  }

  RDWnd2DButtonCL* KeyAt(int32_t k) { return Child<RDWnd2DButtonCL>(keyboard_, "Key" + std::to_string(k)); }
  RDPoint Centre(int32_t k) {
    RDWnd2DButtonCL* key = KeyAt(k);
    const RDPoint at = key->GetPosInScreenM(0, 0);
    return {at.x + key->GetSizeM().width / 2, at.y + key->GetSizeM().height / 2};
  }
  // Presses key k with the left button and releases it at (dx, dy) from
  // its centre.
  void Press(int32_t k, int32_t dx = 0, int32_t dy = 0) {
    const RDPoint at = Centre(k);
    Mouse(Wnd::kMsgLButtonDown, at.x, at.y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, at.x + dx, at.y + dy);
  }
  std::string Labels() {
    std::string labels;
    for (int32_t k = 0; k < ::LoginKeyboard::kKeyCount; ++k)
      labels += keyboard_->KeyChar(k);
    return labels;
  }
  // Presses the key that shows c; false when none does.
  bool Type(char c) {
    for (int32_t k = 0; k < ::LoginKeyboard::kKeyCount; ++k)
      if (keyboard_->KeyChar(k) == c) {
        Press(k);
        return true;
      }
    return false;
  }

  RDWnd2DBaseCL* host_ = nullptr;
  RDWnd2DEditCL* edit_ = nullptr;
  ::LoginKeyboard* keyboard_ = nullptr;
};

TEST_F(LoginKeyboard, ReplacesTheLayoutKeysAndStandsWhereItWasPut) {
  EXPECT_EQ(keyboard_->GetPosM(), (RDPoint{646, 534}));
  for (int32_t k = 0; k < ::LoginKeyboard::kKeyCount; ++k) {
    EXPECT_NE(dynamic_cast<KeyboardButton*>(KeyAt(k)), nullptr) << k;
    EXPECT_EQ(KeyAt(k)->GetParam(), static_cast<uint32_t>(k));
  }
  EXPECT_EQ(dynamic_cast<KeyboardButton*>(KeyAt(37)), nullptr);
  // Each key took its layout button's place in the child order.
  std::vector<std::string> order;
  for (RDWndBaseCL* child : keyboard_->GetChildListM())
    if (child->IsAliveM())
      order.push_back(child->GetNameM());
  std::vector<std::string> expected = {"GUI_1"};
  for (int32_t k = 0; k <= ::LoginKeyboard::kCaseKey; ++k)
    expected.push_back("Key" + std::to_string(k));
  EXPECT_EQ(order, expected);
  EXPECT_NE(KeyAt(37), nullptr);
  EXPECT_FALSE(keyboard_->IsCloseByESCM());
}

TEST_F(LoginKeyboard, EveryDealKeepsTheDigitsOnTheFirstTenKeys) {
  std::set<std::string> deals;
  for (int press = 0; press < 1000; ++press) {
    // The edit is full after 16: later presses are refused by the edit and
    // still deal anew.
    Press(press % ::LoginKeyboard::kKeyCount);
    const std::string labels = Labels();
    deals.insert(labels);
    const std::string digits = labels.substr(0, 10);
    const std::string others = labels.substr(10);
    ASSERT_EQ(std::set<char>(digits.begin(), digits.end()),
              (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}))
        << press << " " << labels;
    std::string expected = "abcdefghijklmnopqrstuvwxyz-";
    ASSERT_EQ(std::set<char>(others.begin(), others.end()), std::set<char>(expected.begin(), expected.end()))
        << press << " " << labels;
  }
  // The deal does change.
  EXPECT_GT(deals.size(), 900u);
  EXPECT_EQ(edit_->GetTextM().size(), 16u);
}

TEST_F(LoginKeyboard, APressTypesItsCharacterWhereTheCaretWas) {
  for (char c : std::string("abcd"))
    ASSERT_TRUE(Type(c));
  EXPECT_EQ(edit_->GetTextM(), "abcd");
  // The caret two characters back, then a key pressed: the key takes the
  // focus and gives it back with the caret where it was.
  edit_->SetActiveM(true);
  Key(Wnd::kVkLeft);
  Key(Wnd::kVkLeft);
  ASSERT_TRUE(Type('7'));
  EXPECT_EQ(edit_->GetTextM(), "ab7cd");
  EXPECT_EQ(keyboard_->GetSavedSelection(), -1);
  EXPECT_TRUE(edit_->IsActiveM());
}

TEST_F(LoginKeyboard, AReleaseOutsideTheKeyTypesNothingAndDealsNothing) {
  const std::string before = Labels();
  Press(0, 0, 200);
  EXPECT_EQ(edit_->GetTextM(), "");
  EXPECT_EQ(Labels(), before);
  // Without a bound edit a press types nothing either.
  keyboard_->SetParam(0);
  Press(3);
  EXPECT_EQ(edit_->GetTextM(), "");
}

TEST_F(LoginKeyboard, TheCaseKeyChangesTheLabelsNotTheirPlaces) {
  const std::string lower = Labels();
  EXPECT_EQ(keyboard_->GetCaseCaption(), "大写");
  Press(::LoginKeyboard::kCaseKey);
  EXPECT_TRUE(keyboard_->IsUpperCase());
  EXPECT_EQ(keyboard_->GetCaseCaption(), "小写");
  std::string upper = lower;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Labels(), upper);
  ASSERT_TRUE(Type('Q'));
  EXPECT_EQ(edit_->GetTextM(), "Q");
  Press(::LoginKeyboard::kCaseKey);
  EXPECT_FALSE(keyboard_->IsUpperCase());
  EXPECT_EQ(keyboard_->GetCaseCaption(), "大写");
}

TEST_F(LoginKeyboard, TheEditRefusesASeventeenthCharacter) {
  for (int i = 0; i < 16; ++i)
    ASSERT_TRUE(Type(static_cast<char>('a' + i)));
  EXPECT_EQ(edit_->GetTextM(), "abcdefghijklmnop");
  const std::string before = Labels();
  ASSERT_TRUE(Type('z'));
  EXPECT_EQ(edit_->GetTextM(), "abcdefghijklmnop");
  EXPECT_NE(Labels(), before);
}

TEST_F(LoginKeyboard, LabelsStandMidKeyInTheColoursOfTheirState) {
  RecordingCanvas canvas(1024, 768);
  Manager()->SetCanvas(&canvas);
  const RDPoint pressedAt = Centre(3);
  Mouse(Wnd::kMsgLButtonDown, pressedAt.x, pressedAt.y, Wnd::kMkLButton);
  ASSERT_EQ(KeyAt(3)->GetState(), RDWnd2DButtonCL::kPressed);
  KeyAt(4)->SetEnableM(false);
  KeyAt(12)->SetEnableM(false);
  canvas.Clear();
  canvas.SetOrigin(0, 0);
  keyboard_->RenderM(&canvas);
  Manager()->SetCanvas(nullptr);
  const std::vector<Record> texts = canvas.Records(kOpDrawText);
  ASSERT_EQ(texts.size(), 38u);
  const RDPoint board = keyboard_->GetPosInScreenM(0, 0);
  for (int32_t k = 0; k <= ::LoginKeyboard::kCaseKey; ++k) {
    SCOPED_TRACE(k);
    const Record& r = texts[static_cast<size_t>(k)];
    const RDPoint key = KeyAt(k)->GetPosM();
    const bool pressed = k == 3;
    // The test font: 6 pixels a byte, 12 high; the caption is two
    // double-byte characters.
    const int32_t width = k == ::LoginKeyboard::kCaseKey ? 24 : 6;
    const int32_t keyWidth = k == ::LoginKeyboard::kCaseKey ? 98 : 30;
    EXPECT_EQ(r.Int(1), board.x + key.x + (keyWidth - width) / 2 + (pressed ? 1 : 0));
    EXPECT_EQ(r.Int(2), board.y + key.y + (30 - 12) / 2 - 1 + (pressed ? 2 : 0));
    const std::string label = reinterpret_cast<const char*>(r.payload.data() + 36);
    if (k == ::LoginKeyboard::kCaseKey) {
      EXPECT_EQ(label, "大写");
      EXPECT_EQ(r.Word(8), 0xFFC8C85Bu);
      continue;
    }
    EXPECT_EQ(label, std::string(1, keyboard_->KeyChar(k)));
    const uint32_t expected = k == 3    ? 0xFF0C3C64u // pressed digit
                              : k == 4  ? 0xFF646464u // disabled digit
                              : k == 12 ? 0xFF646464u // disabled letter
                              : k < 10  ? 0xFF166496u
                                        : 0xFFC8C85Bu;
    EXPECT_EQ(r.Word(8), expected);
  }
}

} // namespace
} // namespace loginroad
