// The edit control, typed through the real input path: SDL text and key
// events pushed into a hidden main window, pumped into its queue and routed
// by the UI manager, with the clipboard of the window layer. Also the rich
// edit's typing by the same road.
#include "TextFixture.h"
#include "TextSamples.h"

#include <string>

#include "Core/Util/Clipboard.h"
#include "GUI/src/RDWnd2DEditCL.h"

namespace {

using namespace GuiEvent;

const auto* const g_video = ::testing::AddGlobalTestEnvironment(new GlSuiteEnvironment);

const char* const kZhongUtf8 = reinterpret_cast<const char*>(u8"中");

class EditTest : public TextInputTest {
protected:
  // An edit on the desktop at (100, 100), in the tree, active.
  RDWnd2DEditCL* Make(int32_t width = 200, int32_t height = 20, const std::string& name = "edit") {
    auto* edit = new RDWnd2DEditCL(name, Desktop(), 100, 100, width, height, 0);
    Step();
    ClickAt(100 + 1, 100 + 1);
    EXPECT_EQ(Manager()->GetActiveEdit(), edit);
    TakeEvents();
    return edit;
  }
};

TEST_F(EditTest, ADoubleByteCharacterArrivesAsTwoCharsAndGoesInAsOne) {
  RDWnd2DEditCL* edit = Make();
  Watch(edit, {kEditChange});
  Type(reinterpret_cast<const char*>(u8"a中"));
  size_t chars = 0;
  for (const Handled& h : Route())
    chars += h.message.message == Wnd::kMsgChar ? 1 : 0;
  EXPECT_EQ(chars, 3u);
  EXPECT_EQ(edit->GetTextM(), "a" + kZhong);
  EXPECT_EQ(edit->GetRDString().GetLength(), 2);
  EXPECT_EQ(edit->GetCaretPos(), 2);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"edit 1501", "edit 1501"}));

  // A password takes no double-byte character: both bytes go, also one whose
  // second byte would be a character on its own (GBK's 0x81 0x40).
  edit->SetIsPassWord(true);
  Type(kZhongUtf8);
  Route();
  edit->PostMessageM(nullptr, Wnd::kMsgChar, 0x81, 1);
  edit->PostMessageM(nullptr, Wnd::kMsgChar, 0x40, 1);
  Type("b");
  Route();
  EXPECT_EQ(edit->GetTextM(), "a" + kZhong + "b");

  // A half-typed character does not outlive the edit's activation.
  edit->SetIsPassWord(false);
  edit->PostMessageM(nullptr, Wnd::kMsgChar, 0xD6, 1);
  Manager()->SetActiveWndM(nullptr);
  Manager()->SetActiveWndM(edit);
  edit->PostMessageM(nullptr, Wnd::kMsgChar, 'c', 1);
  EXPECT_EQ(edit->GetTextM(), "a" + kZhong + "bc");
  // Control characters come as keys only; a disabled edit takes nothing.
  edit->PostMessageM(nullptr, Wnd::kMsgChar, 0x08, 1);
  edit->SetEnableM(false);
  edit->PostMessageM(nullptr, Wnd::kMsgChar, 'd', 1);
  EXPECT_EQ(edit->GetTextM(), "a" + kZhong + "bc");
}

TEST_F(EditTest, TheMaximumCountsBytes) {
  RDWnd2DEditCL* edit = Make();
  EXPECT_EQ(edit->GetMaxCharNum(), 128);
  edit->SetTextM(std::string(127, 'x')); // the caret ends after what is set
  Type(kZhongUtf8);
  Route();
  EXPECT_EQ(edit->GetTextM().size(), 127u);
  Type("y");
  Route();
  EXPECT_EQ(edit->GetTextM(), std::string(127, 'x') + "y");
  Type("z");
  Route();
  EXPECT_EQ(edit->GetTextM().size(), 128u);
  // Replacing a selection counts the bytes that go: a double-byte
  // character selected makes room for two.
  edit->SetTextM(std::string(126, 'x') + kZhong);
  PressWith(SDLK_LSHIFT, SDLK_LEFT); // the last character selected
  Type(reinterpret_cast<const char*>(u8"中"));
  Route();
  EXPECT_EQ(edit->GetTextM(), std::string(126, 'x') + kZhong);
  EXPECT_EQ(edit->GetCaretPos(), 127);
  // No maximum.
  edit->SetMaxCharNum(0);
  Type("w");
  Route();
  EXPECT_EQ(edit->GetTextM().size(), 129u);
}

