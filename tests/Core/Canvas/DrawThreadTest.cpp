// Moving buffers between the recorder and the draw thread.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/DrawThread.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Os/Tick.h"

namespace {

// Each recorded frame is one record 36 whose word names the frame.
void RecordFrame(CommandBufferManager& m, uint32_t name) { DrawRecords::Word(m.CurrentBuffer(), kOpNop, name); }

uint32_t NameOf(const CommandBuffer* b) { return b->length >= 12 ? ReadU32(b->data + 8) : 0; }

class RecordingHost : public DrawThreadHost {
public:
  // Called with each target buffer as it runs (the game flushing more
  // meanwhile).
  std::function<void()> onTarget;
  void HandleControl(int32_t kind, DrawControlData* data) override {
    std::lock_guard<std::mutex> l(mutex);
    events.push_back("control " + std::to_string(kind));
  }
  int32_t DrawStandaloneFrame() override { return standalone.load(); }
  void ExecuteBuffer(CommandBuffer* b) override {
    std::lock_guard<std::mutex> l(mutex);
    EXPECT_EQ(b->inUse.load(), 1);
    events.push_back((b->target ? "target " : "frame ") + std::to_string(NameOf(b)));
    if (b->target && onTarget)
      onTarget();
  }
  void ReleaseSurfaceNow(uint32_t id) override {
    std::lock_guard<std::mutex> l(mutex);
    events.push_back("release " + std::to_string(id));
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> l(mutex);
    return events;
  }
  std::mutex mutex;
  std::vector<std::string> events;
  std::atomic<int32_t> standalone{0};
};

class DrawThreadTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClientStateCL::Instance().windowActive = 1;
    SetLogicClock(1000);
  }
  void TearDown() override { ClientStateCL::Instance().windowActive = 1; }
  CommandBufferManager manager;
  RecordingHost host;
};

TEST_F(DrawThreadTest, EmptyFlushKeepsTheBuffer) {
  CommandBuffer* before = manager.CurrentBuffer();
  manager.FlushFrame();
  EXPECT_EQ(manager.CurrentBuffer(), before);
  EXPECT_EQ(manager.QueuedFrames(), 0u);
}

TEST_F(DrawThreadTest, FourthFrameDropsTheOldestAndTheRestRunInOrder) {
  DrawThread thread(&host, &manager);
  for (uint32_t f = 1; f <= 4; ++f) {
    RecordFrame(manager, f);
    manager.FlushFrame();
  }
  EXPECT_EQ(manager.QueuedFrames(), 3u);
  // The thread runs only now: it was stalled while the four were flushed.
  thread.Start();
  for (int i = 0; i < 5000 && host.Events().size() < 3; ++i)
    Os::SleepMs(1);
  thread.Stop(kWaitInfinite);
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"frame 2", "frame 3", "frame 4"}));
  // Every frame buffer is free again except the one being recorded.
  int inUse = 0;
  for (int i = 0; i < CommandBufferManager::kFrameBuffers; ++i)
    inUse += manager.FrameBuffer(i)->inUse.load();
  EXPECT_EQ(inUse, 1);
}

TEST_F(DrawThreadTest, RecordingKeepsGoingWhileTheThreadRuns) {
  DrawThread thread(&host, &manager);
  thread.Start();
  for (uint32_t f = 1; f <= 200; ++f) {
    RecordFrame(manager, f);
    manager.FlushFrame();
  }
  for (int i = 0; i < 5000 && manager.QueuedFrames() > 0; ++i)
    Os::SleepMs(1);
  thread.Stop(kWaitInfinite);
  // Whatever was dropped, what ran ran in order and ended with the last.
  const auto events = host.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "frame 200");
  for (size_t i = 1; i < events.size(); ++i)
    EXPECT_LT(std::stoi(events[i - 1].substr(6)), std::stoi(events[i].substr(6)));
}

