/*
 * Measures latency on a worker thread that sleeps until woken. PingNow posts the host and wakes
 * it; Run copies the host under the lock, pings without holding it and publishes the first result.
 */
#include "Game/Data/CPingTimeThread.h"

#include <utility>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Thread/AutoLock.h"
#include "net/PingHosts.h"

CPingTimeThread::CPingTimeThread(int32_t timeoutMs, std::string host, PingOperation ping)
    : timeoutMs(timeoutMs),
      host(std::move(host)),
      ping_(ping ? std::move(ping) : PingOperation(&PingHosts)),
      latency_(ClientEnvCL::Instance().ping) {}

CPingTimeThread::~CPingTimeThread() {
  // Both flags go up before Stop waits: cancel cuts a running ping short, quit makes Run return
  // when it next wakes.
  cancel.store(1);
  quit.store(1);
  // Run reads this object's members: the thread ends before they go.
  Stop(kWaitInfinite);
}

void CPingTimeThread::PingNow() {
  {
    AutoLock lock(this);
    requestHost_ = host;
  }
  if (busy.load() != 0)
    cancel.store(1);
  quit.store(0);
  Wake();
}

void CPingTimeThread::Run() {
  std::vector<std::string> hosts(1);
  for (;;) {
    if (!WaitStopEvent(kWaitInfinite) || quit.load() != 0 || StopFlag() != 0)
      return;
    {
      AutoLock lock(this);
      hosts[0] = requestHost_;
    }
    if (hosts[0].empty())
      continue;
    cancel.store(0);
    busy.store(1);
    const std::vector<int32_t> results = ping_(cancel, hosts, timeoutMs);
    // A cancelled or empty result leaves the previous latency in place.
    if (cancel.load() == 0 && !results.empty())
      latency_.store(results[0]);
    busy.store(0);
  }
}
