// The rich edit and its display markup, and the static text built on it.
// Pieces are read back as "text@x,y ..." (TextFixture.h: kind, underline,
// image, hot, colour); the font advances 6 pixels per ASCII byte, 12 per
// double-byte character, and is 12 high, so a line is 14 pixels.
#include "TextFixture.h"
#include "TextSamples.h"

#include <limits>

#include "GUI/src/RDWnd2DStaticCL.h"
#include "GUI/src/UIWndProperty.h"

namespace {

using namespace GuiEvent;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOwnColour = 0xFF123456; // the control's text colour (COLOREND)

class RichEditTest : public GuiInputTest {
protected:
  void SetUp() override {
    GuiInputTest::SetUp();
    canvas_->imageSizes[5] = {16, 16};
    canvas_->imageSizes[6] = {8, 30};
    canvas_->imageSizes[7] = {40, 40};
  }
  // A rich edit on the desktop at (100, 50), in the tree: "rich", then
  // "rich1", "rich2", ...
  RDWnd2DRichEditCL* Make(int32_t width = 300, int32_t height = 140, uint32_t style = 0) {
    const std::string name = made_ == 0 ? "rich" : "rich" + std::to_string(made_);
    ++made_;
    auto* rich = new RDWnd2DRichEditCL(name, Desktop(), 100, 50, width, height, style, 0);
    rich->SetTextColor(kOwnColour);
    Step();
    return rich;
  }
  std::vector<DrawnText> Draw(RDWnd2DRichEditCL* rich) {
    canvas_->ResetFrame();
    rich->RenderM(canvas_.get());
    return TextsOf(canvas_->FrameRecords());
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const Record& r : canvas_->FrameRecords(kOpDrawLine))
      out.push_back(LineText(r));
    return out;
  }

  int made_ = 0;
};

TEST_F(RichEditTest, MarkupBecomesPieces) {
  struct Case {
    std::string markup;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"a#COLORCOLOR_RED#b#COLOREND#c", {"a@0,0 #FFFFFFFF", "b@6,0 #FFF04140", "c@12,0 #FF123456"}},
      {"#COLORNOSUCH#x", {"x@0,0 #FF000000"}},
      {"#COLOR#x", {"x@0,0 #FF000000"}},
      {"ab#IMAGE5#cd", {"ab@0,4 #FFFFFFFF", "@12,0 img5", "cd@30,4 #FFFFFFFF"}},
      {"#IMAGE<ID:5>#", {"@0,0 img5"}},
      {"a#IMAGE99#b", {"a@0,0 #FFFFFFFF", "b@6,0 #FFFFFFFF"}}, // no texture: nothing, the pen stays
      {"#IMAGE#x", {"x@0,0 #FFFFFFFF"}},
      {"#IMAGE2147483648#x", {"x@0,0 #FFFFFFFF"}},
      {"#IMAGE<ID:x>#y", {"y@0,0 #FFFFFFFF"}},
      {"#LINK<X:1>#", {}},
      {"#abc#", {"#abc#@0,0 #FFFFFFFF"}},
      {"\x81#COLORCOLOR_RED#x", {"\x81#COLORCOLOR_RED#x@0,0 #FFFFFFFF"}}, // 0x23 as a trail byte
      {"#TITLE#Quest name#TITLEEND#", {"@0,0 hot #FFFFFFFF", "Quest name@2,0 hot #FFFFFFFF"}},
      {"#LINK<STR:a,ID:1>#", {"a@0,0 k1 u hot #FFFFFFFF"}},
      {"#LINKX<STR:a>#", {"a@0,0 k1 u hot #FFFFFFFF"}},
      {"#NPCLINK<STR:n,MAP:3>#", {"n@0,0 k4 u hot #FFFFFFFF"}},
      {"#ITEMLINK<STR:i,ITEMGUID:9>#", {"i@0,0 k2 u hot #FF16E2AB"}},
      {"#UILINK<STR:w,WND:x>#", {"w@0,0 k3 u hot #FF17E2AB"}},
      {"#CLOSE<STR:c>#", {"c@0,0 k5 u hot #FF17E2AB"}},
      {"#NAMELINK<STR:Bob>#", {"Bob@0,0 u hot #FFFFFFFF"}},
      {"#LINK<STR:a", {"a@0,0 k1 u hot #FFFFFFFF"}}, // not closed: the rest is the tag
      {"#DELLINE<STR:gone>#", {"gone@0,0 k6 #FF434343"}},
      {"a#OFFSET<X:10,Y:5>#b", {"a@0,0 #FFFFFFFF", "b@16,5 #FFFFFFFF"}},
      {"a#POS<X:50,Y:20>#b", {"a@0,0 #FFFFFFFF", "b@50,20 #FFFFFFFF"}},
      {"#POS<X:50,Y:zz>#b", {"b@50,0 #FFFFFFFF"}},       // what was applied stays
      {"#OFFSET<X:99999999999>#b", {"b@0,0 #FFFFFFFF"}}, // beyond 32 bits: not a number
      {"#FONTDISTANCE<DISX:3>#a", {"@0,12 spacing3", "a@0,0 #FFFFFFFF"}},
      {"#FONTDISTANCE<DISX:4294967299>#a", {"a@0,0 #FFFFFFFF"}},
      {"#SELECT#a#COLORCOLOR_RED#b#SELECTEND#c",
       {"@0,0 u hot #FFFFFFFF", "a@2,0 hot #FFFFFFFF", "b@8,0 u hot #FFF04140", "c@16,0 #FFF04140"}},
      {"#select#x#SelectEnd#", {"@0,0 u hot #FFFFFFFF", "x@2,0 u hot #FFFFFFFF"}},
      {"a\\nb", {"a @0,0 #FFFFFFFF", "b@0,14 #FFFFFFFF"}},
      {"\nabc", {"abc@0,14 #FFFFFFFF"}},
      {"x" + kZhong + "y", {"x" + kZhong + "y@0,0 #FFFFFFFF"}},
      {"end\xD6", {"end\xD6@0,0 #FFFFFFFF"}}, // a lead byte at the very end
  };
  for (const Case& c : cases) {
    RDWnd2DRichEditCL* rich = Make();
    rich->AppendString(c.markup.c_str());
    EXPECT_EQ(Pieces(*rich), c.pieces) << c.markup;
    rich->Release();
  }
}