// A text set over the maximum keeps what fits, cut after a whole
// character, rather than nothing at all.
TEST_F(EditTest, ASetTextOverTheMaximumIsCutOnAWholeCharacter) {
  RDWnd2DEditCL* edit = Make();
  struct Case {
    int32_t maximum;
    std::string text, kept;
  };
  const Case cases[] = {
      {128, std::string(200, 'x'), std::string(128, 'x')},
      {128, std::string(127, 'x') + kZhong, std::string(127, 'x')},
      {5, "ab" + kZhong + kZhong, "ab" + kZhong},
      {4, "ab" + kZhong + kZhong, "ab" + kZhong},
      {1, kZhong, ""},
      {0, std::string(300, 'y'), std::string(300, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maximum);
    edit->SetMaxCharNum(c.maximum);
    edit->SetTextM(c.text);
    EXPECT_EQ(edit->GetTextM(), c.kept);
    EXPECT_EQ(edit->GetCaretPos(), edit->GetRDString().GetLength());
  }
  // A multi-line edit keeps the characters its lines hold.
  RDWnd2DEditCL* lines = Make(60, 40, "lines"); // ten characters a line, three lines
  lines->SetMultiLine(true);
  lines->SetMaxCharNum(0);
  lines->SetTextM(std::string(45, 'a'));
  EXPECT_EQ(lines->GetTextM(), std::string(30, 'a'));
}

TEST_F(EditTest, DigitsOnly) {
  RDWnd2DEditCL* edit = Make();
  edit->SetBNumber(1);
  Type("12a");
  Route();
  EXPECT_EQ(edit->GetTextM(), "12");
  edit->SetTextM("12a");
  EXPECT_EQ(edit->GetTextM(), "");
  edit->SetTextM("345");
  EXPECT_EQ(edit->GetInt(), 345);
  // Every paste keeps to it, with a maximum or without.
  EXPECT_EQ(edit->PasteM(0, "9x"), 0);
  edit->SetMaxCharNum(0);
  EXPECT_EQ(edit->PasteM(0, "12a"), 0);
  EXPECT_EQ(edit->PasteM(0, "67"), 2);
  EXPECT_EQ(edit->GetTextM(), "67345");
}

TEST_F(EditTest, NumbersReadAndWrittenWithinTheIntegers) {
  RDWnd2DEditCL* edit = Make();
  edit->SetMaxCharNum(0);
  struct Case {
    const char* text;
    int32_t value;
  };
  const std::vector<Case> cases = {
      {"42", 42},
      {"  -17abc", -17},
      {"+8", 8},
      {"abc", 0},
      {"", 0},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-99999999999999999999999", INT32_MIN},
      {"99999999999999999999999999999999", INT32_MAX},
  };
  for (const Case& c : cases) {
    edit->SetTextM(c.text);
    EXPECT_EQ(edit->GetInt(), c.value) << c.text;
  }
  edit->SetInt(-305);
  EXPECT_EQ(edit->GetTextM(), "-305");
}

TEST_F(EditTest, ArrowsAnswerAndRaiseAsTheyShould) {
  RDWnd2DEditCL* edit = Make();
  edit->SetTextM("abc");
  Watch(edit, {kEditUp, kEditDown, kEditEnter});
  EXPECT_FALSE(KeyAnswer(SDLK_RIGHT));
  EXPECT_TRUE(KeyAnswer(SDLK_LEFT));
  EXPECT_FALSE(KeyAnswer(SDLK_UP));
  EXPECT_FALSE(KeyAnswer(SDLK_DOWN));
  EXPECT_TRUE(KeyAnswer(SDLK_RETURN));
  EXPECT_TRUE(KeyAnswer(SDLK_HOME));
  EXPECT_TRUE(KeyAnswer(SDLK_F5));
  EXPECT_FALSE(KeyAnswer(SDLK_a));
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"edit 1506", "edit 1505", "edit 1500"}));
  // The caret keeps to the text.
  Press(SDLK_END);
  Press(SDLK_RIGHT);
  EXPECT_EQ(edit->GetCaretPos(), 3);
  Press(SDLK_HOME);
  Press(SDLK_LEFT);
  EXPECT_EQ(edit->GetCaretPos(), 0);
  // Shift extends the selection; without it the anchor follows.
  PressWith(SDLK_LSHIFT, SDLK_END);
  EXPECT_EQ(edit->GetSelStart(), 0);
  EXPECT_EQ(edit->GetCaretPos(), 3);
  Press(SDLK_LEFT);
  EXPECT_EQ(edit->GetSelStart(), 2);
}

