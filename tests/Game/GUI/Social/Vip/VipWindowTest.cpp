// The VIP panel and the level purchase dialog: what shows before and after
// the server's VIP state, the order, filters and pages of the function
// cells, the refresh a second after the soonest timed function runs out,
// the level icon and line, buying and using functions, the tooltips, the
// server's answers, buying a level, and states that claim more than they
// carry.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Social/VipAction.h"
#include "Game/GUI/Social/VipLevelSel.h"
#include "Game/GUI/Social/VipWnd.h"
#include "Game/GameToServer/ResultCodeText.h"
#include "Game/Lua/LuaScriptManager.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"

namespace vipwnd {
namespace {

struct Function {
  uint16_t id;
  uint8_t kind; // 0 not owned, 1 owned, 2 owned and timed
  uint32_t leave;
  uint32_t price;
};

// The five functions of the shop table: (id, name, icon, Index, Level,
// price, time). 2 and 3 share their Index.
constexpr const char8_t* kVipRows =
    u8R"([
  {"Id":1,"Name":"回城","Icon":1903400070,"Index":5,"Level":0,"desc":"回到城里","Price":300,"Time":0},
  {"Id":2,"Name":"仓库","Icon":1903400071,"Index":3,"Level":1,"desc":"随身仓库","Price":200,"Time":3600},
  {"Id":3,"Name":"修理","Icon":1903400072,"Index":3,"Level":2,"desc":"随身修理","Price":100,"Time":0},
  {"Id":4,"Name":"经验","Icon":1903400073,"Index":1,"Level":3,"desc":"经验加成","Price":500,"Time":7200},
  {"Id":5,"Name":"传送","Icon":1903400074,"Index":2,"Level":3,"desc":"随身传送","Price":400,"Time":0})";

class VipWindowTest : public friendwnd::FriendWindowTest {
protected:
  void SetUp() override {
    FriendWindowTest::SetUp();
    WriteTable("");
    SetGlobals("", false);
  }
  void TearDown() override {
    CloseBoxes();
    CloseWindow();
    DestroyTable(TableId::Vipshop);
    FriendWindowTest::TearDown();
  }

  // The shop table from the five rows and `more` (rows in JSON, each
  // starting with a comma), as gametool writes it, read by the client.
  void WriteTable(const std::string& more) {
    const std::string folder = Folder().System("db").string();
    const std::string rows = folder + "/vip-rows.json";
    std::ofstream(rows, std::ios::binary) << reinterpret_cast<const char*>(kVipRows) << more << "]";
    std::ostringstream err;
    ASSERT_EQ(GameTools::RunTableCommand({"table", "Vipshop", rows, folder + "/vipshop.xml"}, err), 0) << err.str();
    DestroyTable(TableId::Vipshop);
    ASSERT_TRUE(CreateTable(TableId::Vipshop));
    GameTools::ReadTableFile(folder + "/vipshop.xml", *GetTable(TableId::Vipshop));
  }
  static void SetGlobals(const std::string& description, bool lower) {
    std::string chunk = "LuaGlobal = LuaGlobal or {}\nLuaGlobal.VIPFilterLevelLower = ";
    chunk += lower ? "true\n" : "false\n";
    chunk += description.empty() ? "LuaGlobal.VIPPanelDescription = nil\n"
                                 : "LuaGlobal.VIPPanelDescription = '" + description + "'\n";
    ASSERT_TRUE(LuaScriptManager::GetInstance()->DoString(chunk));
  }

  // The VIP state (3:231); `count` is the message's count when not negative.
  static void State(uint32_t level, uint32_t remain, const std::vector<Function>& functions, int64_t count = -1) {
    std::string text = "3:231 f1=" + std::to_string(level) + " f2=" + std::to_string(remain) +
                       " f3=" + std::to_string(count >= 0 ? uint64_t(count) : functions.size());
    for (size_t i = 0; i < functions.size(); ++i) {
      const std::string p = " f4[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(functions[i].id) + p + "f2=" + std::to_string(functions[i].kind) + p +
              "f3=" + std::to_string(functions[i].leave) + p + "f4=" + std::to_string(functions[i].price);
    }
    Receive(text);
  }
  // The level prices (3:240): (level, price, seconds).
  static void Prices(const std::vector<std::array<uint32_t, 3>>& levels, int64_t count = -1) {
    std::string text = "3:240 f1=" + std::to_string(count >= 0 ? uint64_t(count) : levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
      const std::string p = " f2[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(levels[i][0]) + p + "f2=" + std::to_string(levels[i][1]) + p +
              "f3=" + std::to_string(levels[i][2]);
    }
    Receive(text);
  }