TEST_F(RichEditTest, LinksKeepTheirCodeAndStateCarriesOver) {
  RDWnd2DRichEditCL* rich = Make();
  rich->AppendString("#ITEMLINK<STR:Sword,OWERGUID:12,ITEMGUID:34>##DELLINE<STR:old,WHY:x>#");
  ASSERT_EQ(rich->GetTextItemCount(), 2);
  const auto* link = rich->GetItem(0);
  ASSERT_TRUE(link->data);
  EXPECT_EQ(link->data->name, "ITEMLINK");
  EXPECT_EQ(link->data->data.at("OWERGUID"), "12");
  EXPECT_EQ(link->data->data.at("ITEMGUID"), "34");
  ASSERT_TRUE(rich->GetItem(1)->data);
  EXPECT_EQ(rich->GetItem(1)->data->data.at("WHY"), "x");
  EXPECT_NE(link->itemNumber, rich->GetItem(1)->itemNumber);

  // Colour, selectable region and pen carry over to the next append.
  rich->Clear();
  rich->AppendString("#COLORCOLOR_GOLD##SELECT#a");
  rich->AppendString("b#COLORCOLOR_RED#c");
  EXPECT_EQ(Pieces(*rich), (std::vector<std::string>{"@0,0 u hot #FFFEE24E", "a@2,0 hot #FFFEE24E",
                                                     "b@8,0 hot #FFFEE24E", "c@14,0 hot #FFF04140"}));
  // SetDefaultTextColor gives the colour of text from now on and of
  // unknown names.
  rich->SetDefaultTextColor(0xFF00FF00);
  rich->AppendString("#SELECTEND#d#COLORWHAT#e");
  const std::vector<std::string> pieces = Pieces(*rich);
  EXPECT_EQ(pieces[pieces.size() - 2], "d@22,0 #FF00FF00");
  EXPECT_EQ(pieces.back(), "e@28,0 #FF00FF00");
  uint32_t end = 0;
  EXPECT_TRUE(FindRichEditColour("END", &end));
  EXPECT_EQ(end, 0xFF00FF00u);
}

TEST_F(RichEditTest, TheCallersTextIsNeverWritten) {
  RDWnd2DRichEditCL* rich = Make();
  char text[] = "a\\nb";
  rich->AppendString(text);
  EXPECT_STREQ(text, "a\\nb");
  const std::string held = "x\\ny";
  rich->AppendString(held.c_str());
  EXPECT_EQ(held, "x\\ny");
  rich->AppendString("literal\\n"); // a literal in read-only memory
  std::string all;
  rich->GetAllText(all);
  EXPECT_EQ(all, "a bx yliteral ");
  rich->AppendString(nullptr);
  EXPECT_EQ(rich->GetTextItemCount(), 5);
}

TEST_F(RichEditTest, EmoticonsReplaceTheShortestKey) {
  RDWnd2DRichEditCL* rich = Make();
  rich->AddFace("/a", "smile", 40, 0, 0, 20, 18);
  rich->AddFace("/ab", "grin", 41, 0, 0, 10, 10);
  rich->AddFace("", "none", 42, 0, 0, 10, 10);                   // ignored
  rich->AddFace("/z", "none", 0, 0, 0, 10, 10);                  // ignored
  rich->AddFace(std::string(21, 'k'), "long", 43, 0, 0, 10, 10); // never matches
  rich->AppendString(("x/aby/z" + std::string(21, 'k')).c_str());
  EXPECT_EQ(Pieces(*rich), (std::vector<std::string>{"x@0,6 #FFFFFFFF", "@6,0 face40",
                                                     "by/z" + std::string(21, 'k') + "@28,6 #FFFFFFFF"}));
  rich->SetFacesEnabled(false);
  rich->Clear();
  rich->AppendString("/a");
  EXPECT_EQ(Pieces(*rich), std::vector<std::string>{"/a@0,0 #FFFFFFFF"});
}

