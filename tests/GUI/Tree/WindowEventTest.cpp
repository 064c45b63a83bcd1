// Events, timers and the GUI bridge: delivery order and rules, callbacks
// that change their own registration or window, failures, timers on the
// fake logic clock, and what reaches a bridge.
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "TreeFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Core/Log/RDLogCL.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"

namespace {

using Events = GuiTreeTest;
using Timers = GuiTreeTest;
using Bridge = GuiTreeTest;

// Callback and script calls of one window, in order, as "cb <id>" and
// "script <function>".
struct Delivery {
  // The hook stored in the bridge keeps a pointer to this object, so the Delivery must stay where
  // it is for as long as scripts may be called.
  explicit Delivery(RecordingBridge& bridge) {
    bridge.onScript = [this](const std::string& f, const EventDataD&) { order.push_back("script " + f); };
  }
  // The id is only a label for the record. Two callbacks for the same event can therefore carry
  // different labels, which shows which of them ran.
  EventCallback Callback(int32_t id) {
    return [this, id](const EventDataD&) { order.push_back("cb " + std::to_string(id)); };
  }
  // Hands over the record and leaves it empty, so each check sees only the calls made since the
  // previous one.
  std::vector<std::string> Take() { return std::exchange(order, {}); }
  std::vector<std::string> order;
};

// The record is shared by both kinds of receiver, so it shows their order and not only that both
// ran.
TEST_F(Events, CallbackRunsBeforeTheScriptFunction) {
  Delivery d(bridge_);
  auto* w = new ProbeWnd("w", Desktop());
  w->RegistScriptEvent(4001, "OnThing");
  w->RegistEventM(4001, d.Callback(4001));
  w->RaiseEventM(4001, EventDataD(w, 7, -8, 9));
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"cb 4001", "script OnThing"}));
  // Fatal, because the lines below index the first call.
  ASSERT_EQ(bridge_.scriptCalls.size(), 1u);
  EXPECT_EQ(bridge_.scriptCalls[0].event.sender, w);
  EXPECT_EQ(bridge_.scriptCalls[0].event.p2, -8);

  w->RaiseEventM(4002);
  EXPECT_TRUE(d.Take().empty()) << "an id nobody registered does nothing";
}

// Disabling a window silences ids 1001 to 1008 for callback and script alike; 1009 and the others
// listed still arrive. Enabling it again restores delivery without a new registration.
TEST_F(Events, DisabledWindowsDropOnlyButtonEvents) {
  Delivery d(bridge_);
  auto* w = new ProbeWnd("w", Desktop());
  const int32_t ids[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009,
                         1010, 1011, 1012, 1013, 1017, 1022, 1700, 4000};
  for (int32_t id : ids) {
    w->RegistEventM(id, d.Callback(id));
    w->RegistScriptEvent(id, "S" + std::to_string(id));
  }
  w->SetEnableM(false);
  // Discards whatever the switch itself may have recorded, so the loop starts from an empty list.
  d.Take();
  for (int32_t id : ids) {
    w->RaiseEventM(id);
    const bool dropped = id >= 1001 && id <= 1008;
    const std::vector<std::string> expected =
        dropped ? std::vector<std::string>{}
                : std::vector<std::string>{"cb " + std::to_string(id), "script S" + std::to_string(id)};
    EXPECT_EQ(d.Take(), expected) << id;
  }
  w->SetEnableM(true);
  d.Take();
  w->RaiseEventM(1001);
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"cb 1001", "script S1001"}));
}

// The steps build on each other: the script is purged first, then the callback, and both are
// registered anew for the close. Each event id holds one callback and one script name, and a later
// registration takes the place of the earlier one.
TEST_F(Events, RegistrationsReplacePurgeAndClose) {
  Delivery d(bridge_);
  auto* w = new ProbeWnd("w", Desktop());
  w->RegistEventM(4000, d.Callback(1));
  w->RegistEventM(4000, d.Callback(2));
  w->RegistScriptEvent(4000, "first");
  w->RegistScriptEvent(4000, "second");
  w->RegistScriptEvent(4000, "");
  w->RaiseEventM(4000);
  EXPECT_EQ(d.Take(), (std::vector<std::string>{"cb 2", "script second"})) << "replaced; an empty name keeps the old";

  w->PurgeScriptEvent(4000);
  w->PurgeScriptEvent(4999); // nothing to purge
  w->RaiseEventM(4000);
  // Purging the script name leaves the callback for the same id in force.
  EXPECT_EQ(d.Take(), std::vector<std::string>{"cb 2"});

  w->RegistEventM(4000, EventCallback());
  w->RaiseEventM(4000);
  EXPECT_TRUE(d.Take().empty()) << "an empty callback removes the registration";

  w->RegistEventM(1022, d.Callback(1022));
  w->RegistScriptEvent(1022, "OnClose");
  w->RegistEventM(4000, d.Callback(4000));
  w->CloseM();
  EXPECT_EQ(d.Take(), std::vector<std::string>{"script OnClose"}) << "1022 reaches only the script";
  // The script name for 4000 was purged further up, so the empty record here speaks for the
  // callback alone.
  w->RaiseEventM(4000);
  EXPECT_TRUE(d.Take().empty()) << "callbacks are gone after the close";
}

