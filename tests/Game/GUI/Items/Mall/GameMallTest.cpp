// The mall and its bulk purchase on the item window fixture with the
// game's windows: goods lists, hot lists and details from the server's
// records through the real handlers (3:161, 3:163, 3:165), requests read
// back from the recording socket manager, 64-bit balances set on the local
// player, and a recording browser opener first in PATH.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Items/GameMall.h"
#include "Game/GUI/Items/GameMallBulkBuy.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Lua/LuaHelp.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Setting/GameServerList.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"
#include "tools/RecordingPlayerSelf.h"

namespace mall {

constexpr uint16_t kNamed = 14;    // the Item table's "归元丹"
constexpr uint16_t kUnnamed = 5;   // a potion without a name
constexpr uint16_t kUnknown = 999; // no row

// The fields follow the order Append writes them; currency 0 is shown as 元宝, 1 as 绑定元宝 and 7 as
// 积分. Totals are counted from price, not from listPrice, which serves only as the struck-out
// figure when the two differ.
struct Goods {
  uint32_t id;
  uint16_t templateId;
  uint16_t pieces;
  uint8_t currency;
  uint32_t listPrice;
  uint32_t price;
};

// Writes one 18-byte goods record, with a zero byte between the template and the piece count that
// Goods has no field for. The goods list and the hot list share this layout, so a change here
// moves both messages.
WireBytes& Append(WireBytes& w, const Goods& g) {
  return w.u32(g.id).u16(g.templateId).u8(0).u16(g.pieces).u8(g.currency).u32(g.listPrice).u32(g.price);
}

// A list of `count` goods: id 100 + i, the named item, price 10 + i, list
// price 20 + i on even ones (discounted), equal on odd ones.
std::vector<Goods> List(int count) {
  // For i = 0 the pair is list price 20 and price 10, for i = 1 it is 11 and 11. The casts are
  // needed because braces refuse to narrow a non-constant int.
  std::vector<Goods> out;
  for (int i = 0; i < count; ++i)
    out.push_back({uint32_t(100 + i), kNamed, 1, 0, uint32_t(i % 2 == 0 ? 20 + i : 10 + i), uint32_t(10 + i)});
  return out;
}

// Inside this namespace the plain name GameMall means this fixture, so the window class has to be
// written ::GameMall throughout.
class GameMall : public itemwnd::ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    // The layouts' pictures in their sizes, taking clicks where they stand.
    RDGetUIManager()->SetCanvas(&solid_);
    // An image description covers count consecutive ids starting at first, and each of them gets
    // the same size. A layout that is not found is passed over.
    for (const char* layout : {"GameMall", "GameMallBulkBuy", "MessageBox"})
      if (const GameTools::WindowDescription* window = GameTools::FindGameWindow(layout))
        for (const GameTools::WindowImageDescription& image : window->images)
          for (int32_t i = 0; i < image.count; ++i)
            solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    GUIFormManager::GetInstance()->ResetForTest();
    windows_ = std::make_unique<GameWindows>();
    // The seam in force is remembered before it is replaced, so that TearDown can put it back for
    // the next test.
    previousState_ = &Seams::State();
    Seams::InstallState(&state_);
    // me_ keeps the role alive while the scene is handed a bare pointer; TearDown therefore clears
    // the scene's pointer before it drops me_.
    me_ = RDSmartPtr<GameTools::RecordingPlayerSelf>(
        NewPooledRole<GameTools::RecordingPlayerSelf>(static_cast<ICanvas*>(&solid_)));
    me_->SetID(host_.playerId);
    GameSence::Instance()->SetPlayerSelf(me_.get());
    SetBalances(0, 0, 0);
    MessageBoxCL::SetCheckState(::GameMall::kConfirmBoxType, 1);
  }
  // The windows are reset first, while the role, the state seam and the game windows they may
  // reach still stand. The base fixture goes last, mirroring SetUp.
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    me_ = nullptr;
    Seams::InstallState(previousState_);
    windows_.reset();
    // The check state is static and outlives the fixture; one test sets it to 0, which would
    // silence the confirmation in whatever runs next.
    MessageBoxCL::SetCheckState(::GameMall::kConfirmBoxType, 1);
    ItemWindowTest::TearDown();
  }

  // Changes only the role's attributes and tells no window. An open mall shows the new values
  // after OnRolePropertyChange, and the bulk dialog compares against them at its next count
  // change. The largest unsigned value is stored as -1 and must be read back as unsigned.
  void SetBalances(uint64_t yuanbao, uint64_t bound, uint64_t points) {
    SRoleProp& p = me_->GetProperty()->GetProp();
    p.extAttributes[Package::kExtYuanBao] = int64_t(yuanbao);
    p.extAttributes[Package::kExtBindYuanBao] = int64_t(bound);
    p.extAttributes[3] = int64_t(points);
  }
  // Dispatch runs the handler before it returns, so the tests look at the windows straight after
  // receiving.
  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  // A nonzero claimed replaces the true number in the count byte while the records stay as given,
  // which makes a message shorter than it says. Zero means the true count.
  static void ReceiveGoods(const std::vector<Goods>& goods, size_t claimed = 0) {
    WireBytes w = WireBytes().header(3, 161).u8(0).u8(claimed != 0 ? claimed : goods.size());
    for (const Goods& g : goods)
      Append(w, g);
    Receive(w);
  }
  // Unlike 3:161, this message has no byte ahead of the count.
  static void ReceiveHot(const std::vector<Goods>& goods) {
    WireBytes w = WireBytes().header(3, 165).u8(goods.size());
    for (const Goods& g : goods)
      Append(w, g);
    Receive(w);
  }
  // A detail names the item template, not the goods id the request carried; the mall matches it
  // against the template, as the selection test shows.
  static void ReceiveDetail(uint16_t itemId, const std::string& text) {
    WireBytes w = WireBytes().header(3, 163).u32(0).u16(itemId).u16(0).str(text);
    Receive(w);
  }
  ::GameMall* Open() {
    GUIFormManager::GetInstance()->ShowGameMall();
    return Mall();
  }
  // Frames updated: closed windows go.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i)
      RDGuiUpDatedataM();
  }
  static ::GameMall* Mall() { return GUIFormManager::GetInstance()->GetGameMall(); }
  static RDWnd2DBaseCL* Desktop() { return RDGetDeskTop(); }
  // A closed window can still be found on the desktop until frames have been updated, so one that
  // is closing counts as gone. Tests can then expect null right after the press that closes it.
  static GameMallBulkBuy* Bulk() {
    auto* bulk = dynamic_cast<GameMallBulkBuy*>(Desktop()->TryFindChildM(GameMallBulkBuy::kName));
    return bulk != nullptr && bulk->IsAliveM() && !bulk->IsClosingM() ? bulk : nullptr;
  }
  // Follows the same rule as Bulk(), so a box already answered is not mistaken for a new one.
  static ::MessageBoxCL* Box() {
    auto* box = dynamic_cast<::MessageBoxCL*>(Desktop()->TryFindChildM(::MessageBoxCL::kLayout));
    return box != nullptr && box->IsAliveM() && !box->IsClosingM() ? box : nullptr;
  }
  // Gives null for a null window, a missing name and a child of another type alike, so callers can
  // chain it onto Bulk() or Mall() without a check of their own.
  template <class T = RDWnd2DBaseCL>
  static T* Child(RDWndBaseCL* window, const std::string& name) {
    return window != nullptr ? dynamic_cast<T*>(window->TryFindChildM(name)) : nullptr;
  }
  static std::string Text(RDWndBaseCL* window, const std::string& name) {
    RDWndBaseCL* child = Child(window, name);
    return child != nullptr ? child->GetTextM() : "<none>";
  }
  // A left-button release inside the child.
  static void Press(RDWndBaseCL* window, const std::string& name) {
    RDWnd2DBaseCL* child = Child(window, name);
    // A failed ASSERT leaves only this helper; the calling test records the failure and carries
    // on.
    ASSERT_NE(child, nullptr) << name;
    const RDSize size = child->GetSizeM();
    child->RaiseEventM(1002, EventDataD(child, 0, size.width / 2, size.height / 2));
  }
  static void DoubleClick(RDWndBaseCL* window, const std::string& name) {
    auto* cell = Child<RDItemCtrlCL>(window, name);
    ASSERT_NE(cell, nullptr) << name;
    RDPoint at{0, 0};
    cell->LButtonDblClkM(0, &at);
  }
  // Types into the bulk count as the edit takes it: the text, then its
  // change event.
  static void TypeCount(const std::string& text) {
    auto* edit = Child<RDWnd2DEditCL>(Bulk(), "BulkCount");
    ASSERT_NE(edit, nullptr);
    edit->SetTextM(text);
    // Setting the text is followed by the event by hand, since the dialog's reaction is what is
    // tested: it tidies the count and works out the total. Typing the same count again thus also
    // refreshes the colour after a balance change.
    edit->RaiseEventM(1501, EventDataD(edit, 0, 0, 0));
  }
  // The rich edit's pieces as "text@colour".
  static std::vector<std::string> Pieces(RDWndBaseCL* window, const std::string& name) {
    // Items that are not text are skipped, and a missing or different control gives an empty list.
    // A white price of 10 reads "10@FFFFFFFF".
    std::vector<std::string> out;
    auto* rich = Child<RDWnd2DRichEditCL>(window, name);
    for (int32_t i = 0; rich != nullptr && i < rich->GetTextItemCount(); ++i)
      if (const auto* item = dynamic_cast<const RDWnd2DRichEditCL::TextItem*>(rich->GetItem(i))) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "@%08X", item->colour);
        out.push_back(item->text + colour);
      }
    return out;
  }
  // The mall requests sent since the last call: "159 id count", "160 tab",
  // "162 id", "164".
  std::vector<std::string> Requests() {
    // seen_ moves past every frame looked at, so a call whose result is dropped serves as a
    // marker: the next call reports only what was sent after it.
    std::vector<std::string> out;
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      // The message id sits in bytes 6 and 7, low byte first, so a shorter frame has none to read.
      // Id 159 arrives as 0x9F, 0x00.
      if (f.size() < 8)
        continue;
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      uint32_t u32 = 0;
      if (f.size() >= 12)
        std::memcpy(&u32, f.data() + 8, 4);
      // The count follows the goods id, low byte first: 9999 arrives as 0x0F, 0x27. Frames with
      // other ids, or too short for their fields, are left out.
      if (id == 159 && f.size() >= 14)
        out.push_back("159 " + std::to_string(u32) + " " + std::to_string(f[12] | f[13] << 8));
      else if (id == 160 && f.size() >= 9)
        out.push_back("160 " + std::to_string(f[8]));
      else if (id == 162 && f.size() >= 12)
        out.push_back("162 " + std::to_string(u32));
      else if (id == 164)
        out.push_back("164");
    }
    return out;
  }

  // The UI manager and the role both receive this canvas's address, so it has to outlast their use
  // of it; members are destroyed only after TearDown has run.
  questwnd::QuestCanvas solid_;
  std::unique_ptr<GameWindows> windows_;
  StateForwarder state_;
  StateSeam* previousState_ = nullptr;
  RDSmartPtr<GameTools::RecordingPlayerSelf> me_;
  // Index of the first frame in net_.frames not yet reported. Emptying that list without resetting
  // this would hide the frames that follow.
  size_t seen_ = 0;
};