TEST_F(RichEditTest, LongTextWrapsIntoPiecesOfOneNumber) {
  RDWnd2DRichEditCL* rich = Make(60); // ten characters a line
  rich->AppendString(("abcdefghijklmnopqrstuvwxyz" + kZhong + kZhong + kZhong).c_str());
  EXPECT_EQ(Pieces(*rich),
            (std::vector<std::string>{"abcdefghij@0,0 #FFFFFFFF", "klmnopqrst@0,14 #FFFFFFFF",
                                      "uvwxyz" + kZhong + kZhong + "@0,28 #FFFFFFFF", kZhong + "@0,42 #FFFFFFFF"}));
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(rich->GetItem(i)->itemNumber, rich->GetItem(0)->itemNumber);
  EXPECT_EQ(rich->GetLineCount(), 3);

  // A link wider than the rest of a line starts the next one.
  rich->Clear();
  rich->AppendString("abcdefg#LINK<STR:wxyz>#h");
  EXPECT_EQ(Pieces(*rich),
            (std::vector<std::string>{"abcdefg@0,0 #FFFFFFFF", "wxyz@0,14 k1 u hot #FFFFFFFF", "h@26,14 #FFFFFFFF"}));
  // A link wider than the whole line stays on an empty one.
  rich->Clear();
  rich->AppendString("#LINK<STR:abcdefghijklmn>#");
  EXPECT_EQ(Pieces(*rich), std::vector<std::string>{"abcdefghijklmn@0,0 k1 u hot #FFFFFFFF"});

  // Style 0x200000 centres single text items on the control.
  RDWnd2DRichEditCL* centred = Make(60, 140, RDWnd2DRichEditCL::kStyleCentreItems);
  centred->AppendString("#LINK<STR:ab>#");
  EXPECT_EQ(Pieces(*centred), std::vector<std::string>{"ab@24,0 k1 u hot #FFFFFFFF"});
}

TEST_F(RichEditTest, CharactersTooWideForTheLineStillMoveOn) {
  // Nothing fits a line of 5 pixels: each character gets a line to itself
  // (the text ends, and nothing is lost).
  RDWnd2DRichEditCL* narrow = Make(5);
  narrow->AppendString(("ab" + kZhong).c_str());
  EXPECT_EQ(Pieces(*narrow),
            (std::vector<std::string>{"a@0,0 #FFFFFFFF", "b@0,14 #FFFFFFFF", kZhong + "@0,28 #FFFFFFFF"}));
  RDWnd2DRichEditCL* zero = Make(0);
  zero->AppendString("abc");
  EXPECT_EQ(zero->GetTextItemCount(), 0);
  // A left border near the right edge.
  RDWnd2DRichEditCL* bordered = Make(20);
  bordered->SetTextLeftBorder(18);
  bordered->AppendString("abcdef");
  EXPECT_EQ(Pieces(*bordered), (std::vector<std::string>{"abc@0,0 #FFFFFFFF", "d@18,14 #FFFFFFFF", "e@18,28 #FFFFFFFF",
                                                         "f@18,42 #FFFFFFFF"}));
}

TEST_F(RichEditTest, TheLogKeepsAHundredAndOneLinesAndTheViewFollows) {
  RDWnd2DRichEditCL* rich = Make(300, 140);
  EXPECT_EQ(rich->GetViewHeight(), 140);
  for (int i = 0; i < 100; ++i)
    rich->AppendString(("line " + std::to_string(i) + "\n").c_str());
  EXPECT_EQ(rich->GetLineCount(), 100);
  rich->SetScrollPos(100000);
  EXPECT_EQ(rich->GetScrollPos(), 100 * 14 - 140);
  for (int i = 100; i < 150; ++i)
    rich->AppendString(("line " + std::to_string(i) + "\n").c_str());
  EXPECT_EQ(rich->GetLineCount(), 101);
  EXPECT_EQ(rich->GetTextItemCount(), 101);
  std::string first;
  rich->GetItem(0)->GetText(first);
  EXPECT_EQ(first, "line 49");
  EXPECT_EQ(rich->GetItem(0)->GetY(), 0);
  EXPECT_EQ(rich->GetItem(100)->GetY(), 100 * 14);
  // Every line closed while a hundred or more were closed lowered the view
  // by one line, as the content moved up under it.
  EXPECT_EQ(rich->GetScrollPos(), 100 * 14 - 140 - 50 * 14);
  rich->SetScrollPos(0);
  for (int i = 150; i < 170; ++i)
    rich->AppendString(("line " + std::to_string(i) + "\n").c_str());
  EXPECT_EQ(rich->GetScrollPos(), 0);

  // One long message neither grows the log past its limit nor loses the
  // newest text.
  std::string longText(150 * 50, 'x'); // 150 lines of 50 characters
  longText.replace(longText.size() - 4, 4, "tail");
  rich->AppendString(longText.c_str());
  EXPECT_LE(rich->GetLineCount(), 101);
  EXPECT_LE(rich->GetTextItemCount(), 102);
  std::string last;
  rich->GetItem(rich->GetTextItemCount() - 1)->GetText(last);
  EXPECT_EQ(last.substr(last.size() - 4), "tail");
  // Every kept piece lies where its line is.
  for (int32_t i = 0; i < rich->GetTextItemCount(); ++i)
    EXPECT_EQ(rich->GetItem(i)->GetY(), rich->GetItem(i)->GetLine() * 14) << i;

  // Line feeds alone are bounded too.
  rich->AppendString(std::string(5000, '\n').c_str());
  EXPECT_LE(rich->GetLineCount(), 101);
}

TEST_F(RichEditTest, OneAddMakesAtMostItsLineLimit) {
  RDWnd2DRichEditCL* rich = Make(60);
  rich->SetMaxLines(1000);
  rich->AddString(std::string(250 * 10, 'a').c_str());
  EXPECT_EQ(rich->GetTextItemCount(), 200);
  EXPECT_EQ(rich->GetLineCount(), 200);
  rich->SetLineLimitPerAdd(3);
  rich->Clear();
  rich->AddString(std::string(100, 'a').c_str());
  EXPECT_EQ(rich->GetTextItemCount(), 3);
}

