/*
 * Checks the reference counting of an intrusive smart pointer, first on one thread and then with
 * three threads at once. The objects carry their own count and report their destruction to a
 * counter outside them, so a test can tell a leak (too few deaths) from a double delete (too
 * many). The threaded tests hold their threads at a spin loop until all are created, to make the
 * operations overlap, and read the results after joining them.
 */
#include "Core/Thread/RDSmartPtr.h"
#include "Platform/Os/OsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <map>
#include <vector>

namespace {

// The counter belongs to the test and must outlive the object, since the destructor writes to it.
// The tests therefore declare it before their handles, so that it is destroyed after them.
struct Tracked : RDSmartPointBaseCL {
  explicit Tracked(std::atomic<int>* deaths) : deaths(deaths) {}
  ~Tracked() override { deaths->fetch_add(1); }
  std::atomic<int>* deaths;
  int value = 7;
};

struct Derived : Tracked {
  using Tracked::Tracked;
};

TEST(RDSmartPtr, AssigningWhatIsHeldKeepsItAlive) {
  std::atomic<int> deaths{0};
  Tracked* raw = new Tracked(&deaths);
  // A new object starts at zero; the first handle brings the count to 1.
  EXPECT_EQ(0, raw->GetRefCount());
  RDSmartPtr<Tracked> p(raw);
  EXPECT_EQ(1, raw->GetRefCount());

  // The count is 1 throughout these four forms. Releasing the old object before adding the new
  // reference would bring it to 0 and delete the object being assigned.
  p = p; // self-assignment
  p.Assign(p);
  p = raw; // the raw pointer it already holds
  EXPECT_EQ(raw, p.Reset(raw));
  EXPECT_EQ(1, raw->GetRefCount());
  EXPECT_EQ(0, deaths.load());
  EXPECT_EQ(7, p->value);
  EXPECT_EQ(7, (*p).value);

  {
    RDSmartPtr<Tracked> q = p;
    std::vector<RDSmartPtr<Tracked>> v(3, p);
    std::map<int, RDSmartPtr<Tracked>> m{{1, p}};
    std::list<RDSmartPtr<Tracked>> l{p};
    // p, q, three in the vector, one in the map and one in the list make 7. Erasing one vector
    // element and clearing the map leaves 5.
    EXPECT_EQ(7, raw->GetRefCount());
    v.erase(v.begin());
    m.clear();
    EXPECT_EQ(5, raw->GetRefCount());
  }
  EXPECT_EQ(1, raw->GetRefCount());

  EXPECT_EQ(nullptr, p.Reset(nullptr));
  EXPECT_EQ(1, deaths.load());
  EXPECT_FALSE(p);
}

TEST(RDSmartPtr, LastOfSeveralHoldersDestroysOnce) {
  std::atomic<int> deaths{0};
  // The object is deleted later through a handle to its base, which relies on the virtual
  // destructor.
  RDSmartPtr<Tracked> a(new Derived(&deaths));
  RDSmartPtr<Tracked> b;
  b = a;
  // Moving hands over the reference without changing the count: a and c remain, so it is 2.
  RDSmartPtr<Tracked> c(std::move(b));
  EXPECT_FALSE(b);
  EXPECT_EQ(2, a->GetRefCount());
  a = RDSmartPtr<Tracked>(new Tracked(&deaths)); // replaces, old still held by c
  EXPECT_EQ(0, deaths.load());
  c = nullptr;
  EXPECT_EQ(1, deaths.load());
  a.Reset();
  EXPECT_EQ(2, deaths.load());

  // Handle of a derived class converts to one of its base.
  RDSmartPtr<Derived> d(new Derived(&deaths));
  RDSmartPtr<Tracked> base = d;
  EXPECT_EQ(2, d->GetRefCount());
  EXPECT_TRUE(base == d.get());
}

TEST(RDSmartPtr, NullHandlesTouchNothing) {
  RDSmartPtr<Tracked> a;
  RDSmartPtr<Tracked> b(a);
  RDSmartPtr<Tracked> c(static_cast<Tracked*>(nullptr));
  a = b;
  b.Assign(c);
  c = nullptr;
  EXPECT_EQ(nullptr, a.Reset(nullptr));
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == nullptr);
  EXPECT_EQ(nullptr, a.get());
}

// Three threads copy, assign and drop handles to one object at once.
struct Shared {
  // Set before the threads start and left unchanged until they are joined; the threads just copy
  // from it, so the contention is on the object's count.
  RDSmartPtr<Tracked> source;
  std::atomic<bool> go{false};
};

void Churn(void* p) {
  auto* s = static_cast<Shared*>(p);
  while (!s->go.load()) {}
  RDSmartPtr<Tracked> mine;
  std::vector<RDSmartPtr<Tracked>> some;
  for (int i = 0; i < 50000; ++i) {
    RDSmartPtr<Tracked> copy(s->source); // reading the shared handle only
    mine = copy;
    if (i % 7 == 0) {
      some.push_back(mine);
    }
    if (some.size() > 16) {
      some.clear();
    }
    // mine already holds this object, so this is the self-assignment case again, now while other
    // threads change the count.
    mine.Reset(copy.get());
  }
}

TEST(RDSmartPtr, SharedByThreeThreads) {
  std::atomic<int> deaths{0};
  Shared s;
  s.source = new Tracked(&deaths);
  Os::Thread t[3];
  for (auto& th : t) {
    ASSERT_TRUE(th.Create(&Churn, &s));
  }
  s.go = true;
  for (auto& th : t) {
    th.Join();
  }
  // The local handles of the threads are gone after the join, so any lost increment or decrement
  // shows as a count other than 1.
  EXPECT_EQ(1, s.source->GetRefCount());
  EXPECT_EQ(0, deaths.load());
  s.source.Reset();
  EXPECT_EQ(1, deaths.load());
}

// Each thread drops one of the last references at the same moment; exactly
// one of them must delete.
struct LastRelease {
  RDSmartPtr<Tracked> held[3];
  std::atomic<int> ready{0};
};

void DropMine(void* p) {
  // The pair gives each thread a slot of its own; the handles are not shared, just the object
  // behind them.
  auto* pair = static_cast<std::pair<LastRelease*, int>*>(p);
  pair->first->ready++;
  while (pair->first->ready.load() < 3) {}
  pair->first->held[pair->second].Reset();
}

TEST(RDSmartPtr, ConcurrentLastReleasesDestroyOnce) {
  // Whether the releases collide depends on timing, so the race is repeated with a fresh object
  // and a fresh barrier.
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> deaths{0};
    LastRelease lr;
    Tracked* obj = new Tracked(&deaths);
    for (auto& h : lr.held) {
      h = obj;
    }
    std::pair<LastRelease*, int> args[3] = {{&lr, 0}, {&lr, 1}, {&lr, 2}};
    Os::Thread t[3];
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(t[i].Create(&DropMine, &args[i]));
    }
    for (auto& th : t) {
      th.Join();
    }
    ASSERT_EQ(1, deaths.load());
  }
}

} // namespace
