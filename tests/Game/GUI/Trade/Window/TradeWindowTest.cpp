// The trade window on the bag's fixture with the game's windows: the
// server's trade notices (3:92 to 3:102) through the real router and the
// trade manager, the partner standing at given cells, alive or dead, the
// real input box for the gold, a fake tick for timed items, and the
// requests read back from the wire.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/Data/Stores/CTradeP2PDataMgr.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GUI/Trade/ItemExchange.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Platform/Os/Tick.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Items/Bag/BagDialogFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"
#include "tests/TestUserFolder.h"
#include "tools/TableCommands.h"

namespace trade {

constexpr uint64_t kPartner = 2000, kStranger = 3000;
// Templates: 5 the stacking potion, 6 the sword (fixture's), 24 a charm
// that lasts 600 s (this suite's).
constexpr uint16_t kCharmTemplate = 24;
constexpr uint64_t kOwnSword = 940001, kOwnPotion = 940002, kOwnCharm = 940003;
constexpr uint64_t kTheirs = 0x4000000000000100ull;

uint32_t& TradeTick() {
  static uint32_t tick = 0;
  return tick;
}
uint32_t ReadTradeTick() { return TradeTick(); }

std::string TradeItemRows() {
  std::string rows = itemwnd::kItemRows;
  rows.resize(rows.rfind(']'));
  return rows + R"(,
  {"Id": 24, "Icon": 1005, "Stack": 1, "TimeLimit": 1}])";
}

// One item entity on the wire (the item record of 3:94).
WireBytes& WireEntity(WireBytes& w, uint64_t id, uint16_t templateId, uint16_t count, uint32_t lifetime = 0) {
  return w.u64(id)
      .u16(templateId)
      .str("x")
      .u64(kPartner)
      .u16(22)
      .u16(count)
      .u32(0)
      .u32(0)
      .u16(0)
      .u8(0)
      .u32(lifetime)
      .u8(0)
      .u16(0);
}

class TradeSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
};

class ItemExchange : public bag::BagDialogTest {
protected:
  void SetUp() override {
    BagDialogTest::SetUp();
    TradeTick() = 1000000;
    Os::SetTickSource(&ReadTradeTick);
    for (const char* window : {"ItemExchange", "Package", "MessageBox", "InputBox"})
      solid_.SizeWindowPictures(window);
    LoadTable(TableId::Item, "{\"Item\":" + TradeItemRows() + "}");
    LoadPrompts({100149, 100159, 100145, 100072, 1503, 100064});
    InstallWindows();
    me_ = RDSmartPtr<CPlayerSelf>(NewPooledRole<TradeSelf>(static_cast<ICanvas*>(&solid_)));
    me_->SetID(host_.playerId);
    me_->GetProperty()->GetProp().roleId = host_.playerId;
    me_->SetAlive(1);
    GameSence::Instance()->SetPlayerSelf(me_.get());
    Prop().bagSizes[0] = 40;
    Prop().extAttributes[Package::kExtSilver] = 500;
    me_->SetCellPos(10, 10);
    SRoleProp other;
    other.roleId = kPartner;
    other.SetName("Guest", 6);
    partner_ = GameSence::Instance()->OnPlayerAppear(RDSmartPtr<CPlayer>(), other);
    ASSERT_NE(partner_, nullptr);
    PlacePartner(12);
  }
  // The partner on cell (x, 10); the local player stands on (10, 10).
  void PlacePartner(int32_t x) {
    partner_->GetMoveTrack()->SetGridPos(x, 10);
    partner_->GetMoveTrack()->SetServerCell(x, 10);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->RemovePlayer(kPartner);
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    Os::SetTickSource(nullptr);
    BagDialogTest::TearDown();
  }

