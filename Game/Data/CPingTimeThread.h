#pragma once
// The latency probe: pings the game host on a thread of its own, one ping
// per trigger, so that the game thread never waits for the network. The
// mini map owns one, starts it, triggers it every ten seconds (PingNow) and
// shows the latency it leaves in ClientEnvCL::ping: the round trip in ms,
// or the time-out when no echo came in time (also without ping sockets, and
// for a host that is a name rather than a dotted address).
//
// Threads: the game thread makes the object, calls Start, PingNow and
// deletes it; the probe thread runs Run. They share only atomics (cancel,
// busy, quit, the latency) and the host text, which PingNow copies under
// the object's lock. The thread's auto-reset event carries each trigger, so
// triggers that come while the thread is still waking make one ping.
//
// PingNow never waits: a ping still running is told to stop (its stop flag
// is `cancel`) and its answer is dropped; the signalled event then starts
// the next one. Deleting the object ends a running ping through the same
// flag and waits for the thread, at most about one time-out; ThreadBase's
// Stop ends the thread too (after the ping in progress), and Start starts
// it again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/Thread/ThreadBase.h"

class CPingTimeThread : public ThreadBase {
public:
  // The ping operation: per host the round trip in ms or the time-out; it
  // ends early once the stop flag is non-zero (PingHosts by default).
  using PingOperation = std::function<std::vector<int32_t>(const std::atomic<int32_t>& stop,
                                                           const std::vector<std::string>& hosts, int32_t timeoutMs)>;

  // Game thread. The latency goes to the client environment's `ping`.
  CPingTimeThread(int32_t timeoutMs, std::string host, PingOperation ping = {});
  ~CPingTimeThread() override;

  // Game thread: asks for one measurement of the host given at
  // construction. Ignored by the thread while the host is empty.
  void PingNow();

  // True while a ping runs (any thread).
  bool IsBusy() const { return busy.load() != 0; }

protected:
  void Run() override;

private:
  std::atomic<int32_t> cancel{0};
  const int32_t timeoutMs;
  const std::string host; // the game thread's; the thread reads requestHost_
  std::atomic<int32_t> busy{0};
  std::atomic<int32_t> quit{0};

  PingOperation ping_;
  std::atomic<int>& latency_;
  std::string requestHost_; // under the object's lock (SyncObject)
};
