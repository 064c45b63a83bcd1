#pragma once
// The window-manager, guide and tooltip suites' fixture: scripted windows
// over a real UI manager and GUI bridge (LuaWindowTest), a canvas, the form
// manager with test windows for the bag and the quest window, the real
// hot-key manager over a fake keyboard and tick, the real session manager
// over a socket manager that keeps every frame, the real slot and item
// stores, and recording forms of the role-window and item-window seams (the
// guide's bubble is a test window).
#include <set>
#include <string>
#include <vector>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/HotKeyManager.h"
#include "Game/Lua/Api/LuaWindowFixture.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/SeamCall.h"
#include "Platform/Os/Tick.h"
#include "tests/Game/RecordingNetManager.h"

namespace luamanager {

// Keys held down, as the hot-key manager reads the keyboard.
class HeldKeys : public IKeyStateSource {
public:
  int16_t GetKeyState(uint32_t vk) override { return held.count(vk & 0xFFu) ? int16_t(-0x8000) : int16_t(0); }
  std::set<uint32_t> held;
};

// The role windows' seam: the shown guide bubble (the window a handle names)
// and its id as a test sets them, and the quest window's page clicks as "button p1 p2 p3"; every call
// is reported as the logging form reports it.
class RecordingRoleWindows : public RoleWindowForm {
public:
  RDWnd2DBaseCL* GuideDlg_GetShown() override {
    RoleWindowForm::GuideDlg_GetShown();
    return dynamic_cast<RDWnd2DBaseCL*>(RDWndBaseCL::FromHandle(bubble));
  }
  int32_t GuideDlg_GetGuideId(RDWnd2DBaseCL* shown) override {
    RoleWindowForm::GuideDlg_GetGuideId(shown);
    return guideId;
  }
  void QuestDlg_OnPageBtnClick(QuestDlg* window, const EventDataD& record) override {
    RoleWindowForm::QuestDlg_OnPageBtnClick(window, record);
    pageClicks.push_back((record.sender ? record.sender->GetNameM() : std::string("null")) + " " +
                         std::to_string(record.p1) + " " + std::to_string(record.p2) + " " + std::to_string(record.p3));
  }
  uint32_t bubble = 0; // the shown bubble's handle
  int32_t guideId = 0;
  std::vector<std::string> pageClicks;
};

// The local player (id 1000) for the item store; nothing is used or shown.
class ManagerItemHost : public ItemStoreHost {
public:
  bool HasLocalPlayer() override { return true; }
  uint64_t GetLocalPlayerId() override { return 1000; }
  void UseItem(uint64_t) override {}
  void UseSkill(uint16_t, int32_t) override {}
  int32_t GetBagSize() override { return 200; }
  void PlayItemSound(int32_t, uint16_t) override {}
  bool IsImageAvailable(uint32_t) override { return true; }
  int32_t GetCursorBaseType() override { return 0; }
  bool IsSettingUpOwnStall() override { return false; }
  ItemGUIDataCL* GetMouseItemData() override { return nullptr; }
};

inline uint32_t g_managerTick = 50000;
inline uint32_t ManagerTick() { return g_managerTick; }

class ManagerTest : public luawindows::LuaWindowTest {
protected:
  void SetUp() override {
    LuaWindowTest::SetUp();
    g_managerTick = 50000;
    Os::SetTickSource(&ManagerTick);
    SetLogicClock(100000);
    GUIFormManager::GetInstance()->ResetForTest();
    HotKeyManager::ResetForTest();
    InstallKeyStateSource(&keys);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    Seams::InstallRoleWindows(&roles);
    Seams::InstallItemWindows(&items);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
    ItemStoreHost::Install(&itemHost);
    GameItemData::GetInstance()->ResetData();
    ASSERT_EQ(Run(R"(
      function D(v)
        if type(v) == 'table' then
          local parts = {}
          for i = 1, #v do parts[i] = D(v[i]) end
          return '{' .. table.concat(parts, ',') .. '}'
        end
        return tostring(v)
      end
      function C(ok) return tostring(ok) .. ' ' .. D(LuaRet) end)"),
              "");
  }
  void TearDown() override {
    GameItemData::GetInstance()->ResetData();
    ItemStoreHost::Install(nullptr);
    SetSeamCallSink(nullptr);
    Seams::InstallItemWindows(nullptr);
    Seams::InstallRoleWindows(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    InstallKeyStateSource(nullptr);
    HotKeyManager::ResetForTest();
    GUIFormManager::GetInstance()->ResetForTest();
    if (RDGetUIManager())
      RDGetUIManager()->SetCanvas(nullptr);
    Os::SetTickSource(nullptr);
    LuaWindowTest::TearDown();
  }

  // "<result> <LuaRet>" of UI:<call>, tables as {a,b}.
  std::string Call(const std::string& call) {
    const std::string out = Eval("C(UI:" + call + ")");
    return out.size() >= 2 && out.front() == '\'' ? out.substr(1, out.size() - 2) : out;
  }
  // UI:<call>'s result alone.
  std::string Result(const std::string& call) { return Eval("UI:" + call); }
  std::string Temp() { return Eval("Temporary"); }
  static std::string H(const RDWndBaseCL* wnd) { return std::to_string(wnd->GetHandle()); }
  static void MakeCurrent(const RDWndBaseCL* wnd) { LuaHelp::SetTemporary(wnd ? wnd->GetHandle() : 0); }
  // A plain window under the parent (the desktop when null).
  static RDWnd2DBaseCL* Window(const std::string& name, RDWndBaseCL* parent = nullptr) {
    return new RDWnd2DBaseCL(name, parent ? parent : RDGetDeskTop(), 0);
  }
  // One logic step: the clock moves on and the window tree updates.
  static void Step() {
    SetLogicClock(GetLogicClock() + 17);
    RDGetDeskTop()->UpDatedataM();
  }
  // The form manager makes the class as a plain window of its class name,
  // with the named children.
  static void RegisterTestWindow(GUIFormWindow cls, std::vector<std::string> children = {}) {
    GUIFormManager::Maker maker;
    maker.make = [children](const std::string& name) -> RDWnd2DBaseCL* {
      RDWnd2DBaseCL* wnd = Window(name);
      for (const std::string& child : children)
        Window(child, wnd);
      return wnd;
    };
    maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return wnd; };
    GUIFormManager::GetInstance()->RegisterCreator(cls, std::move(maker));
  }
  // The seam calls whose line starts with the text.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
      if (line.rfind(prefix, 0) == 0)
        out.push_back(line);
    return out;
  }

  HeldKeys keys;
  ManagerItemHost itemHost;
  RecordingNetManager net;
  RecordingRoleWindows roles;
  ItemWindowForm items;
  std::vector<std::string> calls;
};

} // namespace luamanager
