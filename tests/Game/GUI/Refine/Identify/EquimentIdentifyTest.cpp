// The identification window: what goes into its cells (dropped, clicked in
// from the mouse or handed over from the bag), the seal rows by entry with
// their colour and the scripts' cost, the checks and the request on the
// wire, the question before a re-identification, and the result the
// server's item update (3:39, through the game's protocol router) plays.
#include "tests/Game/GUI/Refine/Transfer/TransferFixture.h"

#include <array>
#include <list>

#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Refine/EquimentIdentify.h"
#include "Platform/Os/TextCodec.h"
#include "data/Table/TableHolders.h"
#include "tools/TableCommands.h"

namespace identify {

// Templates of the item window fixture: 39 a weapon that may be identified,
// 6 one that may not, 40 a seal identification charm, 12 another material
// (Type 4), 5 a potion.
constexpr uint16_t kSwordT = 39, kPlainSwordT = 6, kCharmT = 40, kStoneT = 12, kPotionT = 5;
constexpr uint64_t kSword = 940001, kPlainSword = 940002, kCharm = 940003, kStone = 940004, kPotion = 940005,
                   kOtherSword = 940006;
// The rows' test puts each case's sword in under an id of its own.
constexpr uint64_t kRowSwords = 941000;

// Attributes the Att table names: 1 to 3 and 255 are seal ids; 9 has no
// row.
constexpr const char* kAttRows = R"({"Att": [{"Id": 1, "Name": "atk", "ChinaName": "攻击", "KeyName": "atk"},
  {"Id": 2, "Name": "def", "ChinaName": "防御", "KeyName": "def"},
  {"Id": 3, "Name": "hp", "ChinaName": "生命", "KeyName": "hp"}]})";

struct Seal {
  uint8_t id;
  int16_t value;
};
using Seals = std::array<Seal, 3>;

// Writes the seal entries into an item's equipment data.
void WriteSeals(ItemEntity& e, const Seals& seals) {
  auto* data = reinterpret_cast<uint8_t*>(e.ExtText);
  for (size_t i = 0; i < seals.size(); ++i) {
    const size_t at = ItemEquipData::kSealPairsAt + i * ItemEquipData::kSealEntrySize;
    data[at] = seals[i].id;
    data[at + 1] = 0xEE; // not read
    data[at + 2] = uint8_t(uint16_t(seals[i].value));
    data[at + 3] = uint8_t(uint16_t(seals[i].value) >> 8);
  }
}

class EquimentIdentify : public refine::TransferTest {
protected:
  void SetUp() override {
    TransferTest::SetUp();
    Prepare("EquimentIdentify", "function GetEquipmentIdentifyGold() return 500 end\n");
    LoadAtt();
    // The item notices reach the item store as in the game.
    previousState_ = &Seams::State();
    Seams::InstallState(&state_);
  }
  void TearDown() override {
    Seams::InstallState(previousState_);
    DestroyTable(TableId::Att);
    TransferTest::TearDown();
  }
  void LoadAtt() {
    const std::string folder = Os::ToSystemPath(user_->Path() + "\\db");
    GameTools::WriteTableFiles(Os::Utf8FromGbk(kAttRows), folder, "xml");
    DestroyTable(TableId::Att);
    ASSERT_TRUE(CreateTable(TableId::Att));
    GameTools::ReadTableFile(folder + "/" + GetTableSpec(TableId::Att).xmlBase + ".xml", *GetTable(TableId::Att));
  }