  static VipWnd* Window() { return Forms()->GetVipWnd(); }
  VipWnd* OpenWindow() {
    if (Window() == nullptr)
      Forms()->ShowVipWnd();
    Settle();
    return Window();
  }
  static VipAction* Cell(int32_t i) { return Window() != nullptr ? Window()->GetCell(i) : nullptr; }
  // Logic time passing a second at a time, each second a frame (a timer
  // fires once its interval has passed: a frame's worth later).
  static void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      SetLogicClock(GetLogicClock() + 1001);
      RDGuiUpDatedataM();
    }
  }
  // Closed, and frames drawn until it has faded out and gone from the
  // desktop (a window still fading would be shown again as it is).
  void CloseWindow() {
    Forms()->CloseVipWnd();
    const auto onDesktop = [] {
      for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
        if (dynamic_cast<VipWnd*>(wnd) != nullptr || dynamic_cast<VipLevelSel*>(wnd) != nullptr)
          return true;
      return false;
    };
    for (int frame = 0; frame < 200 && onDesktop(); ++frame) {
      RDGuiUpDatedataM();
      RDGuiRender(canvas);
    }
    EXPECT_FALSE(onDesktop());
  }
  // What a rich edit shows, its pieces joined, and its first colour.
  static std::pair<std::string, uint32_t> Shows(RDWndBaseCL* edit) {
    std::string all;
    uint32_t colour = 0;
    for (const friendwnd::ViewLine& line : Lines(dynamic_cast<RDWnd2DRichEditCL*>(edit))) {
      if (all.empty())
        colour = line.colour;
      all += line.text;
    }
    return {all, colour};
  }
  // The ids of the shown cells, in cell order.
  static std::vector<uint16_t> ShownCells() {
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < VipWnd::kCellsPerPage; ++i)
      if (VipAction* cell = Cell(i); cell != nullptr && cell->IsVisibleM())
        ids.push_back(cell->GetFunctionId());
    return ids;
  }
  static std::string Text(RDWndBaseCL* parent, const std::string& child) {
    RDWnd2DBaseCL* control = Child(parent, child);
    return control != nullptr ? control->GetTextM() : "(none)";
  }
  static bool Enabled(const std::string& child) {
    RDWnd2DBaseCL* control = Child(Window(), child);
    return control != nullptr && control->IsEnableM();
  }
  // The open message boxes, oldest first.
  static std::vector<MessageBoxCL*> Boxes() {
    std::vector<MessageBoxCL*> boxes;
    for (RDWndBaseCL* wnd : RDGetUIManager()->GetPopUpDialogList())
      if (auto* box = dynamic_cast<MessageBoxCL*>(wnd); box != nullptr && !box->IsClosingM())
        boxes.push_back(box);
    return boxes;
  }
  static MessageBoxCL* TopBox() { return Boxes().empty() ? nullptr : Boxes().back(); }
  static void CloseBoxes() {
    for (MessageBoxCL* box = TopBox(); box != nullptr; box = TopBox()) {
      box->CloseM();
      Settle();
    }
  }
  // A press and a release in frames of their own, as a person's click
  // comes: the window raised by the press is on top before the release
  // opens what the button opens.
  static void PressApart(RDWndBaseCL* parent, const std::string& child) {
    Settle();
    RDWnd2DBaseCL* button = Child(parent, child);
    ASSERT_NE(button, nullptr) << child;
    const RDPoint at = ScreenOf(button);
    const RDSize size = button->GetSizeM();
    Mouse(Wnd::kMsgMouseMove, at.x + size.width / 2, at.y + size.height / 2);
    Mouse(Wnd::kMsgLButtonDown, at.x + size.width / 2, at.y + size.height / 2, Wnd::kMkLButton);
    Settle();
    Mouse(Wnd::kMsgLButtonUp, at.x + size.width / 2, at.y + size.height / 2);
    Settle();
  }
  static VipLevelSel* LevelSel() {
    return dynamic_cast<VipLevelSel*>(RDGetDeskTop()->TryFindChildM(VipWnd::kLevelSelName));
  }
  // The tooltip of a control, built as the pointer resting on it builds it.
  std::shared_ptr<GUITip> TipOf(RDWnd2DBaseCL* owner) {
    EXPECT_NE(owner, nullptr);
    return owner != nullptr ? GUITip::MakeFor(*owner, RDGetUICanvas()) : nullptr;
  }
  static std::string Param(const std::shared_ptr<GUITip>& tip, const std::string& key) {
    const auto& params = tip->GetParams();
    const auto it = params.find(key);
    return it != params.end() ? it->second : "(unset)";
  }

  // Owned: 1 (timed, 30 s) and 5; not owned: 2, 3, 4; 9 is not in the table.
  const std::vector<Function> mixed_ = {{4, 0, 0, 500}, {3, 0, 7, 100},  {1, 2, 30, 300},
                                        {2, 0, 0, 200}, {5, 1, 99, 400}, {9, 1, 0, 50}};
};

