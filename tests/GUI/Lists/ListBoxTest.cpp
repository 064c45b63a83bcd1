// The list box: rows filled through the add cursor, hit tests, clicks and
// their 1700, the wheel and 1701, programmatic selection, the own scroll
// bar, fill images with auto height, check-mark and image cells, the row
// highlight, and rows that have fewer cells than columns.
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "Platform/Render/RenderStates.h"

namespace {

constexpr uint32_t kFillImage = 300100000; // 120 x 180: ten rows of 18
constexpr uint32_t kIconImage = 300100001; // 10 x 10

class ListBox : public ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Open({{kFillImage, Plain(120, 180)}, {kIconImage, Plain(10, 10)}});
  }
  // A list on the desktop at (100, 100), 200 wide, `rows` strings of one
  // column, `visible` rows high.
  RDWnd2DListBoxCL* MakeList(int32_t rows, int32_t visible, const char* name = "list") {
    auto* list = new RDWnd2DListBoxCL(name, Desktop(), 100, 100, 200, visible * 18, 0);
    for (int32_t i = 0; i < rows; ++i)
      list->AddStringM("row" + std::to_string(i));
    Step();
    return list;
  }
};

TEST_F(ListBox, StringsFillRowsThroughTheAddCursor) {
  auto* list = new RDWnd2DListBoxCL("list", Desktop(), 0, 0, 200, 90, 0);
  list->SetColumnCount(2);
  list->SetDefaultTextColor(0xFF112233u);
  list->AddStringM("a");
  list->AddColorStringM("b", 0xFFFF0000u);
  list->AddStringM("c");
  list->AddStringM("d");
  list->AddStringM("e");
  ASSERT_EQ(list->GetRowCountM(), 3);
  EXPECT_EQ(list->GetRowTextM(1), "c");
  EXPECT_EQ(list->GetItemTextM(1, 1), "d");
  EXPECT_EQ(list->GetItemTextM(2, 0), "e");
  EXPECT_EQ(list->GetItemTextM(2, 1), "");
  EXPECT_EQ(list->GetCellColor(0, 1), 0xFFFF0000u);
  EXPECT_EQ(list->GetCellColor(2, 1), 0xFF112233u); // the empty cell of the last row
  // Out of range reads give the defaults; writes do nothing.
  for (const auto& [row, column] : std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
    EXPECT_EQ(list->GetItemTextM(row, column), "") << row << "," << column;
    EXPECT_EQ(list->GetCellColor(row, column), 0xFF112233u) << row << "," << column;
    EXPECT_EQ(list->GetCellData(row, column), 0u) << row << "," << column;
    list->SetItemTextM(row, column, "x");
    list->SetCellData(row, column, 7);
  }
  // User values are pointer-sized; a row's value is its first cell's.
  const uintptr_t big = uintptr_t(0x123456789ABCDEF0ull);
  list->SetRowData(1, big);
  EXPECT_EQ(list->GetRowData(1), big);
  EXPECT_EQ(list->GetCellData(1, 1), big);
  EXPECT_EQ(list->GetRowData(5), 0u);
  // Equal shares of the text width (200 - 5) for two columns.
  EXPECT_EQ(list->GetColumnPos(1), 97);
  // ClearM resets the cursor: the next string starts a row.
  list->ClearM();
  list->AddStringM("f");
  EXPECT_EQ(list->GetRowCountM(), 1);
}

