// The NPC's sale and repair dialog on the bag's fixture, with the game's
// windows installed: opened by the server's form beside the NPC dialogue
// and the bag, fed by right clicks in the bag and by a carried item, the
// price questions and the sale and repair requests read back from the
// wire, the warnings and refusals read from the boxes, and the close with
// the dialogue.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/GUI/Items/FixSellItemGUI.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Items/Bag/BagFixture.h"
#include "tests/TestUserFolder.h"
#include "tools/TableCommands.h"

namespace fixsell {

// Templates of the suite, beside the item window fixture's: 20 a repairable
// sword, 21 a ring that cannot be repaired, 22 and 23 two items the pick-up
// settings list (22 marked valuable there, 23 not).
constexpr uint16_t kSwordTemplate = 20, kRingTemplate = 21, kGemTemplate = 22, kOreTemplate = 23;
// Item ids: instances far above 32 bits, one at 500000 (asked about, never
// sold) and one below 100000 (not even asked about).
constexpr uint64_t kSword = 0x3000000000000101ull, kRing = 0x3000000000000102ull, kGem = 0x3000000000000103ull,
                   kOre = 0x3000000000000104ull, kMidId = 500000, kLowId = 90000;

std::string ItemRows() {
  std::string rows = itemwnd::kItemRows;
  rows.resize(rows.rfind(']'));
  return rows + R"(,
  {"Id": 20, "Icon": 1002, "Type": 1, "SubType": 3, "Stack": 1, "Repairable": 1},
  {"Id": 21, "Icon": 1004, "Type": 1, "SubType": 5, "Stack": 1},
  {"Id": 22, "Icon": 1005, "Stack": 1, "WhetherShowinHack": 1},
  {"Id": 23, "Icon": 1005, "Stack": 1, "WhetherShowinHack": 1}])";
}

class FixSellItemGUITest : public bag::BagTest {
protected:
  void SetUp() override {
    user_ = std::make_unique<TestUserFolder>();
    BagTest::SetUp();
    LoadTable(TableId::Item, "{\"Item\":" + ItemRows() + "}");
    LoadTable(TableId::Prompt, R"({"Prompt":[{"Type":3,"Content":"bound","Code":1607}]})");
    // The pick-up settings as the player saved them: the gem valuable.
    GameItemSettingData checks;
    checks.m_CheckInfo = {"0|0|1", "1|1|0"};
    CGameSettingMgr::ResetForTest();
    ASSERT_TRUE(
        CGameSettingMgr::SaveSettingFile(checks.m_ClassInfo, CGameSettingMgr::Instance()->GetItemSettingPath()));
    CGameSettingMgr::ResetForTest();
    windows_ = std::make_unique<GameWindows>();
    Open();
  }
  void TearDown() override {
    windows_.reset();
    CGameSettingMgr::ResetForTest();
    DestroyTable(TableId::Prompt);
    DestroyTable(TableId::Item); // the fixture reads its own rows again
    BagTest::TearDown();
    user_.reset();
  }
  void LoadTable(TableId id, const std::string& json) {
    const std::string folder = Os::ToSystemPath(user_->Path() + "\\db");
    GameTools::WriteTableFiles(json, folder, "xml");
    DestroyTable(id);
    ASSERT_TRUE(CreateTable(id));
    GameTools::ReadTableFile(folder + "/" + GetTableSpec(id).xmlBase + ".xml", *GetTable(id));
  }