TEST_F(RichEditTest, DroppingALineTakesItsImagesAndTextTogether) {
  RDWnd2DRichEditCL* rich = Make();
  rich->SetMaxLines(2);
  rich->AppendString("a#IMAGE5#b\n"); // 16 high: the text 4 lower
  rich->AppendString("c#IMAGE6#d\n"); // 30 high: the text 18 lower
  rich->AppendString("e\n");
  rich->AppendString("f\n");
  // The first line went whole, its image with its text, and the rest moved
  // up by its height and spacing.
  EXPECT_EQ(Pieces(*rich), (std::vector<std::string>{"c@0,18 #FFFFFFFF", "@6,0 img6", "d@16,18 #FFFFFFFF",
                                                     "e@0,32 #FFFFFFFF", "f@0,46 #FFFFFFFF"}));
  rich->AppendString("g\n");
  EXPECT_EQ(Pieces(*rich), (std::vector<std::string>{"e@0,0 #FFFFFFFF", "f@0,14 #FFFFFFFF", "g@0,28 #FFFFFFFF"}));
  EXPECT_EQ(rich->GetContentHeight(), 42);
  rich->SetMaxLines(100);
  rich->Clear();
  rich->AppendString("a#IMAGE7#\nb\nc#IMAGE6#\nd");
  // Closed lines with images count their tallest image, the others a line.
  EXPECT_EQ(rich->GetTextHeight(), (40 + 2) + 14 + (30 + 2));

  // A log whose lines went far down (pen moves, a long life) keeps what it
  // shows where it was, however far its first line travelled.
  RDWnd2DRichEditCL* far = Make(300, 140);
  far->SetMaxLines(2);
  for (int i = 0; i < 12; ++i)
    far->AppendString(("#OFFSET<Y:3000000>#" + std::to_string(i) + "#LINK<STR:go>#\n").c_str());
  ASSERT_EQ(far->GetTextItemCount(), 6);
  // Each line starts where the one before ended; its pieces lie lower by
  // the pen move.
  EXPECT_EQ(Pieces(*far), (std::vector<std::string>{"9@0,3000000 #FFFFFFFF", "go@6,3000000 k1 u hot #FFFFFFFF",
                                                    "10@0,6000014 #FFFFFFFF", "go@12,6000014 k1 u hot #FFFFFFFF",
                                                    "11@0,9000028 #FFFFFFFF", "go@12,9000028 k1 u hot #FFFFFFFF"}));
  EXPECT_EQ(far->GetContentHeight(), 9000042);
  far->SetScrollPos(6000000);
  Click(100 + 14, 50 + 14 + 2);
  ASSERT_NE(far->GetClickItem(), nullptr);
  EXPECT_EQ(far->GetClickItem()->GetY(), 6000014);
}

TEST_F(RichEditTest, HoverAndClicks) {
  RDWnd2DRichEditCL* rich = Make(60);
  rich->AppendString("#SELECT#");
  rich->AddString("abcdefghijklmnopqrstuvwxyz"); // hot: inside the region
  rich->AppendString("#SELECTEND##LINK<STR:go,ID:3>#");
  ASSERT_EQ(rich->GetTextItemCount(), 6);
  const int32_t runNumber = rich->GetItem(1)->itemNumber;

  // Over the second piece of the run: every piece of it is marked.
  Mouse(Wnd::kMsgMouseMove, 100 + 3, 50 + 14 + 3);
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(rich->GetItem(i)->isSelected) << i;
  EXPECT_FALSE(rich->GetItem(5)->isSelected);
  EXPECT_EQ(rich->GetSelectItemID(), runNumber);
  const std::vector<DrawnText> drawn = Draw(rich);
  for (const DrawnText& t : drawn)
    if (t.text.size() > 2) {
      EXPECT_EQ(t.colour, rich->GetHoverColour()) << t;
    }

  // A click on the plain run selects it without clicking.
  Click(100 + 3, 50 + 3);
  EXPECT_TRUE(rich->GetItem(1)->isSelected);
  EXPECT_EQ(rich->GetClickItem(), nullptr);
  // A click on the link clicks it; the owner reads what it is.
  const auto* link = rich->GetItem(5);
  Click(100 + link->x + 2, 50 + link->GetY() + 2);
  ASSERT_EQ(rich->GetClickItem(), link);
  EXPECT_EQ(rich->GetClickItem()->kind, RDWnd2DRichEditCL::kKindLink);
  EXPECT_EQ(rich->GetClickItem()->data->data.at("ID"), "3");
  EXPECT_FALSE(rich->GetItem(1)->isSelected);
  // A click on empty space clears every mark.
  Click(100 + 55, 50 + 100);
  EXPECT_EQ(rich->GetClickItem(), nullptr);
  EXPECT_EQ(rich->GetSelectItem(), nullptr);
  // Leaving clears the hover mark unless it is to stay.
  Mouse(Wnd::kMsgMouseMove, 100 + 3, 50 + 3);
  Mouse(Wnd::kMsgMouseMove, 700, 500);
  EXPECT_EQ(rich->GetSelectItem(), nullptr);
  rich->SetStickySelect(true);
  Mouse(Wnd::kMsgMouseMove, 100 + 3, 50 + 3);
  Mouse(Wnd::kMsgMouseMove, 700, 500);
  EXPECT_NE(rich->GetSelectItem(), nullptr);
}

