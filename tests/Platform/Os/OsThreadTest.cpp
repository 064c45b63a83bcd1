#include "Platform/Os/OsThread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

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

} // namespace
