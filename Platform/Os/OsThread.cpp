#include "Platform/Os/OsThread.h"

#include "Platform/Os/CrashHandler.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace Os {

struct Thread::Impl {
  pthread_t handle{};
};

namespace {

struct StartBlock {
  Thread::Entry entry;
  void* arg;
  ThreadPriority priority;
};

void* Trampoline(void* p) {
  StartBlock block = *static_cast<StartBlock*>(p);
  delete static_cast<StartBlock*>(p);
  // A thread that runs off its stack must still reach the crash handler,
  // which needs a stack of its own to run on.
  PrepareCrashStackForThisThread();
  if (block.priority != ThreadPriority::Normal) {
    SetCurrentThreadPriority(block.priority); // best effort
  }
  block.entry(block.arg);
  return nullptr;
}

} // namespace

Thread::Thread() = default;

Thread::~Thread() { Join(); }

bool Thread::Create(Entry entry, void* arg, std::size_t stackSize, ThreadPriority priority) {
  if (m_impl || entry == nullptr) {
    return false;
  }
  auto impl = std::unique_ptr<Impl>(new (std::nothrow) Impl);
  auto* block = new (std::nothrow) StartBlock{entry, arg, priority};
  if (!impl || !block) {
    delete block;
    return false;
  }
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    delete block;
    return false;
  }
  if (stackSize != 0) {
    // A size below the system minimum is raised to it rather than failing.
    std::size_t size = stackSize < static_cast<std::size_t>(PTHREAD_STACK_MIN)
                           ? static_cast<std::size_t>(PTHREAD_STACK_MIN)
                           : stackSize;
    pthread_attr_setstacksize(&attr, size);
  }
  int rc = pthread_create(&impl->handle, &attr, &Trampoline, block);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete block;
    return false;
  }
  m_impl = std::move(impl);
  return true;
}

bool Thread::Joinable() const noexcept { return m_impl != nullptr; }

void Thread::Join() noexcept {
  if (!m_impl) {
    return;
  }
  pthread_join(m_impl->handle, nullptr);
  m_impl.reset();
}

uint32_t CurrentThreadId() noexcept { return static_cast<uint32_t>(syscall(SYS_gettid)); }

uint32_t CurrentProcessId() noexcept { return static_cast<uint32_t>(getpid()); }

bool SetCurrentThreadPriority(ThreadPriority priority) noexcept {
  // Threads have their own nice value on Linux; the base is the main
  // thread's (the process id names it).
  errno = 0;
  int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  if (base == -1 && errno != 0) {
    return false;
  }
  int wanted = base;
  if (priority == ThreadPriority::AboveNormal && base > -20) {
    wanted = base - 1;
  }
  if (priority == ThreadPriority::Background) {
    wanted = std::min(base + 5, 19);
  }
  return setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()), wanted) == 0;
}

unsigned UsableProcessorCount() noexcept {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0)
      return static_cast<unsigned>(n);
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

} // namespace Os
