#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/OsThread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

struct Seen {
  uint32_t id = 0;
  size_t stack = 0;
  int niceBefore = 0;
  int niceAfter = 0;
  bool raised = false;
};

void Observe(void* p) {
  auto* s = static_cast<Seen*>(p);
  s->id = Os::CurrentThreadId();
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &s->stack);
    pthread_attr_destroy(&attr);
  }
  s->niceBefore = getpriority(PRIO_PROCESS, s->id);
  s->raised = Os::SetCurrentThreadPriority(Os::ThreadPriority::AboveNormal);
  s->niceAfter = getpriority(PRIO_PROCESS, s->id);
}

TEST(OsThread, StackSizeIdAndPriority) {
  Seen seen;
  Os::Thread t;
  EXPECT_FALSE(t.Joinable());
  // Larger than the default stack: the C library hands a new thread a
  // cached stack of an earlier one when it is at least the size asked for,
  // so only a size above the default shows that the request was honoured.
  constexpr size_t kStack = 0x1000000;
  ASSERT_TRUE(t.Create(&Observe, &seen, kStack));
  EXPECT_TRUE(t.Joinable());
  EXPECT_FALSE(t.Create(&Observe, &seen)); // still holds a thread
  t.Join();
  EXPECT_FALSE(t.Joinable());
  t.Join(); // harmless

  EXPECT_GE(seen.stack, kStack);
  EXPECT_NE(0u, seen.id);
  EXPECT_NE(Os::CurrentThreadId(), seen.id);
  // Raising needs a privilege: either it worked by exactly one step, or it
  // was refused and nothing changed.
  if (seen.raised) {
    EXPECT_EQ(seen.niceBefore - 1, seen.niceAfter);
  } else {
    EXPECT_EQ(seen.niceBefore, seen.niceAfter);
  }

  // The object can run another thread after Join.
  Seen again;
  ASSERT_TRUE(t.Create(&Observe, &again, 0, Os::ThreadPriority::AboveNormal));
  t.Join();
  EXPECT_NE(0u, again.id);
}

// Lowering needs no privilege: five steps below the process's base, at
// most to the lowest priority there is, asked for by the thread itself or
// at its start.
TEST(OsThread, BackgroundPriorityIsFiveStepsBelowTheBase) {
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  struct Seen {
    bool lowered = false;
    int asked = 0;
    int atStart = 0;
  } seen;
  Os::Thread t;
  ASSERT_TRUE(t.Create(
      [](void* p) {
        auto* s = static_cast<Seen*>(p);
        s->atStart = getpriority(PRIO_PROCESS, Os::CurrentThreadId());
        s->lowered = Os::SetCurrentThreadPriority(Os::ThreadPriority::Background);
        s->asked = getpriority(PRIO_PROCESS, Os::CurrentThreadId());
      },
      &seen, 256 << 10, Os::ThreadPriority::Background));
  t.Join();
  EXPECT_TRUE(seen.lowered);
  EXPECT_EQ(seen.atStart, std::min(base + 5, 19));
  EXPECT_EQ(seen.asked, std::min(base + 5, 19));                     // from the base, not from where it stands
  EXPECT_EQ(getpriority(PRIO_PROCESS, Os::CurrentThreadId()), base); // the caller's own is unchanged
}

TEST(OsThread, DestructorJoins) {
  Seen seen;
  {
    Os::Thread t;
    ASSERT_TRUE(t.Create(&Observe, &seen));
  }
  EXPECT_NE(0u, seen.id);
}

void SendLines(void* p) {
  const char* tag = static_cast<const char*>(p);
  for (int i = 0; i < 200; ++i)
    Os::DebugOutput(std::string(tag) + "-line\n");
}

// Debugger texts sent from two threads at once are all kept, each whole.
TEST(OsThread, DebugOutputCaptureKeepsEveryTextWhole) {
  const bool was = Os::IsDebugOutputEnabled();
  Os::SetDebugOutputEnabled(false);
  std::string kept;
  {
    Os::DebugOutputCapture capture;
    EXPECT_TRUE(Os::IsDebugOutputEnabled()) << "a capture switches the sink on";
    char a[] = "a", b[] = "b";
    Os::Thread ta, tb;
    ASSERT_TRUE(ta.Create(&SendLines, a));
    ASSERT_TRUE(tb.Create(&SendLines, b));
    ta.Join();
    tb.Join();
    kept = capture.Take();
    EXPECT_EQ(capture.Take(), "");
  }
  EXPECT_FALSE(Os::IsDebugOutputEnabled());
  Os::SetDebugOutputEnabled(was);
  size_t as = 0, bs = 0, at = 0;
  while (at < kept.size()) {
    const size_t end = kept.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = kept.substr(at, end - at);
    as += line == "a-line";
    bs += line == "b-line";
    ASSERT_TRUE(line == "a-line" || line == "b-line") << line;
    at = end + 1;
  }
  EXPECT_EQ(as, 200u);
  EXPECT_EQ(bs, 200u);
}

} // namespace