TEST_F(ListBox, RowsMadeBeforeTheColumnCountGrewHaveEmptyCellsThatDrawNothing) {
  auto* list = new RDWnd2DListBoxCL("list", Desktop(), 0, 0, 300, 90, 0);
  list->AddStringM("old");
  list->SetColumnCount(3);
  // The add cursor stands at column 1 of the old row: n0 and n1 find no
  // cell there and are dropped; n2 starts a row of three cells.
  for (const char* text : {"n0", "n1", "n2", "n3", "n4"})
    list->AddStringM(text);
  ASSERT_EQ(list->GetRowCountM(), 2);
  EXPECT_EQ(list->GetItemTextM(0, 1), "");
  // Row 0 was made with one cell: the others read as empty, take no writes.
  list->SetItemTextM(0, 2, "lost");
  list->SetCellData(0, 2, 9);
  list->SetCellColor(0, 2, 0xFF00FF00u);
  EXPECT_EQ(list->GetItemTextM(0, 2), "");
  EXPECT_EQ(list->GetCellData(0, 2), 0u);
  EXPECT_EQ(list->GetCellColor(0, 2), list->GetDefaultTextColor());
  list->SetRowData(0, 5);
  EXPECT_EQ(list->GetRowData(0), 5u);
  const std::vector<std::string> texts = ListTextsOf(DrawRecords(list));
  EXPECT_EQ(texts,
            (std::vector<std::string>{TextAt("old", 5, 2, 0xFFFFFFFFu), TextAt("n2", 5, 20, 0xFFFFFFFFu),
                                      TextAt("n3", 5 + 98, 20, 0xFFFFFFFFu), TextAt("n4", 5 + 196, 20, 0xFFFFFFFFu)}));
}

TEST_F(ListBox, AnEmptyListDrawsItsBackgroundAndAClickSelectsNothing) {
  RDWnd2DListBoxCL* list = MakeList(2, 5);
  list->SetBackColor(0x80102030u);
  list->SetCurSelM(1, 0);
  list->DeleteRowM(1);
  list->DeleteRowM(0);
  EXPECT_EQ(list->GetCurSelM(), (RDPoint{0, 1})); // deleting leaves the selection
  const std::vector<Record> records = DrawRecords(list);
  EXPECT_EQ(CountOps(records, kOpFillRect), 1u);
  EXPECT_EQ(CountOps(records, kOpDrawText) + CountOps(records, kOpDrawImage) + CountOps(records, kOpDrawImagePart), 0u);
  EXPECT_EQ(list->HitTestM(10, 10), (RDPoint{0, -1}));
  EXPECT_EQ(list->HitTestM(-1, 10), (RDPoint{-1, -1}));
  EXPECT_EQ(list->HitTestM(201, 10), (RDPoint{-1, -1}));
  Log(list, {GuiEvent::kListRowClick});
  Click(150, 130);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"1700 0,-1,-1"});
  EXPECT_EQ(list->GetCurSelM(), (RDPoint{-1, -1}));
  Click(150, 130);
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ListBox, ClicksSelectTheHoveredCellAndRaise1700) {
  RDWnd2DListBoxCL* list = MakeList(4, 5);
  Log(list, {GuiEvent::kListRowClick});
  struct Case {
    const char* what;
    bool right;
    bool reSelect;
    int32_t row;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"left click on row 1", false, false, 1, {"1700 0,0,1"}},
      {"the same cell again", false, false, 1, {}},
      {"again with re-select notify", false, true, 1, {"1700 0,0,1"}},
      {"right click on the selected cell", true, true, 1, {}},
      {"right click on another", true, true, 3, {"1700 0,0,3"}},
      {"left click on row 0", false, false, 0, {"1700 0,0,0"}},
  };
  for (const Case& c : cases) {
    list->SetReSelectNotify(c.reSelect);
    const int32_t y = 100 + 18 * c.row + 9;
    Move(150, y);
    if (c.right) {
      Mouse(Wnd::kMsgRButtonDown, 150, y, Wnd::kMkRButton);
      Mouse(Wnd::kMsgRButtonUp, 150, y);
    } else {
      Down(150, y);
      Up(150, y);
    }
    EXPECT_EQ(TakeLog(), c.events) << c.what;
    EXPECT_EQ(list->GetCurSelM().y, c.row) << c.what;
  }
  // Over the empty part below the last row the last hovered cell stays.
  Move(150, 100 + 18 * 4 + 10);
  EXPECT_EQ(list->GetHover(), (RDPoint{0, 0}));
  Move(500, 500);
  EXPECT_EQ(list->GetHover(), (RDPoint{-1, -1}));
}

