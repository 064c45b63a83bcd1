// The own stall, its price dialog and sale log, and the visit of another
// player's stall, on the bag's fixture with the game's windows: the
// server's stall notices (3:104 to 3:113) through the real router, the
// owner in and out of the scene, a fake tick for timed items, the logic
// clock for the sale log's timer, and the requests read back from the wire.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/StallSaleLog.h"
#include "Game/Data/Tools.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GUI/Stall/GameStall.h"
#include "Game/GUI/Stall/StallLog.h"
#include "Game/GUI/Stall/StallPrice.h"
#include "Game/GUI/Stall/VisitStall.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Items/Bag/BagDialogFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"
#include "tests/TestUserFolder.h"
#include "tools/TableCommands.h"

namespace stall {

constexpr uint64_t kOwner = 2000;
// Templates: 5 the stacking potion, 6 the sword (fixture's), 24 a charm
// that lasts 600 s (this suite's).
constexpr uint16_t kCharmTemplate = 24;
constexpr uint64_t kSword = 950001, kPotion = 950002, kCharm = 950003, kBound = 950004;
constexpr uint64_t kTheirs = 0x4000000000000200ull;

uint32_t& StallTick() {
  static uint32_t tick = 0;
  return tick;
}
uint32_t ReadStallTick() { return StallTick(); }

std::string StallItemRows() {
  std::string rows = itemwnd::kItemRows;
  rows.resize(rows.rfind(']'));
  return rows + R"(,
  {"Id": 24, "Icon": 1005, "Stack": 1, "TimeLimit": 1, "Name": "Charm"}])";
}

// One item entity on the wire (the item record of 3:109).
WireBytes& StallEntity(WireBytes& w, uint64_t id, uint16_t templateId, uint16_t count, uint32_t lifetime = 0,
                       uint8_t textLength = 0) {
  w.u64(id)
      .u16(templateId)
      .str("x")
      .u64(kOwner)
      .u16(0)
      .u16(count)
      .u32(0)
      .u32(0)
      .u16(7)
      .u8(0)
      .u32(lifetime)
      .u8(textLength);
  w.fill(std::min<size_t>(textLength, 128), 'q');
  return w.u16(0);
}

class StallSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
};

class StallTest : public bag::BagDialogTest {
protected:
  void SetUp() override {
    BagDialogTest::SetUp();
    StallTick() = 1000000;
    Os::SetTickSource(&ReadStallTick);
    for (const char* window : {"GameStall", "StallPrice", "StallLog", "VisitStall", "Package", "MessageBox"})
      solid_.SizeWindowPictures(window);
    LoadTable(TableId::Item, "{\"Item\":" + StallItemRows() + "}");
    LoadPrompts({100125, 100126, 100127, 100128, 100129, 41});
    InstallWindows();
    me_ = RDSmartPtr<CPlayerSelf>(NewPooledRole<StallSelf>(static_cast<ICanvas*>(&solid_)));
    me_->SetID(host_.playerId);
    me_->GetProperty()->GetProp().roleId = host_.playerId;
    me_->SetRoleName("Me");
    me_->SetAlive(1);
    GameSence::Instance()->SetPlayerSelf(me_.get());
    GameSence::Instance()->SetPlayerSelfID(host_.playerId);
    Prop().bagSizes[0] = 40;
    ProhibitWordFilter::Instance().ResetForTest();
    StallSaleLog::Clear();
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->RemovePlayer(kOwner);
    GameSence::Instance()->GetStallFlagMap().clear();
    GameSence::Instance()->SetPlayerSelfID(0);
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    ItemGUIDataStore::GetInstance()->GetStallGoodsList().clear();
    StallSaleLog::Clear();
    ProhibitWordFilter::Instance().ResetForTest();
    Os::SetTickSource(nullptr);
    BagDialogTest::TearDown();
  }
  // The owner of a visited stall standing in the scene.
  void OwnerAppears() {
    SRoleProp other;
    other.roleId = kOwner;
    other.SetName("Guest", 6);
    ASSERT_NE(GameSence::Instance()->OnPlayerAppear(RDSmartPtr<CPlayer>(), other), nullptr);
  }

