// The latency probe's thread, with a fake ping that answers after a set
// time and honours its stop flag, and once with the real one on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/Data/CPingTimeThread.h"
#include "Platform/Socket/IcmpSocket.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Answers `answer` after `delayMs`, or 0 at once when its stop flag is
// raised meanwhile (as PingHosts does; not with honourStop false); counts
// the pings begun and ended.
class FakePing {
public:
  std::vector<int32_t> operator()(const std::atomic<int32_t>& stop, const std::vector<std::string>& hosts,
                                  int32_t timeoutMs) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++begun_;
      lastHost_ = hosts.empty() ? "" : hosts[0];
      lastTimeout_ = timeoutMs;
    }
    changed_.notify_all();
    const auto end = Clock::now() + std::chrono::milliseconds(delayMs.load());
    bool stopped = false;
    while (Clock::now() < end && !(stopped = honourStop.load() && stop.load() != 0))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++ended_;
      stoppedCount_ += stopped ? 1 : 0;
    }
    changed_.notify_all();
    return std::vector<int32_t>(hosts.size(), stopped ? 0 : answer.load());
  }
  // Waits up to 5 s until `n` pings have ended; false on the time-out.
  bool WaitEnded(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return ended_ >= n; });
  }
  bool WaitBegun(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return begun_ >= n; });
  }
  int Begun() {
    std::lock_guard<std::mutex> lock(mutex_);
    return begun_;
  }
  int Stopped() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stoppedCount_;
  }
  std::string LastHost() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastHost_;
  }
  int32_t LastTimeout() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastTimeout_;
  }

  std::atomic<int32_t> answer{42};
  std::atomic<int32_t> delayMs{5};
  std::atomic<bool> honourStop{true};

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int begun_ = 0, ended_ = 0, stoppedCount_ = 0;
  std::string lastHost_;
  int32_t lastTimeout_ = 0;
};

class PingTimeThread : public ::testing::Test {
protected:
  void SetUp() override {
    ClientEnvCL::ResetForTest();
    fake = std::make_shared<FakePing>();
  }
  void TearDown() override { ClientEnvCL::ResetForTest(); }
  std::unique_ptr<CPingTimeThread> Make(const std::string& host, int32_t timeoutMs = 500) {
    auto probe = std::make_unique<CPingTimeThread>(
        timeoutMs, host,
        [f = fake](const std::atomic<int32_t>& stop, const std::vector<std::string>& hosts, int32_t timeout) {
          return (*f)(stop, hosts, timeout);
        });
    probe->Start();
    return probe;
  }
  static int Latency() { return ClientEnvCL::Instance().ping.load(); }
  // Waits up to 5 s for the latency to become `value`.
  static bool WaitLatency(int value) {
    const auto start = Clock::now();
    while (Latency() != value && MsSince(start) < 5000)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Latency() == value;
  }

  std::shared_ptr<FakePing> fake;
};

TEST_F(PingTimeThread, ATriggerStoresTheAnswer) {
  auto probe = Make("10.1.2.3", 500);
  EXPECT_EQ(Latency(), 0);
  probe->PingNow();
  ASSERT_TRUE(fake->WaitEnded(1));
  ASSERT_TRUE(WaitLatency(42));
  EXPECT_EQ(fake->LastHost(), "10.1.2.3");
  EXPECT_EQ(fake->LastTimeout(), 500);
  // Each trigger measures again.
  fake->answer = 17;
  probe->PingNow();
  ASSERT_TRUE(fake->WaitEnded(2));
  EXPECT_TRUE(WaitLatency(17));
}

// A trigger that waited for the running 500 ms ping would take about that
// long; half of it leaves room for a loaded machine.
constexpr int kPromptMs = 250;