TEST_F(ListBox, TheWheelMovesTheTopRowWithinItsRangeAndRaises1701) {
  struct Case {
    const char* what;
    int32_t rows;
    bool noScrollBar;
    std::vector<bool> down; // wheel steps: true = towards the end
    std::vector<int32_t> tops;
    size_t events;
  };
  const Case cases[] = {
      {"all rows fit", 5, false, {true, true}, {0, 0}, 0},
      {"no scroll bar at all", 12, true, {true, true}, {0, 0}, 0},
      {"stops at rows - visible", 8, false, {true, true, true, true}, {1, 2, 3, 3}, 3},
      {"stops at 0", 8, false, {true, false, false}, {1, 0, 0}, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto* list = new RDWnd2DListBoxCL("wheel" + std::to_string(n++), Desktop(), 0, 0, 200, 90, 0);
    if (c.noScrollBar)
      list->SetScrollBarImage(0, 0, 0, 0);
    for (int32_t i = 0; i < c.rows; ++i)
      list->AddStringM("r");
    Log(list, {GuiEvent::kListTopRow});
    for (size_t i = 0; i < c.down.size(); ++i) {
      list->MouseWheelM(c.down[i] ? WheelDown() : WheelUp(), nullptr);
      EXPECT_EQ(list->GetTopRowM(), c.tops[i]) << c.what << " step " << i;
    }
    EXPECT_EQ(TakeLog().size(), c.events) << c.what;
    EXPECT_EQ(list->GetCurSelM(), (RDPoint{-1, -1})) << c.what;
  }
  // The wheel moves the own scroll bar: its position is top row + 1.
  auto* list = new RDWnd2DListBoxCL("bar", Desktop(), 0, 0, 200, 90, 0);
  for (int32_t i = 0; i < 8; ++i)
    list->AddStringM("r");
  list->MouseWheelM(WheelDown(), nullptr);
  list->MouseWheelM(WheelDown(), nullptr);
  ASSERT_NE(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->GetScrollBar()->GetPos(), 3);
  EXPECT_EQ(list->GetTopRowM(), 2);
}

TEST_F(ListBox, SetCurSelMakesTheRowTheTopRowAsFarAsTheListScrolls) {
  RDWnd2DListBoxCL* list = MakeList(12, 5);
  Log(list, {GuiEvent::kListRowClick, GuiEvent::kListTopRow});
  list->SetCurSelM(10, 0);
  EXPECT_EQ(list->GetTopRowM(), 7);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"1701 0,0,0", "1700 0,0,10"}));
  ASSERT_NE(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->GetScrollBar()->GetPos(), 8); // set silently to top row + minimum
  // The same selection again: nothing; a row beyond the end is clamped.
  list->SetCurSelM(10, 0);
  EXPECT_TRUE(TakeLog().empty());
  list->SetCurSelM(40, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"1700 0,0,11"}));
  list->SetCurSelM(2, 0);
  EXPECT_EQ(list->GetTopRowM(), 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"1701 0,0,0", "1700 0,0,2"}));
  // An outside scroll bar brought in step.
  auto* outside = new RDWnd2DScrollBarVCL("outside", Desktop(), ids::kScrollUp, ids::kScrollDown, ids::kScrollThumb, 0,
                                          400, 0, 200, 0, true);
  list->SetCurSelM(9, 0);
  list->AttachScrollBar(outside);
  int32_t minimum = 0, maximum = 0;
  outside->GetRange(&minimum, &maximum);
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 8);
  EXPECT_EQ(outside->GetPos(), 8);
  list->OnScrollBarEvent(EventDataD(outside, 3, 0, 0));
  EXPECT_EQ(list->GetTopRowM(), 2);
  list->OnScrollBarEvent(EventDataD(outside, 100, 0, 0));
  EXPECT_EQ(list->GetTopRowM(), 7);
}