  static ::GameStall* Stall() { return GUIFormManager::GetInstance()->GetGameStall(); }
  static ::VisitStall* Visit() { return GUIFormManager::GetInstance()->GetVisitStall(); }
  // The open price dialog (a name still held by a closing one gets a
  // suffix).
  static ::StallPrice* PriceDialog() {
    for (int n = 1; n < 10; ++n) {
      const std::string name = n == 1 ? "StallPrice" : "StallPrice_" + std::to_string(n);
      auto* dialog = dynamic_cast<::StallPrice*>(RDGetDeskTop()->FindChildM(name));
      if (dialog != nullptr && dialog->IsAliveM() && !dialog->IsClosingM())
        return dialog;
    }
    return nullptr;
  }
  static std::string Text(RDWndBaseCL* window, const std::string& child) {
    RDWndBaseCL* control = window != nullptr ? window->TryFindChildM(child) : nullptr;
    return control != nullptr ? control->GetTextM() : "<none>";
  }
  static void SetText(RDWndBaseCL* window, const std::string& child, const std::string& text) {
    RDWndBaseCL* control = window != nullptr ? window->TryFindChildM(child) : nullptr;
    ASSERT_NE(control, nullptr) << child;
    control->SetTextM(text);
  }
  static uint32_t ImageOf(RDWndBaseCL* window, const std::string& child) {
    auto* button = window != nullptr ? dynamic_cast<RDWnd2DButtonCL*>(window->TryFindChildM(child)) : nullptr;
    return button != nullptr ? button->GetImageID() : 0;
  }
  // The stall requests since the last call: "103", "105 name n ids|cur|price
  // ...", "107", "110 owner item q", "112".
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      if (f.size() < 8)
        continue;
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      const auto u64 = [&f](size_t at) {
        uint64_t v = 0;
        std::memcpy(&v, f.data() + at, 8);
        return v;
      };
      if (id == 105 && f.size() >= 10) {
        const size_t nameLength = size_t(f[8] | f[9] << 8);
        std::string line = "105 " + std::string(f.begin() + 10, f.begin() + 10 + long(nameLength));
        size_t at = 10 + nameLength;
        const size_t n = size_t(f[at] | f[at + 1] << 8);
        at += 2;
        line += " " + std::to_string(n);
        for (size_t i = 0; i < n; ++i)
          line += " " + std::to_string(u64(at + 8 * i)) + "|" + std::to_string(f[at + 8 * n + i]) + "|" +
                  std::to_string(u64(at + 9 * n + 8 * i));
        out.push_back(line);
      } else if (id == 110 && f.size() >= 26) {
        out.push_back("110 " + std::to_string(u64(8)) + " " + std::to_string(u64(16)) + " " +
                      std::to_string(f[24] | f[25] << 8));
      } else if (id == 103 || id == 107 || id == 112) {
        out.push_back(std::to_string(id));
      }
    }
    return out;
  }
  // The local player in set-up with the stall beside the bag.
  void SetUpStall() {
    Refresh();
    Receive(WireBytes().header(3, 104).u64(host_.playerId));
    ASSERT_NE(Stall(), nullptr);
    Requests();
  }
  static void ClickCell(int32_t i, int event = 1002) {
    char name[16];
    std::snprintf(name, sizeof name, "Item%d", i);
    Press(Stall(), name, event);
  }
  // Bag cell `bagCell` right-clicked into the stall's first free cell and
  // priced.
  void PutPriced(int32_t bagCell, const std::string& price, bool yuanbao = false) {
    RightClick(bagCell);
    ::StallPrice* dialog = PriceDialog();
    ASSERT_NE(dialog, nullptr);
    if (yuanbao)
      Press(dialog, "Check1", 1200);
    SetText(dialog, "Price", price);
    Press(dialog, "OK");
    Frames(1);
  }
  // Frames with the clock running, until closed windows have faded out.
  void FadeOut() {
    for (int i = 0; i < 40; ++i) {
      SetLogicClock(GetLogicClock() + 50);
      Frames(1);
    }
  }
  static std::vector<std::string> Goods() {
    std::vector<std::string> out;
    for (const StallGoodsRecord& g : ItemGUIDataStore::GetInstance()->GetStallGoodsList())
      out.push_back(std::to_string(g.itemId) + " " + std::to_string(g.price) + " " + std::to_string(g.currency));
    return out;
  }
  static std::string Good(uint64_t id, uint64_t price, uint32_t currency) {
    return std::to_string(id) + " " + std::to_string(price) + " " + std::to_string(currency);
  }
};