TEST_F(RichEditTest, ContentOffsetAndScrollMoveDrawingAndHitsAlike) {
  RDWnd2DRichEditCL* rich = Make(300, 42);
  for (int i = 0; i < 6; ++i)
    rich->AppendString(("#LINK<STR:l" + std::to_string(i) + ">#\n").c_str());
  rich->SetContentRect(5, 20, 42, 300);
  EXPECT_EQ(rich->GetViewWidth(), 280);
  rich->SetScrollPos(14);
  const std::vector<DrawnText> drawn = Draw(rich);
  ASSERT_EQ(drawn.size(), 6u);
  EXPECT_EQ(drawn[1], (DrawnText{"l1", 100 + 20, 50 + 5 - 14 + 14, kWhite}));
  // The link drawn at that place is the one a click there finds.
  Click(100 + 20 + 3, 50 + 5 - 14 + 14 + 3);
  ASSERT_NE(rich->GetClickItem(), nullptr);
  std::string text;
  rich->GetClickItem()->GetText(text);
  EXPECT_EQ(text, "l1");
  // An item's centre, as the control reports it, is where a click finds it.
  int checked = 0;
  for (int32_t i = 0; i < rich->GetTextItemCount(); ++i) {
    const RDWnd2DRichEditCL::RenderItem* item = rich->GetItem(i);
    ASSERT_NE(item, nullptr);
    std::string wanted;
    item->GetText(wanted);
    if (wanted != "l1" && wanted != "l2")
      continue; // the others are scrolled out of the view
    SCOPED_TRACE(wanted);
    const RDPoint centre = rich->GetItemCentre(*item);
    EXPECT_EQ(centre.x, 20 + item->width / 2);
    const RDPoint at = rich->GetPosInScreenM(centre.x, centre.y);
    Click(at.x, at.y);
    ASSERT_NE(rich->GetClickItem(), nullptr);
    rich->GetClickItem()->GetText(text);
    EXPECT_EQ(text, wanted);
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

TEST_F(RichEditTest, WheelAndKeysScroll) {
  RDWnd2DRichEditCL* rich = Make(300, 70); // five lines shown
  rich->SetEnable(false);
  for (int i = 0; i < 20; ++i)
    rich->AppendString("x\n");
  Watch(rich, {kRichScroll});
  rich->SetScrollPos(50);
  Mouse(Wnd::kMsgMouseMove, 150, 60);
  Post(Wnd::kMsgMouseWheel, Wnd::MakeWheelParam(-120, 0), Wnd::MakePointParam(150, 60));
  EXPECT_EQ(rich->GetScrollPos(), 62);
  Post(Wnd::kMsgMouseWheel, Wnd::MakeWheelParam(120, 0), Wnd::MakePointParam(150, 60));
  EXPECT_EQ(rich->GetScrollPos(), 50);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"rich 2002", "rich 2002"}));

  // Not editable: Page Up / Down by the view, Up / Down by a line.
  Manager()->SetActiveWndM(rich);
  Post(Wnd::kMsgKeyDown, Wnd::kVkNext, 1);
  EXPECT_EQ(rich->GetScrollPos(), 50 + 70);
  Post(Wnd::kMsgKeyDown, Wnd::kVkUp, 1);
  EXPECT_EQ(rich->GetScrollPos(), 50 + 70 - 14);
  Post(Wnd::kMsgKeyDown, Wnd::kVkPrior, 1);
  Post(Wnd::kMsgKeyDown, Wnd::kVkPrior, 1);
  EXPECT_EQ(rich->GetScrollPos(), 0);
  Post(Wnd::kMsgKeyDown, Wnd::kVkPrior, 1); // no change: no event
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"rich 2002", "rich 2002", "rich 2002", "rich 2002"}));
  EXPECT_TRUE(rich->OnKeyDownM('A', 0));
  EXPECT_FALSE(rich->OnKeyDownM(Wnd::kVkDown, 0));
  EXPECT_TRUE(rich->OnKeyUpM(Wnd::kVkDown, 0));
  TakeEvents();
  // The limit: the laid-out height less the control's height.
  rich->SetScrollPos(1 << 30);
  EXPECT_EQ(rich->GetScrollPos(), 20 * 14 - 70);
  rich->SetScrollPos(-5);
  EXPECT_EQ(rich->GetScrollPos(), 0);

  // Content no taller than the view does not scroll.
  RDWnd2DRichEditCL* shortOne = Make(300, 70);
  shortOne->AppendString("x");
  Watch(shortOne, {kRichScroll});
  Mouse(Wnd::kMsgMouseMove, 150, 60);
  Post(Wnd::kMsgMouseWheel, Wnd::MakeWheelParam(-120, 0), Wnd::MakePointParam(150, 60));
  EXPECT_EQ(shortOne->GetScrollPos(), 0);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(RichEditTest, EditableKeysAndCharacters) {
  RDWnd2DRichEditCL* rich = Make();
  Watch(rich, {kRichEnter, kKeyDown, kKeyUp});
  Manager()->SetActiveWndM(rich);
  EXPECT_EQ(Manager()->GetActiveEdit(), rich);
  rich->AppendString("ab");
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1);
  EXPECT_EQ(Pieces(*rich), std::vector<std::string>{"a@0,0 #FFFFFFFF"});
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1);
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1); // nothing left: nothing happens
  EXPECT_EQ(rich->GetTextItemCount(), 0);
  EXPECT_EQ(rich->GetPen(), (RDPoint{0, 0}));

  // Characters: ASCII at once, a GB2312 pair when complete, control codes
  // not at all.
  Post(Wnd::kMsgChar, 'x', 1);
  Post(Wnd::kMsgChar, 0xD6, 1);
  EXPECT_EQ(rich->GetTextItemCount(), 1);
  Post(Wnd::kMsgChar, 0xD0, 1);
  Post(Wnd::kMsgChar, 0x08, 1);
  Post(Wnd::kMsgChar, 0x7F, 1);
  std::string all;
  rich->GetAllText(all);
  EXPECT_EQ(all, "x" + kZhong);
  // Backspace takes the whole double-byte character of the last piece.
  rich->AppendString("#LINK<STR:q>#yz");
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1);
  rich->GetAllText(all);
  EXPECT_EQ(all, "x" + kZhong + "qy");
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1);
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1); // the link piece goes whole
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1);
  rich->GetAllText(all);
  EXPECT_EQ(all, "x");
  // What is laid out again is text, not markup read a second time (where
  // a face added since would now be found).
  rich->AppendString("yz");
  rich->AddFace("y", "", 40, 0, 0, 10, 10);
  Post(Wnd::kMsgKeyDown, Wnd::kVkBack, 1);
  EXPECT_EQ(Pieces(*rich), (std::vector<std::string>{"x@0,0 #FFFFFFFF", "y@6,0 #FFFFFFFF"}));
  Post(Wnd::kMsgKeyDown, Wnd::kVkReturn, 1);
  Post(Wnd::kMsgKeyUp, Wnd::kVkReturn, 1);
  const std::vector<std::string> events = TakeEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "rich 2000"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "rich 1020"), 1);

  // A half-typed character does not survive losing the keyboard.
  Post(Wnd::kMsgChar, 0xD6, 1);
  Manager()->SetActiveWndM(nullptr);
  EXPECT_EQ(Manager()->GetActiveEdit(), nullptr);
  Manager()->SetActiveWndM(rich);
  Post(Wnd::kMsgChar, 'k', 1);
  rich->GetAllText(all);
  EXPECT_EQ(all, "xyk");

  // Not editable: characters are swallowed.
  rich->SetEnable(false);
  EXPECT_TRUE(rich->PostMessageM(nullptr, Wnd::kMsgChar, 'z', 1));
  rich->GetAllText(all);
  EXPECT_EQ(all, "xyk");
}