TEST_F(VipWindowTest, BeforeTheFirstStateNothingIsShownAndTheStateIsAskedOnce) {
  SetGlobals("VIP说明", false);
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:230"});
  EXPECT_EQ(window->GetVipLevel(), -1);
  EXPECT_EQ(window->GetRemainTime(), -1);
  EXPECT_EQ(ShownCells(), std::vector<uint16_t>{});
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(Enabled("BtnFilter" + std::to_string(i))) << i;
    EXPECT_FALSE(Shown(Child(window, "VIP" + std::to_string(i)))) << i;
  }
  EXPECT_FALSE(Enabled("BtnPrev"));
  EXPECT_FALSE(Enabled("BtnNext"));
  EXPECT_FALSE(Shown(Child(window, "LevelLine")));
  EXPECT_EQ(GameEvents().back(), "34");
  // Centred on the 1024 x 768 canvas.
  EXPECT_EQ(window->GetPosM().x, (1024 - window->GetSizeM().width) / 2);
  EXPECT_EQ(window->GetPosM().y, (768 - window->GetSizeM().height) / 2);
  EXPECT_EQ(Shows(Child(window, "Desc")), std::make_pair(std::string("VIP说明"), VipWnd::kDescColour));

  // Without the global the panel explains itself.
  CloseWindow();
  SetGlobals("", false);
  EXPECT_EQ(Shows(Child(OpenWindow(), "Desc")), std::make_pair(std::string(VipWnd::kDefaultDesc), VipWnd::kDescColour));
}

