#pragma once
// What the character pages' suites share, on the item window fixture: every
// window picture in its size on the UI canvas (so that buttons take clicks
// where they stand), the game's windows and seams (GameWindows) with the form manager making the
// real pages, a mouse manager, the local player "Hero" (level 12, a man,
// one bag page of 40) whose item sounds are noted, the seams' calls and the
// Lua events as lines, the server's records through the real handlers and
// the frames sent read back as "<id> <fields>".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Table/ItemRecords.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"
#include "tools/RecordingPlayerSelf.h"

namespace rolewnd {

// The local player, whose item sounds are noted as "<kind> <template>".
class RoleSelf : public GameTools::RecordingPlayerSelf {
public:
  using RecordingPlayerSelf::RecordingPlayerSelf;
  void PlayItemSound(int32_t kind, const ItemRecord* item, uint32_t, uint32_t) override {
    sounds.push_back(std::to_string(kind) + " " + std::to_string(item != nullptr ? item->Id : 0));
  }
  std::vector<std::string> sounds;
};

class RoleWindowTest : public itemwnd::ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    // Every window picture in its size, taking clicks where it stands.
    RDGetUIManager()->SetCanvas(&solid_);
    for (const GameTools::WindowDescription& window : GameTools::GameWindowDescriptions())
      for (const GameTools::WindowImageDescription& image : window.images)
        for (int32_t i = 0; i < image.count; ++i)
          solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    mouse_ = std::make_unique<MouseManagerCL>();
    GUIFormManager::GetInstance()->ResetForTest();
    windows_ = std::make_unique<GameWindows>();
    ClearStore();
    me_ = RDSmartPtr<RoleSelf>(NewPooledRole<RoleSelf>(static_cast<ICanvas*>(&canvas_)));
    me_->SetID(host_.playerId);
    me_->SetRoleName("Hero");
    GameSence::Instance()->SetPlayerSelf(me_.get());
    GameSence::Instance()->SetPlayerSelfID(host_.playerId);
    Attr(0) = 12;
    Attr(181) = 1;
    Prop().bagSizes[0] = 40;
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls_.push_back(line);
    });
    SetLuaEventObserver([this](int event, const LuaEventValue*, int) { events_.push_back(event); });
  }
  void TearDown() override {
    SetLuaEventObserver(nullptr);
    SetSeamCallSink(nullptr);
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    ClearStore();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    me_ = nullptr;
    windows_.reset();
    mouse_.reset();
    ItemWindowTest::TearDown();
  }

  // The refine medal's picture, and scripts that answer the medal's level
  // (MedalLevel, each request's argument noted in MedalArgs) and lay out
  // its tip, noted in TipLog with its parameters.
  static constexpr uint32_t kMedal = 1990402004;
  void PrepareMedal() {
    solid_.sizes[kMedal] = {24, 24};
    ASSERT_TRUE(Do(R"(
      MedalLevel = 0
      MedalArgs = {}
      function GetEquipedBaseRefineLevel(own)
        MedalArgs[#MedalArgs + 1] = tostring(own)
        return MedalLevel
      end
      function tipLayoutFunctionMedal()
        local keys = {}
        for k, v in pairs(TipParam) do keys[#keys + 1] = k .. "=" .. v end
        table.sort(keys)
        TipLog[#TipLog + 1] = "medal " .. table.concat(keys, " ")
        return '[{"type":"all","width":120,"height":40}]'
      end)"));
  }

  // The slot store emptied, the title ids and shortcut keys too (which
  // the store's own reset keeps).
  static void ClearStore() {
    ItemGUIDataStore* store = ItemGUIDataStore::GetInstance();
    store->ResetAll(true);
    store->GetTitleIdList().clear();
    std::fill_n(store->GetShortcutData(), ItemGUIDataStore::kShortcutCount, uint16_t(0));
  }
  SRoleProp& Prop() { return me_->GetProperty()->GetProp(); }
  int32_t& Attr(int id) { return Prop().attributes[id]; }

  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  // The role-attribute notice (3:27) of the local player: id and value pairs.
  void ReceiveAttributes(const std::vector<std::pair<uint16_t, uint32_t>>& pairs) {
    WireBytes w = WireBytes().header(3, 27).u64(host_.playerId).u16(pairs.size());
    for (const auto& [id, value] : pairs)
      w.u16(id);
    for (const auto& [id, value] : pairs)
      w.u32(value);
    Receive(w);
  }
  // An own item at a site (1-16 worn, 22-221 the bag); the item store's
  // records built again, as after its notices.
  void Put(uint64_t id, uint16_t templateId, uint16_t site) {
    GameItemData::GetInstance()->AddItem(Entity(id, templateId, site));
    Refresh();
  }
  static void Refresh() {
    GameItemData::GetInstance()->UpdataPackge();
    GameItemData::GetInstance()->UpdataEquiment();
  }
  static ItemGUIDataCL& Equip(int32_t slot) { return ItemGUIDataStore::GetInstance()->GetEquipSlots()[slot - 1]; }
  static ItemGUIDataCL& BagRecord(int32_t n) { return ItemGUIDataStore::GetInstance()->GetPackageSlots()[n]; }

  // A left-button release inside the child of `window`.
  static void Press(RDWndBaseCL* window, const std::string& name) {
    RDWndBaseCL* child = window != nullptr ? window->FindChildM(name) : nullptr;
    ASSERT_NE(child, nullptr) << name;
    child->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(child, 0, 1, 1));
  }
  static std::string Text(RDWndBaseCL* window, const std::string& name) {
    RDWndBaseCL* child = window != nullptr ? window->FindChildM(name) : nullptr;
    return child != nullptr ? child->GetTextM() : "<none>";
  }

  // The game-server frames sent since the last call: "<id>" then its fields
  // as numbers (36 item and site, 117 the seven bytes), 119 its name.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      if (f.size() < 8)
        continue;
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      std::string line = std::to_string(id);
      if (id == 36 && f.size() >= 18) {
        uint64_t item = 0;
        std::memcpy(&item, f.data() + 8, 8);
        line += " " + std::to_string(item) + " " + std::to_string(f[16] | f[17] << 8);
      } else if (id == 117) {
        for (size_t i = 8; i < f.size(); ++i)
          line += " " + std::to_string(f[i]);
      } else if ((id == 119 || id == 127) && f.size() >= 10) {
        if (id == 127) {
          line += " " + std::to_string(f[8] | f[9] << 8);
        } else {
          const size_t length = size_t(f[8] | f[9] << 8);
          line += " " + std::string(reinterpret_cast<const char*>(f.data() + 10), std::min(length, f.size() - 10));
        }
      } else if (id == 140) {
        for (size_t i = 8; i + 1 < f.size(); i += 2)
          line += " " + std::to_string(f[i] | f[i + 1] << 8);
      }
      out.push_back(line);
    }
    return out;
  }
  // The temporary chat lines the windows added (UTF-8).
  std::vector<std::string> ChatLines() const {
    std::vector<std::string> out;
    const std::string prefix = "call CChatDataMgr::AddLocalMsg \"";
    for (const std::string& c : calls_)
      if (c.rfind(prefix, 0) == 0)
        out.push_back(c.substr(prefix.size(), c.find('"', prefix.size()) - prefix.size()));
    return out;
  }

  questwnd::QuestCanvas solid_;
  std::unique_ptr<MouseManagerCL> mouse_;
  std::unique_ptr<GameWindows> windows_;
  RDSmartPtr<RoleSelf> me_;
  std::vector<std::string> calls_;
  std::vector<int> events_;
  size_t seen_ = 0;
};

} // namespace rolewnd