// ---- the own stall ----

class GameStall : public StallTest {};

TEST_F(GameStall, TheReadyNoticeOpensTheBagWithTheStallBesideAndPricesGoodsOncePerItem) {
  Put(kSword, 6, 0);
  Put(kPotion, 5, 1, 10);
  SetUpStall();
  ASSERT_NE(Bag(), nullptr);
  EXPECT_EQ(me_->IsStalling(), 1);
  EXPECT_EQ(Text(Stall(), "StallName"), "Me 的摊位");
  EXPECT_FALSE(Stall()->TryFindChildM("ItemPrice")->IsEnableM());
  EXPECT_EQ(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kStall);

  // The sword at 5 gold into cell 0.
  PutPriced(0, "5");
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(::GameStall::Record(0).ItemGUID, kSword);
  EXPECT_EQ(::GameStall::Record(0).Pos, 300100);
  EXPECT_EQ(Goods(), std::vector<std::string>{Good(kSword, 5, 0)});
  EXPECT_EQ(Text(Stall(), "ItemPrice"), "金币 5");

  // A carried item on an occupied cell stays carried and asks nothing.
  Click(1);
  ClickCell(0);
  EXPECT_TRUE(Carried().IsValid());
  EXPECT_EQ(PriceDialog(), nullptr);
  EXPECT_EQ(::GameStall::Record(0).ItemGUID, kSword);

  // Priced in yuanbao into cell 3; cancelling a put empties its cell.
  ClickCell(3);
  ASSERT_NE(PriceDialog(), nullptr);
  Press(PriceDialog(), "Cancle");
  Frames(1);
  EXPECT_FALSE(::GameStall::Record(3).IsValid());
  Refresh();                                  // the store's refresh shows the potion in the bag again
  PutPriced(1, "18446744073709551615", true); // cut by the edit
  EXPECT_EQ(::GameStall::Record(1).ItemGUID, kPotion);
  const uint64_t potionPrice = ::GameStall::Record(1).UserGUID;
  EXPECT_GT(potionPrice, 0u);
  EXPECT_EQ(Text(Stall(), "ItemPrice"), "元宝 " + std::to_string(potionPrice));

  // The bag locks what the stall holds: the sword stays put.
  Frames(1);
  RightClick(0);
  EXPECT_EQ(PriceDialog(), nullptr);
  // The sword re-priced: its one record changes.
  ClickCell(0);
  Stall()->OnPriceConfirm(7, 0);
  EXPECT_EQ(Goods(), (std::vector<std::string>{Good(kSword, 7, 0), Good(kPotion, potionPrice, 1)}));

  // Selecting shows a price; a right click takes the item out.
  ClickCell(0);
  EXPECT_EQ(Text(Stall(), "ItemPrice"), "金币 7");
  EXPECT_EQ(Stall()->GetSelected(), 0);
  ClickCell(1, 1006);
  EXPECT_FALSE(::GameStall::Record(1).IsValid());
  EXPECT_EQ(Goods(), std::vector<std::string>{Good(kSword, 7, 0)});
  // "CutDown" the selected sword.
  Press(Stall(), "CutDown");
  EXPECT_FALSE(::GameStall::Record(0).IsValid());
  EXPECT_TRUE(Goods().empty());
  EXPECT_EQ(Text(Stall(), "ItemPrice"), "");
  EXPECT_EQ(Stall()->GetSelected(), -1);
}

