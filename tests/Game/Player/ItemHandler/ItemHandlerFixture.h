#pragma once
// The item suites' fixture: the scene's town with the game's local player
// (a CPlayerSelfCL whose item sounds are recorded), Item, Skill and Npc rows
// written by the table writer over the scene folder's, the real item store,
// slot store and router, the state seam's forwarder, a recording socket
// manager, windows as recording seams and a Lua state whose events are
// recorded as "event value...".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/LittleEndian.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/ItemStoreTestSupport.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/WireBytes.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Player/ItemStoreHostCL.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "data/Setting/GameProtectSettingData.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace ItemRows {
// 10 ring, 11 bracelet, 12 potion (skill 50 cools 5000 ms; bundles of 19
// unpack into it), 13 mana potion (skill 51 without cool-down), 14 a kind-1
// charm, 15 and 16 kind-2 charms of two templates, 17 of class 10, 18 a
// herb, 19 the potion bundle, 65531 money.
constexpr uint16_t kRing = 10, kBracelet = 11, kPotion = 12, kManaPotion = 13, kCharm1 = 14, kCharm2A = 15,
                   kCharm2B = 16, kRune = 17, kHerb = 18, kBundle = 19, kMoney = 65531;
constexpr uint16_t kPotionSkill = 50, kManaSkill = 51;
constexpr uint16_t kNpcRow = 1;
inline const char* kItems = R"([
  {"Id": 10, "Name": "Ring", "Type": 1, "SubType": 3, "Icon": 501},
  {"Id": 11, "Name": "Bangle", "Type": 1, "SubType": 9, "Icon": 502},
  {"Id": 12, "Name": "Potion", "Type": 2, "SkillId": 50, "Icon": 503, "Bundle": 1, "BundleDstId": 19},
  {"Id": 13, "Name": "Blue", "Type": 2, "SkillId": 51, "Icon": 504},
  {"Id": 14, "Name": "Amulet", "Type": 1, "SubType": 5, "JuJuType": 1, "Icon": 505},
  {"Id": 15, "Name": "Red", "Type": 1, "SubType": 5, "JuJuType": 2, "Icon": 506},
  {"Id": 16, "Name": "Green", "Type": 1, "SubType": 5, "JuJuType": 2, "Icon": 507},
  {"Id": 17, "Name": "Rune", "Type": 10, "Icon": 508},
  {"Id": 18, "Name": "Herb", "Type": 0, "Icon": 509},
  {"Id": 19, "Name": "Crate", "Type": 2, "Icon": 510},
  {"Id": 65531, "Name": "Gold", "Type": 0, "Icon": 511}])";
inline const char* kSkills = R"([
  {"Id": 50, "CD": 5000, "Chain": 0, "ChainCD": 0},
  {"Id": 51, "CD": 0, "Chain": 0, "ChainCD": 0}])";
inline const char* kNpcs = R"([{"Id": 1, "Name": "Elder", "KeyName": "elder_key"}])";
} // namespace ItemRows

// The item sounds of the test's local player, "sound KIND ID".
inline std::vector<std::string> g_itemTestSounds;

// The game's local player with its item sounds recorded (outside the
// object: a role must keep the size of its pool block).
class ItemTestSelf : public CPlayerSelfCL {
public:
  using CPlayerSelfCL::CPlayerSelfCL;
  void PlayItemSound(int32_t kind, const ItemRecord* item, uint32_t, uint32_t) override {
    g_itemTestSounds.push_back("sound " + std::to_string(kind) + " " + std::to_string(item ? item->Id : 0));
  }
};

// The windows as the handlers and the player meet them: which are open
// (the logging form), and what they were told.
class ItemTestScreens : public WindowManagerForm {
public:
  void Tools_ShowMessage(int32_t id, const char*) override { told.push_back("message " + std::to_string(id)); }
  void Tools_AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t colour2) override {
    char colours[32];
    std::snprintf(colours, sizeof colours, " %08X %X", colour, colour2);
    told.push_back("info " + text + colours);
  }
  // The filter masks "bad".
  std::string ProhibitWordFilter_MaskChatWords(const std::string& text) override {
    std::string out = text;
    for (size_t at = out.find("bad"); at != std::string::npos; at = out.find("bad"))
      out.replace(at, 3, "***");
    return out;
  }
  std::vector<std::string> told;
};

class ItemTestItemWindows : public RecordingItemWindows {
public:
  void NpcShop_SetGoodsList(NpcShop*, int32_t count, const std::vector<uint32_t>& list) override {
    shopCount = count;
    prices = list;
  }
  void NpcShop_ShowPage(NpcShop*, uint16_t shopId) override { shownShop = shopId; }
  void Package_OpenStallWindow(Package*) override { told.push_back("open stall"); }
  void VisitStall_SetStall(VisitStall*, const std::string& title, uint64_t owner) override {
    told.push_back("visit " + title + " " + std::to_string(owner));
    visitOwner = owner;
  }
  void VisitStall_SetGoods(VisitStall*, int32_t count, const void*) override {
    told.push_back("goods " + std::to_string(count));
  }
  uint64_t VisitStall_GetOwnerId(VisitStall*) override { return visitOwner; }
  void VisitStall_RefreshGoods(VisitStall*) override { told.push_back("refresh goods"); }
  int32_t shopCount = -1;
  int32_t shownShop = -1;
  std::vector<uint32_t> prices;
  uint64_t visitOwner = 0;
  std::vector<std::string> told;
};

