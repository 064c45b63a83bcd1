#include "Platform/Os/DebugOutput.h"
#include "Platform/Os/OsThread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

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
  ASSERT_TRUE(t.Create(&Observe, &seen, 0x200000));
  EXPECT_TRUE(t.Joinable());
  EXPECT_FALSE(t.Create(&Observe, &seen)); // still holds a thread
  t.Join();
  EXPECT_FALSE(t.Joinable());
  t.Join(); // harmless

  EXPECT_EQ(0x200000u, seen.stack);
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