  // The NPC dialogue at (100, 60), without an NPC (it stays while open).
  NpcTalk* Talk() {
    GUIFormManager::GetInstance()->ShowNpcTalk();
    NpcTalk* talk = GUIFormManager::GetInstance()->GetNpcTalk();
    if (talk != nullptr) {
      talk->SetTalkInfo(0, 0, 0, "hello", {});
      talk->SetPosM(100, 60);
    }
    return talk;
  }
  // The server's form of that name, through the real handler.
  void Form(const std::string& name) {
    CClientGS::ShowFormNtf form{};
    std::memcpy(form.formName, name.data(), std::min(name.size(), sizeof form.formName - 1));
    CClientGSImpl().OnRecv_ShowFormNtf(&form);
  }
  static void SellPrice(uint32_t price) {
    CClientGS::GsNtf87 m{};
    m.f1 = kSword;
    m.f2 = price;
    CClientGSImpl().OnRecv_GsNtf87(&m);
  }
  static void RepairPrice(uint32_t price) {
    CClientGS::GsNtf60 m{};
    m.f1 = price;
    CClientGSImpl().OnRecv_GsNtf60(&m);
  }
  static FixSellItemGUI* Dialog() { return GUIFormManager::GetInstance()->GetFixSellItemGUI(); }
  // A dialog under the dialogue in that mode.
  FixSellItemGUI* OpenIn(const char* form) {
    Talk();
    Form(form);
    return Dialog();
  }
  static std::string Price() {
    RDWndBaseCL* edit = Dialog() != nullptr ? Dialog()->TryFindChildM("Edit") : nullptr;
    return edit != nullptr ? edit->GetTextM() : "(none)";
  }
  static void Ok() { Dialog()->OnOK(EventDataD()); }
  // The sale and repair frames sent: "<id> <item>" and " <mode>" for 59
  // and 61.
  std::vector<std::string> Requests() const {
    std::vector<std::string> out;
    for (const std::vector<uint8_t>& f : net_.frames) {
      if (f.size() < 16)
        continue;
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      if (id != 85 && id != 86 && id != 59 && id != 61)
        continue;
      uint64_t item = 0;
      std::memcpy(&item, f.data() + 8, 8);
      std::string line = std::to_string(id) + " " + std::to_string(item);
      if ((id == 59 || id == 61) && f.size() >= 17)
        line += " " + std::to_string(f[16]);
      out.push_back(line);
    }
    return out;
  }
  static std::string Req(int id, uint64_t item) { return std::to_string(id) + " " + std::to_string(item); }
  static std::string Req(int id, uint64_t item, int mode) { return Req(id, item) + " " + std::to_string(mode); }
  // Frames until the desktop has released what closed.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i)
      RDGuiUpDatedataM();
  }

  std::unique_ptr<TestUserFolder> user_;
  std::unique_ptr<GameWindows> windows_;
};

TEST_F(FixSellItemGUITest, TheFormOpensItUnderTheDialogueWithTheBagAndItClosesWithIt) {
  NpcTalk* talk = Talk();
  ASSERT_NE(talk, nullptr);
  Form("卖出物品表单");
  FixSellItemGUI* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(Bag(), nullptr);
  // The bag beside the dialogue's right edge.
  EXPECT_EQ(Bag()->GetPosM().x, talk->GetPosM().x + talk->GetSizeM().width);
  EXPECT_EQ(Bag()->GetPosM().y, talk->GetPosM().y);
  EXPECT_EQ(dialog->GetMode(), FixSellItemGUI::kSell);
  EXPECT_EQ(Price(), "出售价格:");
  EXPECT_EQ(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kFixSell);
  const RDPoint under{talk->GetPosM().x, talk->GetPosM().y + talk->GetSizeM().height};
  EXPECT_EQ(dialog->GetPosM().x, under.x);
  EXPECT_EQ(dialog->GetPosM().y, under.y);
  // It follows the dialogue.
  talk->SetPosM(40, 90);
  Frames(1);
  EXPECT_EQ(dialog->GetPosM().x, 40);
  EXPECT_EQ(dialog->GetPosM().y, 90 + talk->GetSizeM().height);

  // Another form sets the mode again and empties it.
  Put(kSword, kSwordTemplate, 0);
  Refresh();
  RightClick(0);
  EXPECT_EQ(dialog->GetItemData().ItemGUID, kSword);
  Form("特殊修理表单");
  EXPECT_EQ(Dialog(), dialog);
  EXPECT_EQ(dialog->GetMode(), FixSellItemGUI::kSpecialRepair);
  EXPECT_EQ(dialog->GetItemData().ItemGUID, 0u);
  EXPECT_EQ(Price(), "修理价格:");

  // The dialogue closed: the dialog goes in the next frame, and with it
  // its item-window entry.
  GUIFormManager::GetInstance()->CloseNpcTalk();
  Frames(1);
  EXPECT_EQ(Dialog(), nullptr);
  Frames(3);
  EXPECT_EQ(RDGetDeskTop()->FindChildM("FixSellItemGUI"), nullptr);
  EXPECT_NE(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kFixSell);
}