  void Open() {
    Receive(WireBytes().header(3, 92).u64(kPartner).u64(host_.playerId).str("Guest").str("Me"));
    Requests();
  }
  static void Arrange(uint64_t owner, uint64_t item, bool removed = false) {
    Receive(WireBytes().header(3, 94).u64(owner).u8(removed ? 1 : 0).u64(item).u16(0));
  }
  static void ArrangeEntity(uint64_t owner, uint64_t item, uint16_t templateId, uint16_t entities = 1) {
    WireBytes w = WireBytes().header(3, 94).u64(owner).u8(0).u64(item).u16(entities);
    for (uint16_t i = 0; i < std::min<uint16_t>(entities, 2); ++i)
      WireEntity(w, item, templateId, 3);
    Receive(w);
  }
  static void Gold(uint64_t owner, uint64_t gold) { Receive(WireBytes().header(3, 96).u64(owner).u64(gold)); }
  static void Lock(uint64_t owner, bool locked) { Receive(WireBytes().header(3, 98).u64(owner).u8(locked ? 1 : 0)); }
  static void Confirm(uint64_t owner) { Receive(WireBytes().header(3, 100).u64(owner).u8(1)); }

  static ::ItemExchange* Trade() { return GUIFormManager::GetInstance()->GetItemExchange(); }
  static std::string Text(const std::string& child) {
    RDWndBaseCL* control = Trade() != nullptr ? Trade()->TryFindChildM(child) : nullptr;
    return control != nullptr ? control->GetTextM() : "<none>";
  }
  static bool Enabled(const std::string& child) {
    RDWndBaseCL* control = Trade() != nullptr ? Trade()->TryFindChildM(child) : nullptr;
    return control != nullptr && control->IsEnableM();
  }
  // The trade requests since the last call: "93 flag item", "95 gold",
  // "97 lock", "99", "101".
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
        return std::to_string(v);
      };
      if (id == 93 && f.size() >= 17)
        out.push_back("93 " + std::to_string(f[8]) + " " + u64(9));
      else if (id == 95 && f.size() >= 16)
        out.push_back("95 " + u64(8));
      else if (id == 97 && f.size() >= 9)
        out.push_back("97 " + std::to_string(f[8]));
      else if (id == 99 || id == 101)
        out.push_back(std::to_string(id));
    }
    return out;
  }
  // The charm, 600 s to live, in bag cell `cell`.
  void PutCharm(int32_t cell) {
    ItemEntity e = Entity(kOwnCharm, kCharmTemplate, uint16_t(cell + Package::kFirstSite));
    e.LifeTime = 600;
    GameItemData::GetInstance()->AddItem(e);
  }
  static std::string PutIn(uint64_t item) { return "93 0 " + std::to_string(item); }
  static std::string Take(uint64_t item) { return "93 1 " + std::to_string(item); }

  CPlayer* partner_ = nullptr;
};

TEST_F(ItemExchange, TheOpenNoticeShowsAnEmptyTradeWithThePartnerAndTheBag) {
  // Made before a partner is known.
  GUIFormManager::GetInstance()->ShowItemExchange();
  ASSERT_NE(Trade(), nullptr);
  EXPECT_EQ(Text("tarplayer"), "对方玩家");
  EXPECT_EQ(Text("playself"), "我自己的");
  EXPECT_EQ(Text("selfmoney"), "0");
  EXPECT_EQ(Text("tarmoney"), "0");
  EXPECT_FALSE(Enabled("exchange"));
  EXPECT_FALSE(Enabled("tarlock"));
  EXPECT_FALSE(Trade()->IsSelfLocked());
  EXPECT_EQ(Trade()->GetPosM(), (RDPoint{20, 100}));
  // The bag opens beside the trade, clear of its buttons.
  ASSERT_NE(Bag(), nullptr);
  EXPECT_EQ(Bag()->GetPosM(), (RDPoint{20 + Trade()->GetSizeM().width, 100}));
  EXPECT_EQ(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kTrade);

  // The open notice names the player who is not the local one, whichever
  // side of the notice he is; the NPC dialogue closes.
  GUIFormManager::GetInstance()->ShowNpcTalk();
  ASSERT_NE(GUIFormManager::GetInstance()->GetNpcTalk(), nullptr);
  Receive(WireBytes().header(3, 92).u64(host_.playerId).u64(kPartner).str("Me").str("Guest"));
  ASSERT_NE(Trade(), nullptr);
  EXPECT_EQ(Text("tarplayer"), "Guest");
  EXPECT_EQ(Trade()->GetPartnerId(), kPartner);
  EXPECT_EQ(GUIFormManager::GetInstance()->GetNpcTalk(), nullptr);
}