TEST_F(VipWindowTest, AStateListsOwnedFunctionsFirstEachGroupByIndexAndAsksThePrices) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  Sent();
  State(2, 600, mixed_);
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:239"});
  // Owned 5 (Index 2) and 1 (5); then 4 (1), 2 and 3 (both 3, in id order).
  EXPECT_EQ(window->GetAllIds(), (std::vector<uint16_t>{5, 1, 4, 2, 3}));
  EXPECT_EQ(ShownCells(), (std::vector<uint16_t>{5, 1, 4, 2, 3}));
  ASSERT_NE(window->FindState(1), nullptr);
  EXPECT_TRUE(window->FindState(1)->owned);
  EXPECT_EQ(window->FindState(1)->leaveTime, 30);
  EXPECT_TRUE(window->FindState(5)->owned);
  EXPECT_EQ(window->FindState(5)->leaveTime, -1) << "only kind 2 runs out";
  EXPECT_FALSE(window->FindState(3)->owned);
  EXPECT_EQ(window->FindState(3)->leaveTime, -1);
  EXPECT_EQ(window->FindState(4)->price, 500);
  EXPECT_EQ(window->GetFilter(), 0);
  for (int i = 0; i < 8; ++i) {
    auto* button = dynamic_cast<RDWnd2DButtonCL*>(Child(window, "BtnFilter" + std::to_string(i)));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnableM()) << i;
    EXPECT_EQ(button->GetStateImage(0), i == 0 ? VipWnd::kFilterChosenImage : VipWnd::kFilterImage) << i;
  }
  // The cells: names, grey icons for what is not owned, places.
  ASSERT_NE(Cell(0), nullptr);
  EXPECT_EQ(Cell(0)->GetCaption(), "传送");
  auto* icon = dynamic_cast<RDWnd2DImageCL*>(Child(Cell(0), "Icon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetImageID(), 1903400074u);
  EXPECT_FALSE(icon->IsGray());
  EXPECT_TRUE(dynamic_cast<RDWnd2DImageCL*>(Child(Cell(2), "Icon"))->IsGray());
  for (int i = 0; i < VipWnd::kCellsPerPage; ++i) {
    EXPECT_EQ(Cell(i)->GetPosM().x, VipWnd::kCellX[size_t(i % 4)]) << i;
    EXPECT_EQ(Cell(i)->GetPosM().y, VipWnd::kCellY[size_t(i / 4)]) << i;
  }
  EXPECT_EQ(Text(window, "EditPage"), "1 / 1");

  // A later state replaces the ids it lists and keeps the others.
  State(2, 600, {{2, 1, 0, 200}});
  EXPECT_EQ(window->GetAllIds(), (std::vector<uint16_t>{5, 2, 1, 4, 3}));
  EXPECT_TRUE(window->FindState(3) != nullptr);

  // A state for a window that is closed is dropped.
  Forms()->CloseVipWnd();
  Sent();
  State(2, 600, mixed_);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(VipWindowTest, FiltersKeepTheLevelOrTheLevelsUpToIt) {
  struct Case {
    bool lower;
    int filter;
    std::vector<uint16_t> shown;
  };
  // Levels: 1 none, 2 level 1, 3 level 2, 4 and 5 level 3.
  const Case cases[] = {
      {false, 3, {5, 4}}, {true, 3, {5, 4, 2, 3}}, {false, 1, {2}},
      {true, 1, {2}},     {false, 2, {3}},         {true, 2, {2, 3}},
      {false, 7, {}},     {true, 7, {5, 4, 2, 3}}, {false, 0, {5, 1, 4, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + " filter " + std::to_string(c.filter));
    CloseWindow();
    SetGlobals("", c.lower);
    VipWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    State(2, 600, mixed_);
    Press(window, "BtnFilter3");
    Press(window, "BtnFilter" + std::to_string(c.filter));
    EXPECT_EQ(window->GetFilter(), c.filter);
    EXPECT_EQ(window->GetShownIds(), c.shown);
    EXPECT_EQ(ShownCells(), c.shown);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(dynamic_cast<RDWnd2DButtonCL*>(Child(window, "BtnFilter" + std::to_string(i)))->GetStateImage(0),
                i == c.filter ? VipWnd::kFilterChosenImage : VipWnd::kFilterImage)
          << i;
    // The chosen filter's button again changes nothing.
    Press(window, "BtnFilter" + std::to_string(c.filter));
    EXPECT_EQ(window->GetShownIds(), c.shown);
    EXPECT_EQ(window->GetFilter(), c.filter);
  }
}

TEST_F(VipWindowTest, PagesHoldTwelveCellsAndAShrinkingFilterClampsThePage) {
  // Eleven more functions of level 1 (ids 20 to 30): sixteen in all.
  std::string more;
  for (int id = 20; id <= 30; ++id)
    more += ",{\"Id\":" + std::to_string(id) + ",\"Name\":\"F" + std::to_string(id) +
            "\",\"Index\":" + std::to_string(id) + ",\"Level\":1,\"Price\":10}";
  WriteTable(more);
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  struct Case {
    int functions;
    const char* pager;
    bool next;
  };
  const Case cases[] = {{0, "1 / 1", false}, {12, "1 / 1", false}, {13, "1 / 2", true}, {16, "1 / 2", true}};
  const uint16_t all[] = {1, 2, 3, 4, 5, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.functions);
    std::vector<Function> functions;
    for (int i = 0; i < c.functions; ++i)
      functions.push_back({all[i], 0, 0, 10});
    // Every id the window held before is listed again, as not in the table.
    for (int i = c.functions; i < 16; ++i)
      functions.push_back({uint16_t(all[i] + 1000), 0, 0, 10});
    State(1, 0, functions);
    EXPECT_EQ(window->GetPage(), 0);
    EXPECT_EQ(Text(window, "EditPage"), c.pager);
    EXPECT_EQ(Enabled("BtnNext"), c.next);
    EXPECT_FALSE(Enabled("BtnPrev"));
    EXPECT_EQ(ShownCells().size(), size_t(std::min(c.functions, 12)));
  }
  // Sixteen functions: the next page shows the last four.
  Press(window, "BtnNext");
  EXPECT_EQ(window->GetPage(), 1);
  EXPECT_EQ(Text(window, "EditPage"), "2 / 2");
  EXPECT_EQ(ShownCells().size(), 4u);
  EXPECT_TRUE(Enabled("BtnPrev"));
  EXPECT_FALSE(Enabled("BtnNext"));
  // Level 3 keeps two: the page comes back to the first.
  Press(window, "BtnFilter3");
  EXPECT_EQ(window->GetPage(), 0);
  EXPECT_EQ(Text(window, "EditPage"), "1 / 1");
  EXPECT_EQ(ShownCells(), (std::vector<uint16_t>{4, 5}));
  // Level 1 keeps twelve (2 and 20 to 30): still one page.
  Press(window, "BtnFilter1");
  EXPECT_EQ(Text(window, "EditPage"), "1 / 1");
  EXPECT_EQ(ShownCells().size(), 12u);
  Press(window, "BtnFilter0");
  Press(window, "BtnNext");
  Press(window, "BtnPrev");
  EXPECT_EQ(window->GetPage(), 0);
}

TEST_F(VipWindowTest, TheStateIsAskedASecondAfterTheSoonestTimedFunctionRunsOut) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  State(2, 600, {{1, 2, 30, 300}, {2, 2, 10, 200}, {3, 0, 5, 100}});
  EXPECT_TRUE(window->IsRefreshArmed());
  EXPECT_EQ(window->GetRefreshAt(), 11);
  Sent();
  Seconds(10);
  EXPECT_EQ(window->GetElapsedSeconds(), 10);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  Seconds(1);
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:230"});
  Seconds(2);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"3:230", "3:230"}));
  // The new state starts the count again.
  State(2, 600, {{1, 2, 30, 300}, {2, 2, 20, 200}});
  EXPECT_EQ(window->GetElapsedSeconds(), 0);
  EXPECT_EQ(window->GetRefreshAt(), 21);
  Sent();
  Seconds(20);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  Seconds(1);
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:230"});
  // Without timed functions the window does not ask.
  State(2, 600, {{1, 1, 0, 300}, {2, 0, 0, 200}});
  EXPECT_FALSE(window->IsRefreshArmed());
  Sent();
  Seconds(40);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(VipWindowTest, TheLevelShowsItsIconAndTheLineUpToIt) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  auto* line = dynamic_cast<RDWnd2DImageCL*>(Child(window, "LevelLine"));
  ASSERT_NE(line, nullptr);
  const int32_t lineX = line->GetPosM().x;
  const int32_t width = line->GetSizeM().width;
  ASSERT_GT(width, 0);
  const auto centre = [window](int level) {
    RDWnd2DBaseCL* icon = Child(window, "VIP" + std::to_string(level));
    return icon->GetPosM().x + icon->GetSizeM().width / 2;
  };
  struct Case {
    uint32_t sent;
    int shown;
    int32_t partWidth;
  };
  const Case cases[] = {
      {3, 3, centre(3) - lineX}, {7, 7, width}, {9, 0, 0}, {65535, 0, 0}, {0, 0, 0}, {1, 1, centre(1) - lineX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    State(c.sent, 600, mixed_);
    EXPECT_EQ(window->GetVipLevel(), c.shown);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(Shown(Child(window, "VIP" + std::to_string(i))), i == c.shown) << i;
    EXPECT_TRUE(Shown(line));
    const CanvasRect& part = line->GetPart();
    EXPECT_NEAR(part.right - part.left, c.partWidth, 1);
    EXPECT_EQ(part.bottom - part.top, line->GetSizeM().height);
  }
  // A line without a width shows nothing.
  line->SetSizeM(0, line->GetSizeM().height);
  window->SetVipLevel(3);
  EXPECT_EQ(line->GetPart().right - line->GetPart().left, 0);
}