TEST_F(GameMall, OpeningAsksForTheFirstTabAndTheHotListAndShowsTheBalances) {
  // Each figure catches a narrower type: 5000000000 cut to 32 bits would read 705032704, and the
  // largest unsigned 64-bit value would read -1 if taken as signed.
  SetBalances(5000000000ull, 7, 18446744073709551615ull);
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"160 0", "164"}));
  EXPECT_EQ(Text(mall, "YuanBao"), "5000000000");
  EXPECT_EQ(Text(mall, "BindYuanBao"), "7");
  EXPECT_EQ(Text(mall, "JiFen"), "18446744073709551615");
  EXPECT_FALSE(Child(mall, "YuanBao")->IsEnableM());
  // Before any list has arrived the page reads "1 / 1"; only a received empty list turns it into
  // "0 / 0".
  EXPECT_EQ(Text(mall, "PageEdit"), "1 / 1");
  EXPECT_TRUE(Child<RDWnd2DButtonCL>(mall, "Tab0")->GetIsActivePageBtn());
  EXPECT_EQ(Pieces(mall, "VIPTip"), (std::vector<std::string>{std::string(::GameMall::kVipTip) + "@FFFEE24E"}));

  // A role notice reaches the open mall.
  SetBalances(1, 2, 3);
  mall->OnRolePropertyChange();
  EXPECT_EQ(Text(mall, "YuanBao") + Text(mall, "BindYuanBao") + Text(mall, "JiFen"), "123");
}