TEST_F(EditTest, DeletingCharactersAndSelections) {
  RDWnd2DEditCL* edit = Make();
  Watch(edit, {kEditChange});
  edit->SetTextM("abcdef");
  edit->ResetCaret();
  edit->SetSelStart(3);
  Press(SDLK_BACKSPACE);
  EXPECT_EQ(edit->GetTextM(), "def");
  EXPECT_EQ(edit->GetCaretPos(), 0);
  EXPECT_EQ(edit->GetSelStart(), 0);
  Press(SDLK_BACKSPACE); // caret 0, anchor 0: nothing
  EXPECT_EQ(edit->GetTextM(), "def");
  Press(SDLK_DELETE);
  EXPECT_EQ(edit->GetTextM(), "ef");
  edit->SetTextM(kZhong + "x" + kZhong);
  Press(SDLK_END);
  Press(SDLK_BACKSPACE);
  EXPECT_EQ(edit->GetTextM(), kZhong + "x");
  // Delete at the end still says the text changed.
  Press(SDLK_DELETE);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"edit 1501", "edit 1501", "edit 1501", "edit 1501"}));
  // Read-only: nothing goes.
  edit->SetCanEdit(0);
  Press(SDLK_HOME);
  Press(SDLK_DELETE);
  EXPECT_EQ(edit->GetTextM(), kZhong + "x");
  // An anchor beyond the text is cut to it.
  edit->SetCanEdit(1);
  edit->SetSelStart(99);
  Press(SDLK_DELETE);
  EXPECT_EQ(edit->GetTextM(), "");
}

TEST_F(EditTest, ClipboardRoundTrip) {
  RDWnd2DEditCL* edit = Make();
  Watch(edit, {kEditChange});
  edit->SetTextM("hello");
  PressWith(SDLK_LCTRL, SDLK_a);
  EXPECT_EQ(edit->GetSelStart(), 0);
  EXPECT_EQ(edit->GetCaretPos(), 5);
  PressWith(SDLK_LCTRL, SDLK_c);
  std::string clip;
  ASSERT_TRUE(PasteFromClipboard(&clip));
  EXPECT_EQ(clip, "hello");
  PressWith(SDLK_LCTRL, SDLK_x);
  EXPECT_EQ(edit->GetTextM(), "");
  PressWith(SDLK_LCTRL, SDLK_v);
  PressWith(SDLK_LCTRL, SDLK_v);
  EXPECT_EQ(edit->GetTextM(), "hellohello");
  EXPECT_EQ(edit->GetCaretPos(), 10);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"edit 1501", "edit 1501", "edit 1501"}));
  // Without Ctrl the letters are only letters.
  Press(SDLK_v);
  EXPECT_EQ(edit->GetTextM(), "hellohello");

  // A single line drops the line breaks of what it is given.
  CopyToClipboard("a\r\nb\n");
  edit->SetTextM("");
  PressWith(SDLK_LCTRL, SDLK_v);
  EXPECT_EQ(edit->GetTextM(), "ab");
  // Double-byte text goes through the clipboard's conversion and back.
  edit->SetTextM("x" + kZhong);
  PressWith(SDLK_LCTRL, SDLK_a);
  PressWith(SDLK_LCTRL, SDLK_c);
  ASSERT_TRUE(PasteFromClipboard(&clip));
  EXPECT_EQ(clip, "x" + kZhong);

  // A password never reaches the clipboard: copy and cut do nothing.
  edit->SetIsPassWord(true);
  edit->SetTextM("secret");
  PressWith(SDLK_LCTRL, SDLK_a);
  PressWith(SDLK_LCTRL, SDLK_c);
  PressWith(SDLK_LCTRL, SDLK_x);
  ASSERT_TRUE(PasteFromClipboard(&clip));
  EXPECT_EQ(clip, "x" + kZhong);
  EXPECT_EQ(edit->GetTextM(), "secret");

  // Read-only: copying is allowed, cutting and pasting are not.
  edit->SetIsPassWord(false);
  edit->SetCanEdit(0);
  Press(SDLK_END);
  edit->SetSelStart(2);
  PressWith(SDLK_LCTRL, SDLK_c);
  ASSERT_TRUE(PasteFromClipboard(&clip));
  EXPECT_EQ(clip, "cret");
  PressWith(SDLK_LCTRL, SDLK_x);
  PressWith(SDLK_LCTRL, SDLK_v);
  EXPECT_EQ(edit->GetTextM(), "secret");
}