TEST_F(ItemExchange, ArrangeNoticesFillAndEmptyEachSide) {
  Put(kOwnSword, 6, 0);
  PutCharm(1);
  Refresh();
  Open();
  GameItemData* items = GameItemData::GetInstance();

  // The partner's item: a temporary item with flag word 1 in the first
  // partner cell, its icon waiting for its image.
  ArrangeEntity(kPartner, kTheirs, 5);
  EXPECT_EQ(::ItemExchange::Record(0).ItemGUID, kTheirs);
  EXPECT_EQ(::ItemExchange::Record(0).Count, 3u);
  EXPECT_EQ(::ItemExchange::Record(0).UserFlag, 1u);
  ASSERT_NE(items->GetTempItemInfoByID(kTheirs), nullptr);
  EXPECT_EQ(items->GetTempItemInfoByID(kTheirs)->ExtraWord, 1);

  // An own item from the store into the first own cell; the carried item
  // is dropped.
  Click(0);
  ASSERT_TRUE(Carried().IsValid());
  Arrange(host_.playerId, kOwnSword);
  EXPECT_EQ(::ItemExchange::Record(10).ItemGUID, kOwnSword);
  EXPECT_EQ(::ItemExchange::Record(10).ObjID, 6);
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_TRUE(Trade()->GetSelfTempItems().empty());

  // A timed own item put in 90 s after it came: a copy with 510 s left.
  TradeTick() += 90000;
  Arrange(host_.playerId, kOwnCharm);
  EXPECT_EQ(::ItemExchange::Record(11).ItemGUID, kOwnCharm);
  EXPECT_EQ(Trade()->GetSelfTempItems(), std::vector<uint64_t>{kOwnCharm});
  ASSERT_NE(items->GetTempItemInfoByID(kOwnCharm), nullptr);
  EXPECT_EQ(items->GetTempItemInfoByID(kOwnCharm)->LifeTime, 510u);

  // Notices that change nothing: a third owner, an unknown template, an
  // own item the store lacks, the partner's item without its entity or
  // with two.
  Arrange(kStranger, kOwnPotion);
  ArrangeEntity(kPartner, kTheirs + 1, 999);
  Arrange(host_.playerId, kOwnPotion);
  Arrange(kPartner, kTheirs + 2);
  ArrangeEntity(kPartner, kTheirs + 3, 5, 2);
  for (int32_t i : {1, 12})
    EXPECT_FALSE(::ItemExchange::Record(i).IsValid()) << i;
  for (uint64_t id : {kTheirs + 1, kTheirs + 2, kTheirs + 3})
    EXPECT_EQ(items->GetTempItemInfoByID(id), nullptr) << id;

  // An icon whose image is not there yet shows the placeholder until the
  // image comes.
  ArrangeEntity(kPartner, kTheirs + 4, 9);
  EXPECT_EQ(::ItemExchange::Record(1).IconID, ItemGUIDataCL::kMissingIcon);
  Frames(1);
  EXPECT_EQ(::ItemExchange::Record(1).IconID, ItemGUIDataCL::kMissingIcon);
  solid_.sizes[1999] = {64, 64};
  Frames(1);
  EXPECT_EQ(::ItemExchange::Record(1).IconID, 1999u);
  Arrange(kPartner, kTheirs + 4, true);

  // Removals: the partner's temporary item and the own copy go with them.
  Arrange(kPartner, kTheirs, true);
  Arrange(host_.playerId, kOwnCharm, true);
  EXPECT_FALSE(::ItemExchange::Record(0).IsValid());
  EXPECT_FALSE(::ItemExchange::Record(11).IsValid());
  EXPECT_EQ(items->GetTempItemInfoByID(kTheirs), nullptr);
  EXPECT_EQ(items->GetTempItemInfoByID(kOwnCharm), nullptr);
  EXPECT_TRUE(Trade()->GetSelfTempItems().empty());
  EXPECT_EQ(::ItemExchange::Record(10).ItemGUID, kOwnSword);

  // Ten partner items fill the side; an eleventh is neither shown nor kept.
  for (uint64_t i = 0; i < 11; ++i)
    ArrangeEntity(kPartner, kTheirs + 10 + i, 5);
  for (int32_t i = 0; i < 10; ++i)
    EXPECT_EQ(::ItemExchange::Record(i).ItemGUID, kTheirs + 10 + uint64_t(i)) << i;
  EXPECT_EQ(items->GetTempItemInfoByID(kTheirs + 20), nullptr);
}