TEST_F(GameMall, PagesOfEightWithStruckListPricesAndNames) {
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  // Seventeen goods fill two pages of eight and leave one for a third. The goods without a table
  // row keep their cell and price and lose only the name.
  std::vector<Goods> goods = List(17);
  goods[1].templateId = kUnknown;
  goods[2].templateId = kUnnamed;
  ReceiveGoods(goods);
  EXPECT_EQ(mall->GetPageCount(), 3);
  EXPECT_EQ(Text(mall, "PageEdit"), "1 / 3");
  // Discounted: the list price in grey, then the current price; equal
  // prices: no list price.
  EXPECT_EQ(Pieces(mall, "Price0"), (std::vector<std::string>{"原价：20@FF636363"}));
  EXPECT_EQ(Pieces(mall, "NowPrice0"), (std::vector<std::string>{"现价：@FFFF9200", "10@FFFFFFFF"}));
  EXPECT_EQ(Text(mall, "Price1"), "");
  // The plain text of a rich edit joins its pieces, here the label and the price 11.
  EXPECT_EQ(Text(mall, "NowPrice1"), "现价：11");
  EXPECT_EQ(Text(mall, "Name0"), "归元丹");
  EXPECT_EQ(Text(mall, "Name1"), ""); // no row
  // The cell's record carries the template id, not the goods id 100.
  EXPECT_EQ(Child<RDItemCtrlCL>(mall, "Item0")->GetRecord()->ObjID, kNamed);

  // Pages count from 1, and Left on the first page stays there.
  Press(mall, "Left");
  EXPECT_EQ(mall->GetCurrentPage(), 1);
  Press(mall, "Right");
  EXPECT_EQ(Text(mall, "PageEdit"), "2 / 3");
  // The first press goes from page 2 to 3, the second must stop at the last page. Page 3 starts at
  // goods (3 - 1) x 8 = 16.
  Press(mall, "Right");
  Press(mall, "Right");
  EXPECT_EQ(Text(mall, "PageEdit"), "3 / 3");
  // The last page: goods 16, then seven empty cells.
  EXPECT_EQ(Text(mall, "NowPrice0"), "现价：26");
  for (int i = 1; i < 8; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(Text(mall, "NowPrice" + n) + Text(mall, "Price" + n) + Text(mall, "Name" + n), "") << i;
    EXPECT_FALSE(Child<RDItemCtrlCL>(mall, "Item" + n)->GetRecord()->IsValid()) << i;
  }

  // 250 goods or more: the list shown stays; an empty list shows "0 / 0".
  ReceiveGoods(List(250));
  EXPECT_EQ(mall->GetGoodsCount(), 17);
  EXPECT_EQ(Text(mall, "PageEdit"), "3 / 3");
  // 249 is the longest list taken: 31 full pages and one more goods make 32. A new list also
  // returns the view from page 3 to page 1.
  ReceiveGoods(List(249));
  EXPECT_EQ(Text(mall, "PageEdit"), "1 / 32");
  ReceiveGoods({});
  EXPECT_EQ(Text(mall, "PageEdit"), "0 / 0");
  EXPECT_EQ(Text(mall, "NowPrice0"), "");
}