  static ::EquimentIdentify* Window() { return GUIFormManager::GetInstance()->GetEquimentIdentify(); }
  ::EquimentIdentify* Open(const char* form = "鉴定表单") {
    OpenForm(form);
    return Window();
  }
  // An own bag item at `site` with seal entries.
  void OwnSealed(uint64_t id, uint16_t templateId, uint16_t site, const Seals& seals, uint8_t dataLength = 128) {
    ItemEntity e = Entity(id, templateId, site);
    WriteSeals(e, seals);
    e.ExtTextLen = dataLength;
    GameItemData::GetInstance()->AddItem(e);
  }
  // The server's item update (3:39) of an own bag item with seal entries.
  void SendUpdate(uint64_t id, uint16_t templateId, uint16_t site, const Seals& seals) {
    ItemEntity e{};
    WriteSeals(e, seals);
    WireBytes w = WireBytes().header(3, 39).u64(id).u16(templateId).str("x").u64(host_.playerId).u16(site);
    w.u16(1).u32(0).u32(0).u16(0).u8(0).u32(0).u8(64);
    for (size_t i = 0; i < 64; ++i)
      w.u8(reinterpret_cast<const uint8_t*>(e.ExtText)[i]);
    Receive(w.u16(0));
  }
  // Both slots filled with the sword and a stack of charms, 1000 gold.
  ::EquimentIdentify* Ready(const Seals& seals) {
    OwnSealed(kSword, kSwordT, 22, seals);
    Own(kCharm, kCharmT, 24, 5);
    ::EquimentIdentify* window = Open();
    if (window != nullptr) {
      MoveIn(window, kSword, kSwordT, 0);
      MoveIn(window, kCharm, kCharmT, 1);
    }
    return window;
  }
  // The three rows as "name|value|colour" ("" for an empty row).
  static std::vector<std::string> Rows(RDWndBaseCL* window) {
    std::vector<std::string> rows;
    for (int i = 0; i < 3; ++i) {
      RDWndBaseCL* name = window->TryFindChildM("AttrName" + std::to_string(i));
      const std::string value = Text(window, "AttrVal" + std::to_string(i));
      if (name == nullptr || (name->GetTextM().empty() && value.empty())) {
        rows.push_back("");
        continue;
      }
      char colour[16];
      std::snprintf(colour, sizeof colour, "%08X", name->GetTextColorM());
      rows.push_back(name->GetTextM() + "|" + value + "|" + colour);
    }
    return rows;
  }
  static bool AnyShown(RDWndBaseCL* window) {
    for (const char* anim : {"IdentifyOK", "Attr1OK", "Attr2OK", "Attr3OK"})
      if (Shown(window, anim))
        return true;
    return false;
  }
  static std::string Question(int seals) {
    return "你的装备已有“#COLORCOLOR_RED#" + std::to_string(seals) + "#COLOREND#”条封印属性，你确定重新鉴定吗？";
  }

  StateForwarder state_;
  StateSeam* previousState_ = nullptr;
};

TEST_F(EquimentIdentify, DropsTakeAnIdentifiableEquipmentAndACharmOnly) {
  OwnSealed(kSword, kSwordT, 22, {});
  Own(kPlainSword, kPlainSwordT, 23);
  Own(kCharm, kCharmT, 24, 5);
  Own(kStone, kStoneT, 25, 3);
  Own(kPotion, kPotionT, 26);
  ::EquimentIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetKind(), 8);
  EXPECT_EQ(Text(window, "CostMoneyEdit"), "0");
  struct Case {
    uint64_t id;
    uint16_t templateId;
    int slot;
    const char* refusal;   // empty: taken or ignored silently
    uint64_t slot0, slot1; // what the slots hold afterwards
  };
  const Case cases[] = {
      {kPlainSword, kPlainSwordT, 0, "该物品不能鉴定。", 0, 0},
      {kCharm, kCharmT, 0, "该物品不能鉴定。", 0, 0},
      {kSword, kSwordT, 1, "", 0, 0},
      {kStone, kStoneT, 1, "", 0, 0},
      {kPotion, kPotionT, 1, "", 0, 0},
      {kSword, kSwordT, 0, "", kSword, 0},
      {kCharm, kCharmT, 1, "", kSword, kCharm},
      {kPlainSword, kPlainSwordT, 0, "该物品不能鉴定。", kSword, kCharm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " to " + std::to_string(c.slot));
    MoveIn(window, c.id, c.templateId, c.slot);
    EXPECT_EQ(BoxText(), c.refusal);
    EXPECT_EQ(window->Slot(0).ItemGUID, c.slot0);
    EXPECT_EQ(window->Slot(1).ItemGUID, c.slot1);
    EXPECT_EQ(window->PendingItemId(), c.slot0);
    CloseBoxes();
  }
  EXPECT_EQ(window->Slot(1).Count, 5u);
  EXPECT_EQ(Text(window, "CostMoneyEdit"), "500");
  std::list<uint64_t> held;
  window->GetItemGUID(held);
  EXPECT_EQ(held, (std::list<uint64_t>{kSword, kCharm}));

  // Each cell acts on its own slot: an empty mouse on the charm's cell
  // empties it, a carried sword goes into the equipment's cell and leaves
  // the mouse; a right click empties its slot and the pending id.
  DropOn(window, 1, ItemGUIDataCL());
  EXPECT_EQ(window->Slot(0).ItemGUID, kSword);
  EXPECT_FALSE(window->Slot(1).IsValid());
  ClickCell(window, "Item0", 1006);
  EXPECT_FALSE(window->Slot(0).IsValid());
  Refresh();
  Carried() = ItemGUIDataCL(ItemGUIDataStore::GetInstance()->GetPackageSlots()[0]);
  ASSERT_EQ(Carried().ItemGUID, kSword);
  ClickCell(window, "Item0");
  EXPECT_EQ(window->Slot(0).ItemGUID, kSword);
  EXPECT_FALSE(Carried().IsValid());
  ClickCell(window, "Item0", 1006);
  EXPECT_FALSE(window->Slot(0).IsValid());
  EXPECT_EQ(window->PendingItemId(), 0u);
  EXPECT_EQ(Text(window, "CostMoneyEdit"), "0");

  // The bag's right click: a Type-4 item goes to slot 1 (taken only when
  // it is a charm), anything else to slot 0.
  Refresh();
  struct HandOver {
    int32_t cell;
    uint64_t slot0, slot1;
    const char* refusal;
  };
  for (const HandOver& h : {HandOver{3, 0, 0, ""}, HandOver{2, 0, kCharm, ""},
                            HandOver{1, 0, kCharm, "该物品不能鉴定。"}, HandOver{0, kSword, kCharm, ""}}) {
    SCOPED_TRACE(h.cell);
    ItemGUIDataCL record(ItemGUIDataStore::GetInstance()->GetPackageSlots()[h.cell]);
    EXPECT_EQ(window->PutItem(&record), 1);
    EXPECT_EQ(window->Slot(0).ItemGUID, h.slot0);
    EXPECT_EQ(window->Slot(1).ItemGUID, h.slot1);
    EXPECT_EQ(BoxText(), h.refusal);
    CloseBoxes();
  }
  EXPECT_EQ(window->PendingItemId(), kSword);
  EXPECT_TRUE(Forms().empty());
}