TEST_F(VipWindowTest, CellsUseOwnedFunctionsAndBuyOthersAfterAConfirmation) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  State(2, 600, mixed_);
  Sent();
  // Cell 1 is function 1 (owned): used at once.
  Press(Cell(1), "Button");
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:236 f1=1"});
  EXPECT_EQ(TopBox(), nullptr);

  // Cell 2 is function 4 (not owned): the box names the price and function.
  ASSERT_EQ(Cell(2)->GetFunctionId(), 4);
  Press(Cell(2), "Button");
  MessageBoxCL* box = TopBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetNameM(), "VipAction2Box");
  EXPECT_EQ(box->GetMessageText(), "确定花费500元宝购买·经验·功能吗？");
  EXPECT_EQ(box->GetButtonStyle(), MessageBoxCL::kOkCancel);
  Press(box, "MessageBox_Cancle");
  Settle();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(TopBox(), nullptr);
  Press(Cell(2), "Button");
  ASSERT_NE(TopBox(), nullptr);
  Press(TopBox(), "MessageBox_OK");
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:234 f1=4"});

  // OK buys what the cell shows when it is pressed.
  Press(Cell(2), "Button");
  ASSERT_NE(TopBox(), nullptr);
  State(2, 600, {{4, 1, 0, 500}, {2, 1, 0, 200}});
  ASSERT_EQ(Cell(2)->GetFunctionId(), 2);
  Press(TopBox(), "MessageBox_OK");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"3:239", "3:234 f1=2"}));

  // A function the table lacks: "未知", no icon, the plain question.
  Cell(3)->SetData(77, false, -1, 300);
  EXPECT_EQ(Cell(3)->GetCaption(), VipAction::kUnknown);
  EXPECT_EQ(dynamic_cast<RDWnd2DImageCL*>(Child(Cell(3), "Icon"))->GetImageID(), 0u);
  Press(Cell(3), "Button");
  ASSERT_NE(TopBox(), nullptr);
  EXPECT_EQ(TopBox()->GetMessageText(), "确定花费300元宝购买此VIP功能吗？");

  // Closing the window closes the open confirmation.
  CloseWindow();
  EXPECT_EQ(TopBox(), nullptr);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

// The caption as the cell draws it: centred on the button, a pixel lower
// while the button is held.
class VipTextCanvas : public ShellCanvas {
public:
  VipTextCanvas() : ShellCanvas(1024, 768) {}
  void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) override {
    texts.push_back(std::string(text) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(colour));
  }
  std::vector<std::string> texts;
};

