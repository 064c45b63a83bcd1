/*
 * Builds a `GameItemData` store against fakes, so tests can see what it tells the outside.
 * `ItemStoreScreens` decides which windows look open and keeps the messages and boxes;
 * `ItemStoreWindows` says which item a window holds and logs the calls made to it. The `ItemStore`
 * fixture installs both, fixes the tick, starts Lua and creates the store last. Tests then drive
 * the store and read the recorded lists.
 */
#pragma once
// The item store's fixture: the support's tables, host and recorders, plus
// the window manager's seam (system lines, boxes, which windows are open),
// the item windows' answers, a fake system tick and a real Lua state whose
// events are recorded as "event value...".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "ItemStoreTestSupport.h"
#include "Platform/Os/Tick.h"
#include "TestProgramFolder.h"

// The tick source is a plain function without a context argument, so its value has to live in a
// global that tests can set.
inline uint32_t g_itemStoreTick = 1000;
inline uint32_t ItemStoreTick() { return g_itemStoreTick; }

// The windows the store tells: which are open, and what they hear.
class ItemStoreScreens : public WindowManagerForm {
public:
  int32_t Tools_AddSysMsg(const std::string& text) override {
    sysMsgs.push_back(text);
    return 0;
  }
  // The window pointers are only handles: null means closed, and any other value means open. They
  // point at an int, so nothing may follow them.
  GameStall* GUIFormManager_GetGameStall() override {
    return stallOpen ? reinterpret_cast<GameStall*>(&token) : nullptr;
  }
  EquimentEnhance* GUIFormManager_GetEquimentEnhance() override {
    return enhanceOpen ? reinterpret_cast<EquimentEnhance*>(&token) : nullptr;
  }
  EquimentIdentify* GUIFormManager_GetEquimentIdentify() override {
    return identifyOpen ? reinterpret_cast<EquimentIdentify*>(&token) : nullptr;
  }
  // The colours are checked inside the fake, so a test that causes such a line checks them without
  // asking.
  void Tools_AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t colour2) override {
    tempInfos.push_back(text);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(colour2, 0xFFD10108u);
  }
  MessageBoxCL* MessageBoxCL_MessageBoxCL(const std::string& layout, int32_t boxType, int32_t buttonStyle) override {
    EXPECT_EQ(layout, "MessageBox");
    EXPECT_EQ(boxType, 0);
    EXPECT_EQ(buttonStyle, 1);
    // Adds an empty text that the next MessageBoxCL_SetMessageText fills through back(). Setting a
    // text before a box exists would touch an empty vector.
    boxes.emplace_back();
    return reinterpret_cast<MessageBoxCL*>(&token);
  }
  void MessageBoxCL_SetMessageText(MessageBoxCL*, const std::string& text) override { boxes.back() = text; }
  void MessageBoxCL_SetTypeAndData(MessageBoxCL*, int32_t type, void* record) override {
    // The box owns the record; this one keeps what it says and frees it.
    boxActions.push_back(type);
    // The record must be a single uint64_t made with new, because it is cast from void* and
    // deleted here; the id is copied out first.
    std::unique_ptr<uint64_t> id(static_cast<uint64_t*>(record));
    boxRecords.push_back(*id);
  }
  Package* GUIFormManager_GetPackage() override { return openAll ? reinterpret_cast<Package*>(&token) : nullptr; }
  WareHouse* GUIFormManager_GetWareHouse() override { return openAll ? reinterpret_cast<WareHouse*>(&token) : nullptr; }
  EquimentEnhance2* GUIFormManager_GetEquimentEnhance2() override {
    return openAll ? reinterpret_cast<EquimentEnhance2*>(&token) : nullptr;
  }
  std::vector<std::string> sysMsgs;
  std::vector<std::string> tempInfos;
  std::vector<std::string> boxes;
  std::vector<int32_t> boxActions;
  std::vector<uint64_t> boxRecords;
  // Opens the package, the warehouse and the second enhance window together. The other three have
  // flags of their own, so a test can open just one.
  bool openAll = false;
  bool stallOpen = false;
  bool enhanceOpen = false;
  bool identifyOpen = false;
  int token = 0;
};

// A window holds at most one id here, and real ids never match the default 0. The calls share one
// list, which therefore also shows their order across windows.
class ItemStoreWindows : public RecordingItemWindows {
public:
  bool EquimentEnhance_HoldsItem(EquimentEnhance*, uint64_t id) override { return id == enhanceHolds; }
  bool EquimentIdentify_HoldsItem(EquimentIdentify*, uint64_t id) override { return id == identifyHolds; }
  void EquimentEnhance_OnUpdataItem(EquimentEnhance*) override { told.push_back("enhance"); }
  void EquimentIdentify_OnUpdataItem(EquimentIdentify*) override { told.push_back("identify"); }
  void Package_UpdateDataTOGUI(Package*) override { told.push_back("package"); }
  void WareHouse_UpdateDataTOGUI(WareHouse*) override { told.push_back("warehouse"); }
  void EquimentEnhance_UpdateDataTOGUI(EquimentEnhance*) override { told.push_back("enhance redraw"); }
  void EquimentEnhance2_UpdateDataTOGUI(EquimentEnhance2*) override { told.push_back("enhance2 redraw"); }
  void EquimentIdentify_UpdataProperty(EquimentIdentify*) override { told.push_back("identify redraw"); }
  void GameStall_RemoveGoods(GameStall*, uint64_t id) override { told.push_back("stall " + std::to_string(id)); }
  uint64_t enhanceHolds = 0;
  uint64_t identifyHolds = 0;
  std::vector<std::string> told;
};

class ItemStore : public ItemStoreTest {
protected:
  void SetUp() override {
    ItemStoreTest::SetUp();
    Seams::InstallItemWindows(&itemWindows);
    Seams::InstallWindowManager(&screens);
    // The global outlives a test, so it is set again for each one.
    g_itemStoreTick = 1000;
    Os::SetTickSource(&ItemStoreTick);
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    LuaScriptManager::ResetForTest();
    std::filesystem::create_directories(folder.System("guiscript"));
    LuaScriptManager::GetInstance()->Init();
    // The lambda captures the fixture, so TearDown has to remove it before the fixture dies. Texts
    // are written as they are and other values as their bits, as in "6 药水 200002 5".
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " " + (values[i].kind() == LuaEventValue::Kind::Text ? std::string(values[i].text())
                                                                     : std::to_string(values[i].bits()));
      luaEvents.push_back(line);
    });
    // Created only now, so that the store finds the seams, tick, environment and Lua in place from
    // its first moment.
    store = std::make_unique<GameItemData>();
  }
  void TearDown() override {
    // The store goes first, while everything it might call during destruction is still installed.
    store.reset();
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    ClientEnvCL::ResetForTest();
    Os::SetTickSource(nullptr);
    Seams::InstallWindowManager(nullptr);
    ItemStoreTest::TearDown();
  }
  // In `AddItem(*Item(...))` the record lives until the end of that statement, so tests keep no
  // pointer to it and look the stored copy up by id.
  static std::unique_ptr<ItemEntity> Item(uint64_t id, uint16_t templateId, uint64_t owner, uint16_t pos,
                                          uint16_t count = 1) {
    auto record = std::make_unique<ItemEntity>();
    record->ItemGUID = id;
    record->TemplateID = templateId;
    record->OwnerID = owner;
    record->Pos = pos;
    record->Count = count;
    return record;
  }

  TestProgramFolder folder;
  ItemStoreWindows itemWindows;
  ItemStoreScreens screens;
  std::vector<std::string> luaEvents;
  std::unique_ptr<GameItemData> store;
};
