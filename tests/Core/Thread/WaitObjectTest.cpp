/*
 * Tests the events, locks and process-wide lock that other threads synchronise with. Events are
 * first checked on one thread with zero or short waits, then with waiters and signallers on real
 * threads. An event also carries a result word that a signaller fills before setting it, and the
 * test follows that word from the store to the reader. The lock test counts under a lock from
 * several threads, where a missing exclusion would lose increments.
 */
#include "Core/Thread/AutoLock.h"
#include "Core/Thread/ProcessLock.h"
#include "Core/Thread/SyncObject.h"
#include "Core/Thread/WaitObject.h"
#include "Platform/Os/OsThread.h"
#include "Platform/Os/Tick.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// A successful wait consumes the signal, and Set on an already signalled event adds nothing: two
// Set calls let a single Wait through.
TEST(WaitObject, AutoResetLetsOneWaitThrough) {
  WaitObject e(false);
  EXPECT_FALSE(e.Wait(0));
  EXPECT_FALSE(e.Wait(10));
  e.Set();
  e.Set(); // signals do not add up
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

TEST(WaitObject, ManualResetStaysSignalledUntilReset) {
  WaitObject e(true);
  EXPECT_FALSE(e.Wait(0));
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(10));
  EXPECT_TRUE(e.Wait(kWaitInfinite));
  e.Reset();
  EXPECT_FALSE(e.Wait(0));
}

struct Waiters {
  WaitObject* event;
  std::atomic<int> passed{0};
};

void WaitForever(void* p) {
  auto* w = static_cast<Waiters*>(p);
  if (w->event->Wait(kWaitInfinite)) {
    w->passed++;
  }
}

TEST(WaitObject, SetReleasesWaitersOnOtherThreads) {
  for (bool manual : {false, true}) {
    SCOPED_TRACE(manual ? "manual" : "auto");
    WaitObject e(manual);
    Waiters w{&e};
    Os::Thread a, b;
    ASSERT_TRUE(a.Create(&WaitForever, &w));
    ASSERT_TRUE(b.Create(&WaitForever, &w));
    // The threads may not have reached Wait yet. That does no harm, because the event stays
    // signalled until a waiter takes it or it is reset.
    e.Set();
    ASSERT_TRUE(WaitUntil([&] { return w.passed.load() >= 1; }));
    if (!manual) {
      // One auto-reset signal lets one waiter through, not both.
      Os::SleepMs(20);
      EXPECT_EQ(1, w.passed.load());
      // Releases the second waiter, which would otherwise wait without limit and block the joins
      // below.
      e.Set();
    }
    a.Join();
    b.Join();
    EXPECT_EQ(2, w.passed.load());
    // A manual event is still signalled; an auto one was consumed.
    EXPECT_EQ(manual, e.Wait(0));
  }
}

struct ResultRace {
  WaitObject* event;
  int32_t value;
  std::atomic<int> stored{0};
};

// The result is stored before the event is set, so a thread that wakes finds it in place.
void StoreResultAndSet(void* p) {
  auto* r = static_cast<ResultRace*>(p);
  if (r->event->SetResultIfUnset(r->value))
    r->stored++;
  r->event->Set();
}

TEST(WaitObject, ResultWordKeepsTheFirstStoreAndIsSeenAfterWait) {
  WaitObject e(false);
  EXPECT_EQ(0, e.Result());
  // A preset word is never overwritten by a signaller.
  e.SetResult(5);
  EXPECT_FALSE(e.SetResultIfUnset(2));
  EXPECT_EQ(5, e.Result());
  // Zero means unset; putting it back lets the next SetResultIfUnset succeed.
  e.SetResult(0);

  // Two signallers race: exactly one result lands, and the waiter sees it.
  ResultRace r1{&e, 7}, r2{&e, 9};
  Os::Thread a, b;
  ASSERT_TRUE(a.Create(&StoreResultAndSet, &r1));
  ASSERT_TRUE(b.Create(&StoreResultAndSet, &r2));
  ASSERT_TRUE(e.Wait(kWaitInfinite));
  // The second signaller may still be running here, but its store is refused, so the value read
  // now must equal the one read after the joins.
  const int32_t seen = e.Result();
  EXPECT_TRUE(seen == 7 || seen == 9) << seen;
  a.Join();
  b.Join();
  EXPECT_EQ(1, r1.stored.load() + r2.stored.load());
  EXPECT_EQ(seen, e.Result());
}

struct Counter {
  SyncObject* lock;
  // A plain long on purpose of the check: without exclusion, concurrent increments could overwrite
  // one another and the total would fall short.
  long value = 0;
};

void CountUnderLock(void* p) {
  auto* c = static_cast<Counter*>(p);
  for (int i = 0; i < 20000; ++i) {
    AutoLock outer(c->lock);
    AutoLock inner(c->lock); // the owner may enter again
    c->value++;
  }
}

TEST(SyncObject, GuardsAndAllowsReentry) {
  SyncObject own;
  // The same check runs on a local lock and on the process-wide one. Three threads with 20000
  // increments each give 60000.
  for (SyncObject* lock : {&own, &GetProcessLock()}) {
    Counter c{lock};
    Os::Thread t[3];
    for (auto& th : t) {
      ASSERT_TRUE(th.Create(&CountUnderLock, &c));
    }
    for (auto& th : t) {
      th.Join();
    }
    EXPECT_EQ(60000, c.value);
  }
  EXPECT_EQ(&GetProcessLock(), &GetProcessLock());
}

} // namespace