TEST_F(RichEditTest, DrawingRecordsItsPieces) {
  RDWnd2DRichEditCL* rich = Make();
  rich->AppendString("a#LINK<STR:bc>##DELLINE<STR:de>##FONTDISTANCE<DISX:3>#f");
  canvas_->SetFontSpacing(1); // what the frame had before
  const std::vector<DrawnText> drawn = Draw(rich);
  EXPECT_EQ(drawn,
            (std::vector<DrawnText>{
                {"a", 100, 50, kWhite}, {"bc", 106, 50, kWhite}, {"de", 120, 50, 0xFF434343}, {"f", 132, 50, kWhite}}));
  // The link underlined, the struck text crossed through its middle.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"106,62-118,62#FFFFFFFF", "120,56-132,56#FF434343"}));
  // The spacing item acts on the text after it; the canvas gets its own
  // spacing back after the control.
  std::vector<int32_t> spacings;
  for (const Record& r : canvas_->FrameRecords(kOpSetFontSpacing))
    spacings.push_back(r.Int(0));
  EXPECT_EQ(spacings, (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(canvas_->GetFontSpacing(), 1);
  // The text pieces tell the UI manager whether they are hot: the last one
  // drawn has the say.
  rich->AppendString("#LINK<STR:g>#");
  Draw(rich);
  EXPECT_TRUE(Manager()->HasUserValueM());
  rich->AppendString("h");
  Draw(rich);
  EXPECT_FALSE(Manager()->HasUserValueM());

  // A background colour: a filled box behind the text, the outline off for
  // it; with the font grow off the whole control draws without outline.
  rich->Clear();
  rich->SetItemBackColour(0xFF0000FF);
  rich->AppendString("ab");
  rich->SetFontGrow(false);
  canvas_->SetFontGrow(1);
  Draw(rich);
  const std::vector<Record> fills = canvas_->FrameRecords(kOpFillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].Int(0), 100 - 1);
  EXPECT_EQ(fills[0].Int(1), 50 - 1);
  EXPECT_EQ(fills[0].Int(2), 100 + 12 + 11);
  EXPECT_EQ(fills[0].Int(3), 50 + 12 + 1);
  std::vector<int32_t> grows;
  for (const Record& r : canvas_->FrameRecords(kOpSetFontGrow))
    grows.push_back(r.Int(0));
  EXPECT_EQ(grows, (std::vector<int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(canvas_->GetFontGrow(), 1);

  // Pens at the end of the integers stop far from overflowing, and what is
  // drawn from them too.
  rich->Clear();
  rich->AppendString("#POS<X:2147483647,Y:2147483647>#ab#OFFSET<X:2147483647>#c#LINK<STR:d>#\nx");
  EXPECT_EQ(rich->GetItem(0)->x, RDWnd2DRichEditCL::kPenLimit);
  EXPECT_EQ(rich->GetItem(0)->GetY(), RDWnd2DRichEditCL::kPenLimit);
  rich->AppendString("#POS<X:-2147483648,Y:-2147483648>##OFFSET<X:-5,Y:-5>#e");
  Draw(rich);
  EXPECT_EQ(rich->GetPen(), (RDPoint{-RDWnd2DRichEditCL::kPenLimit + 6, -RDWnd2DRichEditCL::kPenLimit}));
}

TEST_F(RichEditTest, BackgroundImageOrTipFrame) {
  for (uint32_t i = 0; i < 9; ++i)
    canvas_->imageSizes[1900190000u + i] = {8, 8};
  canvas_->imageSizes[300] = {64, 64};
  RDWnd2DRichEditCL* rich = Make(40, 28);
  rich->AppendString("a\nb\n");
  rich->SetTipFrame(1900190004u, 1900190000u, 1900190006u, 1900190002u, 1900190008u, 1900190003u, 1900190005u,
                    1900190001u, 1900190007u);
  auto images = [this] {
    std::vector<std::string> out;
    for (const Record& r : canvas_->FrameRecords())
      if (r.op == kOpDrawImage || r.op == kOpDrawImagePart)
        out.push_back(std::to_string(r.Word(0)));
    return out;
  };
  Draw(rich);
  std::vector<std::string> frame = images();
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame.front(), "1900190004");
  // A back image takes the frame's place, over the lines laid out.
  rich->SetBackImage(300);
  Draw(rich);
  const std::vector<Record> parts = canvas_->FrameRecords(kOpDrawImagePart);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Word(0), 300u);
  EXPECT_EQ(parts[0].Int(3) - parts[0].Int(1), 40);          // the layout width
  EXPECT_EQ(parts[0].Int(4) - parts[0].Int(2), 2 * 13 + 13); // two lines
  // Style 0x100000: the frame again.
  RDWnd2DRichEditCL* tip = Make(40, 28, RDWnd2DRichEditCL::kStyleTipFrame);
  tip->SetBackImage(300);
  tip->SetTipFrame(1900190004u, 1900190000u, 1900190006u, 1900190002u, 1900190008u, 1900190003u, 1900190005u,
                   1900190001u, 1900190007u);
  Draw(tip);
  frame = images();
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame.front(), "1900190004");
}