TEST_F(GameMall, DiscountedPricesAreStruckThroughAfterTheChildren) {
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  std::vector<Goods> goods = List(3); // 0 and 2 discounted
  ReceiveGoods(goods);
  // The order is swapped so that the discounted goods stand in the second hot cell; a line drawn
  // by list position alone would land on the wrong one.
  ReceiveHot({goods[1], goods[0]}); // the second hot goods discounted
  // Earlier drawing is dropped, so the lines counted below come from DrawPostM alone.
  canvas_.Clear();
  mall->DrawPostM(&canvas_);
  std::vector<std::vector<int32_t>> lines;
  // Words 0 to 3 of a line record are its two end points and word 4 is its colour.
  for (const Record& r : canvas_.Records(kOpDrawLine)) {
    EXPECT_EQ(r.Word(4), ::GameMall::kStrikeColour);
    lines.push_back({r.Int(0), r.Int(1), r.Int(2), r.Int(3)});
  }
  // The loop below indexes lines, so a wrong count has to stop the test here. The order is the
  // page's cells first, then the hot ones.
  ASSERT_EQ(lines.size(), 3u);
  int n = 0;
  for (const char* struck : {"Price0", "Price2", "SortPrice1"}) {
    auto* price = Child<RDWnd2DRichEditCL>(mall, struck);
    const RDPoint at = price->GetPosM();
    const int32_t y = at.y + price->GetSizeM().height / 2;
    // Through the text as the rich edit laid it out, and 5 and 10 pixels
    // beyond it.
    int32_t width = 0;
    for (int32_t i = 0; i < price->GetTextItemCount(); ++i)
      width += price->GetItem(i)->width;
    ASSERT_GT(width, 20) << struck;
    EXPECT_EQ(lines[n], (std::vector<int32_t>{at.x - 5, y, at.x + width + 10, y})) << struck;
    ++n;
  }
}