TEST_F(VipWindowTest, TheCaptionIsCentredOnTheButtonAndDropsAPixelWhilePressed) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  State(2, 600, mixed_);
  VipAction* cell = Cell(0);
  auto* button = dynamic_cast<RDWnd2DButtonCL*>(Child(cell, "Button"));
  ASSERT_NE(button, nullptr);
  IRDFont* font = RDGetUICanvas()->GetCurrentFont();
  ASSERT_NE(font, nullptr);
  const int32_t x = button->GetPosM().x + (button->GetSizeM().width - font->GetTextWidth("传送")) / 2;
  const int32_t y = button->GetPosM().y + (button->GetSizeM().height - font->GetHeight()) / 2;
  EXPECT_EQ(cell->GetCaptionX(), x);
  EXPECT_EQ(cell->GetCaptionY(), y);
  const std::string colour = std::to_string(VipAction::kCaptionColour);
  VipTextCanvas plain;
  cell->DrawPostM(&plain);
  EXPECT_EQ(plain.texts,
            std::vector<std::string>{"传送 " + std::to_string(x) + "," + std::to_string(y) + " " + colour});
  // Held down.
  const RDPoint at = ScreenOf(button);
  Mouse(Wnd::kMsgMouseMove, at.x + 4, at.y + 4);
  Mouse(Wnd::kMsgLButtonDown, at.x + 4, at.y + 4, Wnd::kMkLButton);
  ASSERT_EQ(button->GetState(), RDWnd2DButtonCL::kPressed);
  VipTextCanvas pressed;
  cell->DrawPostM(&pressed);
  EXPECT_EQ(pressed.texts,
            std::vector<std::string>{"传送 " + std::to_string(x) + "," + std::to_string(y + 1) + " " + colour});
  Mouse(Wnd::kMsgLButtonUp, at.x + 300, at.y + 300);
}

TEST_F(VipWindowTest, TooltipsShowTheLevelAndTheFunctionAndCountDown) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  // Before the first state the level and time are unknown.
  std::shared_ptr<GUITip> levelTip = TipOf(Child(window, "VIP0"));
  ASSERT_NE(levelTip, nullptr);
  EXPECT_EQ(Param(levelTip, "level"), "-1");
  levelTip.reset();

  State(3, 600, mixed_);
  levelTip = TipOf(Child(window, "VIP3"));
  ASSERT_NE(levelTip, nullptr);
  EXPECT_EQ(Param(levelTip, "level"), "3");
  EXPECT_EQ(Param(levelTip, "time"), "600");
  // Function 1 (cell 1): owned, 30 s left.
  std::shared_ptr<GUITip> iconTip = TipOf(Child(Cell(1), "Icon"));
  ASSERT_NE(iconTip, nullptr);
  struct Expected {
    const char* key;
    std::string value;
  };
  const Expected owned[] = {{"name", "回城"},    {"desc", "回到城里"}, {"level", "0"}, {"active", "已激活"},
                            {"leavetime", "30"}, {"price", "300"},     {"time", "0"}};
  for (const Expected& e : owned)
    EXPECT_EQ(Param(iconTip, e.key), e.value) << e.key;
  // Both rebuild every second with the time gone by (in a frame the icons'
  // timers run before their window's: a rebuild sees the second before).
  Seconds(3);
  EXPECT_EQ(window->GetElapsedSeconds(), 3);
  EXPECT_EQ(Param(levelTip, "time"), "598");
  EXPECT_EQ(Param(iconTip, "leavetime"), "28");

  // Not owned (function 4, cell 2): no rebuilding, no time left.
  std::shared_ptr<GUITip> notOwned = TipOf(Child(Cell(2), "Icon"));
  EXPECT_EQ(Param(notOwned, "active"), "未激活");
  EXPECT_EQ(Param(notOwned, "leavetime"), "-1");
  EXPECT_EQ(Param(notOwned, "level"), "3");
  EXPECT_EQ(Param(notOwned, "time"), "7200");
  // Without a record.
  Cell(3)->SetData(77, true, 40, 10);
  std::shared_ptr<GUITip> unknown = TipOf(Child(Cell(3), "Icon"));
  const Expected none[] = {{"name", "未知"},    {"desc", "未知"}, {"level", "0"}, {"active", "未激活"},
                           {"leavetime", "-1"}, {"price", "0"},   {"time", "0"}};
  for (const Expected& e : none)
    EXPECT_EQ(Param(unknown, e.key), e.value) << e.key;
}

TEST_F(VipWindowTest, TheServersAnswersShowInBoxesWithOKAlone) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  Sent();
  struct Case {
    const char* message;
    std::vector<std::string> sent;
    const char* text; // null: no box
  };
  const std::string invalid = GetResultCodeText(1801);
  ASSERT_EQ(invalid, "VIP等级无效");
  const Case cases[] = {
      {"3:233 f1=3 f2=0", {"3:230"}, "购买成功！"},
      {"3:235 f1=3 f2=0", {"3:230"}, "购买成功！"},
      {"3:233 f1=3 f2=1801", {}, "VIP等级无效"},
      {"3:235 f1=3 f2=3542", {}, ""},
      {"3:237 f1=3 f2=0", {}, nullptr},
      {"3:237 f1=3 f2=1801", {}, "VIP等级无效"},
      {"3:238 f1=0", {"3:230"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Receive(c.message);
    Settle();
    EXPECT_EQ(Sent(), c.sent);
    MessageBoxCL* box = TopBox();
    if (c.text == nullptr) {
      EXPECT_EQ(box, nullptr);
      continue;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessageText(), c.text);
    EXPECT_EQ(box->GetButtonStyle(), MessageBoxCL::kOkOnly);
    EXPECT_FALSE(Shown(Child(box, "MessageBox_Cancle")));
    // Esc closes it.
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkEscape, 0);
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
    Settle();
    EXPECT_EQ(TopBox(), nullptr);
    CloseBoxes();
  }
}