TEST_F(RichEditTest, TheCaretFollowsTheEndOfTheText) {
  RDWnd2DRichEditCL* rich = Make();
  rich->AppendString("abc\nde#IMAGE6#");
  Manager()->SetActiveWndM(rich);
  Draw(rich);
  // Pen (12 + 8 + 2, 14) in the control at (100, 50); the last item's
  // height from its line top: the image is 30 high.
  EXPECT_EQ(Manager()->GetIMECtrlM()->GetPosM(), (RDPoint{100 + 22, 50 + 14}));
  EXPECT_EQ(Manager()->GetIMECtrlM()->GetHeightM(), 30);
  EXPECT_TRUE(rich->IsShowCursor());
  rich->SetEnable(false);
  EXPECT_FALSE(rich->IsShowCursor());
}

// A second font, "big": 8 pixels a byte, 16 high.
class BigFont : public TestFont {
public:
  bool IsName(const char* name) override { return name != nullptr && std::strcmp(name, "big") == 0; }
  std::string GetName() override { return "big"; }
  int32_t GetHeight() override { return 16; }
  int32_t GetTextWidth(const char* text) override { return 8 * int32_t(std::strlen(text)); }
};

class TwoFontCanvas : public TestCanvas {
public:
  TwoFontCanvas() : TestCanvas(800, 600) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
      fonts.push_back(RDSmartPtr<IRDFont>(new BigFont()));
    });
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

TEST_F(RichEditTest, PiecesKeepTheirFont) {
  TwoFontCanvas canvas;
  Manager()->SetCanvas(&canvas);
  RDWnd2DRichEditCL* rich = Make();
  rich->SetCurFont("big");
  rich->AppendString("ab");
  rich->ResetCurFont();
  rich->AppendString("cd");
  EXPECT_EQ(Pieces(*rich), (std::vector<std::string>{"ab@0,0 #FFFFFFFF", "cd@16,4 #FFFFFFFF"}));
  EXPECT_EQ(rich->GetItem(0)->height, 16);
  // Drawn in its own font, the canvas's put back after it.
  const auto fontsAndTexts = [&canvas] {
    std::vector<std::string> sequence;
    for (const Record& r : canvas.FrameRecords())
      if (r.op == kOpSelectFont)
        sequence.push_back("font " + std::string(reinterpret_cast<const char*>(r.payload.data())));
      else if (r.op == kOpDrawText)
        sequence.push_back("text " + TextsOf({r})[0].text);
    return sequence;
  };
  const std::vector<std::string> ownFonts{"font big", "text ab", "font system", "text cd"};
  canvas.ResetFrame();
  rich->RenderM(&canvas);
  EXPECT_EQ(fontsAndTexts(), ownFonts);
  // A piece drawn on its own, outside the control's drawing, does the same
  // and gives the UI manager its hot word at once.
  canvas.ResetFrame();
  Manager()->SetUserValueM(1);
  for (int32_t i = 0; i < 2; ++i)
    const_cast<RDWnd2DRichEditCL::RenderItem*>(rich->GetItem(i))->Draw(&canvas);
  EXPECT_EQ(fontsAndTexts(), ownFonts);
  EXPECT_FALSE(Manager()->HasUserValueM());
  // A font the canvas does not have lays out nothing.
  rich->SetCurFont("nosuch");
  rich->AppendString("ef#LINK<STR:g>#");
  EXPECT_EQ(rich->GetTextItemCount(), 2);
  Manager()->SetCanvas(canvas_.get());
}