TEST_F(GameMall, SelectionAsksForTheDetailAndTabsAskForTheirGoods) {
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  // Ten goods put numbers 8 and 9 on the second page, so cell 1 there is goods 8 + 1 = 9 with id
  // 109. The selection is an index into the whole list, not a cell number.
  ReceiveGoods(List(10));
  ReceiveHot(List(2));
  Requests();
  Press(mall, "Right");
  Press(mall, "Item1"); // goods 9
  EXPECT_EQ(mall->GetSelectedGoods(), 9);
  EXPECT_EQ(Child<RDWnd2DImageCL>(mall, "Image1")->GetImageID(), ::GameMall::kSelectedCellFrame);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"162 109"}));
  ReceiveDetail(kNamed, "好东西");
  EXPECT_EQ(Text(mall, "DetailText"), "好东西");
  // The template differs from the selected goods' one, so the late or foreign text must not
  // replace what is shown.
  ReceiveDetail(kUnknown, "别的");
  EXPECT_EQ(Text(mall, "DetailText"), "好东西");
  // Back to page 1: the selection is off the page, nothing asked.
  Press(mall, "Left");
  EXPECT_EQ(Child<RDWnd2DImageCL>(mall, "Image1")->GetImageID(), ::GameMall::kCellFrame);
  EXPECT_EQ(Requests(), std::vector<std::string>{});

  // Selecting in the hot list clears the goods selection to -1; only one of the two lists holds a
  // selection at a time.
  Press(mall, "SortImage1");
  EXPECT_EQ(mall->GetSelectedHot(), 1);
  EXPECT_EQ(mall->GetSelectedGoods(), -1);
  EXPECT_EQ(Child<RDWnd2DImageCL>(mall, "SortImage1")->GetImageID(), ::GameMall::kSelectedHotFrame);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"162 101"}));
  Press(mall, "SortItem2"); // beyond the hot list: no detail
  EXPECT_EQ(Text(mall, "DetailText"), "");
  EXPECT_EQ(Child<RDWnd2DImageCL>(mall, "SortImage1")->GetImageID(), ::GameMall::kHotFrame);

  // The box is filled again so that pressing the current tab can be seen to leave it alone, while
  // changing to another tab empties it.
  ReceiveDetail(kNamed, "详情");
  Press(mall, "Tab0"); // the tab shown: nothing
  EXPECT_EQ(Text(mall, "DetailText"), "详情");
  Press(mall, "Tab3");
  // Nothing was drained since the hot goods' detail request, so the single entry also proves that
  // the presses on SortItem2 and Tab0 sent nothing.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"160 3"}));
  EXPECT_EQ(Text(mall, "DetailText"), "");
  EXPECT_TRUE(Child<RDWnd2DButtonCL>(mall, "Tab3")->GetIsActivePageBtn());
  EXPECT_FALSE(Child<RDWnd2DButtonCL>(mall, "Tab0")->GetIsActivePageBtn());
}