TEST_F(EditTest, AReadOnlyEditAnswersAClick) {
  RDWnd2DEditCL* edit = Make();
  Watch(edit, {kEditReadOnlyDown, kEditMouseIn, kEditMouseOut});
  ClickAt(110, 105);
  EXPECT_TRUE(TakeEvents().empty());
  edit->SetCanEdit(0);
  ClickAt(110, 105);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"edit 1502"});
  Motion(700, 500);
  Route();
  Motion(110, 105);
  Route();
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"edit 1504", "edit 1503"}));
  // A disabled edit is not hit at all.
  edit->SetEnableM(false);
  EXPECT_FALSE(edit->PtInWindowM(5, 5));
}

TEST_F(EditTest, HistoryIsRecalledWithTheArrows) {
  RDWnd2DEditCL* edit = Make();
  edit->SetMaxHistoryNum(3);
  for (const char* text : {"old", "A", "B", "C", ""})
    edit->SetTextM(text);
  EXPECT_EQ(edit->GetHistory(), (std::vector<std::string>{"A", "B", "C"}));
  Watch(edit, {kEditChange});
  Press(SDLK_UP);
  EXPECT_EQ(edit->GetTextM(), "C");
  Press(SDLK_UP);
  EXPECT_EQ(edit->GetTextM(), "B");
  Press(SDLK_DOWN);
  EXPECT_EQ(edit->GetTextM(), "A");
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"edit 1501", "edit 1501", "edit 1501"}));
  EXPECT_EQ(edit->GetHistory().size(), 3u) << "recalled texts are not kept again";
  // A password's texts are never kept.
  edit->SetIsPassWord(true);
  edit->SetTextM("secret");
  edit->SetTextM("");
  for (const std::string& entry : edit->GetHistory())
    EXPECT_NE(entry, "secret");
}

TEST_F(EditTest, SelectionAndCaretAreDrawnWhereTheTextIs) {
  RDWnd2DEditCL* edit = Make();
  edit->SetTextM("abcdef");
  edit->ResetCaret();
  Press(SDLK_RIGHT);
  PressWith(SDLK_LSHIFT, SDLK_END);
  PressWith(SDLK_LSHIFT, SDLK_LEFT);
  canvas_->ResetFrame();
  edit->RenderM(canvas_.get());
  // Text at half of (height - font height); selection from the character
  // after the anchor to the caret, rows 1 to height + 1.
  EXPECT_EQ(TextsOf(canvas_->FrameRecords()), (std::vector<DrawnText>{{"abcdef", 100, 104, 0xFFFFFFFF}}));
  const std::vector<Record> fills = canvas_->FrameRecords(kOpFillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Int(0), 100 + 6);
  EXPECT_EQ(fills[0].Int(1), 100 + 1);
  EXPECT_EQ(fills[0].Int(2), 100 + 30);
  EXPECT_EQ(fills[0].Int(3), 100 + 20 + 1);
  EXPECT_EQ(fills[0].Word(4), RDWnd2DEditCL::kSelectionColour);
  // The caret reaches the input-method control: screen position and height.
  EXPECT_EQ(Manager()->GetIMECtrlM()->GetPosM(), (RDPoint{100 + 30, 104}));
  EXPECT_EQ(Manager()->GetIMECtrlM()->GetHeightM(), 12);
  EXPECT_TRUE(edit->IsShowCursor());
  // Password: one star per byte.
  edit->SetIsPassWord(true);
  edit->SetTextM("a" + kZhong);
  canvas_->ResetFrame();
  edit->RenderM(canvas_.get());
  EXPECT_EQ(TextsOf(canvas_->FrameRecords()), (std::vector<DrawnText>{{"***", 100, 104, 0xFFFFFFFF}}));
}

TEST_F(EditTest, ALongLineScrollsToTheCaret) {
  RDWnd2DEditCL* edit = Make(60); // ten characters
  edit->SetTextM("abcdefghijklmnop");
  Press(SDLK_END);
  canvas_->ResetFrame();
  edit->RenderM(canvas_.get());
  EXPECT_EQ(edit->GetTextStart(), 7); // the caret's nine characters back fit
  EXPECT_EQ(TextsOf(canvas_->FrameRecords()).at(0).text, "hijklmnop");
  Press(SDLK_HOME);
  edit->RenderM(canvas_.get());
  EXPECT_EQ(edit->GetTextStart(), 0);
  // A click places the caret at the nearer side of a character.
  ClickAt(100 + 8, 105);
  EXPECT_EQ(edit->GetCaretPos(), 1);
  ClickAt(100 + 10, 105);
  EXPECT_EQ(edit->GetCaretPos(), 2);
  ClickAt(100 + 59, 105);
  EXPECT_EQ(edit->GetCaretPos(), 10);
}