TEST_F(PingTimeThread, TriggersNeverBlockTheGameThread) {
  // A ping that does not look at its stop flag: nothing may wait for it.
  fake->delayMs = 500;
  fake->honourStop = false;
  auto probe = Make("10.1.2.3");
  // Two triggers at once on an idle thread: one ping or two, each call
  // returning at once.
  auto start = Clock::now();
  probe->PingNow();
  EXPECT_LT(MsSince(start), kPromptMs);
  start = Clock::now();
  probe->PingNow();
  EXPECT_LT(MsSince(start), kPromptMs);
  ASSERT_TRUE(fake->WaitBegun(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(fake->Begun(), 1);
  EXPECT_LE(fake->Begun(), 2);

  // A trigger while a 500 ms ping runs returns at once too.
  EXPECT_TRUE(probe->IsBusy());
  start = Clock::now();
  probe->PingNow();
  EXPECT_LT(MsSince(start), kPromptMs);
}

TEST_F(PingTimeThread, ATriggerDuringAPingStopsItAndDropsItsAnswer) {
  fake->delayMs = 2000;
  fake->answer = 99;
  auto probe = Make("10.1.2.3");
  probe->PingNow();
  ASSERT_TRUE(fake->WaitBegun(1));
  while (!probe->IsBusy())
    std::this_thread::yield();
  // The running ping stops through its flag; the next one answers.
  fake->delayMs = 5;
  fake->answer = 7;
  const auto start = Clock::now();
  probe->PingNow();
  ASSERT_TRUE(fake->WaitEnded(2));
  EXPECT_LT(MsSince(start), 1500) << "the first ping was stopped, not waited for";
  EXPECT_EQ(fake->Stopped(), 1);
  EXPECT_TRUE(WaitLatency(7));
  EXPECT_EQ(fake->Begun(), 2);
}

TEST_F(PingTimeThread, AnEmptyHostKeepsTheLatency) {
  ClientEnvCL::Instance().ping = 123;
  auto probe = Make("");
  probe->PingNow();
  probe->PingNow();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(fake->Begun(), 0);
  EXPECT_EQ(Latency(), 123);
}

TEST_F(PingTimeThread, DestroyingDuringAPingEndsItWithinTheTimeOut) {
  // A ping far longer than the time-out: the end comes from the stop flag.
  fake->delayMs = 5000;
  auto probe = Make("10.1.2.3");
  probe->PingNow();
  ASSERT_TRUE(fake->WaitBegun(1));
  const auto start = Clock::now();
  probe.reset();
  EXPECT_LT(MsSince(start), 2500);
  EXPECT_EQ(fake->Stopped(), 1);
  EXPECT_EQ(Latency(), 0) << "a stopped ping's answer is dropped";
  fake->delayMs = 5;
  // A probe never triggered, and one never started, end at once too.
  auto idle = Make("10.1.2.3");
  idle.reset();
  CPingTimeThread never(500, "10.1.2.3");
  // Stop ends the waiting thread as well, and Start brings it back.
  auto stopped = Make("10.1.2.3");
  EXPECT_TRUE(stopped->Stop(2000));
  EXPECT_FALSE(stopped->IsRunning());
  stopped->Start();
  stopped->PingNow();
  EXPECT_TRUE(fake->WaitEnded(2));
}

// The real ping: a host name is not pinged and reads as the time-out;
// 127.0.0.1 answers where the machine lets the process open a ping socket.
TEST_F(PingTimeThread, ThroughPingHosts) {
  {
    CPingTimeThread probe(500, "localhost");
    probe.Start();
    probe.PingNow();
    EXPECT_TRUE(WaitLatency(500));
  }
  if (!Sock::OpenIcmpSocket()) {
    std::string range;
    std::getline(std::ifstream("/proc/sys/net/ipv4/ping_group_range"), range);
    GTEST_SKIP() << "no ICMP socket: ping sockets need the process's group in net.ipv4.ping_group_range (now \""
                 << range << "\"), raw sockets need CAP_NET_RAW";
  }
  ClientEnvCL::Instance().ping = -1;
  CPingTimeThread probe(500, "127.0.0.1");
  probe.Start();
  probe.PingNow();
  const auto start = Clock::now();
  while (Latency() == -1 && MsSince(start) < 5000)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(Latency(), 0);
  EXPECT_LT(Latency(), 500);
}

} // namespace
