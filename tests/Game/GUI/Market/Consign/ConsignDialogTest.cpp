// The consignment house's order dialogs (DelegateBuy, DelegateSell) and
// market dialogs (MarketBuy, MarketSell) on the storage fixture: the bag,
// the mouse and the elder the player talks to, with the game's windows. The
// house is opened through the form manager, its pages come through the real
// handlers from the house's record builders, buttons are released inside
// themselves, boxes answered as the player would, and the requests read
// back from the recording socket manager.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Market/DelegateBuy.h"
#include "Game/GUI/Market/DelegateSell.h"
#include "Game/GUI/Market/MarketBuy.h"
#include "Game/GUI/Market/MarketSell.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "tests/Game/GUI/Items/Storage/StorageFixture.h"
#include "tests/Game/GUI/Market/DealerRecords.h"

namespace {

// Item ids: ten potions (template 5), seven more, two more, a stack of ore
// (21, "Iron Ore"), an equipped sword (6, site 3).
constexpr uint64_t kTenPotions = 940001, kSevenPotions = 940002, kTwoPotions = 940003, kOre = 940004, kWorn = 940005;
constexpr uint16_t kOreTemplate = 21;
constexpr const char* kFee = "本次委托将收取5000金币手续费，确定要委托吗?";
constexpr const char* kBuying = "收购该物品，将花费";
constexpr const char* kSelling = "出售该物品，将获利";

class ConsignDialogs : public storage::StorageTest {
protected:
  void SetUp() override {
    StorageTest::SetUp();
    // The currency boxes' picture is the settings dialog's.
    for (const char* window : {"DealerWnd", "DelegateBuy", "DelegateSell", "MarketBuy", "MarketSell", "GameSettingDlg"})
      if (const GameTools::WindowDescription* d = GameTools::FindGameWindow(window))
        for (const GameTools::WindowImageDescription& image : d->images)
          for (int32_t i = 0; i < image.count; ++i)
            solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    // Wide enough for a price a u32 cannot carry.
    Run("LuaGlobal = LuaGlobal or {} LuaGlobal.InputMoneyMaxCharNum = 12");
    me_->SetRoleName("Hero");
    Put(kTenPotions, 5, 0, 10);
    Put(kSevenPotions, 5, 1, 7);
    Put(kTwoPotions, 5, 2, 2);
    Put(kOre, kOreTemplate, 3, 7);
    PutAt(kWorn, 6, 3);
    Refresh();
    GUIFormManager::GetInstance()->ShowDealerWnd();
    Frames(1);
    ASSERT_NE(House(), nullptr);
    Requests();
  }

  static GUIFormManager* Forms() { return GUIFormManager::GetInstance(); }
  static ::DealerWnd* House() { return Forms()->GetDealerWnd(); }
  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  // Typing into an edit, as the edit raises it.
  static void Type(RDWndBaseCL* window, const char* edit, const std::string& text) {
    auto* control = window != nullptr ? dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(edit)) : nullptr;
    ASSERT_NE(control, nullptr) << edit;
    control->SetTextM(text);
    control->RaiseEventM(GuiEvent::kEditChange, EventDataD(control, 0, 0, 0));
  }
  static std::string BoxText() {
    MessageBoxCL* box = Box();
    return box != nullptr ? box->GetMessageText() : "";
  }
  static void CloseBoxes() {
    while (MessageBoxCL* box = Box())
      box->CloseM();
    Frames(1);
  }
  // The bag's record of an item picked up onto the mouse.
  void Carry(uint64_t id) {
    for (int32_t i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      if (Record(i).ItemGUID == id) {
        mouse_->SetMouseGUIItemData(&Record(i));
        return;
      }
    ItemGUIDataCL worn; // an equipped item: not a bag record
    worn.ItemGUID = id;
    worn.ObjID = 6;
    worn.Pos = 3;
    mouse_->SetMouseGUIItemData(&worn);
  }

  // The house's and the dialogs' requests since the last call:
  // "180 item price pieces currency", "181 template batches price pieces
  // currency", "186 listing batches", "187 order item", other ids alone.
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      if (f.size() < 8)
        continue;
      const auto u = [&f](size_t at, size_t width) {
        uint64_t v = 0;
        std::memcpy(&v, f.data() + at, width);
        return " " + std::to_string(v);
      };
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      std::string line = std::to_string(id);
      if (id == 180 && f.size() >= 25)
        line += u(8, 8) + u(16, 4) + u(20, 4) + u(24, 1);
      else if (id == 181 && f.size() >= 23)
        line += u(8, 2) + u(10, 4) + u(14, 4) + u(18, 4) + u(22, 1);
      else if (id == 186 && f.size() >= 20)
        line += u(8, 8) + u(16, 4);
      else if (id == 187 && f.size() >= 24)
        line += u(8, 8) + u(16, 8);
      out.push_back(line);
    }
    return out;
  }
  // A confirmation's text: "以每份(<unit>个)<price><verb><amount>。" and the fee.
  static std::string Quote(const std::string& unit, const std::string& price, const char* verb,
                           const std::string& amount) {
    return "以每份(" + unit + "个)" + price + verb + amount + "。" + kFee;
  }

  size_t seen_ = 0;
};