TEST_F(EquimentIdentify, SealRowsKeepTheirEntryAndTakeTheColourOfTheirCount) {
  Own(kCharm, kCharmT, 24, 5);
  ::EquimentIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  const std::string green = "FF16E2AB", white = "FFFFFFFF", red = "FFF04140";
  struct Case {
    const char* what;
    Seals seals;
    uint8_t dataLength;
    std::vector<std::string> rows;
    int count;
  };
  const Case cases[] = {
      {"entries 0 and 2", {{{1, 12}, {0, 0}, {2, 7}}}, 128, {"攻击|+12|" + green, "", "防御|+7|" + green}, 2},
      {"one", {{{0, 0}, {3, 40}, {0, 0}}}, 128, {"", "生命|+40|" + white, ""}, 1},
      {"three", {{{1, 1}, {2, 2}, {3, 3}}}, 128, {"攻击|+1|" + red, "防御|+2|" + red, "生命|+3|" + red}, 3},
      // A value of 0 and an id without a row are neither shown nor counted.
      {"value 0, unknown id", {{{1, 0}, {9, 5}, {2, 30}}}, 128, {"", "", "防御|+30|" + white}, 1},
      // Hostile entries: an id no row has, negative values, and a length
      // past the data the store can hold.
      {"hostile", {{{255, -32768}, {1, -1}, {3, 32767}}}, 255, {"", "", "生命|+32767|" + white}, 1},
      // The data ends inside entry 0's value: it reads as 0.
      {"cut", {{{1, 9}, {2, 9}, {3, 9}}}, 48, {"", "", ""}, 0},
      {"none", {}, 128, {"", "", ""}, 0},
  };
  uint64_t id = kRowSwords;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnSealed(++id, kSwordT, 22, c.seals, c.dataLength);
    MoveIn(window, id, kSwordT, 0);
    EXPECT_EQ(Rows(window), c.rows);
    EXPECT_EQ(window->GetSealAttrCount(), c.count);
    EXPECT_EQ(Text(window, "CostMoneyEdit"), "500");
  }
  // The item leaving the stores empties the rows and slot 0 at the next
  // refresh; the charm's count follows the store.
  MoveIn(window, kCharm, kCharmT, 1);
  MoveIn(window, kRowSwords + 1, kSwordT, 0);
  GameItemData::GetInstance()->ChangeItem(kCharm, 1, 2);
  GameItemData::GetInstance()->OnReciveDelItem(kRowSwords + 1);
  RefreshAll();
  EXPECT_FALSE(window->Slot(0).IsValid());
  EXPECT_EQ(window->PendingItemId(), 0u);
  EXPECT_EQ(window->Slot(1).Count, 2u);
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Text(window, "CostMoneyEdit"), "0");
  GameItemData::GetInstance()->ChangeItem(kCharm, 1, 0);
  RefreshAll();
  EXPECT_FALSE(window->Slot(1).IsValid());
}