TEST_F(GameStall, RefusalsPromptAndDropTheCarriedItem) {
  Put(kSword, 6, 0);
  Put(kBound, 6, 2, 1, 1);
  Refresh();
  Open();
  // Not in set-up: the stall opened by itself refuses puts.
  GUIFormManager::GetInstance()->ShowGameStall();
  ASSERT_NE(Stall(), nullptr);
  Click(0);
  ClickCell(0);
  EXPECT_EQ(Prompt(), "p100125");
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_FALSE(::GameStall::Record(0).IsValid());
  ClosePrompts();

  me_->SetStalling(1);
  Click(2);
  ClickCell(0);
  EXPECT_EQ(Prompt(), "p100126");
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(PriceDialog(), nullptr);
  ClosePrompts();

  struct Case {
    const char* what;
    std::string name;
    bool goods;
    const char* prompt;
  };
  const std::string prohibited = "GM";
  const std::vector<Case> cases = {
      {"CutDown without a selection", "", false, "p100129"},
      {"an empty name", "", true, "p100128"},
      {"a prohibited word", "xx" + prohibited + "xx", true, "p41"},
      {"no goods", "Shop", false, "p100127"},
  };
  const std::string setting = Os::ToSystemPath(ClientEnvCL::Instance().GetSettingDir() + "\\ProhibitWord.xml");
  std::filesystem::create_directories(std::filesystem::path(setting).parent_path());
  std::ofstream(setting) << "<ProhibitWord><Account><AccountWord>GM</AccountWord></Account><Chat/></ProhibitWord>";
  for (const Case& c : cases) {
    ItemGUIDataStore::GetInstance()->GetStallGoodsList().clear();
    if (c.goods)
      ItemGUIDataStore::GetInstance()->GetStallGoodsList().push_back({kSword, 5, 0});
    SetText(Stall(), "StallName", c.name);
    Press(Stall(), c.prompt == std::string("p100129") ? "CutDown" : "StartStall");
    EXPECT_EQ(Prompt(), c.prompt) << c.what;
    EXPECT_TRUE(Requests().empty()) << c.what;
    ClosePrompts();
  }
  std::filesystem::remove(setting);
}

TEST_F(GameStall, StartSendsTheGoodsWithTemporaryCopiesAndTheOpenStallSends107) {
  Put(kSword, 6, 0);
  ItemEntity charm = Entity(kCharm, kCharmTemplate, uint16_t(1 + Package::kFirstSite));
  charm.LifeTime = 600;
  GameItemData::GetInstance()->AddItem(charm);
  SetUpStall();
  PutPriced(0, "5");
  PutPriced(1, "30000000", true);

  // A name typed past the field: 31 bytes at most, never half a character.
  std::string name = "a";
  for (int i = 0; i < 16; ++i)
    name += Os::GbkFromUtf8("摊");
  SetText(Stall(), "StallName", name);
  StallTick() += 90000;
  Press(Stall(), "StartStall");
  const std::string sentName = name.substr(0, 31);
  EXPECT_EQ(Requests(), std::vector<std::string>{"105 " + sentName + " 2 " + std::to_string(kSword) + "|0|5 " +
                                                 std::to_string(kCharm) + "|1|30000000"});
  EXPECT_EQ(me_->GetStallName(), sentName);
  GameItemData* items = GameItemData::GetInstance();
  ASSERT_NE(items->GetTempItemInfoByID(kCharm), nullptr);
  EXPECT_EQ(items->GetTempItemInfoByID(kCharm)->LifeTime, 510u);
  ASSERT_NE(items->GetTempItemInfoByID(kSword), nullptr);

  // The open notice: out of set-up, the bag closes, the button changes.
  Receive(WireBytes().header(3, 106).u64(host_.playerId).str("Shop"));
  Frames(1);
  EXPECT_EQ(me_->IsStalling(), 0);
  EXPECT_EQ(Bag(), nullptr);
  EXPECT_TRUE(Stall()->IsOpen());
  EXPECT_EQ(ImageOf(Stall(), "StartStall"), ::GameStall::kOpenImage);
  Press(Stall(), "StartStall");
  EXPECT_EQ(Requests(), std::vector<std::string>{"107"});
  // Open: goods cannot be taken out.
  ClickCell(0, 1006);
  ClickCell(0);
  Press(Stall(), "CutDown");
  EXPECT_EQ(::GameStall::Record(0).ItemGUID, kSword);
  EXPECT_EQ(Text(Stall(), "ItemPrice"), "金币 5");

  // A sale of the own stall lowers the count, never below 0, and logs it.
  OwnerAppears();
  // The other player buys 3 of the sword (1 shown): the count stops at 0.
  Receive(WireBytes().header(3, 111).u64(kOwner).u64(host_.playerId).u64(kSword).u16(6).u16(3).u8(0).u64(0));
  EXPECT_EQ(::GameStall::Record(0).Count, 0u);
  EXPECT_EQ(GetStallSaleLog().size(), 1u);
  // Not on the stall: nothing changes.
  Receive(WireBytes().header(3, 111).u64(kOwner).u64(host_.playerId).u64(777).u16(6).u16(1).u8(0).u64(0));
  EXPECT_EQ(::GameStall::Record(1).Count, 1u);

  // "EndStall": 3:112 and the window closes; closing while open sends
  // nothing more.
  Press(Stall(), "EndStall");
  FadeOut();
  EXPECT_EQ(Requests(), std::vector<std::string>{"112"});
  EXPECT_EQ(Stall(), nullptr);
}