TEST_F(FixSellItemGUITest, ASaleAsksThePriceShowsItAndOkSells) {
  Put(kSword, kSwordTemplate, 0);
  Refresh();
  ASSERT_NE(OpenIn("卖出物品表单"), nullptr);
  RightClick(0);
  EXPECT_EQ(Dialog()->GetItemData().ItemGUID, kSword);
  EXPECT_EQ(Requests(), std::vector<std::string>{Req(86, kSword)});
  // The bag locks the item the dialog holds.
  Frames(1);
  EXPECT_EQ(Record(0).lock, 1);

  SellPrice(120);
  EXPECT_EQ(Price(), "售出价格：120");
  SellPrice(0xFFFFFFFFu); // the server cannot tell
  EXPECT_EQ(Price(), "售出价格：????????");
  SellPrice(0x7FFFFFFFu);
  EXPECT_EQ(Price(), "售出价格：2147483647");

  Ok();
  EXPECT_EQ(Requests(), (std::vector<std::string>{Req(86, kSword), Req(85, kSword)}));
  EXPECT_EQ(Dialog()->GetItemData().ItemGUID, 0u);
  EXPECT_EQ(Price(), "出售价格:");
  // Nothing held: OK sends nothing more.
  Ok();
  EXPECT_EQ(Requests().size(), 2u);

  // Another item window came to the front: activating the dialog makes a
  // right click in the bag its own again.
  GUIFormManager::GetInstance()->OpenItemWindow(ItemWindowBase::kStorage, "");
  ASSERT_EQ(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kStorage);
  Dialog()->OnActiveM(true);
  EXPECT_EQ(GUIFormManager::GetInstance()->GetCurItemWindow(), ItemWindowBase::kFixSell);
  // Its Close button closes it.
  Dialog()->OnClose(EventDataD());
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(FixSellItemGUITest, OnlyItemInstancesAreAskedAboutAndOnlyLargeIdsSold) {
  struct Case {
    uint64_t id;
    std::vector<std::string> sent;
  } cases[] = {
      {kLowId, {}},
      {kMidId, {Req(86, kMidId)}},
      {1000001, {Req(86, 1000001), Req(85, 1000001)}},
  };
  ASSERT_NE(OpenIn("卖出物品表单"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    net_.frames.clear();
    GameItemData::GetInstance()->ResetData();
    Put(c.id, kSwordTemplate, 0);
    Refresh();
    RightClick(0);
    EXPECT_EQ(Dialog()->GetItemData().ItemGUID, c.id);
    Ok();
    EXPECT_EQ(Requests(), c.sent);
    EXPECT_EQ(Dialog()->GetItemData().ItemGUID, 0u);
  }
}

TEST_F(FixSellItemGUITest, ABoundItemIsRefusedAndGoesBackToTheBag) {
  Put(kSword, kSwordTemplate, 3, 1, 1);
  Refresh();
  ASSERT_NE(OpenIn("卖出物品表单"), nullptr);
  GameItemData::GetInstance()->UpdataItemToUI(); // nothing pending
  // Carried onto the dialog's slot.
  Click(3);
  ASSERT_EQ(Carried().ItemGUID, kSword);
  ASSERT_FALSE(Record(3).IsValid());
  Dialog()->OnItemLButtonUp(EventDataD());
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetMessageText(), "bound");
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(Dialog()->GetItemData().ItemGUID, 0u);
  // The item store rebuilds the bag: the sword is back in its cell.
  EXPECT_EQ(GameItemData::GetInstance()->GetNeedUpdate(), 1u);
  GameItemData::GetInstance()->UpdataItemToUI();
  EXPECT_EQ(Record(3).ItemGUID, kSword);

  // Not an item at all: the dialog is emptied, nothing asked.
  ItemGUIDataCL skill;
  skill.Kind = 2;
  skill.ObjID = 30;
  EXPECT_EQ(Dialog()->PutItem(&skill), 1);
  EXPECT_EQ(Dialog()->GetItemData().ObjID, 0);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(FixSellItemGUITest, RepairsCarryTheirModeAndRefuseWhatCannotBeRepaired) {
  struct Case {
    const char* form;
    int mode;
  } cases[] = {{"修理表单", 1}, {"特殊修理表单", 2}};
  Put(kSword, kSwordTemplate, 0);
  Put(kRing, kRingTemplate, 1);
  Refresh();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    net_.frames.clear();
    ASSERT_NE(OpenIn(c.form), nullptr);
    EXPECT_EQ(Price(), "修理价格:");
    RightClick(0);
    EXPECT_EQ(Requests(), std::vector<std::string>{Req(59, kSword, c.mode)});
    RepairPrice(75);
    EXPECT_EQ(Price(), "修理价格：75");
    RepairPrice(0x80000000u);
    EXPECT_EQ(Price(), "修理价格：????????");
    Ok();
    EXPECT_EQ(Requests(), (std::vector<std::string>{Req(59, kSword, c.mode), Req(61, kSword, c.mode)}));
    EXPECT_EQ(Dialog()->GetItemData().ItemGUID, 0u);

    // The ring cannot be repaired: a box says so, nothing is asked.
    RightClick(1);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->GetMessageText(), "此物品不能修理");
    EXPECT_EQ(Dialog()->GetItemData().ItemGUID, 0u);
    Ok();
    EXPECT_EQ(Requests().size(), 2u);
    Box()->CloseM();
    Frames(2);
  }
}