TEST_F(ItemExchange, CellClicksPutAndTakeBackUnlessLocked) {
  Put(kOwnSword, 6, 0);
  Put(kOwnPotion, 5, 1, 4);
  Refresh();
  Open();
  ::ItemExchange* trade = Trade();
  ASSERT_NE(trade, nullptr);

  // An empty cell, nothing carried: nothing. A filled cell while carrying
  // a bag item: a put of the carried item. A right click on a filled cell:
  // its item back.
  Press(trade, "ItemSelf0");
  EXPECT_TRUE(Requests().empty());
  Arrange(host_.playerId, kOwnSword);
  Click(1);
  Press(trade, "ItemSelf0");
  Press(trade, "ItemSelf0", 1006);
  EXPECT_EQ(Requests(), (std::vector<std::string>{PutIn(kOwnPotion), Take(kOwnSword)}));
  // Each cell acts on its own item: the second cell's right click takes
  // the second item back, not the first cell's.
  Arrange(host_.playerId, kOwnPotion);
  Press(trade, "ItemSelf1", 1006);
  EXPECT_EQ(Requests(), std::vector<std::string>{Take(kOwnPotion)});

  // Locked: cell clicks are refused with their prompt; the bag's right
  // click still puts in.
  mouse_->ClearMouseItem();
  Refresh();
  Lock(host_.playerId, true);
  EXPECT_TRUE(trade->IsSelfLocked());
  Press(trade, "ItemSelf0", 1006);
  EXPECT_EQ(Prompt(), "p100149");
  ClosePrompts();
  Click(1);
  Press(trade, "ItemSelf1");
  EXPECT_EQ(Prompt(), "p100149");
  mouse_->ClearMouseItem();
  Refresh();
  RightClick(1);
  EXPECT_EQ(Requests(), std::vector<std::string>{PutIn(kOwnPotion)});
}

TEST_F(ItemExchange, GoldLockAndTheExchangeButton) {
  Open();
  ::ItemExchange* trade = Trade();
  ASSERT_NE(trade, nullptr);

  // The gold button's input box: digits, the script's length, its prompt;
  // the own money is sent, one more is refused.
  for (const auto& [typed, sent] : {std::pair{"500", true}, std::pair{"501", false}}) {
    SCOPED_TRACE(typed);
    Press(trade, "inputmoney");
    auto* box = dynamic_cast<InputBoxCL*>(RDGetDeskTop()->FindChildM(InputBoxCL::kLayout));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPurpose(), InputBoxCL::kTradeGold);
    EXPECT_EQ(box->GetTextEdit()->GetBNumber(), 1);
    EXPECT_EQ(box->GetTextEdit()->GetMaxCharNum(), 8);
    EXPECT_EQ(box->GetTitleEdit()->GetTextM(), "请输入交易所需的金币");
    box->SetText(typed);
    box->OnConfirm(EventDataD());
    EXPECT_EQ(Requests(), sent ? std::vector<std::string>{"95 500"} : std::vector<std::string>{});
    EXPECT_EQ(Prompt(), sent ? "" : "p1503");
    ClosePrompts();
    Frames(2);
  }
  Gold(host_.playerId, 500);
  Gold(kPartner, 77);
  EXPECT_EQ(Text("selfmoney"), "500");
  EXPECT_EQ(Text("tarmoney"), "77");

  // The lock button asks to lock, then to unlock once locked; the partner's
  // lock lights its light; "exchange" is enabled exactly while both are.
  Press(trade, "selflock");
  Lock(host_.playerId, true);
  EXPECT_FALSE(Enabled("exchange"));
  Press(trade, "selflock");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"97 1", "97 0"}));
  Lock(kPartner, true);
  auto* light = dynamic_cast<RDWnd2DButtonCL*>(trade->TryFindChildM("tarlock"));
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(light->IsHighlighted());
  EXPECT_TRUE(Enabled("exchange"));
  Lock(host_.playerId, false);
  EXPECT_FALSE(Enabled("exchange"));
  EXPECT_EQ(dynamic_cast<RDWnd2DButtonCL*>(trade->TryFindChildM("selflock"))->GetImageID(),
            ::ItemExchange::kUnlockedImage);
  Lock(host_.playerId, true);
  EXPECT_TRUE(Enabled("exchange"));

  // The partner's confirmation leaves the button; the own one disables it.
  Confirm(kPartner);
  EXPECT_TRUE(Enabled("exchange"));
  Press(trade, "exchange");
  EXPECT_EQ(Requests(), std::vector<std::string>{"99"});
  Confirm(host_.playerId);
  EXPECT_FALSE(Enabled("exchange"));
}