class ItemTestRoleWindows : public RoleWindowForm {
public:
  void NpcTalk_SetTalkInfo(NpcTalk*, uint16_t first, uint16_t second, uint32_t low, uint32_t high,
                           const std::string& text, const std::vector<NpcTalkOption>& list) override {
    ++talks;
    talkHead = std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(uint64_t(high) << 32 | low);
    talkText = text;
    options = list;
  }
  int talks = 0;
  std::string talkHead;
  std::string talkText;
  std::vector<NpcTalkOption> options;
};

class ItemTestStores : public StateForwarder {
public:
  void StallSaleLog_Add(const std::string& text) override { saleLog.push_back(text); }
  std::vector<std::string> saleLog;
};

class ItemHandlerTest : public PlayerSelfTest {
protected:
  static void SetUpTestSuite() {
    PlayerSelfTest::SetUpTestSuite();
    static const bool loaded = [] {
      const std::filesystem::path db = std::filesystem::path(Os::ToSystemPath(FixtureFolder())) / "db";
      for (auto [id, rows] : {std::pair{TableId::Item, ItemRows::kItems}, std::pair{TableId::Skill, ItemRows::kSkills},
                              std::pair{TableId::Npc, ItemRows::kNpcs}}) {
        const TableSpec& tableSpec = GetTableSpec(id);
        GameTools::WriteTableXmlFile(db, tableSpec, rows);
      }
      Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
      CDBManager::Instance()->ReloadAll();
      Wnd::ClearMessageBoxSink();
      return CDBManager::Instance()->FindItem(ItemRows::kCharm2B) && CDBManager::Instance()->FindSkill(50);
    }();
    ASSERT_TRUE(loaded);
  }
  void SetUp() override {
    PlayerSelfTest::SetUp();
    std::filesystem::create_directories(std::filesystem::path(Os::ToSystemPath(FixtureFolder())) / "guiscript");
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " " + (values[i].kind() == LuaEventValue::Kind::Text ? std::string(values[i].text())
                                                                     : std::to_string(values[i].bits()));
      luaEvents.push_back(line);
    });
    Seams::InstallWindowManager(&screens);
    Seams::InstallItemWindows(&itemWindows);
    Seams::InstallRoleWindows(&roleWindows);
    Seams::InstallState(&stores);
    ItemStoreHost::Install(&host);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    router = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
  }
  void TearDown() override {
    router.reset();
    if (me)
      scene->SetPlayerSelf(nullptr);
    me.Reset();
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    ItemStoreHost::Install(nullptr);
    Seams::InstallState(nullptr);
    Seams::InstallRoleWindows(nullptr);
    Seams::InstallItemWindows(nullptr);
    Seams::InstallWindowManager(nullptr);
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    PlayerSelfTest::TearDown();
  }

  // The game's local player (id kSelf) on the cell, 40 bag cells open.
  static constexpr uint64_t kSelf = 1;
  ItemTestSelf& Me(int32_t cellX = 10, int32_t cellY = 10) {
    g_itemTestSounds.clear();
    me = RDSmartPtr<ItemTestSelf>(NewPooledRole<ItemTestSelf>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(kSelf, cellX, cellY));
    scene->SetPlayerSelfID(kSelf);
    me->GetProperty()->GetProp().health = 50;
    me->GetProperty()->GetProp().maxHealth = 100;
    me->GetProperty()->GetProp().bagSizes[0] = 40;
    return *me;
  }
  // One frame of the game's local player `ms` after the last.
  void Tick(uint32_t ms) {
    Advance(ms);
    me->OnUpdate();
  }
  // An item record of the player's (or of `owner`) at the place, stored and
  // refreshed into the slot store.
  static void Own(uint64_t id, uint16_t templateId, uint16_t pos, uint64_t owner = kSelf, uint16_t count = 1) {
    ItemEntity record{};
    record.ItemGUID = id;
    record.TemplateID = templateId;
    record.OwnerID = owner;
    record.Pos = pos;
    record.Count = count;
    GameItemData::GetInstance()->AddItem(record);
    GameItemData::GetInstance()->UpdataItemToUI();
  }
  static constexpr uint16_t kBag = 22; // the first bag place

  // The messages sent, as "3:id" with the fields after the header in hex.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const std::vector<uint8_t>& frame : net.frames) {
      std::string line = std::to_string(LoadU16(frame.data() + 4)) + ":" + std::to_string(LoadU16(frame.data() + 6));
      for (size_t i = 8; i < frame.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%s%02x", i == 8 ? " " : "", frame[i]);
        line += hex;
      }
      out.push_back(line);
    }
    return out;
  }
  static std::string Hex64(uint64_t v) {
    std::string out;
    for (int i = 0; i < 8; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", unsigned(v >> (8 * i)) & 0xFF);
      out += hex;
    }
    return out;
  }

  void Receive(const WireBytes& payload) { router->Dispatch(payload.bytes().data(), static_cast<int>(payload.size())); }
  // An item record on the wire: its extra text's length byte and the text
  // bytes it carries.
  static WireBytes ItemWire(uint64_t id, uint16_t templateId, uint64_t owner, uint16_t pos, uint16_t count,
                            uint8_t textLength = 0, size_t textBytes = 0) {
    WireBytes w;
    w.u64(id).u16(templateId).str("item").u64(owner).u16(pos).u16(count).u32(10).u32(20).u16(0).u8(0).u32(0);
    w.u8(textLength).fill(textBytes, 'x');
    w.u16(0); // no custom data
    return w;
  }

  ItemTestScreens screens;
  ItemTestItemWindows itemWindows;
  ItemTestRoleWindows roleWindows;
  ItemTestStores stores;
  ItemStoreHostCL host{nullptr};
  RecordingNetManager net;
  std::vector<std::string> luaEvents;
  std::unique_ptr<ProtocolRouter> router;
  RDSmartPtr<ItemTestSelf> me;
};
