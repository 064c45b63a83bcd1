#pragma once
// Scripted windows for the window property, timer and control methods: a
// window on the desktop as the current window, calls made as scripts make
// them ("UI:<method>(...)"), and logic steps of 17 ms on a fake clock.
#include <filesystem>
#include <string>

#include "Core/Util/LogicClock.h"
#include "Game/Lua/Api/LuaWindowFixture.h"
#include "Platform/Os/CrtRand.h"

namespace luacontrols {

class ControlTest : public luawindows::LuaWindowTest {
protected:
  static constexpr uint32_t kStepMs = 17;

  void SetUp() override {
    LuaWindowTest::SetUp();
    Os::SRand(1);
    SetLogicClock(100000);
    root_ = new RDWnd2DBaseCL("Root", RDGetDeskTop(), 0);
    root_->SetPosM(100, 50);
    root_->SetSizeM(300, 200);
    MakeCurrent(root_);
  }

  void MakeCurrent(RDWndBaseCL* wnd) { LuaHelp::SetTemporary(wnd ? wnd->GetHandle() : 0); }
  // UI:<call>: "true", "false" or the error.
  std::string Call(const std::string& call) { return Eval("UI:" + call); }
  std::string Ret() { return Eval("LuaRet"); }
  std::string Temp() { return Eval("Temporary"); }
  static std::string H(const RDWndBaseCL* wnd) { return std::to_string(wnd->GetHandle()); }
  // One logic step: the clock moves on and the window tree updates.
  void Step() {
    SetLogicClock(GetLogicClock() + kStepMs);
    RDGetDeskTop()->UpDatedataM();
  }
  bool LuaLogWritten() { return std::filesystem::exists(game_.System("Lua_log.txt")); }

  RDWnd2DBaseCL* root_ = nullptr;
};

} // namespace luacontrols
