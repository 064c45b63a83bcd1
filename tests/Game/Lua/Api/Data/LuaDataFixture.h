#pragma once
// The data suites' fixture: Skill, Buff, Att, Map, Item, Suit and Mall rows
// written by the table writer into a folder of the suite's own and loaded
// once into the process's tables, a real Lua state with the interface
// installed, the item store, the slot store and a mouse manager on a fake
// tick, and a Lua describer of results.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvasCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/GameToServer/SharedRecords.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/CustomVarSet.h"
#include "Game/Lua/LuaTestSupport.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace luadata {

// Skill 30: a 19-character name, CommonAttack byte 2. Item 5: a 19-character
// name, SaveLog byte 2, Hit byte 200, suit 9; item 8 ages (TimeLimit); item
// 6 belongs to suit 9 too. Suit 10 exists but no item names it.
inline const char* const kTableRows[][2] = {
    {"Skill", R"([{"Id": 30, "Name": "ABCDEFGHIJKLMNOPQRS", "KeyName": "Slash", "Type": 7, "CommonAttack": 2,
                  "Icon": 2030, "FlyErrorRange": -3},
                 {"Id": 31, "Name": "Second", "KeyName": "Second"}])"},
    {"Buff", R"([{"Id": 3, "Name": "Shield", "DieAutoDel": 5, "OfflineSave": 7, "CanCancel": 0, "Prompt": -1}])"},
    {"Att", R"([{"Id": 4, "Name": "hp", "ChinaName": "life", "KeyName": "HP"}])"},
    {"Map", R"([{"Id": 1, "KeyName": "Town", "Name": "Big Town"}])"},
    {"Item", R"([{"Id": 5, "Name": "abcdefghijklmnopqrs", "KeyName": "Sword", "ShopType": 2, "SaveLog": 2,
                 "Hit": 200, "Durability": -5, "SelfWeight": -1, "Icon": 1001, "Suit": 9},
                {"Id": 6, "Name": "Helm", "KeyName": "Helm", "Icon": 1002, "Suit": 9},
                {"Id": 8, "Name": "Timed", "KeyName": "Timed", "TimeLimit": 1, "Icon": 1004}])"},
    {"Suit", R"([{"Id": 9, "Name": "Set", "Att1": 200, "Att2": 60000, "AttValue1": -7},
                {"Id": 10, "Name": "Lonely"}])"},
    {"Mall", R"([{"ID": 1, "KeyName": "Gift"}])"},
};

inline std::filesystem::path TableFolder() {
  return std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-lua-data" / "db";
}

// Writes the rows (once) and loads every table; other tables are missing,
// and their boxes are not the suite's.
inline void LoadTables() {
  static const bool written = [] {
    std::filesystem::create_directories(TableFolder());
    for (const auto& [name, rows] : kTableRows) {
      for (const TableSpec& tableSpec : TableCatalogue()) {
        if (std::string(tableSpec.name) != name)
          continue;
        GameTools::WriteTableXmlFile(TableFolder(), tableSpec, rows);
      }
    }
    return true;
  }();
  ASSERT_TRUE(written);
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(Os::ExecutableDirectory() + "\\game-lua-data\\db");
  CDBManager::Instance()->ReloadAll();
  Wnd::ClearMessageBoxSink();
  ASSERT_NE(CDBManager::Instance()->FindSkill(30), nullptr);
  ASSERT_NE(CDBManager::Instance()->FindItem(5), nullptr);
}

inline uint32_t g_dataTick = 1000;
inline uint32_t DataTick() { return g_dataTick; }

// The local player 1000 for the item store, and the mouse's record.
class DataItemHost : public ItemStoreHost {
public:
  bool HasLocalPlayer() override { return true; }
  uint64_t GetLocalPlayerId() override { return 1000; }
  void UseItem(uint64_t) override {}
  void UseSkill(uint16_t, int32_t) override {}
  int32_t GetBagSize() override { return 40; }
  void PlayItemSound(int32_t, uint16_t) override {}
  bool IsImageAvailable(uint32_t) override { return true; }
  int32_t GetCursorBaseType() override { return 0; }
  bool IsSettingUpOwnStall() override { return false; }
  ItemGUIDataCL* GetMouseItemData() override {
    MouseManagerCL* mouse = MouseManagerCL::GetInstance();
    return mouse ? &mouse->GetMouseItemData() : nullptr;
  }
};

struct InterfaceFirst {
  InterfaceFirst() { InstallLuaInterface(); }
};

class LuaDataTest : private InterfaceFirst, public luatest::LuaFixture {
protected:
  static void SetUpTestSuite() { LoadTables(); }
  void SetUp() override {
    luatest::LuaFixture::SetUp();
    g_dataTick = 1000;
    Os::SetTickSource(&DataTick);
    Seams::InstallWindowManager(&forms_);
    ItemStoreHost::Install(&host_);
    GameItemData::GetInstance()->ResetData();
    ASSERT_EQ(Run(R"(
      function D(v)
        if type(v) == 'table' then
          local parts, n = {}, 0
          for i = 1, #v do parts[i] = D(v[i]) end
          for _ in pairs(v) do n = n + 1 end
          return '{' .. table.concat(parts, ',') .. (n ~= #v and ',+' or '') .. '}'
        elseif type(v) == 'string' then return '"' .. v .. '"'
        else return tostring(v) end
      end
      function C(ok) return tostring(ok) .. ' ' .. D(LuaRet) end)"),
              "");
  }
  void TearDown() override {
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ClearData();
    ItemStoreHost::Install(nullptr);
    Seams::InstallWindowManager(nullptr);
    Os::SetTickSource(nullptr);
    luatest::LuaFixture::TearDown();
  }

  // "<result> <LuaRet>" of a call, e.g. Call("UI:Lua_GetBuffProp(3, 33)")
  // gives "true 5"; texts in double quotes, tables as {a,b}.
  std::string Call(const std::string& call) {
    const std::string out = Eval("C(" + call + ")");
    return out.size() >= 2 && out.front() == '\'' ? out.substr(1, out.size() - 2) : out;
  }
  // LuaRet := a marker, to see that a refusal leaves it.
  void Mark() { ASSERT_EQ(Run("LuaRet = 'kept'"), ""); }
  void SetArg(const std::string& lua) { ASSERT_EQ(Run("LuaArg = " + lua), ""); }
  uint32_t RetNumber() { return static_cast<uint32_t>(std::stoul(Eval("LuaRet"))); }

  static std::unique_ptr<ItemEntity> Item(uint64_t id, uint16_t templateId, uint64_t owner = 77) {
    auto record = std::make_unique<ItemEntity>();
    record->ItemGUID = id;
    record->TemplateID = templateId;
    record->OwnerID = owner;
    record->Count = 1;
    return record;
  }
  // The set's blob into the record's custom data.
  static void SetCustomVars(ItemEntity& record, const CustomVarSet& vars) {
    std::vector<uint8_t> blob;
    ASSERT_TRUE(vars.Serialize(blob));
    record.CustomData.byteCount = uint16_t(blob.size() - 2);
    std::copy(blob.begin() + 2, blob.end(), reinterpret_cast<uint8_t*>(record.CustomData.bytes));
  }

  WindowManagerForm forms_;
  DataItemHost host_;
};

} // namespace luadata