TEST_F(ListBox, TheOwnScrollBarComesAndGoesWithTheRows) {
  RDWnd2DListBoxCL* list = MakeList(5, 5);
  EXPECT_EQ(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->GetTextWidthM(), 195);
  list->AddStringM("sixth");
  RDWnd2DScrollBarVCL* bar = list->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetNameM(), "scrollV");
  EXPECT_EQ(list->FindChildM("scrollV"), bar);
  EXPECT_EQ(bar->GetPosM(), (RDPoint{200 - 16, 0}));
  EXPECT_EQ(bar->GetFullLength(), 90);
  EXPECT_EQ(list->GetTextWidthM(), 200 - 5 - 16);
  int32_t minimum = 0, maximum = 0;
  bar->GetRange(&minimum, &maximum);
  EXPECT_EQ(maximum, 2);
  list->DeleteRowM(0);
  EXPECT_EQ(list->GetScrollBar(), nullptr);
  EXPECT_EQ(list->FindChildM("scrollV"), nullptr);
  // All four images 0: never a bar, the text keeps its width.
  RDWnd2DListBoxCL* plain = MakeList(0, 5, "plain");
  plain->SetScrollBarImage(0, 0, 0, 0);
  for (int i = 0; i < 40; ++i)
    plain->AddStringM("r");
  EXPECT_EQ(plain->FindChildM("scrollV"), nullptr);
  EXPECT_EQ(plain->GetTextWidthM(), 195);
}

TEST_F(ListBox, DraggingTheThumbMovesTheTopRow) {
  RDWnd2DListBoxCL* list = MakeList(20, 5);
  Step();
  RDWnd2DScrollBarVCL* bar = list->GetScrollBar();
  ASSERT_NE(bar, nullptr);
  RDWnd2DButtonCL* thumb = bar->GetThumbButton();
  ASSERT_NE(thumb, nullptr);
  const RDPoint at = thumb->GetPosInScreenM(8, 10);
  Log(list, {GuiEvent::kListTopRow});
  Move(at.x, at.y);
  Down(at.x, at.y);
  Move(at.x, at.y + 30, true);
  Up(at.x, at.y + 30);
  EXPECT_GT(list->GetTopRowM(), 3);
  EXPECT_LE(list->GetTopRowM(), 15);
  EXPECT_EQ(list->GetTopRowM(), bar->GetPos() - 1);
  EXPECT_TRUE(TakeLog().empty()); // the scroll handler raises nothing
  const std::vector<std::string> texts = ListTextsOf(DrawRecords(list));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().substr(0, texts.front().find('@')), "row" + std::to_string(list->GetTopRowM()));
}

TEST_F(ListBox, AFillImageWithAutoHeightShowsTheRowsPresent) {
  auto* list = new RDWnd2DListBoxCL("fill", Desktop(), 0, 0, 120, 300, 0);
  list->SetFillImage(int32_t(kFillImage), true);
  EXPECT_EQ(list->GetSizeM().height, 0); // no rows yet
  for (int i = 0; i < 3; ++i)
    list->AddStringM("r");
  EXPECT_EQ(list->GetSizeM().height, 3 * 18);
  std::vector<Piece> pieces = PiecesOf(DrawRecords(list));
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(pieces[0].Text(), Cut(kFillImage, 0, 0, 0, 0, 120, 54));
  for (int i = 0; i < 12; ++i)
    list->AddStringM("r");
  EXPECT_EQ(list->GetSizeM().height, 10 * 18);
  EXPECT_EQ(list->GetVisibleRowCountM(), 10);
  pieces = PiecesOf(DrawRecords(list));
  EXPECT_EQ(pieces[0].Text(), Cut(kFillImage, 0, 0, 0, 0, 120, 180));
  // Without auto height the list is the image's whole rows at once.
  auto* fixed = new RDWnd2DListBoxCL("fixed", Desktop(), 0, 0, 120, 40, 0);
  fixed->SetFillImage(int32_t(kFillImage), false);
  EXPECT_EQ(fixed->GetSizeM().height, 180);
}