// One fixture name per dialog (the windows themselves are named with "::").
class DelegateBuy : public ConsignDialogs {};
class DelegateSell : public ConsignDialogs {};
class MarketBuy : public ConsignDialogs {};
class MarketSell : public ConsignDialogs {};

TEST_F(DelegateBuy, ABuyOrderListsPurchasableItemsAndSendsTheQuotedTerms) {
  Press(House(), "BTN_DELEGATE_BUY");
  ::DelegateBuy* dialog = Forms()->GetDelegateBuy();
  ASSERT_NE(dialog, nullptr);
  // The purchasable rows, last record first, the first row chosen.
  auto* items = dynamic_cast<RDWnd2DComboBoxCL*>(dialog->TryFindChildM("COMBO_ITEM"));
  ASSERT_NE(items, nullptr);
  std::vector<std::string> rows;
  for (int32_t i = 0; i < items->GetList()->GetRowCountM(); ++i)
    rows.push_back(items->GetList()->GetItemTextM(i, 0));
  EXPECT_EQ(rows, (std::vector<std::string>{"Iron Ore", "归元丹"}));
  EXPECT_EQ(items->GetCurSelectID(), kOreTemplate);
  EXPECT_EQ(Text(dialog, "EDT_UNIT"), "1");
  EXPECT_EQ(Text(dialog, "EDT_TOTAL_PRICE"), "0");

  struct Case {
    const char* unit;
    const char* price;
    const char* count;
    std::string total;
    std::string box;
  };
  const Case cases[] = {
      {"0", "10", "3", "30", "你收购的数量不对！"},
      {"5", "10", "", "0", "你收购的数量不对！"},
      // A price of 0 is a buy order for nothing: quoted as it is.
      {"5", "0", "3", "0", Quote("5", "0金币", kBuying, "0金币")},
      // A price the u32 field cannot carry is quoted as the most it can.
      {"1", "99999999999", "999", "4290672327705", Quote("1", "4294967295金币", kBuying, "4290672327705金币")},
      {"5", "10", "3", "30", Quote("5", "10金币", kBuying, "30金币")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + c.price + " " + c.count);
    Type(dialog, "EDT_UNIT", c.unit);
    Type(dialog, "EDT_PRICE", c.price);
    Type(dialog, "EDT_COUNT", c.count);
    EXPECT_EQ(Text(dialog, "EDT_TOTAL_PRICE"), c.total);
    Press(dialog, "OK");
    EXPECT_EQ(BoxText(), c.box);
    if (&c != &cases[std::size(cases) - 1])
      CloseBoxes();
  }
  EXPECT_EQ(Requests(), std::vector<std::string>{});
  // What the box quoted is sent, whatever the edits say by then.
  Type(dialog, "EDT_PRICE", "99");
  Type(dialog, "EDT_COUNT", "7");
  Box()->OnOkButton(EventDataD());
  EXPECT_EQ(Requests(), (std::vector<std::string>{"181 21 3 10 5 0", "182"}));
  Frames(2);
  EXPECT_EQ(Forms()->GetDelegateBuy(), nullptr);

  // Yuanbao: both texts and the byte.
  Press(House(), "BTN_DELEGATE_BUY");
  dialog = Forms()->GetDelegateBuy();
  ASSERT_NE(dialog, nullptr);
  Press(dialog, "RADIO_YB");
  EXPECT_FALSE(dynamic_cast<RDWnd2DCheckCL*>(dialog->TryFindChildM("RADIO_GOLD"))->GetCheckM());
  Type(dialog, "EDT_PRICE", "4");
  Press(dialog, "OK");
  EXPECT_EQ(BoxText(), Quote("1", "4元宝", kBuying, "4元宝"));
  Box()->OnOkButton(EventDataD());
  EXPECT_EQ(Requests(), (std::vector<std::string>{"181 21 1 4 1 1", "182"}));
}