TEST_F(EditTest, MultiLineWrapsAndRefusesWhatNoLongerFits) {
  RDWnd2DEditCL* edit = Make(60, 40); // ten characters a line, three lines
  edit->SetMultiLine(true);
  edit->SetMaxCharNum(0);
  edit->SetTextM(std::string(25, 'a'));
  Type("bbbbbcc");
  Route();
  EXPECT_EQ(edit->GetTextM(), std::string(25, 'a') + "bbbbb");
  canvas_->ResetFrame();
  edit->RenderM(canvas_.get());
  EXPECT_EQ(TextsOf(canvas_->FrameRecords()), (std::vector<DrawnText>{{std::string(10, 'a'), 100, 100, 0xFFFFFFFF},
                                                                      {std::string(10, 'a'), 100, 112, 0xFFFFFFFF},
                                                                      {"aaaaabbbbb", 100, 124, 0xFFFFFFFF}}));
  // Enter breaks a line; Up and Down move between lines by column.
  edit->SetTextM("ab\ncdef");
  Press(SDLK_UP);
  EXPECT_EQ(edit->GetCaretPos(), 2); // the end of the shorter line above
  Press(SDLK_DOWN);
  EXPECT_EQ(edit->GetCaretPos(), 5);
  Press(SDLK_RETURN);
  EXPECT_EQ(edit->GetTextM(), "ab\ncd\nef");
  Press(SDLK_RETURN); // a fourth line would not fit
  EXPECT_EQ(edit->GetTextM(), "ab\ncd\nef");
  // A click right of a line's end stays on that line.
  ClickAt(100 + 50, 100 + 3);
  EXPECT_EQ(edit->GetCaretPos(), 2);
  ClickAt(100 + 2, 100 + 12 + 3);
  EXPECT_EQ(edit->GetCaretPos(), 3);
  ClickAt(100 + 3, 100 + 39); // below the last line: the end
  EXPECT_EQ(edit->GetCaretPos(), 8);
}

TEST_F(EditTest, DraggingSelectsAndScrolls) {
  RDWnd2DEditCL* edit = Make(60);
  edit->SetTextM("abcdefghijklmnop");
  Press(SDLK_HOME);
  edit->RenderM(canvas_.get());
  Motion(100 + 7, 105);
  Button(true, 100 + 7, 105);
  Motion(100 + 22, 105);
  Route();
  EXPECT_EQ(edit->GetSelStart(), 1);
  EXPECT_EQ(edit->GetCaretPos(), 4);
  // Past the right edge the view moves on one character per move.
  Motion(100 + 80, 105);
  Route();
  EXPECT_EQ(edit->GetCaretPos(), 10); // at the edge, then the view moves
  EXPECT_EQ(edit->GetTextStart(), 1);
  Motion(100 + 81, 105);
  Route();
  EXPECT_EQ(edit->GetCaretPos(), 11);
  EXPECT_EQ(edit->GetTextStart(), 2);
  // Left of it the view moves back.
  Motion(100 - 5, 105);
  Route();
  EXPECT_EQ(edit->GetCaretPos(), 2);
  EXPECT_EQ(edit->GetTextStart(), 1);
  Button(false, 100 - 5, 105);
  Motion(100 + 50, 105);
  Route();
  EXPECT_EQ(edit->GetCaretPos(), 2) << "no drag once the button is up";
  EXPECT_EQ(edit->GetSelStart(), 1);
  // Keys and characters note the logic clock.
  SetLogicClock(GetLogicClock() + 500);
  Press(SDLK_F5);
  EXPECT_EQ(edit->GetLastInputTime(), GetLogicClock());
}