TEST_F(GameStall, ClosingInSetUpEndsTheStallAndReopeningPacksTheSurvivingGoods) {
  Put(kSword, 6, 0);
  Put(kPotion, 5, 1, 4);
  ItemEntity charm = Entity(kCharm, kCharmTemplate, uint16_t(2 + Package::kFirstSite));
  GameItemData::GetInstance()->AddItem(charm);
  SetUpStall();
  PutPriced(0, "1");
  PutPriced(1, "2");
  PutPriced(2, "3", true);
  Press(Stall(), "StartStall");
  EXPECT_EQ(Requests().size(), 1u);
  ASSERT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(kSword), nullptr);

  // Closed during set-up: 3:112, the copies go, the goods stay.
  Press(Stall(), "Close");
  FadeOut();
  EXPECT_EQ(Stall(), nullptr);
  EXPECT_EQ(Requests(), std::vector<std::string>{"112"});
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(kSword), nullptr);
  EXPECT_EQ(Goods().size(), 3u);

  // The potion leaves the bag; the stall opens again packed from cell 0.
  Receive(WireBytes().header(3, 35).u64(kPotion));
  GUIFormManager::GetInstance()->ShowGameStall();
  ASSERT_NE(Stall(), nullptr);
  EXPECT_EQ(::GameStall::Record(0).ItemGUID, kSword);
  EXPECT_EQ(::GameStall::Record(0).Pos, 300100);
  EXPECT_EQ(::GameStall::Record(1).ItemGUID, kCharm);
  EXPECT_EQ(::GameStall::Record(1).UserGUID, 3u);
  EXPECT_EQ(::GameStall::Record(1).UserFlag2, 1u);
  EXPECT_FALSE(::GameStall::Record(2).IsValid());
  EXPECT_EQ(Goods(), (std::vector<std::string>{Good(kSword, 1, 0), Good(kCharm, 3, 1)}));

  // An item that leaves during set-up leaves the stall (the item store
  // tells the window through the seam); CheckItems drops a sold-out cell.
  Receive(WireBytes().header(3, 35).u64(kCharm));
  Seams::ItemWindows().GameStall_RemoveGoods(Stall(), kCharm);
  EXPECT_FALSE(::GameStall::Record(1).IsValid());
  EXPECT_EQ(Goods(), std::vector<std::string>{Good(kSword, 1, 0)});
  ::GameStall::Record(0).Count = 0;
  Seams::ItemWindows().GameStall_CheckItems(Stall());
  EXPECT_FALSE(::GameStall::Record(0).IsValid());
  EXPECT_TRUE(Goods().empty());
}

// ---- the price dialog ----

class StallPrice : public StallTest {};