TEST_F(DelegateSell, ASaleOrderTakesOnlyBagItemsWhichTheBagLocks) {
  ASSERT_NE(Open(), nullptr);
  Press(House(), "BTN_DELEGATE_SELL");
  ::DelegateSell* dialog = Forms()->GetDelegateSell();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Forms()->GetCurItemWindow(), ItemWindowBase::kConsignSale);

  // An equipped item: refused, still carried.
  Carry(kWorn);
  ClickCell(dialog, "ITEM");
  EXPECT_EQ(BoxText(), "只有背包中的物品才能寄售");
  EXPECT_EQ(Carried().ItemGUID, kWorn);
  EXPECT_EQ(dialog->GetSlot().ItemGUID, 0u);
  CloseBoxes();
  mouse_->ClearMouseItem();

  // A bag stack: in the cell, off the mouse, locked in the bag next frame.
  Carry(kTenPotions);
  ClickCell(dialog, "ITEM");
  EXPECT_EQ(dialog->GetSlot().ItemGUID, kTenPotions);
  EXPECT_FALSE(Carried().IsValid());
  Frames(1);
  EXPECT_EQ(Record(0).lock, 1);
  // A right click on the cell empties it; the bag lets go.
  ClickCell(dialog, "ITEM", GuiEvent::kRButtonUp);
  EXPECT_EQ(dialog->GetSlot().ItemGUID, 0u);
  Frames(1);
  EXPECT_EQ(Record(0).lock, 0);

  // A right click in the bag with the dialog in front hands the stack over,
  // its category the item's type.
  RightClick(3);
  EXPECT_EQ(dialog->GetSlot().ItemGUID, kOre);
  EXPECT_EQ(dialog->GetSlot().AuxCode, 3);
  Frames(1);
  EXPECT_EQ(Record(3).lock, 1);
  EXPECT_EQ(Requests(), std::vector<std::string>{});

  // Closed: out of the item window list, the stack free again.
  Forms()->CloseDelegateSell();
  Frames(3);
  EXPECT_EQ(Forms()->GetDelegateSell(), nullptr);
  EXPECT_EQ(Forms()->GetCurItemWindow(), 0);
  EXPECT_EQ(Record(3).lock, 0);
}

TEST_F(DelegateSell, ASaleOrderIsCheckedThenSendsTheQuotedTerms) {
  Press(House(), "BTN_DELEGATE_SELL");
  ::DelegateSell* dialog = Forms()->GetDelegateSell();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    uint64_t item; // 0: none
    const char* unit;
    const char* price;
    std::string box;
  };
  const Case cases[] = {
      {0, "5", "7", "请把要寄售的物品放入物品框。"},
      {kTenPotions, "0", "7", "请设置每份数量！"},
      {kTenPotions, "3", "7", "每份数量和物品数量不匹配！"},
      {kTwoPotions, "3", "7", "每份数量和物品数量不匹配！"},
      {kTenPotions, "5", "0", "请设置要出售的价格！"},
      {kTenPotions, "5", "99999999999", Quote("5", "4294967295金币", kSelling, "8589934590金币")},
      {kTenPotions, "5", "7", Quote("5", "7金币", kSelling, "14金币")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + c.unit + " " + c.price);
    if (c.item != 0) {
      Carry(c.item);
      ClickCell(dialog, "ITEM");
    }
    Type(dialog, "EDT_UNIT", c.unit);
    Type(dialog, "EDT_PRICE", c.price);
    Press(dialog, "OK");
    EXPECT_EQ(BoxText(), c.box);
    if (&c != &cases[std::size(cases) - 1])
      CloseBoxes();
  }
  EXPECT_EQ(Requests(), std::vector<std::string>{});
  // Edits and the cell changed while the box is open change nothing sent.
  Type(dialog, "EDT_PRICE", "99");
  Type(dialog, "EDT_UNIT", "1");
  Press(dialog, "RADIO_YB");
  Box()->OnOkButton(EventDataD());
  EXPECT_EQ(Requests(), (std::vector<std::string>{"180 " + std::to_string(kTenPotions) + " 7 5 0", "182"}));
  Frames(2);
  EXPECT_EQ(Forms()->GetDelegateSell(), nullptr);
}

