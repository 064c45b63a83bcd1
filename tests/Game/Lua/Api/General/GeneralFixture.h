#pragma once
// The general, social and player suites' fixture: the suite's program folder
// with scripts, an Item table and a table document for the data-table
// manager, a real Lua state with the interface installed, the real session
// manager and router over a socket manager that keeps every frame, a canvas
// with two fonts, a browser opener of the test's own first in PATH, the
// seams' logging forms (with the answers a test sets), the real scene with
// a local player, another player and a monster, and the real slot store.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Lua/LuaTestSupport.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/TableCatalogue.h"
#include "tests/Core/Font/SilentFont.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace luageneral {

// A second font: "big", 20 high, 10 pixels a byte.
class BigFont : public SilentFont {
public:
  bool IsName(const char* name) override { return name != nullptr && std::string(name) == "big"; }
  int32_t GetHeight() override { return 20; }
  int32_t GetTextWidth(const char* text) override { return 10 * static_cast<int32_t>(std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
  std::string GetName() override { return "big"; }
};

// "system" (6 a byte) then "big".
class SystemFont : public SilentFont {
public:
  int32_t GetTextWidth(const char* text) override { return 6 * static_cast<int32_t>(std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
};

class TwoFontCanvas : public DXCanvasCL {
public:
  TwoFontCanvas() : DXCanvasCL(nullptr, 0, 800, 600, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new SystemFont()));
      fonts.push_back(RDSmartPtr<IRDFont>(new BigFont()));
    });
    Init(0);
    SetCullEnabled(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

// The state form with the quest and team answers a test sets.
class AnsweringState : public StateForm {
public:
  bool QuestData_IsQuestTraced(uint32_t questId) override {
    asked.push_back("traced " + std::to_string(questId));
    return traced.count(questId) != 0;
  }
  bool QuestData_IsQuestReady(uint16_t questId) override {
    asked.push_back("ready " + std::to_string(questId));
    return ready.count(questId) != 0;
  }
  bool CTeamDataMgr_FindMemberByGUID(uint64_t id, TeamMemberRecord& member) override {
    const auto it = members.find(id);
    if (it == members.end())
      return false;
    member = it->second;
    return true;
  }
  std::map<uint32_t, bool> traced;
  std::map<uint16_t, bool> ready;
  std::map<uint64_t, TeamMemberRecord> members;
  std::vector<std::string> asked;
};

// The window form with a chat window when `chat` is set and the inspect
// window's player.
class AnsweringWindows : public WindowManagerForm {
public:
  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface* hud) override {
    WindowManagerForm::GameMainInterface_GetChatWindow(hud);
    return hud && chat ? reinterpret_cast<ChatWindow*>(&chatToken) : nullptr;
  }
  uint64_t OtherRoleEquiment_GetPlayerGUID(OtherRoleEquiment* window) override {
    WindowManagerForm::OtherRoleEquiment_GetPlayerGUID(window);
    return window ? inspected : 0;
  }
  bool chat = false;
  int chatToken = 0;
  uint64_t inspected = 0;
};

// Ids of the scene's roles.
constexpr uint64_t kSelfId = 1;
constexpr uint64_t kOtherId = 2;
constexpr uint64_t kMonsterId = uint64_t(kRoleKindMonster) << 60 | 5;

// One frame the client sent: module 3's message id and its payload, read
// field by field.
struct Sent {
  uint16_t id = 0;
  std::vector<uint8_t> body;
  size_t at = 0;
  uint32_t Read(size_t bytes) {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i, ++at)
      v |= uint32_t(at < body.size() ? body[at] : 0) << (8 * i);
    return v;
  }
  std::string Text() {
    const size_t n = Read(2);
    std::string text(body.begin() + std::min(at, body.size()), body.begin() + std::min(at + n, body.size()));
    at += n;
    return text;
  }
};

inline std::filesystem::path DbFolder() {
  return std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-lua-general" / "db";
}

// The Item rows (the loop spell 40, a sword 41) and the table document
// "things" (two rows of id 3 and one of id 5), written once and loaded.
inline void LoadGeneralTables() {
  static const bool written = [] {
    std::filesystem::create_directories(DbFolder());
    const std::string rows = luatest::U8(
        u8R"([{"Id": 40, "Name": "循环魔咒", "KeyName": "Loop"}, {"Id": 41, "Name": "Sword", "KeyName": "Sword"}])");
    for (const TableSpec& tableSpec : TableCatalogue())
      if (std::string(tableSpec.name) == "Item")
        std::ofstream(DbFolder() / (std::string(tableSpec.xmlBase) + ".xml"), std::ios::binary)
            << GameTools::TableXmlText(tableSpec, GameTools::ParseTableRows(tableSpec, rows));
    std::ofstream(DbFolder() / "things.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?>\n<Things>\n"
           "  <Row id=\"3\" name=\"x\"/>\n  <Row id=\"5\" name=\"q\"/>\n  <Row id=\"3\" name=\"y\"/>\n</Things>\n";
    return true;
  }();
  ASSERT_TRUE(written);
  Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
  CDBManager::Instance()->SetDBDir(Os::ExecutableDirectory() + "\\game-lua-general\\db");
  CDBManager::Instance()->ReloadAll();
  Wnd::ClearMessageBoxSink();
  ASSERT_NE(CDBManager::Instance()->FindItem(40), nullptr);
}

inline uint32_t g_generalTick = 100000;
inline uint32_t GeneralTick() { return g_generalTick; }

struct InterfaceFirst {
  InterfaceFirst() { InstallLuaInterface(); }
};

class GeneralFixture : private InterfaceFirst, public luatest::LuaFixture {
protected:
  static void SetUpTestSuite() { LoadGeneralTables(); }
  void SetUp() override {
    luatest::LuaFixture::SetUp();
    g_generalTick = 100000;
    Os::SetTickSource(&GeneralTick);
    SetLogicClock(g_generalTick);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    Seams::InstallState(&state);
    Seams::InstallWindowManager(&windows);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
    RDUIManagerCL::ResetForTest();
    RDGetUIManager()->SetCanvas(&canvas);
    GameSence::SetInstance(&scene);
    ClearBag();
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
    ClearBag();
    scene.ClearAll();
    scene.SetPlayerSelf(nullptr);
    me.Reset();
    GameSence::SetInstance(nullptr);
    if (RDGetUIManager())
      RDGetUIManager()->SetCanvas(nullptr);
    RDUIManagerCL::ResetForTest();
    SetSeamCallSink(nullptr);
    Seams::InstallWindowManager(nullptr);
    Seams::InstallState(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Os::SetTickSource(nullptr);
    luatest::LuaFixture::TearDown();
  }

  // "<result> <LuaRet>" of a call, texts in double quotes, tables as {a,b}.
  std::string Call(const std::string& call) {
    const std::string out = Eval("C(" + call + ")");
    return out.size() >= 2 && out.front() == '\'' ? out.substr(1, out.size() - 2) : out;
  }
  void Mark() { ASSERT_EQ(Run("LuaRet = 'kept'"), ""); }

  // The local player "Me" (id 1), another player "B" (id 2) and a monster.
  void Populate() {
    me = RDSmartPtr<CPlayerSelf>(scene.NewPlayerSelf());
    me->SetID(kSelfId);
    me->SetRoleName("Me");
    me->GetProperty()->GetProp().roleId = kSelfId;
    scene.SetPlayerSelf(me.get());
    SRoleProp other;
    other.roleId = kOtherId;
    other.SetName("B", 2);
    scene.OnPlayerAppear(RDSmartPtr<CPlayer>(), other);
    MonsterAppearRecord monster;
    monster.id = kMonsterId;
    monster.monsterId = 7;
    monster.cellX = 4;
    monster.cellY = 6;
    scene.OnMonsterAppear(monster);
  }
  RoleCL* Role(uint64_t id) { return scene.GetRoleByID(id).get(); }
  static SRoleProp& Prop(RoleCL* role) { return role->GetProperty()->GetProp(); }

  static void ClearBag() {
    ItemGUIDataCL* slots = ItemGUIDataStore::GetInstance()->GetPackageSlots();
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i) {
      slots[i].ItemGUID = 0;
      slots[i].ObjID = 0;
      slots[i].Count = 0;
    }
  }
  static ItemGUIDataCL& Slot(int page, int cell) {
    return ItemGUIDataStore::GetInstance()->GetPackageSlots()[page * ItemGUIDataStore::kPackagePageSize + cell];
  }

  // The module-3 frames sent so far.
  std::vector<Sent> Frames() const {
    std::vector<Sent> out;
    for (const auto& f : net.frames)
      if (f.size() >= 8 && (f[4] | f[5] << 8) == 3)
        out.push_back({uint16_t(f[6] | f[7] << 8), std::vector<uint8_t>(f.begin() + 8, f.end())});
    return out;
  }
  // The seam calls whose line starts with the text.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
      if (line.rfind(prefix, 0) == 0)
        out.push_back(line);
    return out;
  }

  RecordingNetManager net;
  AnsweringState state;
  AnsweringWindows windows;
  std::vector<std::string> calls;
  TwoFontCanvas canvas; // outlives the UI manager's hold on it
  GameSence scene;
  RDSmartPtr<CPlayerSelf> me;
};

} // namespace luageneral