TEST_F(StallPrice, OneCurrencyIsAlwaysCheckedAndAnEmptyPriceKeepsTheDialog) {
  auto* dialog = new ::StallPrice(::StallPrice::kLayout);
  uint64_t price = 0;
  uint32_t currency = 9;
  int answers = 0;
  dialog->SetOnConfirm([&](uint64_t p, uint32_t c) {
    price = p;
    currency = c;
    ++answers;
  });
  dialog->SetOnCancel([&answers] { answers += 100; });
  EXPECT_EQ(dialog->GetPosM(), (RDPoint{118, 106}));
  const auto checked = [dialog] {
    std::string out;
    for (const char* box : {"Check0", "Check1"})
      out += dynamic_cast<RDWnd2DCheckCL*>(dialog->TryFindChildM(box))->GetCheckM() ? "1" : "0";
    return out;
  };
  EXPECT_EQ(checked(), "10");
  // Each click, ticking or unticking, leaves the clicked box alone checked.
  for (const auto& [box, want] : std::vector<std::pair<const char*, const char*>>{
           {"Check1", "01"}, {"Check1", "01"}, {"Check0", "10"}, {"Check0", "10"}, {"Check1", "01"}}) {
    Press(dialog, box);
    Press(dialog, box, 1200);
    EXPECT_EQ(checked(), want) << box;
  }
  Press(dialog, "OK");
  EXPECT_EQ(Prompt(), "输入价格不能为空");
  EXPECT_EQ(answers, 0);
  EXPECT_NE(PriceDialog(), nullptr);
  ClosePrompts();
  // Never more digits than a 64-bit price holds.
  const size_t digits = size_t(std::min(Tools::GetInputMoneyMaxCharNum(), 19));
  SetText(dialog, "Price", "12345678901234567890123");
  EXPECT_EQ(Text(dialog, "Price").size(), digits);
  Press(dialog, "OK");
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(price, std::stoull(std::string("1234567890123456789").substr(0, digits)));
  EXPECT_EQ(currency, 1u);
  EXPECT_EQ(PriceDialog(), nullptr);
}

TEST_F(StallPrice, AnAnswerAfterTheStallClosedOnlyClosesTheDialog) {
  Put(kSword, 6, 0);
  SetUpStall();
  Click(0);
  ClickCell(0);
  ::StallPrice* dialog = PriceDialog();
  ASSERT_NE(dialog, nullptr);
  GUIFormManager::GetInstance()->CloseGameStall();
  Frames(3);
  ASSERT_EQ(Stall(), nullptr);
  SetText(dialog, "Price", "5");
  Press(dialog, "OK");
  Frames(1);
  EXPECT_EQ(PriceDialog(), nullptr);
  EXPECT_TRUE(Goods().empty());
}

// ---- the sale log ----

class StallLog : public StallTest {};

TEST_F(StallLog, ShowsEveryLineSinceStartThenEachNewOneWithin100Ms) {
  SetUpStall();
  StallSaleLog::AddLine("A买走1个B");
  StallSaleLog::AddLine("C买走2个D");
  const int32_t width = Stall()->GetSizeM().width;
  Press(Stall(), "Log");
  ::StallLog* log = Stall()->GetLog();
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->GetPosM().x, width); // beside the stall, in its coordinates
  EXPECT_GT(Stall()->GetSizeM().width, width);
  const auto shown = [log] {
    std::string text;
    dynamic_cast<RDWnd2DRichEditCL*>(log->TryFindChildM("LogText"))->GetAllText(text);
    return text;
  };
  // The timer runs once more than 100 ms went by.
  SetLogicClock(100101);
  Frames(1);
  EXPECT_EQ(log->GetShownCount(), 2u);
  EXPECT_NE(shown().find("C买走2个D"), std::string::npos);
  StallSaleLog::AddLine("E买走3个F");
  SetLogicClock(100150);
  Frames(1);
  EXPECT_EQ(log->GetShownCount(), 2u);
  SetLogicClock(100202);
  Frames(1);
  EXPECT_EQ(log->GetShownCount(), 3u);
  // Only new lines are appended: each line once.
  const std::string text = shown();
  EXPECT_EQ(text.find("A买走1个B"), text.rfind("A买走1个B"));
  // "Log" again hides the panel; the stall shrinks back.
  Press(Stall(), "Log");
  Frames(3);
  EXPECT_EQ(Stall()->GetLog(), nullptr);
  EXPECT_EQ(Stall()->GetSizeM().width, width);
}

