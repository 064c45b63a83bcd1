#pragma once
// What the storage suite shares, on the bag's fixture with the game's
// windows installed: a local player who talks to the elder (a cell away,
// or walked off), the storage counts and money values a test sets, the
// layouts' pictures in their sizes (buttons take clicks where they stand),
// prompt 1005 as a box, and the requests sent read back as numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/GUI/Items/AdvWareHouse.h"
#include "Game/GUI/Items/ExtPakageDlg.h"
#include "Game/GUI/Items/ItemSplitDlg.h"
#include "Game/GUI/Items/WareHouse.h"
#include "Game/GUI/Items/WareHouseMoney.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Items/Bag/BagFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/TestUserFolder.h"
#include "tools/TableCommands.h"

namespace storage {

constexpr uint64_t kElder = 0x3000000000000001ull; // an NPC id
// Item ids: potions (template 5, stacking), a sword (6, one piece).
constexpr uint64_t kPotions = 910001, kMorePotions = 910002, kBlade = 910003, kStored = 910004;

// The local player, who talks to the NPC a test names.
class StorageSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  void TalkTo(uint64_t npcId) { m_destNpcId = npcId; }
};

class StorageTest : public bag::BagTest {
protected:
  void SetUp() override {
    user_ = std::make_unique<TestUserFolder>();
    BagTest::SetUp();
    RDGetUIManager()->SetCanvas(&solid_);
    for (const char* window :
         {"WareHouse", "AdvWareHouse", "WareHouseMoney", "ItemSplitDlg", "ExtPackageDlg", "Package", "MessageBox"})
      solid_.SizeWindowPictures(window);
    LoadPrompts(R"({"Prompt":[{"Type":3,"Content":"bad count","Code":1005}]})");
    windows_ = std::make_unique<GameWindows>();
    // The bag fixture's player replaced by one who talks to the elder, a
    // cell away from him.
    self_ = NewPooledRole<StorageSelf>(static_cast<ICanvas*>(&solid_));
    me_ = RDSmartPtr<CPlayerSelf>(self_);
    me_->SetID(host_.playerId);
    me_->SetAlive(1);
    GameSence::Instance()->SetPlayerSelf(me_.get());
    Prop().bagSizes[0] = 40;
    Prop().bagSizes[1] = 40;
    SetCounts(10, 12);
    SetMoney(100, 30);
    NpcAppearRecord elder;
    elder.id = kElder;
    elder.npcId = 1;
    elder.cellX = 10;
    elder.cellY = 10;
    GameSence::Instance()->OnNPCAppear(elder);
    Stand(11, 10);
    self_->TalkTo(kElder);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->RemoveNpc(kElder);
    windows_.reset();
    DestroyTable(TableId::Prompt);
    BagTest::TearDown();
    user_.reset();
  }
  void LoadPrompts(const std::string& json) {
    const std::string folder = Os::ToSystemPath(user_->Path() + "\\db");
    GameTools::WriteTableFiles(json, folder, "xml");
    DestroyTable(TableId::Prompt);
    ASSERT_TRUE(CreateTable(TableId::Prompt));
    GameTools::ReadTableFile(folder + "/" + GetTableSpec(TableId::Prompt).xmlBase + ".xml", *GetTable(TableId::Prompt));
  }