TEST_F(ItemExchange, ThePartnerMustStayNearAndAlive) {
  const struct {
    const char* what;
    int32_t x;
    bool leave, dead;
    const char* prompt;
  } cases[] = {
      {"ten cells", 20, false, false, ""},
      {"eleven cells", 21, false, false, "p100072"},
      {"gone", 12, true, false, "p100159"},
      {"dead", 12, false, true, "p100145"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlacePartner(c.x);
    partner_->SetAlive(c.dead ? 0 : 1);
    Open();
    ASSERT_NE(Trade(), nullptr);
    if (c.leave) {
      GameSence::Instance()->RemovePlayer(kPartner);
      partner_ = nullptr;
    }
    Frames(1);
    EXPECT_EQ(Prompt(), c.prompt);
    const bool ended = *c.prompt != '\0';
    EXPECT_EQ(Trade() == nullptr, ended);
    EXPECT_EQ(Requests(), ended ? std::vector<std::string>{"101"} : std::vector<std::string>{});
    ClosePrompts();
    GUIFormManager::GetInstance()->CloseItemExchange();
    Frames(20);
    if (partner_ == nullptr) {
      SRoleProp other;
      other.roleId = kPartner;
      other.SetName("Guest", 6);
      partner_ = GameSence::Instance()->OnPlayerAppear(RDSmartPtr<CPlayer>(), other);
      ASSERT_NE(partner_, nullptr);
    }
  }
}

TEST_F(ItemExchange, TheEndClosesTheWindowAndLeavesNothingBehind) {
  PutCharm(0);
  Refresh();
  std::vector<int> luaEvents;
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    events_.clear();
    Open();
    ArrangeEntity(kPartner, kTheirs, 5);
    Arrange(host_.playerId, kOwnCharm);
    ASSERT_EQ(Trade()->GetSelfTempItems().size(), 1u);
    if (confirmed) {
      Lock(host_.playerId, true);
      Lock(kPartner, true);
      Confirm(host_.playerId);
      Confirm(kPartner);
    }
    Receive(WireBytes().header(3, 102).u64(0));
    EXPECT_EQ(Trade(), nullptr);
    EXPECT_EQ(Prompt(), confirmed ? "" : "p100064");
    EXPECT_EQ(std::count(events_.begin(), events_.end(), std::to_string(LuaEvent::kTradeCompleted)), confirmed ? 1 : 0);
    ClosePrompts();
    Frames(20);
    EXPECT_EQ(RDGetDeskTop()->FindChildM("ItemExchange"), nullptr);
    for (int32_t i = 0; i < 20; ++i)
      EXPECT_FALSE(::ItemExchange::Record(i).IsValid()) << i;
    EXPECT_TRUE(GameItemData::GetInstance()->GetTempItemList().empty());
    EXPECT_NE(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kTrade);
  }
}

TEST_F(ItemExchange, AThirdPlayersNoticesChangeNothing) {
  Open();
  Receive(WireBytes().header(3, 96).u64(kStranger).u64(999));
  Receive(WireBytes().header(3, 98).u64(kStranger).u8(1));
  Receive(WireBytes().header(3, 100).u64(kStranger).u8(1));
  EXPECT_EQ(Text("tarmoney"), "0");
  EXPECT_EQ(Text("selfmoney"), "0");
  auto* light = dynamic_cast<RDWnd2DButtonCL*>(Trade()->TryFindChildM("tarlock"));
  ASSERT_NE(light, nullptr);
  EXPECT_FALSE(light->IsHighlighted());
  EXPECT_FALSE(Enabled("exchange"));
}

} // namespace trade