// ---- the visit ----

class VisitStall : public StallTest {
protected:
  // 3:109 of the owner with the goods {id, template, count, price,
  // currency}.
  struct Goods {
    uint64_t id;
    uint16_t templateId;
    uint16_t count;
    uint64_t price;
    uint8_t currency;
    uint32_t lifetime = 0;
  };
  static void Query(const std::string& name, const std::vector<Goods>& goods, uint8_t textLength = 0) {
    WireBytes w = WireBytes().header(3, 109).u64(kOwner).str(name).u16(goods.size());
    for (const Goods& g : goods)
      w.u64(g.price);
    for (const Goods& g : goods)
      w.u8(g.currency);
    for (const Goods& g : goods)
      StallEntity(w, g.id, g.templateId, g.count, g.lifetime, textLength);
    Receive(w);
  }
  static void ClickGoods(int32_t i) {
    char name[16];
    std::snprintf(name, sizeof name, "Item%d", i);
    Press(Visit(), name);
  }
};

TEST_F(VisitStall, TheQueryAnswerFillsTheWindowAndPricesFollowTheQuantity) {
  OwnerAppears();
  Query("Good stuff", {{kTheirs, 6, 1, 5, 0}, {kTheirs + 1, 5, 10, 3000000000u, 1}});
  ASSERT_NE(Visit(), nullptr);
  EXPECT_EQ(Text(Visit(), "Edit4"), "Good stuff");
  EXPECT_EQ(Text(Visit(), "Edit0"), "Guest");
  EXPECT_EQ(Visit()->GetOwnerID(), kOwner);
  EXPECT_EQ(Visit()->Record(1).ItemGUID, kTheirs + 1);
  EXPECT_EQ(Visit()->Record(1).Pos, 300201);
  EXPECT_EQ(Visit()->Record(1).Count, 10u);
  ASSERT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(kTheirs), nullptr);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(kTheirs)->ExtraWord, 0);

  // A click while carrying a bag item drops it and only selects.
  Put(kSword, 6, 0);
  Refresh();
  Open();
  Click(0);
  ASSERT_TRUE(Carried().IsValid());
  ClickGoods(1);
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(GameItemData::GetInstance()->GetItemInfoByIDNoTemp(kSword)->Pos, Package::kFirstSite);
  EXPECT_EQ(Visit()->GetSelected(), 1);
  EXPECT_EQ(Text(Visit(), "Edit2"), "元宝 3000000000");

  struct Case {
    const char* typed;
    const char* quantity;
    const char* total;
  };
  for (const Case& c : std::vector<Case>{{"1000", "999", "元宝 2997000000000"},
                                         {"0", "1", "元宝 3000000000"},
                                         {"", "1", "元宝 3000000000"},
                                         {"2", "2", "元宝 6000000000"},
                                         {"99999999999", "999", "元宝 2997000000000"}}) {
    SetText(Visit(), "Edit1", c.typed);
    Visit()->TryFindChildM("Edit1")->RaiseEventM(1501, EventDataD(Visit()->TryFindChildM("Edit1"), 0, 0, 0));
    EXPECT_EQ(Text(Visit(), "Edit1"), c.quantity) << c.typed;
    EXPECT_EQ(Text(Visit(), "Edit3"), c.total) << c.typed;
  }
}

