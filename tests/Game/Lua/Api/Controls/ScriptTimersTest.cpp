// Script timers on the fake logic clock: when they fire and with what, ids
// drawn at random, handlers changing the timer list while it fires, and
// script errors inside them.
#include "ControlFixture.h"

#include <vector>

#include "GameBaseLib/Terrain/GameUtilty.h"

namespace luacontrols {
namespace {

class ScriptTimers : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    Do("calls = {} function f(h, id, interval, clock) calls[#calls + 1] = {h, id, interval, clock} end");
  }
  // The steps (counted from now) on which f ran, and checks of its arguments.
  std::vector<int> StepsFiring(int steps, int id, int interval) {
    std::vector<int> firing;
    for (int i = 1; i <= steps; ++i) {
      const std::string before = Eval("#calls");
      Step();
      if (Eval("#calls") == before)
        continue;
      firing.push_back(i);
      EXPECT_EQ(Eval("calls[#calls][1]"), H(root_));
      EXPECT_EQ(Eval("calls[#calls][2]"), std::to_string(id));
      EXPECT_EQ(Eval("calls[#calls][3]"), std::to_string(interval));
      EXPECT_EQ(Eval("calls[#calls][4]"), std::to_string(GetLogicClock()));
    }
    return firing;
  }
};

TEST_F(ScriptTimers, FireOnceTheIntervalHasPassed) {
  EXPECT_EQ(Call("Lua_WndAddTimer(5, 1000, 'f')"), "true");
  EXPECT_EQ(Call("Lua_WndAddTimer(5, 1000, 'f')"), "false");
  EXPECT_EQ(Call("Lua_WndAddTimer(6, 0, '')"), "false");
  EXPECT_EQ(StepsFiring(180, 5, 1000), (std::vector<int>{59, 118, 177}));
  ASSERT_EQ(Call("Lua_WndDelTimer(5)"), "true");

  struct Case {
    int interval;
    int steps;
    std::vector<int> firing;
  } cases[] = {{0, 3, {1, 2, 3}}, {100, 13, {6, 12}}, {-5, 2, {1, 2}}};
  for (const Case& c : cases) {
    ASSERT_EQ(Call("Lua_WndAddTimer(7, " + std::to_string(c.interval) + ", 'f')"), "true");
    EXPECT_EQ(StepsFiring(c.steps, 7, c.interval), c.firing) << c.interval;
    ASSERT_EQ(Call("Lua_WndDelTimer(7)"), "true");
  }
  EXPECT_FALSE(LuaLogWritten());
}

TEST_F(ScriptTimers, HandlersMayChangeTheTimersWhileFiring) {
  Do("added = 0 function swap(h, id) UI:Lua_WndDelTimer(id); UI:Lua_WndAddTimer(9, 0, 'more') end "
     "function more() added = added + 1 end");
  ASSERT_EQ(Call("Lua_WndAddTimer(8, 0, 'swap')"), "true");
  Step();
  EXPECT_EQ(Eval("added"), "0");
  Step();
  EXPECT_EQ(Eval("added"), "1");
  // A timer whose window closes from inside it.
  Do("function closer() UI:Lua_WndCloseM() end");
  MakeCurrent(root_);
  ASSERT_EQ(Call("Lua_WndAddTimer(10, 0, 'closer')"), "true");
  const uint32_t handle = root_->GetHandle();
  for (int i = 0; i < 5 && RDWndBaseCL::FromHandle(handle); ++i)
    Step();
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr);
}

TEST_F(ScriptTimers, AScriptErrorIsReportedAndTheTimerFiresAgain) {
  Do("failures = 0 function broken() failures = failures + 1; error('timer broke') end");
  ASSERT_EQ(Call("Lua_WndAddTimer(3, 0, 'broken')"), "true");
  Step();
  Step();
  EXPECT_EQ(Eval("failures"), "2");
  EXPECT_NE(Out().find("timer broke"), std::string::npos);
}

TEST_F(ScriptTimers, BriefTimersDrawTheirIds) {
  ASSERT_EQ(Call("Lua_WndAddTimerBrief(0, 'f')"), "true");
  const int id = std::stoi(Ret());
  EXPECT_GE(id, 10000);
  EXPECT_LE(id, 99999);
  EXPECT_EQ(StepsFiring(2, id, 0), (std::vector<int>{1, 2}));
  EXPECT_EQ(Call("Lua_WndDelTimer(" + std::to_string(id) + ")"), "true");
  EXPECT_EQ(Call("Lua_WndDelTimer(" + std::to_string(id) + ")"), "false");
  EXPECT_EQ(Call("Lua_WndAddTimerBrief(0, '')"), "false");

  // Every id the next thousand draws give is taken: false, not an endless
  // draw.
  Os::SRand(77);
  std::vector<int32_t> draws;
  for (int i = 0; i < 1000; ++i)
    draws.push_back(GameUtilty::Instance().RandRange(10000, 99999));
  for (const int32_t drawn : draws)
    root_->AddTimer(static_cast<uint32_t>(drawn), 0, [](uint32_t) {});
  Os::SRand(77);
  Do("LuaRet = 'before'");
  EXPECT_EQ(Call("Lua_WndAddTimerBrief(0, 'f')"), "false");
  EXPECT_EQ(Ret(), "'before'");
  // With the first drawn id free again, the same draws end on it.
  root_->DelTimer(static_cast<uint32_t>(draws[0]));
  Os::SRand(77);
  EXPECT_EQ(Call("Lua_WndAddTimerBrief(0, 'f')"), "true");
  EXPECT_EQ(Ret(), std::to_string(draws[0]));
}

TEST_F(ScriptTimers, DeletingAllTimersTakesProgramTimersToo) {
  int programFired = 0;
  ASSERT_TRUE(root_->AddTimer(1, 0, [&](uint32_t) { ++programFired; }));
  ASSERT_EQ(Call("Lua_WndAddTimer(2, 0, 'f')"), "true");
  EXPECT_EQ(Call("Lua_WndDelAllTimer()"), "true");
  Step();
  EXPECT_EQ(programFired, 0);
  EXPECT_EQ(Eval("#calls"), "0");
  EXPECT_FALSE(root_->DelTimer(1));
}

} // namespace
} // namespace luacontrols