  void Stand(int32_t x, int32_t y) { me_->SetCellPos(x, y); }
  void SetCounts(uint32_t storage, uint32_t advanced) {
    Prop().attributes[RoleAttributeIds::kAttrWareHouseCells] = int32_t(storage);
    Prop().attributes[RoleAttributeIds::kAttrAdvWareHouseCells] = int32_t(advanced);
  }
  void SetMoney(uint64_t bag, uint64_t stored) {
    Prop().extAttributes[Package::kExtSilver] = int64_t(bag);
    Prop().extAttributes[::WareHouse::kExtStoredSilver] = int64_t(stored);
  }
  // An own item at a site (storage n + 222, advanced n + 262).
  void PutAt(uint64_t id, uint16_t templateId, uint16_t site, uint16_t count = 1) {
    ItemEntity e = Entity(id, templateId, site);
    e.Count = count;
    GameItemData::GetInstance()->AddItem(e);
  }
  // Every slot store refreshed from the items, and the windows re-bound.
  static void RefreshAll() {
    GameItemData::GetInstance()->SetNeedUpdate();
    GameItemData::GetInstance()->UpdataItemToUI();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i)
      RDGuiUpDatedataM();
  }

  static ::WareHouse* Storage() { return GUIFormManager::GetInstance()->GetWareHouse(); }
  static ::AdvWareHouse* Advanced() { return GUIFormManager::GetInstance()->GetAdvWareHouse(); }
  static ::WareHouseMoney* MoneyDialog() {
    auto* dialog = dynamic_cast<::WareHouseMoney*>(RDGetDeskTop()->FindChildM(::WareHouse::kMoneyDialog));
    return dialog != nullptr && dialog->IsAliveM() ? dialog : nullptr;
  }
  static ::ItemSplitDlg* SplitDialog() {
    auto* dialog = dynamic_cast<::ItemSplitDlg*>(RDGetDeskTop()->FindChildM(::ItemSplitDlg::kName));
    return dialog != nullptr && dialog->IsAliveM() ? dialog : nullptr;
  }
  static ItemGUIDataCL& StorageRecord(int32_t n) { return ItemGUIDataStore::GetInstance()->GetWareHouseSlots()[n]; }
  static ItemGUIDataCL& AdvancedRecord(int32_t n) { return ItemGUIDataStore::GetInstance()->GetAdvWareHouseSlots()[n]; }
  // A left-button release inside a child of the window (its centre).
  static void Press(RDWndBaseCL* window, const std::string& child) {
    auto* control = window != nullptr ? dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(child)) : nullptr;
    ASSERT_NE(control, nullptr) << child;
    const RDSize size = control->GetSizeM();
    control->RaiseEventM(1002, EventDataD(control, 0, size.width / 2, size.height / 2));
  }
  static void ClickCell(RDWndBaseCL* window, const std::string& cell, int event = 1002) {
    auto* control = window != nullptr ? dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(cell)) : nullptr;
    ASSERT_NE(control, nullptr) << cell;
    control->RaiseEventM(event, EventDataD(control, 0, 1, 1));
  }
  static std::string Text(RDWndBaseCL* window, const std::string& child) {
    RDWndBaseCL* control = window != nullptr ? window->TryFindChildM(child) : nullptr;
    return control != nullptr ? control->GetTextM() : "<none>";
  }

  // The storage requests since the last call, as numbers: "36 item site",
  // "37 item pieces site", "44 container", "62 first second", "142 amount",
  // "143 amount".
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      if (f.size() < 8)
        continue;
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      const auto u16 = [&f](size_t at) { return std::to_string(f[at] | f[at + 1] << 8); };
      const auto u64 = [&f](size_t at) {
        uint64_t v = 0;
        std::memcpy(&v, f.data() + at, 8);
        return std::to_string(v);
      };
      if (id == 36 && f.size() >= 18)
        out.push_back("36 " + u64(8) + " " + u16(16));
      else if (id == 37 && f.size() >= 20)
        out.push_back("37 " + u64(8) + " " + u16(16) + " " + u16(18));
      else if (id == 44 && f.size() >= 9)
        out.push_back("44 " + std::to_string(f[8]));
      else if (id == 62 && f.size() >= 12)
        out.push_back("62 " + u16(8) + " " + u16(10));
      else if ((id == 142 || id == 143) && f.size() >= 16)
        out.push_back(std::to_string(id) + " " + u64(8));
    }
    return out;
  }
  // The form requests (3:31) since the last call: "form section
  // kind:value ...".
  std::vector<std::string> Forms() {
    std::vector<std::string> out;
    for (; formSeen_ < net_.frames.size(); ++formSeen_) {
      const std::vector<uint8_t>& f = net_.frames[formSeen_];
      if (f.size() < 8 || uint16_t(f[6] | f[7] << 8) != 31)
        continue;
      auto form = std::make_unique<CClientGS::SubmitFormReq>();
      if (DecodeModuleMessage(CClientGS::Module(), f.data() + 4, int(f.size() - 4), form.get()) < 0)
        continue;
      std::string line = std::string(form->formName) + " " + form->sectionName;
      for (int i = 0; i < form->valueCount; ++i)
        line += " " + std::to_string(form->values[i].kind) + ":" + form->values[i].valueText;
      out.push_back(line);
    }
    return out;
  }
  static bool Enabled(RDWndBaseCL* window, const char* child) {
    RDWndBaseCL* control = window->TryFindChildM(child);
    return control != nullptr && control->IsEnableM();
  }
  static bool Shown(RDWndBaseCL* window, const char* child) {
    RDWndBaseCL* control = window->TryFindChildM(child);
    return control != nullptr && control->IsVisibleM();
  }
  static std::string Move(uint64_t id, int32_t site) { return "36 " + std::to_string(id) + " " + std::to_string(site); }

  // Pictures that take clicks where they stand.
  questwnd::QuestCanvas solid_;
  std::unique_ptr<TestUserFolder> user_;
  std::unique_ptr<GameWindows> windows_;
  StorageSelf* self_ = nullptr;
  size_t seen_ = 0;
  size_t formSeen_ = 0;
};

} // namespace storage