TEST_F(VisitStall, BuyAsksTheCostAndRefusesSoldOutAndExpiredGoods) {
  OwnerAppears();
  Query("S", {{kTheirs, 6, 1, 5, 0}, {kTheirs + 1, 5, 0, 7, 0}, {kTheirs + 2, kCharmTemplate, 1, 9, 1, 10}});
  ASSERT_NE(Visit(), nullptr);
  Press(Visit(), "Buy");
  EXPECT_EQ(Box(), nullptr);

  ClickGoods(1);
  Press(Visit(), "Buy");
  EXPECT_EQ(Prompt(), "此物品已经售完，不能购买！");
  ClosePrompts();
  // The charm ran out 10 s after it was registered.
  StallTick() += 11000;
  ClickGoods(2);
  Press(Visit(), "Buy");
  EXPECT_EQ(Prompt(), "此物品已经过期，不能购买！");
  ClosePrompts();

  ClickGoods(0);
  SetText(Visit(), "Edit1", "3");
  Press(Visit(), "Buy");
  EXPECT_EQ(Prompt(), "此物品将消耗15金币，是否继续？");
  Press(Box(), "MessageBox_Cancle");
  Frames(1);
  EXPECT_TRUE(Requests().empty());
  Press(Visit(), "Buy");
  Press(Box(), "MessageBox_OK");
  EXPECT_EQ(Requests(),
            std::vector<std::string>{"110 " + std::to_string(kOwner) + " " + std::to_string(kTheirs) + " 3"});

  // The local buyer's notice lowers the shown count.
  Receive(WireBytes().header(3, 111).u64(host_.playerId).u64(kOwner).u64(kTheirs).u16(6).u16(1).u8(0).u64(0));
  EXPECT_EQ(Visit()->Record(0).Count, 0u);
}

TEST_F(VisitStall, TakeCareFlipsTheOwnersFlagAndTheWindowGoesWithTheOwner) {
  OwnerAppears();
  Query("S", {{kTheirs, 6, 1, 5, 0}});
  ASSERT_NE(Visit(), nullptr);
  auto& flags = GameSence::Instance()->GetStallFlagMap();
  Frames(1);
  EXPECT_EQ(ImageOf(Visit(), "TakeCare"), ::VisitStall::kCareImage);
  Press(Visit(), "TakeCare");
  EXPECT_EQ(flags[kOwner], 1);
  EXPECT_EQ(ImageOf(Visit(), "TakeCare"), ::VisitStall::kCaredImage);
  Press(Visit(), "TakeCare");
  EXPECT_EQ(flags[kOwner], 0);
  Frames(1);
  EXPECT_EQ(ImageOf(Visit(), "TakeCare"), ::VisitStall::kCareImage);

  // The owner leaves the scene: the window goes within a frame and its
  // temporary items with it.
  GameSence::Instance()->RemovePlayer(kOwner);
  Frames(1);
  EXPECT_EQ(Visit(), nullptr);
  Frames(3);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(kTheirs), nullptr);
}

TEST_F(VisitStall, HostileAnswersAreBounded) {
  OwnerAppears();
  // 25 goods; a name of 31 bytes without a terminator; attribute texts
  // claiming 255 bytes.
  std::vector<Goods> goods;
  for (uint64_t i = 0; i < 25; ++i)
    goods.push_back({kTheirs + i, 5, 1, i + 1, 0});
  WireBytes w = WireBytes().header(3, 109).u64(kOwner).u16(31).fill(31, 'N').u16(25);
  for (const Goods& g : goods)
    w.u64(g.price);
  for (const Goods& g : goods)
    w.u8(g.currency);
  for (const Goods& g : goods)
    StallEntity(w, g.id, g.templateId, g.count, 0, 255);
  Receive(w);
  ASSERT_NE(Visit(), nullptr);
  EXPECT_EQ(Visit()->GetGoodsCount(), 25);
  EXPECT_EQ(Text(Visit(), "Edit4"), std::string(31, 'N'));
  EXPECT_EQ(Visit()->Record(24).ItemGUID, kTheirs + 24);
  // A buy notice for an item not on the stall changes nothing.
  Receive(WireBytes().header(3, 111).u64(host_.playerId).u64(kOwner).u64(12345).u16(6).u16(1).u8(0).u64(0));
  for (int32_t i = 0; i < 25; ++i)
    EXPECT_EQ(Visit()->Record(i).Count, 1u) << i;
}

} // namespace stall