TEST_F(DrawThreadTest, NewestTargetBufferPerIdWaits) {
  DrawThread thread(&host, &manager);
  manager.SetTargetMode(true);
  const size_t spare = manager.SpareTargets();
  for (uint32_t name : {11u, 12u}) {
    manager.CurrentBuffer()->target = 2000000001;
    RecordFrame(manager, name);
    manager.FlushTarget();
  }
  manager.CurrentBuffer()->target = 2000000002;
  RecordFrame(manager, 21);
  manager.FlushTarget();
  EXPECT_EQ(manager.QueuedTargets(), 2u);
  EXPECT_EQ(manager.SpareTargets(), spare - 2); // one came back unexecuted
  manager.SetTargetMode(false);
  RecordFrame(manager, 1);
  manager.FlushFrame();
  EXPECT_TRUE(thread.RunPass());
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"target 12", "target 21", "frame 1"}));
  EXPECT_EQ(manager.SpareTargets(), spare);
}

TEST_F(DrawThreadTest, TargetsQueuedWhileTargetsRunWaitForTheNextPassAfterTheFrame) {
  DrawThread thread(&host, &manager);
  // A game redrawing one target faster than it is drawn: each target run
  // finds the next one queued (up to 50).
  uint32_t next = 11;
  auto flushTarget = [&] {
    manager.SetTargetMode(true);
    manager.CurrentBuffer()->target = 2000000001;
    RecordFrame(manager, next++);
    manager.FlushTarget();
    manager.SetTargetMode(false);
  };
  host.onTarget = [&] {
    if (next < 61)
      flushTarget();
  };
  flushTarget();
  RecordFrame(manager, 1);
  manager.FlushFrame();
  EXPECT_TRUE(thread.RunPass());
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"target 11", "frame 1"}));
  // No frame: the target queued meanwhile, and again only that one.
  EXPECT_FALSE(thread.RunPass());
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"target 11", "frame 1", "target 12"}));
  EXPECT_EQ(manager.QueuedTargets(), 1u);
}

TEST_F(DrawThreadTest, InactiveWindowPacesFramesByLogicTime) {
  DrawThread thread(&host, &manager);
  ClientStateCL::Instance().windowActive = 0;
  auto frameAt = [&](uint32_t clock, uint32_t name) {
    SetLogicClock(clock);
    RecordFrame(manager, name);
    manager.FlushFrame();
    EXPECT_TRUE(thread.RunPass());
  };
  frameAt(1000, 1); // 1000 ms after the start: runs
  frameAt(1050, 2); // 50 ms later: discarded, not delayed
  frameAt(1099, 3);
  frameAt(1100, 4); // 100 ms after frame 1: runs
  ClientStateCL::Instance().windowActive = 1;
  frameAt(1101, 5); // active: no pacing
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"frame 1", "frame 4", "frame 5"}));
  EXPECT_EQ(manager.QueuedFrames(), 0u);
  EXPECT_FALSE(thread.RunPass()); // nothing queued
}

TEST_F(DrawThreadTest, ControlMessagesRunBeforeTheFrameFlushedAfterThem) {
  DrawThread thread(&host, &manager);
  thread.Post(kControlDeferReleaseSurface, std::make_unique<DrawControlValue<uint32_t>>(2000000003u));
  thread.Post(kControlCreateDevice, nullptr);
  RecordFrame(manager, 1);
  manager.FlushFrame();
  thread.Post(kControlLoadFonts, nullptr);
  thread.Post(3, nullptr); // unknown kinds are dropped
  EXPECT_TRUE(thread.RunPass());
  // The deferred release waits for the pass's frame.
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"control 0", "control 1", "frame 1", "release 2000000003"}));
}

TEST_F(DrawThreadTest, StandaloneFrameTakesNoBuffers) {
  DrawThread thread(&host, &manager);
  RecordFrame(manager, 1);
  manager.FlushFrame();
  host.standalone = 1;
  EXPECT_TRUE(thread.RunPass());
  EXPECT_TRUE(host.Events().empty());
  host.standalone = 0;
  EXPECT_TRUE(thread.RunPass());
  EXPECT_EQ(host.Events(), (std::vector<std::string>{"frame 1"}));
}

} // namespace