TEST_F(EditTest, MeasuringAndCopying) {
  RDWnd2DEditCL* edit = Make();
  RDString text(("ab" + kZhong + "c").c_str());
  struct Case {
    int32_t count;
    bool password;
    RDSize size;
  };
  const std::vector<Case> cases = {
      {0, false, {0, 0}},   {-1, false, {0, 0}}, {2, false, {12, 12}}, {3, false, {24, 12}},
      {9, false, {30, 12}}, {3, true, {24, 12}}, {4, true, {30, 12}},
  };
  for (const Case& c : cases) {
    edit->SetIsPassWord(c.password);
    EXPECT_EQ(edit->GetStrWidthM(text, c.count), c.size) << c.count << " " << c.password;
  }
  edit->SetIsPassWord(false);
  edit->SetTextM("abcdef");
  EXPECT_EQ(edit->CopyM(4, 1), "bcd");
  EXPECT_EQ(edit->CopyM(2, 2), "");
  EXPECT_EQ(edit->CopyM(-1, 3), "");
  EXPECT_EQ(edit->CopyM(4, 99), "ef");
  EXPECT_EQ(edit->CutM(99, 6, true), "");
  EXPECT_EQ(edit->CutM(1, 3, false), "bc");
  EXPECT_EQ(edit->GetTextM(), "adef");
  EXPECT_EQ(edit->GetCaretPos(), 1);
  EXPECT_EQ(edit->PasteM(1, nullptr), 0);
  EXPECT_EQ(edit->PasteM(99, "xy"), 2); // beyond the end: appended
  EXPECT_EQ(edit->GetTextM(), "adefxy");
  // An unfinished character at the end of an inserted text is dropped: it
  // would join the character after it.
  EXPECT_EQ(edit->PasteM(1, "z\xFA"), 1);
  EXPECT_EQ(edit->GetTextM(), "azdefxy");
  edit->SetTextM("ab");
  Press(SDLK_HOME);
  EXPECT_FALSE(edit->OnCharM("\xFA\xFA\xFA", true));
  EXPECT_EQ(edit->GetTextM(),
            "\xFA\xFA"
            "ab");
  EXPECT_EQ(edit->GetCaretPos(), 1);
}

TEST_F(EditTest, CentredAndMultiLineDrawing) {
  auto* centred = new RDWnd2DEditCL("centred", Desktop(), 100, 200, 60, 20, RDWnd2DEditCL::kStyleCentreX);
  centred->SetTextM("ab");
  canvas_->ResetFrame();
  centred->RenderM(canvas_.get());
  EXPECT_EQ(TextsOf(canvas_->FrameRecords()), (std::vector<DrawnText>{{"ab", 100 + 24, 200 + 4, 0xFFFFFFFF}}));

  RDWnd2DEditCL* edit = Make(60, 40);
  edit->SetMultiLine(true);
  edit->SetTextM("abcdefghijklmn");
  Press(SDLK_UP); // from the end (line 1, column 4) to column 4 of line 0
  EXPECT_EQ(edit->GetCaretPos(), 4);
  edit->SetSelStart(12);
  canvas_->ResetFrame();
  edit->RenderM(canvas_.get());
  // Each selected line gets its own box: from the selection's start to the
  // line's end, then from the line's start to the selection's end, one
  // pixel lower at the last.
  std::vector<std::string> boxes;
  for (const Record& r : canvas_->FrameRecords(kOpFillRect))
    boxes.push_back(std::to_string(r.Int(0) - 100) + "," + std::to_string(r.Int(1) - 100) + "-" +
                    std::to_string(r.Int(2) - 100) + "," + std::to_string(r.Int(3) - 100));
  EXPECT_EQ(boxes, (std::vector<std::string>{"24,0-60,12", "0,12-12,25"}));
  EXPECT_EQ(Manager()->GetIMECtrlM()->GetPosM(), (RDPoint{100 + 24, 100}));
  edit->SetSelStart(14);
  Press(SDLK_DOWN);
  EXPECT_EQ(edit->GetCaretPos(), 14);
}

TEST_F(EditTest, ARichEditTakesTypedText) {
  auto* rich = new RDWnd2DRichEditCL("rich", Desktop(), 100, 100, 200, 60, 0, 0);
  Step();
  ClickAt(110, 110);
  ASSERT_EQ(Manager()->GetActiveEdit(), rich);
  Watch(rich, {kRichEnter});
  Type(reinterpret_cast<const char*>(u8"a中"));
  Route();
  std::string all;
  rich->GetAllText(all);
  EXPECT_EQ(all, "a" + kZhong);
  ASSERT_EQ(rich->GetTextItemCount(), 2);
  std::string last;
  rich->GetItem(1)->GetText(last);
  EXPECT_EQ(last, kZhong);
  Press(SDLK_BACKSPACE);
  Press(SDLK_RETURN);
  rich->GetAllText(all);
  EXPECT_EQ(all, "a");
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"rich 2000"});
}

} // namespace