TEST_F(GameMall, BulkPurchaseCountsTotalsAndConfirmation) {
  SetBalances(100, 0, 0);
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  // One goods for each currency. The first is a bundle of 2 pieces at 30, and its total for a
  // count of one is 30: the pieces are not multiplied in.
  ReceiveGoods({{501, kNamed, 2, 0, 40, 30}, {502, kNamed, 1, 1, 5, 5}, {503, kNamed, 1, 7, 5, 5}});
  Requests();
  DoubleClick(mall, "Item0");
  GameMallBulkBuy* bulk = Bulk();
  ASSERT_NE(bulk, nullptr);
  EXPECT_EQ(Text(bulk, "ItemName"), "归元丹");
  EXPECT_EQ(Pieces(bulk, "ItemPrice"), (std::vector<std::string>{"现价：@FFFF9200", "30@FFFFFFFF"}));
  EXPECT_EQ(Text(bulk, "BulkCount"), "1");
  EXPECT_EQ(Text(bulk, "BulkPrice"), "30 元宝");
  EXPECT_EQ(Child(bulk, "BulkPrice")->GetTextColorM(), GameMallBulkBuy::kEnoughColour);
  // A second double click while it is open opens nothing more.
  DoubleClick(mall, "Item1");
  EXPECT_EQ(Bulk(), bulk);
  // The dialog keeps the goods it was opened with; the second double click must not swap them
  // beneath the count already entered.
  EXPECT_EQ(bulk->GetEntry()->goodsId, 501u);

  // Leading zeros are removed from the edit itself, and 7 x 30 = 210 exceeds the balance of 100.
  TypeCount("007");
  EXPECT_EQ(Text(bulk, "BulkCount"), "7");
  EXPECT_EQ(Text(bulk, "BulkPrice"), "210 元宝");
  // Above the balance: red, still possible.
  EXPECT_EQ(Child(bulk, "BulkPrice")->GetTextColorM(), GameMallBulkBuy::kShortColour);
  EXPECT_TRUE(Child(bulk, "Purchase")->IsEnableM());
  // A count of zero has no total to show and is the case that blocks the purchase, unlike a short
  // balance.
  TypeCount("0");
  EXPECT_EQ(Text(bulk, "BulkPrice"), "");
  EXPECT_FALSE(Child(bulk, "Purchase")->IsEnableM());
  TypeCount("3");
  Press(bulk, "Purchase");
  EXPECT_EQ(Bulk(), nullptr);
  ::MessageBoxCL* box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMessageText(), "此物品将消耗90元宝，是否继续？");
  // The dialog is already gone, yet nothing may be sent until the box is answered.
  EXPECT_EQ(Requests(), std::vector<std::string>{});
  Press(box, "MessageBox_OK");
  // The request carries the goods id and the count, without the total the player was shown.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"159 501 3"}));
  Frames(1);

  // Bound yuanbao and points say so.
  struct Case {
    const char* cell;
    const char* unit;
    const char* asked;
  };
  // Both balances are 0 here, so these purchases also reach the question without the means to pay.
  // The count stays at its initial 1, hence 5 in both.
  for (const Case& c : {Case{"Item1", " 绑定元宝", "此物品将消耗5绑定元宝，是否继续？"},
                        Case{"Item2", " 积分", "此物品将消耗5积分，是否继续？"}}) {
    DoubleClick(mall, c.cell);
    ASSERT_NE(Bulk(), nullptr) << c.cell;
    EXPECT_EQ(Text(Bulk(), "BulkPrice"), std::string("5") + c.unit);
    Press(Bulk(), "Purchase");
    ASSERT_NE(Box(), nullptr) << c.cell;
    EXPECT_EQ(Box()->GetMessageText(), c.asked);
    // The box is closed unanswered, and a frame lets it go before the next case looks for its own.
    Box()->CloseM();
    Frames(1);
  }
  Requests();

  // With the confirmation switched off, "Buy" on the selection sends at once.
  MessageBoxCL::SetCheckState(::GameMall::kConfirmBoxType, 0);
  // Selecting sends a detail request of its own, which the next line discards so that only the
  // purchase is left to compare.
  Press(mall, "Item0");
  Requests();
  Press(mall, "Buy");
  ASSERT_NE(Bulk(), nullptr);
  Press(Bulk(), "Purchase");
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"159 501 1"}));
}

