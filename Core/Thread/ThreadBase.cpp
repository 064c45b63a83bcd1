#include "Core/Thread/ThreadBase.h"

#include <condition_variable> // durations; <chrono> itself does not build with the GB2312 execution charset

ThreadBase::ThreadBase() = default;

ThreadBase::~ThreadBase() {
  std::unique_lock<std::mutex> lock(m_stateMutex);
  if (m_running) {
    m_stop.store(1, std::memory_order_release);
    m_stopEvent.Set();
    m_ended.wait(lock, [this] { return !m_running; });
  }
  m_thread.Join();
}

void ThreadBase::Start() {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  if (m_running) {
    return;
  }
  // A thread that ended by itself is released here before the next one.
  m_thread.Join();
  m_stop.store(0, std::memory_order_release);
  // The state lock is held until the thread is recorded, so the new thread
  // cannot report its end before it counts as running.
  if (m_thread.Create(&ThreadBase::ThreadProc, this, kStackSize)) {
    m_running = true;
  }
}

bool ThreadBase::Stop(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(m_stateMutex);
  if (!m_running) {
    m_thread.Join();
    return true;
  }
  m_stop.store(1, std::memory_order_release);
  m_stopEvent.Set();
  auto ended = [this] { return !m_running; };
  if (milliseconds == kWaitInfinite) {
    m_ended.wait(lock, ended);
  } else if (!m_ended.wait_for(lock, std::chrono::milliseconds(milliseconds), ended)) {
    return false;
  }
  m_thread.Join();
  return true;
}

void ThreadBase::Wake() { m_stopEvent.Set(); }

bool ThreadBase::IsRunning() const {
  std::lock_guard<std::mutex> lock(m_stateMutex);
  return m_running;
}

void ThreadBase::ThreadProc(void* param) {
  auto* self = static_cast<ThreadBase*>(param);
  if (self == nullptr) {
    return;
  }
  self->m_threadId.store(Os::CurrentThreadId(), std::memory_order_release);
  self->Run();
  std::lock_guard<std::mutex> lock(self->m_stateMutex);
  self->m_threadId.store(0, std::memory_order_release);
  self->m_running = false;
  self->m_ended.notify_all();
}