TEST_F(MarketBuy, TheMarketBuyDialogOffersTheListingsWholeBatches) {
  Receive(dealer::SaleAnswer(1, 0, 2, 0,
                             {{101, "Ann", 10, 3, 60, 7001, 10}, {102, "Bob", 25, 2, 60, 7002, 9, 1, "Ore", 0, 300}}));
  Press(House(), "BTN_BUY1");
  ::MarketBuy* dialog = Forms()->GetMarketBuy();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, "NAME"), "Red Potion");
  EXPECT_EQ(Text(dialog, "VALUE"), "每3个10金币");
  EXPECT_EQ(Text(dialog, "COUNT"), "3");
  EXPECT_EQ(Text(dialog, "TOTAL_VALUE"), "30");
  EXPECT_EQ(dialog->GetSlot().ItemGUID, 7001u);
  EXPECT_EQ(dialog->GetSlot().Count, 10u);

  struct Case {
    const char* typed;
    const char* count;
    const char* total;
  } cases[] = {{"5", "3", "30"}, {"2", "2", "20"}, {"0", "0", "0"}, {"", "", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(dialog, "COUNT", c.typed);
    EXPECT_EQ(Text(dialog, "COUNT"), c.count);
    EXPECT_EQ(Text(dialog, "TOTAL_VALUE"), c.total);
  }
  Press(dialog, "OK");
  EXPECT_EQ(BoxText(), "数量不能为0或没有这么多物品!");
  CloseBoxes();

  // A second row while it is open refills the same dialog, with the whole
  // listing: its item's custom buffer too.
  Press(House(), "BTN_BUY2");
  EXPECT_EQ(Forms()->GetMarketBuy(), dialog);
  ASSERT_NE(dialog->GetListing(), nullptr);
  EXPECT_EQ(dialog->GetListing()->entryId, 102u);
  EXPECT_EQ(dialog->GetListing()->item.CustomData.byteCount, 300u);
  EXPECT_EQ(Text(dialog, "VALUE"), "每2个25元宝");
  EXPECT_EQ(Text(dialog, "COUNT"), "4");
  Type(dialog, "COUNT", "2");
  Press(dialog, "OK");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"186 102 2", "182"}));
  Frames(2);
  EXPECT_EQ(Forms()->GetMarketBuy(), nullptr);
  // The item stays with the house's row.
  EXPECT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(7002), nullptr);
}

TEST_F(MarketSell, TheMarketSellDialogTakesOnlyTheOrderedItem) {
  Press(House(), "BTN_BUYLIST");
  Receive(dealer::OrderAnswer(1, 0, {{11, "Bob", 40, 7, 3, 0, 600, "Iron Ore"}}));
  Requests();
  Press(House(), "BTN_SELL1");
  ::MarketSell* dialog = Forms()->GetMarketSell();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, "NAME"), "Iron Ore");
  EXPECT_EQ(Text(dialog, "VALUE"), "每3个7金币");
  Press(dialog, "OK");
  EXPECT_EQ(BoxText(), "请把要出售的物品放入物品框。");
  CloseBoxes();

  // Potions are not ore: refused with the buyer's name, still carried.
  Carry(kSevenPotions);
  ClickCell(dialog, "ITEM");
  EXPECT_EQ(BoxText(), "Bob收购的不是这个哦！");
  EXPECT_EQ(Carried().ItemGUID, kSevenPotions);
  EXPECT_EQ(dialog->GetSlot().ItemGUID, 0u);
  CloseBoxes();
  mouse_->ClearMouseItem();

  // Seven pieces of ore make two batches of three.
  Carry(kOre);
  ClickCell(dialog, "ITEM");
  EXPECT_EQ(dialog->GetSlot().ItemGUID, kOre);
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(Text(dialog, "TOTAL_VALUE"), "14");
  Press(dialog, "OK");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"187 11 " + std::to_string(kOre), "184"}));
  Frames(2);
  EXPECT_EQ(Forms()->GetMarketSell(), nullptr);
}