TEST_F(FixSellItemGUITest, ValuableAndRareItemsAskBeforeTheSale) {
  ItemEntity rare = Entity(kSword, kSwordTemplate, 22);
  std::memset(rare.ExtText, 0, sizeof rare.ExtText);
  const int16_t five = 5;
  std::memcpy(reinterpret_cast<uint8_t*>(rare.ExtText) + 62, &five, 2);
  GameItemData::GetInstance()->AddItem(rare);
  Put(kGem, kGemTemplate, 1);
  Put(kOre, kOreTemplate, 2);
  Refresh();
  ASSERT_NE(OpenIn("卖出物品表单"), nullptr);

  struct Case {
    int32_t cell;
    uint64_t id;
    const char* question;
  } cases[] = {{1, kGem, "此为贵重物品，你确定出售吗？"}, {0, kSword, "此为极品装备，你确定出售吗？"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    net_.frames.clear();
    RightClick(c.cell);
    EXPECT_EQ(Dialog()->GetSellWarning(), c.question);
    // Cancel keeps the item in the dialog, unsold.
    Ok();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->GetMessageText(), c.question);
    Box()->OnCancelButton(EventDataD());
    Frames(2);
    EXPECT_EQ(Dialog()->GetItemData().ItemGUID, c.id);
    EXPECT_EQ(Requests(), std::vector<std::string>{Req(86, c.id)});
    // OK sells it.
    Ok();
    ASSERT_NE(Box(), nullptr);
    Box()->OnOkButton(EventDataD());
    Frames(2);
    EXPECT_EQ(Requests(), (std::vector<std::string>{Req(86, c.id), Req(85, c.id)}));
    EXPECT_EQ(Dialog()->GetItemData().ItemGUID, 0u);
  }

  // An item the settings list but do not mark, and a block whose marked
  // values are 0, negative or past its length: sold at once.
  ItemEntity* sword = GameItemData::GetInstance()->GetItemInfoByID(kSword);
  ASSERT_NE(sword, nullptr);
  const int16_t negative = -3;
  std::memcpy(reinterpret_cast<uint8_t*>(sword->ExtText) + 62, &negative, 2);
  std::memcpy(reinterpret_cast<uint8_t*>(sword->ExtText) + 100, &five, 2);
  for (const int32_t cell : {2, 0}) {
    RightClick(cell);
    EXPECT_EQ(Dialog()->GetSellWarning(), "");
  }
  sword->ExtTextLen = 62; // the value at 62 lies past the block
  std::memcpy(reinterpret_cast<uint8_t*>(sword->ExtText) + 62, &five, 2);
  EXPECT_EQ(Dialog()->GetSellWarning(), "");
  net_.frames.clear();
  Ok();
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(Requests(), std::vector<std::string>{Req(85, kSword)});
}

TEST_F(FixSellItemGUITest, AWarningAnsweredAfterTheDialogWentSellsNothing) {
  Put(kGem, kGemTemplate, 0);
  Put(kOre, kOreTemplate, 1);
  Refresh();
  ASSERT_NE(OpenIn("卖出物品表单"), nullptr);
  RightClick(0);
  Ok();
  MessageBoxCL* box = Box();
  ASSERT_NE(box, nullptr);
  // The dialogue closes under the question; the dialog goes with it.
  GUIFormManager::GetInstance()->CloseNpcTalk();
  Frames(3);
  ASSERT_EQ(Dialog(), nullptr);
  net_.frames.clear();
  box->OnOkButton(EventDataD());
  EXPECT_TRUE(Requests().empty());
  Frames(2);

  // Asked again, then a new dialog holding another item: the old answer
  // does not sell the new item.
  ASSERT_NE(OpenIn("卖出物品表单"), nullptr);
  RightClick(0);
  Ok();
  box = Box();
  ASSERT_NE(box, nullptr);
  GUIFormManager::GetInstance()->CloseNpcTalk();
  Frames(3);
  ASSERT_NE(OpenIn("卖出物品表单"), nullptr);
  RightClick(1);
  net_.frames.clear();
  box->OnOkButton(EventDataD());
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Dialog()->GetItemData().ItemGUID, kOre);
}

} // namespace fixsell
