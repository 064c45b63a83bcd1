#include "Core/Thread/ThreadBase.h"
#include "Platform/Os/OsThread.h"
#include "Platform/Os/Tick.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Generous bound for things that must happen "soon"; a slow machine only
// makes the test slower, never wrong.
constexpr uint32_t kSoon = 20000;

// Follows the engine's convention: loop until the stop flag is set, waiting
// on the stop event between rounds. Each wake-up is counted.
class Worker : public ThreadBase {
public:
  ~Worker() override { Stop(kWaitInfinite); }

  std::atomic<int> runs{0};
  std::atomic<int> wakeups{0};
  std::atomic<uint32_t> seenId{0};
  WaitObject started{false};
  WaitObject wokeUp{false};
  // While closed, Run ignores stop requests (a long round of work).
  WaitObject gate{true};

  int32_t Flag() const { return StopFlag(); }

protected:
  void Run() override {
    seenId = Os::CurrentThreadId();
    runs++;
    started.Set();
    gate.Wait(kWaitInfinite);
    while (StopFlag() == 0) {
      if (WaitStopEvent(kWaitInfinite) && StopFlag() == 0) {
        wakeups++;
        wokeUp.Set();
      }
    }
  }
};

TEST(ThreadBase, StopWithoutStartSucceedsAtOnce) {
  Worker w;
  EXPECT_TRUE(w.Stop(0));
  EXPECT_FALSE(w.IsRunning());
  EXPECT_EQ(0u, w.GetThreadId());
}

TEST(ThreadBase, StartStopAndStartingTwiceMakesOneThread) {
  Worker w;
  w.gate.Set();
  w.Start();
  w.Start();
  ASSERT_TRUE(w.started.Wait(kSoon));
  EXPECT_TRUE(w.IsRunning());
  EXPECT_EQ(w.seenId.load(), w.GetThreadId());
  EXPECT_NE(Os::CurrentThreadId(), w.GetThreadId());
  EXPECT_TRUE(w.Stop(kSoon));
  EXPECT_EQ(1, w.runs.load());
  EXPECT_FALSE(w.IsRunning());
  EXPECT_EQ(0u, w.GetThreadId());
  EXPECT_EQ(1, w.Flag());

  // Started again with a fresh stop flag.
  w.Start();
  ASSERT_TRUE(w.started.Wait(kSoon));
  EXPECT_EQ(0, w.Flag());
  EXPECT_TRUE(w.Stop(kSoon));
  EXPECT_EQ(2, w.runs.load());
}

TEST(ThreadBase, WakeDoesNotStop) {
  Worker w;
  w.gate.Set();
  w.Start();
  ASSERT_TRUE(w.started.Wait(kSoon));
  for (int i = 1; i <= 3; ++i) {
    w.Wake();
    ASSERT_TRUE(w.wokeUp.Wait(kSoon));
    EXPECT_EQ(i, w.wakeups.load());
    EXPECT_TRUE(w.IsRunning());
    EXPECT_EQ(0, w.Flag());
  }
  EXPECT_TRUE(w.Stop(kSoon));
  EXPECT_EQ(3, w.wakeups.load());
}

TEST(ThreadBase, StopThatTimesOutCanBeRepeated) {
  Worker w;
  w.Start();
  ASSERT_TRUE(w.started.Wait(kSoon));
  // The body is busy behind the gate: the stop cannot finish yet.
  EXPECT_FALSE(w.Stop(0));
  EXPECT_FALSE(w.Stop(30));
  EXPECT_TRUE(w.IsRunning());
  EXPECT_NE(0u, w.GetThreadId());
  EXPECT_EQ(1, w.Flag());
  w.gate.Set();
  EXPECT_TRUE(w.Stop(kSoon));
  EXPECT_FALSE(w.IsRunning());
  EXPECT_EQ(1, w.runs.load());
}

// Returns on its own after one round.
class OneShot : public ThreadBase {
public:
  ~OneShot() override { Stop(kWaitInfinite); }
  std::atomic<int> runs{0};

protected:
  void Run() override { runs++; }
};

TEST(ThreadBase, RunThatEndsByItselfCanBeStartedAgain) {
  OneShot t;
  for (int i = 1; i <= 3; ++i) {
    t.Start();
    ASSERT_TRUE(WaitUntil([&] { return !t.IsRunning(); }));
    EXPECT_EQ(i, t.runs.load());
    EXPECT_EQ(0u, t.GetThreadId());
  }
  EXPECT_TRUE(t.Stop(0));
}

// Run touches only the base's stop flag and event, so the base destructor
// alone may stop it.
class BaseStopped : public ThreadBase {
public:
  explicit BaseStopped(std::atomic<int>* left) : m_left(left) {}
  WaitObject started{false};

protected:
  void Run() override {
    std::atomic<int>* left = m_left;
    started.Set();
    while (StopFlag() == 0) {
      WaitStopEvent(kWaitInfinite);
    }
    left->fetch_add(1);
  }

private:
  std::atomic<int>* m_left;
};

TEST(ThreadBase, DestructorStopsARunningThread) {
  std::atomic<int> left{0};
  {
    auto t = std::make_unique<BaseStopped>(&left);
    t->Start();
    ASSERT_TRUE(t->started.Wait(kSoon));
  }
  EXPECT_EQ(1, left.load());
}

TEST(ThreadBase, ConcurrentStopsAllSucceed) {
  Worker w;
  w.Start();
  ASSERT_TRUE(w.started.Wait(kSoon));
  std::atomic<int> ok{0};
  Os::Thread a, b;
  auto stopper = [](void* p) {
    auto* pair = static_cast<std::pair<Worker*, std::atomic<int>*>*>(p);
    if (pair->first->Stop(kWaitInfinite)) {
      pair->second->fetch_add(1);
    }
  };
  std::pair<Worker*, std::atomic<int>*> arg{&w, &ok};
  ASSERT_TRUE(a.Create(stopper, &arg));
  ASSERT_TRUE(b.Create(stopper, &arg));
  w.gate.Set();
  a.Join();
  b.Join();
  EXPECT_EQ(2, ok.load());
  EXPECT_FALSE(w.IsRunning());
}

} // namespace