TEST_F(VipWindowTest, ALevelIsBoughtOnlyAboveTheCurrentOneAndWhenPriced) {
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  PressApart(window, "BtnBuyVip");
  VipLevelSel* dialog = LevelSel();
  ASSERT_NE(dialog, nullptr);
  // The captions under their pictures.
  IRDFont* font = RDGetUICanvas()->GetCurrentFont();
  for (int i = 0; i < VipLevelSel::kLevels; ++i) {
    RDWnd2DBaseCL* image = Child(dialog, "ImgLvl" + std::to_string(i));
    RDWnd2DBaseCL* caption = Child(dialog, "Edit" + std::to_string(i));
    const std::string text = "成为VIP" + std::to_string(i + 1);
    EXPECT_EQ(caption->GetTextM(), text);
    EXPECT_EQ(caption->GetPosM().x,
              image->GetPosM().x + (image->GetSizeM().width - font->GetTextWidth(text.c_str())) / 2);
    EXPECT_EQ(caption->GetTextColorM(), VipLevelSel::kCaptionColour);
    EXPECT_FALSE(caption->IsEnableM());
  }
  Sent();
  const auto choose = [&](int level) {
    if (level > 0)
      Press(dialog, "ImgLvl" + std::to_string(level - 1));
  };
  // OK with no choice.
  Press(dialog, "BtnOk");
  ASSERT_NE(TopBox(), nullptr);
  EXPECT_EQ(TopBox()->GetMessageText(), VipLevelSel::kNoChoice);
  EXPECT_EQ(TopBox()->GetNameM(), "VipLevelSelBox");
  CloseBoxes();
  // Before the first state the level is unknown.
  choose(5);
  Press(dialog, "BtnOk");
  ASSERT_NE(TopBox(), nullptr);
  EXPECT_EQ(TopBox()->GetMessageText(), VipLevelSel::kBadLevel);
  CloseBoxes();

  Prices({{5, 300, 2592000}, {6, 0, 100}, {7, 800, 86399}});
  struct Case {
    uint32_t level;
    int chosen;
    std::string text;
    int32_t style;
  };
  const Case cases[] = {
      {3, 3, "您已经是VIP3级，请选择高等级购买！", MessageBoxCL::kOkOnly},
      {3, 1, "您已经是VIP3级，请选择高等级购买！", MessageBoxCL::kOkOnly},
      {7, 7, "您已是VIP最高等级！", MessageBoxCL::kOkOnly},
      {7, 5, "您已是VIP最高等级！", MessageBoxCL::kOkOnly},
      {2, 6, "购买VIP等级失败！", MessageBoxCL::kOkOnly},
      {2, 4, "购买VIP等级失败！", MessageBoxCL::kOkOnly},
      {2, 5,
       "从#COLORCOLOR_BLUE#VIP2#COLOREND#级升至#COLORCOLOR_BLUE#VIP5#COLOREND#级需要消耗#COLORCOLOR_BLUE#300#COLOREND#"
       "元宝，\t\t\t\t购买后VIP等级将持续#COLORCOLOR_BLUE#30#COLOREND#天，确定购买吗？",
       MessageBoxCL::kOkCancel},
      {6, 7,
       "从#COLORCOLOR_BLUE#VIP6#COLOREND#级升至#COLORCOLOR_BLUE#VIP7#COLOREND#级需要消耗#COLORCOLOR_BLUE#800#COLOREND#"
       "元宝，\t\t\t\t购买后VIP等级将持续#COLORCOLOR_BLUE#0#COLOREND#天，确定购买吗？",
       MessageBoxCL::kOkCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " choosing " + std::to_string(c.chosen));
    State(c.level, 600, mixed_);
    Sent();
    choose(c.chosen);
    Press(dialog, "BtnOk");
    ASSERT_NE(TopBox(), nullptr);
    EXPECT_EQ(TopBox()->GetMessageText(), c.text);
    EXPECT_EQ(TopBox()->GetButtonStyle(), c.style);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    CloseBoxes();
  }
  // OK buys the level chosen when it is pressed; Cancel buys nothing.
  State(2, 600, mixed_);
  Sent();
  choose(5);
  Press(dialog, "BtnOk");
  ASSERT_NE(TopBox(), nullptr);
  Press(TopBox(), "MessageBox_Cancle");
  Settle();
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  Press(dialog, "BtnOk");
  ASSERT_NE(TopBox(), nullptr);
  Press(TopBox(), "MessageBox_OK");
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:232 f1=5"});
  // A choice made while the box is open (the box is modal: as a script
  // would make it).
  Press(dialog, "BtnOk");
  dialog->ImgLvl_OnLButtonUp(EventDataD(Child(dialog, "ImgLvl6"), 0, 1, 1));
  ASSERT_EQ(dialog->GetSelected(), 6);
  Press(TopBox(), "MessageBox_OK");
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:232 f1=7"});

  // The second click on BtnBuyVip closes the dialog; closing the window
  // closes the dialog and its open box.
  PressApart(window, "BtnBuyVip");
  Settle();
  EXPECT_EQ(LevelSel() == nullptr || LevelSel()->IsClosingM(), true);
  for (int i = 0; i < 10; ++i)
    RDGuiUpDatedataM();
  PressApart(window, "BtnBuyVip");
  dialog = LevelSel();
  ASSERT_NE(dialog, nullptr);
  choose(5);
  Press(dialog, "BtnOk");
  ASSERT_NE(TopBox(), nullptr);
  CloseWindow();
  EXPECT_EQ(LevelSel(), nullptr);
  EXPECT_EQ(TopBox(), nullptr);
}