// Reads the log afresh on each call and counts the matches. An empty path gives 0, and so does a
// file that cannot be opened, since its text stays empty.
size_t CountInExceptionLog(const std::string& needle) {
  const std::string path = RDLogCL::Instance()->GetExceptLogPath();
  if (path.empty())
    return 0;
  std::ifstream in(Os::ToSystemPath(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  size_t n = 0;
  for (size_t at = s.find(needle); at != std::string::npos; at = s.find(needle, at + 1))
    ++n;
  return n;
}

TEST_F(Events, AThrowingCallbackLeavesOneLineAndReachesTheRaiserAsIntZero) {
  auto* w = new ProbeWnd("w", Desktop());
  w->RegistEventM(4000, [](const EventDataD&) { throw std::runtime_error("handler failed"); });
  w->RegistScriptEvent(4000, "NeverRun");
  // Stops before the line number, so the count does not depend on where in the function the line
  // is written.
  const std::string line = "Function:RDWndBaseCL::RaiseEventM Line:";
  // The log may already hold such lines, so only the increase of one is checked and not the total.
  const size_t before = CountInExceptionLog(line);
  // Starts at -1 because the expected value is 0, which would otherwise look the same as nothing
  // being thrown.
  int thrown = -1;
  try {
    // The runtime_error must be turned into an int on the way out. If it came through unchanged,
    // the handler below would not match and the test would fail.
    w->RaiseEventM(4000);
  } catch (int v) {
    thrown = v;
  }
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(CountInExceptionLog(line), before + 1);
  // The exception also ends the delivery, so the script registered for the same event does not
  // run.
  EXPECT_TRUE(bridge_.scriptCalls.empty());
}

// A button whose click closes its own window, or that re-binds its own click:
// the running callback and what it captured must outlive the change.
TEST_F(Events, CallbacksMayDropOrReplaceThemselvesWhileRunning) {
  auto* w = new ProbeWnd("w", Desktop());
  std::vector<std::string> seen;
  const std::string big(200, 'x'); // captured state on the heap
  // The captured text is held by value inside the callback. It is read after CloseM has dropped
  // the registration, so the delivery has to keep the running callback alive until it returns.
  w->RegistEventM(4000, [w, &seen, big](const EventDataD&) {
    w->CloseM(); // drops every callback, this one included
    seen.push_back(big.substr(0, 3));
  });
  w->RegistEventM(4001, [w, &seen, big](const EventDataD&) {
    // Replaces the callback that is running. The first raise still finishes the old one and
    // records xx, and the second reaches the replacement and records new.
    w->RegistEventM(4001, [&seen](const EventDataD&) { seen.push_back("new"); });
    seen.push_back(big.substr(0, 2));
  });
  w->RaiseEventM(4001);
  w->RaiseEventM(4001);
  w->RaiseEventM(4000);
  EXPECT_EQ(seen, (std::vector<std::string>{"xx", "new", "xxx"}));
  // A closed window is no longer alive but its object still exists, which is why it can be asked.
  EXPECT_FALSE(w->IsAliveM());
}

// Release destroys the window in the middle of RaiseEventM, so the delivery must not touch it
// afterwards, not even to look up the script name. The test itself does not use w after the raise
// either.
TEST_F(Events, ACallbackThatDeletesItsWindowEndsTheDelivery) {
  auto* w = new ProbeWnd("w", Desktop());
  w->RegistEventM(4000, [w](const EventDataD&) { w->Release(); });
  w->RegistScriptEvent(4000, "Late");
  w->RaiseEventM(4000);
  EXPECT_TRUE(Destroyed("w"));
  EXPECT_TRUE(bridge_.scriptCalls.empty());
}

// A timer fires when the clock is greater than its last firing, or its addition, plus the
// interval. With 34 added at 1000 it is silent at 1034 and fires at 1035; counting anew from
// there, it is silent at 1069 and fires at 1070.
TEST_F(Timers, FireOnTheFirstStepMoreThanTheIntervalAfterTheLast) {
  auto* w = new ProbeWnd("w", Desktop());
  std::vector<uint32_t> fired;
  SetLogicClock(1000);
  ASSERT_TRUE(w->AddTimer(1, 0, [&](uint32_t id) { fired.push_back(id); }));
  ASSERT_TRUE(w->AddTimer(2, 34, [&](uint32_t id) { fired.push_back(id); }));
  // A refused addition must leave the existing timer alone: the table below still sees timer 1
  // with interval 0.
  EXPECT_FALSE(w->AddTimer(1, 5, [](uint32_t) {})) << "the id exists";
  EXPECT_FALSE(w->AddTimer(3, 5, WindowTimerCallback())) << "no callback";
  EXPECT_FALSE(w->AddTimer(3, 5, std::string())) << "no function";

  struct Step {
    uint32_t clock;
    std::vector<uint32_t> fired;
  };
  const Step steps[] = {
      {1000, {}},                               // not later than the addition
      {1001, {1}},                              // strictly later: interval 0 fires
      {1001, {}},     {1017, {1}}, {1034, {1}}, // 1000 + 34 is not before 1034
      {1035, {1, 2}}, {1069, {1}}, {1070, {1, 2}},
  };
  for (const Step& s : steps) {
    fired.clear();
    SetLogicClock(s.clock);
    w->UpDatedataM();
    EXPECT_EQ(fired, s.fired) << "at " << s.clock;
  }
  EXPECT_TRUE(w->DelTimer(2));
  // The second deletion finds nothing and says so.
  EXPECT_FALSE(w->DelTimer(2));
  // Timer 1 is still registered here, so the silence at 2000 shows that it was removed too.
  w->DelAllTimer();
  SetLogicClock(2000);
  fired.clear();
  w->UpDatedataM();
  EXPECT_TRUE(fired.empty());
}

TEST_F(Timers, HandlersMayDeleteTheirTimerAndAddOthersMidTick) {
  auto* w = new ProbeWnd("w", Desktop());
  std::vector<std::string> fired;
  // The handler deletes its own timer and then goes on using its captures, so the callback must
  // outlive its registration. The list goes from 1, 2 to 2, 7 while index 0 is being handled.
  // Timer 7 then stands at index 1 but was added at this very clock value, so it is not due yet.
  w->AddTimer(1, 0, [&](uint32_t id) {
    fired.push_back("once");
    w->DelTimer(id);
    w->AddTimer(7, 0, [&](uint32_t) { fired.push_back("added"); });
  });
  w->AddTimer(2, 0, [&](uint32_t) { fired.push_back("second"); });
  SetLogicClock(1017);
  w->UpDatedataM();
  // The walk goes by index: the timer that slid into the deleted one's place
  // and the one just added wait for the next step.
  EXPECT_EQ(fired, std::vector<std::string>{"once"});
  fired.clear();
  SetLogicClock(1034);
  w->UpDatedataM();
  // Both fire in list order: the timer that was passed over first, then the added one.
  EXPECT_EQ(fired, (std::vector<std::string>{"second", "added"}));
}

TEST_F(Timers, ScriptTimersCallTheBridgeWithWindowIdIntervalAndNow) {
  auto* w = new ProbeWnd("w", Desktop());
  ASSERT_TRUE(w->AddTimer(9, 20, std::string("Tick")));
  // The clock starts at 1000 and the interval is 20, so 1021 is the first value at which the timer
  // is due.
  SetLogicClock(1021);
  w->UpDatedataM();
  ASSERT_EQ(bridge_.scriptCalls.size(), 1u);
  const RecordingBridge::ScriptCall& c = bridge_.scriptCalls[0];
  EXPECT_EQ(c.function, "Tick");
  EXPECT_EQ(c.event.sender, w);
  // A script timer fills the event with its id, its interval and the current clock, in that order.
  EXPECT_EQ(c.event.p1, 9);
  EXPECT_EQ(c.event.p2, 20);
  EXPECT_EQ(c.event.p3, 1021);
  // In the statement the sender appears as the window's handle, a number, not as a pointer.
  EXPECT_EQ(bridge_.statements[0], "Tick(" + std::to_string(w->GetHandle()) + ",9,20,1021)");
}

TEST_F(Timers, ATimerThatDeletesItsWindowEndsTheTick) {
  auto* parent = new ProbeWnd("parent", Desktop());
  auto* w = new ProbeWnd("w", parent);
  int later = 0;
  // The window goes away while its own timers are being walked and while its parent is updating
  // its children, so both walks must notice.
  w->AddTimer(1, 0, [w](uint32_t) { w->Release(); });
  w->AddTimer(2, 0, [&later](uint32_t) { ++later; });
  Step();
  EXPECT_TRUE(Destroyed("w"));
  // The second timer was due in the same step, so 0 shows that the tick stopped with the window.
  EXPECT_EQ(later, 0);
  EXPECT_EQ(parent->GetChildCountM(), 0);
  // One more step over the remaining tree, to reach a stale child entry if one had been left
  // behind.
  Step();
}

TEST_F(Bridge, WithoutAnInstalledBridgeScriptsDoNothingAndLayoutsComeFromTheProgramFolder) {
  TestProgramFolder folder;
  // Takes away the bridge that the fixture installed, so the next request has to fall back on the
  // default one.
  RDSetGUIDataBridge(nullptr);
  GameGUIDataBridge* fallback = RDGetGUIDataBridge();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(RDGetGUIDataBridge(), fallback) << "made once";
  // The path comes from the temporary program folder set up above and ends in a backslash, ready
  // for a file name to be appended.
  EXPECT_EQ(fallback->GetLayoutPath(), folder.Path() + "\\");
  EXPECT_EQ(fallback->CallTipsLayoutFunc("f"), "");
  EXPECT_NE(dynamic_cast<RDWnd2DItemCtrl*>(fallback->CreateCustomCtrl("slot", Desktop(), 1, 0xFFFFFFFFu, 0, 0, 0)),
            nullptr)
      << "an item slot";

  auto* w = new ProbeWnd("w", Desktop());
  w->RegistScriptEvent(4000, "OnThing");
  w->AddTimer(1, 0, std::string("Tick"));
  w->RaiseEventM(4000);
  // Far enough ahead to make the script timer due, so the default bridge receives a timer call as
  // well as an event.
  SetLogicClock(2000);
  w->UpDatedataM(); // the default bridge ignores both

  RDSetGUIDataBridge(&bridge_);
  EXPECT_TRUE(bridge_.calls.empty()) << "a bridge installed later gets only later calls";
  // Raised without event data, yet the statement carries the window's handle as sender and zeros
  // for the three values.
  w->RaiseEventM(4000);
  EXPECT_EQ(bridge_.calls,
            std::vector<std::string>{"CallUIEventLuaFunc OnThing(" + std::to_string(w->GetHandle()) + ",0,0,0)"});
}

TEST_F(Bridge, EventStatementCarriesTheSenderHandleUntruncated) {
  auto* w = new ProbeWnd("w", Desktop());
  const std::string h = std::to_string(w->GetHandle());
  // The name alone is over 300 characters, so a statement cut to a shorter fixed size would fail
  // the comparison.
  const std::string longName = "LuaUI[\"" + std::string(300, 'B') + "\"].OnClick";
  struct Case {
    std::string function;
    EventDataD event;
    std::string expected;
  };
  // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
  // A null sender is written as handle 0.
  const Case cases[] = {
      {"f", EventDataD(w, 1, 2, 3), "f(" + h + ",1,2,3)"},
      {"t.g", EventDataD(w, -1, 2147483647, -2147483647 - 1), "t.g(" + h + ",-1,2147483647,-2147483648)"},
      {longName, EventDataD(w, 0, 0, 0), longName + "(" + h + ",0,0,0)"},
      {"f", EventDataD(nullptr, 4, 5, 6), "f(0,4,5,6)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeUIEventStatement(c.function, c.event), c.expected);
  EXPECT_GT(MakeUIEventStatement(longName, EventDataD(w, 0, 0, 0)).size(), 300u);

  EventDataD e(w, 1, 2, 3);
  e.Clear();
  EXPECT_EQ(e.sender, nullptr);
  // The combined bits are 0 only if all three values are 0.
  EXPECT_EQ(e.p1 | e.p2 | e.p3, 0);
}

} // namespace
