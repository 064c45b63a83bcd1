#pragma once
// A long-lived thread object. The derived class's Run is the thread body; it
// loops while the stop flag is 0, sleeping or waiting on the stop event
// between rounds, and returns once the flag is 1. Stop sets the flag and
// signals the event; Wake only signals the event.
//
// A derived class whose Run touches its own members must stop its thread in
// its own destructor: the base destructor runs after those members are gone.
#include "Core/Thread/SyncObject.h"
#include "Core/Thread/WaitObject.h"
#include "Platform/Os/OsThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ThreadBase : public SyncObject {
public:
  // Stack size of every engine thread.
  static constexpr uint32_t kStackSize = 0x200000;

  ThreadBase();
  ~ThreadBase() override;

  // Starts the thread unless one is running; clears the stop flag first.
  void Start();
  // Asks the thread to stop and waits up to `milliseconds` (kWaitInfinite:
  // without limit). True when no thread runs any more; on false the thread
  // keeps running and Stop may be called again.
  bool Stop(uint32_t milliseconds);
  // Signals the stop event without touching the stop flag.
  void Wake();

  // The running thread's kernel id, 0 while no thread runs.
  uint32_t GetThreadId() const { return m_threadId.load(std::memory_order_acquire); }
  // True from Start until Run has returned.
  bool IsRunning() const;

protected:
  virtual void Run() = 0;

  // 1 once a stop was asked for.
  int32_t StopFlag() const { return m_stop.load(std::memory_order_acquire); }
  // Waits on the stop event; true when it was signalled (a stop or a wake).
  bool WaitStopEvent(uint32_t milliseconds) { return m_stopEvent.Wait(milliseconds); }

private:
  static void ThreadProc(void* param);

  WaitObject m_stopEvent{false};
  std::atomic<int32_t> m_stop{0};
  std::atomic<uint32_t> m_threadId{0};

  // The hand-over between the ending thread and a waiter: the ending thread
  // only clears m_running; the OS thread is joined by Start, Stop or the
  // destructor, so nobody ever waits on a thread that was already released.
  mutable std::mutex m_stateMutex;
  std::condition_variable m_ended;
  bool m_running = false;
  Os::Thread m_thread;
};