TEST_F(ListBox, CheckMarkAndImageCellsDrawImagesInsteadOfText) {
  auto* list = new RDWnd2DListBoxCL("marks", Desktop(), 0, 0, 205, 90, 0);
  list->SetColumnCount(2); // columns at 0 and 100
  list->SetColumnFormat(1, 0x80000000u);
  for (const char* mark : {"1", "0", "2"}) {
    list->AddStringM(std::string("m") + mark);
    list->AddStringM(mark);
  }
  list->AddStringM("#IMAGE<ID:1902100009>#");
  list->AddStringM("");
  list->SetCellImage(1, 0, int32_t(kIconImage));
  const std::vector<Record> records = DrawRecords(list);
  // Marks centred in the column (100 + (200 - 100 - 16) / 2), 2 pixels
  // above the text's line; the image cell centred on its row; the icon at
  // the cell's left and the text after it.
  EXPECT_EQ(Texts(PiecesOf(records)),
            (std::vector<std::string>{At(ids::kCheckBox + 1, 142, 0), At(kIconImage, 5, 20),
                                      At(ids::kCheckBox, 142, 18), At(ids::kTreeIcon, 102, 63)}));
  EXPECT_EQ(ListTextsOf(records),
            (std::vector<std::string>{TextAt("m1", 5, 2, 0xFFFFFFFFu), TextAt("m0", 5 + 10, 20, 0xFFFFFFFFu),
                                      TextAt("m2", 5, 38, 0xFFFFFFFFu)}));
  // The image was drawn about its centre, which is put back.
  std::vector<float> centres;
  for (const Record& r : records)
    if (r.op == kOpSetSpriteCenter)
      centres.push_back(r.Float(0));
  EXPECT_EQ(centres, (std::vector<float>{6.0f, 0.0f}));
}

TEST_F(ListBox, TheHoveredRowIsLitAdditivelyAndTheCanvasStateIsPutBack) {
  RDWnd2DListBoxCL* list = MakeList(3, 5);
  Move(150, 100 + 18 + 5);
  const std::vector<Record> records = DrawRecords(list);
  std::vector<std::string> states;
  for (const Record& r : records) {
    if (r.op == kOpPushRenderState)
      states.push_back("push " + std::to_string(r.Word(0)) + "=" + std::to_string(r.Word(1)));
    if (r.op == kOpPopRenderState)
      states.push_back("pop " + std::to_string(r.Word(0)));
  }
  EXPECT_EQ(states, (std::vector<std::string>{
                        "push " + std::to_string(Gfx::kRsSrcBlend) + "=" + std::to_string(Gfx::kBlendSrcAlpha),
                        "push " + std::to_string(Gfx::kRsDestBlend) + "=" + std::to_string(Gfx::kBlendOne),
                        "pop " + std::to_string(Gfx::kRsSrcBlend), "pop " + std::to_string(Gfx::kRsDestBlend)}));
  const std::vector<Piece> pieces = PiecesOf(records);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].id, ids::kHighlight + 1);
  EXPECT_EQ(pieces[0].colour, RDWnd2DListBoxCL::kHighlightColour);
  int32_t ox = -1, oy = -1;
  canvas_->GetOrigin(&ox, &oy);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 0);
  EXPECT_EQ(canvas_->GetScaleX(), 1.0f);
  EXPECT_EQ(canvas_->GetSpriteCenter()[0], 0.0f);
  // Row images replace the highlight: the selection image of the selected
  // row. The first row's hover image sets every row's height (its height +
  // 1) once it exists.
  EXPECT_EQ(list->GetRowHeightM(), 18);
  list->SetRowHoverImage(0, int32_t(ids::kHighlight + 1));
  EXPECT_EQ(list->GetRowHeightM(), 17);
  list->SetRowHoverImage(0, 0);
  list->SetRowSelectImage(2, int32_t(kIconImage));
  list->SetCurSelM(2, 0);
  Move(150, 100 + 36 + 5);
  EXPECT_EQ(Texts(PiecesOf(DrawRecords(list))), std::vector<std::string>{At(kIconImage, 100 + 5, 100 + 38)});
}

} // namespace