TEST_F(EquimentIdentify, WithoutTheAttTableNothingIsShownAndNothingAsked) {
  ::EquimentIdentify* window = Ready({{{1, 5}, {2, 6}, {3, 7}}});
  ASSERT_NE(window, nullptr);
  DestroyTable(TableId::Att);
  window->UpdataProperty();
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Text(window, "CostMoneyEdit"), "0");
  EXPECT_EQ(window->GetSealAttrCount(), 0);
  Press(window, "OK");
  EXPECT_EQ(BoxText(), "");
  EXPECT_EQ(Forms(), std::vector<std::string>{"鉴定表单 main 9:22 9:24"});
}

TEST_F(EquimentIdentify, ARequestIsCheckedThenSentAndTheButtonComesBackNextFrame) {
  OwnSealed(kSword, kSwordT, 22, {{{1, 5}, {0, 0}, {0, 0}}});
  Own(kCharm, kCharmT, 24, 5);
  ::EquimentIdentify* window = Open();
  ASSERT_NE(window, nullptr);
  SetMoney(499, 0);
  const auto press = [&](const char* refusal) {
    Press(window, "OK");
    EXPECT_EQ(BoxText(), refusal);
    CloseBoxes();
  };
  press("请放入要鉴定的物品。");
  MoveIn(window, kSword, kSwordT, 0);
  press("请放入封印鉴定符。");
  MoveIn(window, kCharm, kCharmT, 1);
  press("金币不够。");
  EXPECT_TRUE(Forms().empty());
  SetMoney(500, 0);
  // One seal: sent at once, the button disabled until the next frame.
  Press(window, "OK");
  EXPECT_EQ(BoxText(), "");
  EXPECT_EQ(Forms(), std::vector<std::string>{"鉴定表单 main 9:22 9:24"});
  EXPECT_FALSE(Enabled(window, "OK"));
  Frames(1);
  EXPECT_TRUE(Enabled(window, "OK"));
  // Items that left the stores since they were put in.
  GameItemData::GetInstance()->OnReciveDelItem(kCharm);
  press("请放入封印鉴定符。");
  GameItemData::GetInstance()->OnReciveDelItem(kSword);
  press("请放入要鉴定的物品。");
  EXPECT_TRUE(Forms().empty());
}

TEST_F(EquimentIdentify, TwoOrThreeSealsAskFirstAndTheAnswerChecksAgain) {
  ::EquimentIdentify* window = Ready({{{1, 5}, {9, 6}, {2, 7}}});
  ASSERT_NE(window, nullptr);
  const auto ask = [&](int seals) -> MessageBoxCL* {
    Press(window, "OK");
    MessageBoxCL* box = Box();
    EXPECT_NE(box, nullptr);
    if (box != nullptr) {
      EXPECT_EQ(box->GetMessageText(), Question(seals));
      EXPECT_EQ(box->GetButtonStyle(), MessageBoxCL::kOkCancel);
    }
    return box;
  };
  MessageBoxCL* box = ask(2);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(Forms().empty());
  box->OnCancelButton(EventDataD());
  Frames(1);
  EXPECT_TRUE(Forms().empty());
  box = ask(2);
  ASSERT_NE(box, nullptr);
  box->OnOkButton(EventDataD());
  EXPECT_EQ(Forms(), std::vector<std::string>{"鉴定表单 main 9:22 9:24"});
  Frames(1);
  // Three seals name three; the charm used up while the box was open is
  // refused on OK.
  ItemEntity* sword = GameItemData::GetInstance()->GetItemInfoByID(kSword);
  ASSERT_NE(sword, nullptr);
  WriteSeals(*sword, {{{1, 5}, {3, 6}, {2, 7}}});
  box = ask(3);
  ASSERT_NE(box, nullptr);
  GameItemData::GetInstance()->OnReciveDelItem(kCharm);
  box->OnOkButton(EventDataD());
  Frames(1);
  EXPECT_EQ(BoxText(), "请放入封印鉴定符。");
  CloseBoxes();
  EXPECT_TRUE(Forms().empty());
  // Answered after the window closed: nothing.
  Own(kCharm, kCharmT, 24, 5);
  MoveIn(window, kCharm, kCharmT, 1);
  box = ask(3);
  ASSERT_NE(box, nullptr);
  GUIFormManager::GetInstance()->CloseEquimentIdentify();
  Frames(2);
  ASSERT_EQ(Window(), nullptr);
  box->OnOkButton(EventDataD());
  Frames(1);
  EXPECT_TRUE(Forms().empty());
  EXPECT_EQ(BoxText(), "");
}