TEST_F(GameMall, TotalsBeyondThirtyTwoBitsAreShownAndComparedWhole) {
  // 9999 x 3,000,000,000 = 29,997,000,000,000: beyond 32 bits, and a
  // balance of 2^32 + 1 is far below it.
  SetBalances((1ull << 32) + 1, 0, 0);
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  ReceiveGoods({{900, kNamed, 1, 0, 3000000000u, 3000000000u}});
  DoubleClick(mall, "Item0");
  ASSERT_NE(Bulk(), nullptr);
  TypeCount("9999");
  EXPECT_EQ(Text(Bulk(), "BulkPrice"), "29997000000000 元宝");
  // Cut to 32 bits the total would be 948404736, which is below the balance of 4294967297 and
  // would wrongly be shown as affordable.
  EXPECT_EQ(Child(Bulk(), "BulkPrice")->GetTextColorM(), GameMallBulkBuy::kShortColour);
  // The balance now equals the total exactly, and equal counts as enough.
  SetBalances(29997000000000ull, 0, 0);
  TypeCount("9999");
  EXPECT_EQ(Child(Bulk(), "BulkPrice")->GetTextColorM(), GameMallBulkBuy::kEnoughColour);
  Requests();
  Press(Bulk(), "Purchase");
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetMessageText(), "此物品将消耗29997000000000元宝，是否继续？");
  Press(Box(), "MessageBox_OK");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"159 900 9999"}));
}

TEST_F(GameMall, HostileListsAreCutAndClosingTakesTheDialogAlong) {
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  // Five hot goods are sent for three places; the third kept one is i = 2 with price 10 + 2 = 12.
  ReceiveHot(List(5));
  EXPECT_EQ(mall->GetHotCount(), 3);
  EXPECT_EQ(Text(mall, "SortNowPrice2"), "现价：12");
  // A list claiming more goods than it carries shows none it lacks.
  ReceiveGoods(List(2), 9);
  // The bound lets the mall keep the two complete records or drop the whole message; what it must
  // not do is count goods that never came.
  EXPECT_LE(mall->GetGoodsCount(), 2);
  EXPECT_EQ(Text(mall, "NowPrice2"), "");
  // A double click in the hot list opens the same dialog as one in the goods page, and closing the
  // mall from outside must close it too.
  DoubleClick(mall, "SortItem0");
  ASSERT_NE(Bulk(), nullptr);
  GUIFormManager::GetInstance()->CloseGameMall();
  Frames(2);
  EXPECT_EQ(Mall(), nullptr);
  EXPECT_EQ(Bulk(), nullptr);
}

TEST_F(GameMall, RechargeOpensOnlyAWebAddressAsOneArgument) {
  const std::string bin = game_.System("bin").string();
  const std::string record = game_.System("opened.txt").string();
  std::filesystem::create_directories(bin);
  // The script appends its argument count and first argument to the record file, so each start
  // leaves one line that shows how the address was passed.
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record << "'\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  // The folder goes in front of the old search path, which is kept so that it can be restored at
  // the end. This has to happen before the button starts anything.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  ::GameMall* mall = Open();
  ASSERT_NE(mall, nullptr);
  LuaHelp::ResetBrowserStartsForTest();
  for (const char* refused : {"file:///etc/passwd", ""}) {
    list->m_PayMoneyUrl = refused;
    Press(mall, "AddYuanBao");
  }
  // The characters ; $( ) and & would be acted on by a shell; the address must arrive with them
  // unchanged.
  list->m_PayMoneyUrl = "http://pay.example/a;$(id)&b";
  Press(mall, "AddYuanBao");
  std::string opened;
  // The opener runs as a separate process, so the file is polled for up to 60 seconds and the loop
  // ends as soon as something is in it.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       opened.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::getline(in, opened, '\0');
  }
  // A further wait gives an unwanted second start time to write its line before the whole file is
  // read again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::setenv("PATH", oldPath.c_str(), 1);
  // The server list belongs to the shared settings, so the address is cleared for later tests.
  list->m_PayMoneyUrl.clear();
  std::ifstream in(record);
  std::string all;
  std::getline(in, all, '\0');
  // Exactly one line with an argument count of 1: the refused addresses started nothing, and the
  // accepted one was neither split nor expanded.
  EXPECT_EQ(all, "1|http://pay.example/a;$(id)&b\n");
}

} // namespace mall