TEST_F(ConsignDialogs, HostileRecordsKeepTotalsExactAndHoldNoBatchesOfZero) {
  Receive(dealer::SaleAnswer(
      1, 0, 2, 0, {{201, "Ann", 4294967295u, 0, 60, 7101, 999}, {202, "Ann", 4294967295u, 1, 60, 7102, 999}}));
  struct Case {
    const char* row;
    const char* count;
    const char* total;
    bool refused;
  } cases[] = {{"BTN_BUY1", "0", "0", true}, {"BTN_BUY2", "999", "4290672327705", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Press(House(), c.row);
    ::MarketBuy* dialog = Forms()->GetMarketBuy();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, "COUNT"), c.count);
    EXPECT_EQ(Text(dialog, "TOTAL_VALUE"), c.total);
    Type(dialog, "COUNT", "1");
    Press(dialog, "OK");
    EXPECT_EQ(BoxText(), c.refused ? "数量不能为0或没有这么多物品!" : "");
    CloseBoxes();
  }
  EXPECT_EQ(Requests(), (std::vector<std::string>{"186 202 1", "182"}));

  Press(House(), "BTN_BUYLIST");
  Receive(dealer::OrderAnswer(
      2, 0,
      {{21, "Bob", 999, 4294967295u, 0, 0, 60, "Iron Ore"}, {22, "Bob", 999, 4294967295u, 1, 0, 60, "Iron Ore"}}));
  Requests();
  struct SellCase {
    const char* row;
    const char* total;
    bool refused;
  } sells[] = {{"BTN_SELL1", "0", true}, {"BTN_SELL2", "30064771065", false}};
  for (const SellCase& c : sells) {
    SCOPED_TRACE(c.row);
    Press(House(), c.row);
    ::MarketSell* dialog = Forms()->GetMarketSell();
    ASSERT_NE(dialog, nullptr);
    Carry(kOre);
    ClickCell(dialog, "ITEM");
    EXPECT_EQ(Text(dialog, "TOTAL_VALUE"), c.total);
    Press(dialog, "OK");
    EXPECT_EQ(BoxText(), c.refused ? "请把要出售的物品放入物品框。" : "");
    CloseBoxes();
  }
  EXPECT_EQ(Requests(), (std::vector<std::string>{"187 22 " + std::to_string(kOre), "184"}));
}

TEST_F(ConsignDialogs, TheHouseClosesAllFourOnATabSwitchAndWhenItGoes) {
  Receive(dealer::SaleAnswer(1, 0, 1, 0, {{101, "Ann", 10, 3, 60, 7001, 10}}));
  const auto openAll = [] {
    Press(House(), "BTN_DELEGATE_BUY");
    Press(House(), "BTN_DELEGATE_SELL");
    Press(House(), "BTN_BUY1");
    Forms()->ShowMarketSell();
    Frames(1);
  };
  const auto open = [] {
    return int(Forms()->GetDelegateBuy() != nullptr) + int(Forms()->GetDelegateSell() != nullptr) +
           int(Forms()->GetMarketBuy() != nullptr) + int(Forms()->GetMarketSell() != nullptr);
  };
  openAll();
  ASSERT_EQ(open(), 4);
  Press(House(), "BTN_SELLLIST");
  EXPECT_EQ(open(), 0);
  Frames(3);
  Receive(dealer::SaleAnswer(1, 0, 1, 0, {{101, "Ann", 10, 3, 60, 7001, 10}}));
  openAll();
  ASSERT_EQ(open(), 4);
  House()->SetShowEffect(false); // gone at the next frame, not faded out
  Forms()->CloseDealerWnd();
  Frames(3);
  EXPECT_EQ(House(), nullptr);
  EXPECT_EQ(open(), 0);
  EXPECT_EQ(Forms()->GetCurItemWindow(), 0);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(7001), nullptr);
}

} // namespace