TEST_F(VipWindowTest, ChoosingALevelRestoresThePreviousPictureAndCaption) {
  OpenWindow();
  PressApart(Window(), "BtnBuyVip");
  VipLevelSel* dialog = LevelSel();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, "ImgLvl1");
  Press(dialog, "ImgLvl3");
  EXPECT_EQ(dialog->GetSelected(), 3);
  for (int i = 0; i < VipLevelSel::kLevels; ++i) {
    auto* image = dynamic_cast<RDWnd2DImageCL*>(Child(dialog, "ImgLvl" + std::to_string(i)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageID(), i == 3 ? VipLevelSel::kChosenImage : VipLevelSel::kImage) << i;
    EXPECT_EQ(Child(dialog, "Edit" + std::to_string(i))->GetTextColorM(),
              i == 3 ? VipLevelSel::kChosenColour : VipLevelSel::kCaptionColour)
        << i;
  }
  // Without the VIP window OK does nothing.
  CloseWindow();
  auto* orphan = new VipLevelSel("VipLevelSel");
  Settle();
  Press(orphan, "ImgLvl4");
  Sent();
  Press(orphan, "BtnOk");
  EXPECT_EQ(TopBox(), nullptr);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  orphan->CloseM();
}

TEST_F(VipWindowTest, StatesAndPricesThatClaimMoreThanTheyCarryAreReadToWhatTheyCarry) {
  // A sixth function whose name fills its 20 bytes, as a record of the
  // binary form may (the XML form cuts it to 19).
  WriteTable(",{\"Id\":6,\"Name\":\"ABCDEFGHIJKLMNOPQRS\",\"Index\":0,\"Level\":1,\"Price\":10}");
  VipshopRecord* sixth = GetTable(TableId::Vipshop)->FindByKey<VipshopRecord>(6);
  ASSERT_NE(sixth, nullptr);
  std::memcpy(sixth->Name, "ABCDEFGHIJKLMNOPQRST", sizeof sixth->Name);
  VipWnd* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  std::vector<Function> fifty;
  for (uint16_t id = 100; id < 150; ++id)
    fifty.push_back({id, 0, 0, 1});
  fifty[0] = {6, 0, 0, 10};
  State(2, 600, fifty, 1000);
  EXPECT_NE(window->FindState(6), nullptr);
  EXPECT_NE(window->FindState(149), nullptr);
  EXPECT_EQ(window->FindState(150), nullptr);
  EXPECT_EQ(window->GetAllIds(), std::vector<uint16_t>{6});
  EXPECT_EQ(Cell(0)->GetCaption(), "ABCDEFGHIJKLMNOPQRST");

  std::vector<std::array<uint32_t, 3>> prices;
  for (uint32_t level = 0; level < 100; ++level)
    prices.push_back({level, 10 + level, 86400});
  Prices(prices, 500);
  EXPECT_EQ(window->GetLevelPrice(99), 109);
  EXPECT_EQ(window->GetLevelTime(99), 86400u);
  EXPECT_EQ(window->GetLevelPrice(100), 0);
  EXPECT_EQ(window->GetLevelTime(-1), 0u);
  // Large values keep their sign as the server sent them.
  State(7, 0xFFFFFFFFu, {{6, 2, 0x7FFFFFFFu, 0x80000000u}});
  EXPECT_EQ(window->GetRemainTime(), 0x7FFFFFFF);
  EXPECT_EQ(window->FindState(6)->leaveTime, 0x7FFFFFFF);
  EXPECT_EQ(window->GetRefreshAt(), 0x7FFFFFFF);
  std::shared_ptr<GUITip> tip = TipOf(Child(Cell(0), "Icon"));
  EXPECT_EQ(Param(tip, "leavetime"), "2147483647");
}

} // namespace
} // namespace vipwnd
