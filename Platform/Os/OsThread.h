#pragma once
// Native threads with the two things std::thread cannot give: a chosen stack
// size and a scheduling priority. The engine's thread objects are built on
// this; everything else uses the standard library directly.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Os {

enum class ThreadPriority {
  Normal,
  // One step above the process's base priority. Raising priority needs a
  // privilege most desktop sessions lack; without it the request is ignored
  // and the thread runs at normal priority.
  AboveNormal,
  // Five steps below the process's base priority (needs no privilege): for
  // helpers that should run on what the process's other threads leave
  // rather than slow down the thread they serve.
  Background,
};

class Thread {
public:
  using Entry = void (*)(void* arg);

  Thread();
  ~Thread(); // joins a thread that is still joinable
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `entry(arg)` on a new thread, which gets its own crash-handler
  // stack (a stack overflow on it is still recorded). `stackSize` 0 takes
  // the system default. False when the thread could not be made, or when this object
  // still holds a thread that has not been joined.
  bool Create(Entry entry, void* arg, std::size_t stackSize = 0, ThreadPriority priority = ThreadPriority::Normal);

  // True from a successful Create until Join.
  bool Joinable() const noexcept;

  // Waits for the thread to end and releases it. Never call it from the
  // thread itself; does nothing when not joinable.
  void Join() noexcept;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The kernel's id of the calling thread (never 0).
uint32_t CurrentThreadId() noexcept;
// The process's id.
uint32_t CurrentProcessId() noexcept;

// Processors this process may run on (its affinity mask; at least 1), so
// that a process started on two cores of eight starts two workers, not eight.
unsigned UsableProcessorCount() noexcept;

// Sets the calling thread's priority. False when the system refused it
// (no privilege); the thread then keeps its priority.
bool SetCurrentThreadPriority(ThreadPriority priority) noexcept;

} // namespace Os