TEST_F(EquimentIdentify, TheItemUpdateOfTheEquipmentPlaysOneAnimationPerSeal) {
  ::EquimentIdentify* window = Ready({});
  ASSERT_NE(window, nullptr);
  OwnSealed(kOtherSword, kSwordT, 23, {});
  Press(window, "OK");
  ASSERT_EQ(Forms().size(), 1u);
  Frames(1);
  // Another item's update reaches nothing.
  SendUpdate(kOtherSword, kSwordT, 23, {{{1, 5}, {2, 5}, {3, 5}}});
  EXPECT_FALSE(AnyShown(window));
  EXPECT_FALSE(window->ResultShowing());
  // The sword's: entries 0 and 2 are seals (2 an id the Att table lacks),
  // entry 1 a value of 0.
  SendUpdate(kSword, kSwordT, 22, {{{1, 8}, {2, 0}, {9, 4}}});
  EXPECT_TRUE(window->ResultShowing());
  EXPECT_TRUE(Shown(window, "IdentifyOK"));
  EXPECT_TRUE(Shown(window, "Attr1OK"));
  EXPECT_FALSE(Shown(window, "Attr2OK"));
  EXPECT_TRUE(Shown(window, "Attr3OK"));
  EXPECT_FALSE(Enabled(window, "OK"));
  // The rows follow the stores' refresh the same update asks for.
  RefreshAll();
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"攻击|+8|FFFFFFFF", "", ""}));
  // The animations step as they are drawn and end with their last frame;
  // the button stays disabled until then.
  uint32_t waited = 0;
  for (; waited < 3000 && AnyShown(window); waited += 17) {
    EXPECT_FALSE(Enabled(window, "OK"));
    SetLogicClock(GetLogicClock() + 17);
    Frames(1);
    solid_.Clear();
    RDGuiRender(&solid_);
  }
  EXPECT_FALSE(AnyShown(window));
  EXPECT_LT(waited, 800u); // before the result timer
  EXPECT_TRUE(Enabled(window, "OK"));
}

TEST_F(EquimentIdentify, AResultUndrawnEndsAfterASecond) {
  ::EquimentIdentify* window = Ready({});
  ASSERT_NE(window, nullptr);
  SendUpdate(kSword, kSwordT, 22, {{{1, 8}, {2, 3}, {3, 1}}});
  ASSERT_TRUE(window->ResultShowing());
  // Not drawn, the animations never reach their last frame: the result
  // timer ends the display.
  Advance(900);
  EXPECT_TRUE(window->ResultShowing());
  EXPECT_TRUE(Shown(window, "Attr3OK"));
  EXPECT_FALSE(Enabled(window, "OK"));
  Advance(200);
  EXPECT_FALSE(window->ResultShowing());
  EXPECT_FALSE(AnyShown(window));
  EXPECT_TRUE(Enabled(window, "OK"));
}

TEST_F(EquimentIdentify, TheNpcFormClosesAwayFromTheNpcAndTheExFormStays) {
  struct Case {
    const char* form;
    bool staysAway;
  };
  for (const Case& c : {Case{"鉴定表单", false}, Case{"鉴定表单Ex", true}}) {
    SCOPED_TRACE(c.form);
    Stand(18, 10); // 8 cells: still near
    ASSERT_NE(Open(c.form), nullptr);
    Frames(2);
    EXPECT_NE(Window(), nullptr);
    Stand(19, 10);
    Frames(2);
    EXPECT_EQ(Window() != nullptr, c.staysAway);
    GUIFormManager::GetInstance()->CloseEquimentIdentify();
    Frames(2);
  }
}

} // namespace identify