TEST_F(RichEditTest, ClickableImagesAndLineSpacing) {
  RDWnd2DRichEditCL* rich = Make();
  rich->SetImagesClickable(true);
  rich->AppendString("a#IMAGE5#");
  Click(100 + 6 + 3, 50 + 3);
  ASSERT_NE(rich->GetClickItem(), nullptr);
  EXPECT_EQ(rich->GetClickItem()->style, RDWnd2DRichEditCL::kStyleImage);
  Draw(rich);
  // A clicked image is framed in white from (x - 1, y - 2) to (x + width,
  // y + height).
  EXPECT_EQ(Lines(), (std::vector<std::string>{"105,48-122,48#FFFFFFFF", "122,48-122,66#FFFFFFFF",
                                               "122,66-105,66#FFFFFFFF", "105,66-105,48#FFFFFFFF"}));

  // Line spacing: the line height follows, the shown height is whole lines.
  RDWnd2DRichEditCL* spaced = Make(300, 100);
  EXPECT_EQ(spaced->GetViewHeight(), 98);
  spaced->SetLineSpacing(8);
  EXPECT_EQ(spaced->GetLineHeight(), 20);
  EXPECT_EQ(spaced->GetViewHeight(), 80);
  EXPECT_EQ(spaced->GetSizeM(), (RDSize{300, 80}));
  spaced->AppendString("a\nb");
  EXPECT_EQ(spaced->GetItem(1)->GetY(), 20);
  spaced->SetLineSpacing(-12); // no line height: nothing is divided by it
  EXPECT_EQ(spaced->GetLineHeight(), 0);
  spaced->SetLineSpacingRaw(4);
  spaced->AppendString("\nc");
  ASSERT_EQ(spaced->GetTextItemCount(), 3);
  EXPECT_EQ(spaced->GetItem(2)->GetY(), 20 + 12 + 4);
}

TEST_F(RichEditTest, TheOwnersHintIsShown) {
  auto* owner = new Probe("owner", Desktop(), 10, 10, 300, 200);
  auto* rich = new RDWnd2DRichEditCL("rich", owner, 0, 0, 100, 100, 0, 0);
  owner->SetHint("the owner's hint");
  Step();
  TakeTrace();
  rich->RenderHintM(canvas_.get());
  EXPECT_EQ(TakeTrace(), std::vector<std::string>{"hint owner"});
}

TEST_F(RichEditTest, ItemColoursByIndex) {
  RDWnd2DRichEditCL* rich = Make();
  rich->AppendString("a#IMAGE5#b");
  EXPECT_EQ(rich->GetTextItemColor(0), kWhite);
  EXPECT_EQ(rich->GetTextItemColor(1), 0u); // an image
  EXPECT_EQ(rich->GetTextItemColor(3), 0u);
  EXPECT_EQ(rich->GetTextItemColor(-1), 0u);
  rich->SetTextItemColor(2, 0x80FFFFFF);
  rich->SetTextItemColor(7, 0x80FFFFFF);
  EXPECT_EQ(rich->GetTextItemColor(2), 0x80FFFFFFu);
  EXPECT_EQ(rich->GetItem(9), nullptr);
}

TEST_F(RichEditTest, AFittedControlFollowsItsParent) {
  auto* parent = new Probe("parent", Desktop(), 0, 0, 400, 300);
  auto* rich = new RDWnd2DRichEditCL("rich", parent, 10, 20, 100, 100, 0, 0);
  Step();
  rich->SetFitToParent(true);
  parent->SetSizeM(500, 10);
  EXPECT_EQ(rich->GetSizeM(), (RDSize{490, 0}));
  EXPECT_EQ(rich->GetViewWidth(), 490);
}

TEST_F(RichEditTest, StaticTextIsReplacedWhole) {
  auto* text = new RDWnd2DStaticCL("static", Desktop(), "#COLORCOLOR_RED#first", 0xFF00FF00, 10, 10, 200, 40);
  Step();
  EXPECT_EQ(Pieces(*text), std::vector<std::string>{"first@0,0 #FFF04140"});
  EXPECT_FALSE(text->IsEditable());
  text->SetText("second");
  EXPECT_EQ(Pieces(*text), std::vector<std::string>{"second@0,0 #FFF04140"}); // the colour carries over
  text->SetText("#COLORWHAT#third");
  EXPECT_EQ(Pieces(*text), std::vector<std::string>{"third@0,0 #FF00FF00"});
  EXPECT_TRUE(text->PostMessageM(nullptr, Wnd::kMsgChar, 'x', 0));
  EXPECT_EQ(text->GetTextItemCount(), 1);

  // From a layout element: its size, and no text.
  Static_UIWndProperty element;
  element.SizeX = 120;
  element.SizeY = 30;
  text->SetPropertyM(&element);
  EXPECT_EQ(text->GetTextItemCount(), 0);
  EXPECT_EQ(text->GetSizeM(), (RDSize{120, 30}));
  UIWndProperty plain;
  plain.SizeX = 50;
  plain.SizeY = 10;
  text->SetPropertyM(&plain);
  EXPECT_EQ(text->GetSizeM(), (RDSize{50, 10}));
}

} // namespace
