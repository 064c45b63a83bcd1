// The pending request lists: keys made and dropped with their lists, every
// payload released exactly once, the producers' cap and the consumers' pop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Stores/RequestMsgList.h"

namespace {

// Each payload is an int; its release is logged by value.
std::vector<int> g_released;

// The callback receives the address of the payload pointer, so it can null the entry's pointer
// after the delete. The value is logged before the delete, since it can't be read afterwards.
bool CountingRelease(void** payload, int operation) {
  EXPECT_EQ(operation, RequestMsg::kReleaseFree);
  // Any other operation has already failed the expectation above, and the payload is then left
  // untouched.
  if (operation != RequestMsg::kReleaseFree)
    return true;
  g_released.push_back(*static_cast<int*>(*payload));
  delete static_cast<int*>(*payload);
  *payload = nullptr;
  return true;
}

// ShowNext reads this result: true ends its search, false sends it on to the next entry. The
// payload is ignored.
bool ShowAccepts(void*) { return true; }
bool ShowRefuses(void*) { return false; }

// The entry owns the new int, so each value must turn up once in g_released unless the payload is
// taken out of the entry.
RequestMsg Counted(const std::string& name, int value, RequestMsg::ShowFn show = &ShowAccepts) {
  return RequestMsg(name, show, &CountingRelease, new int(value));
}

class RequestMsgListTest : public testing::Test {
protected:
  void SetUp() override { g_released.clear(); }
  void TearDown() override {
    // The list is emptied before the log, so releases of leftover entries don't run into the next
    // test's log.
    list.ClearAll();
    g_released.clear();
  }
  // This drains the list: each popped entry is a temporary that dies at the end of its statement
  // and releases its payload. Check g_released before calling it if those releases shouldn't
  // count.
  std::vector<std::string> Names(const std::string& key) {
    std::vector<std::string> out;
    while (list.Count(key) > 0)
      out.push_back(list.PopFront(key).Name());
    return out;
  }
  RequestMsgList list;
};

} // namespace

TEST_F(RequestMsgListTest, PopFrontOfAnAbsentKeyIsEmptyAndTheLastEntryTakesItsKey) {
  RequestMsg empty = list.PopFront("组队请求消息");
  EXPECT_EQ(empty.Name(), "");
  EXPECT_FALSE(empty.HasShow());
  EXPECT_FALSE(empty.HasRelease());
  EXPECT_EQ(empty.Payload(), nullptr);
  EXPECT_EQ(list.Count("组队请求消息"), 0u);
  list.Push("k", Counted("a", 1));
  {
    RequestMsg taken = list.PopFront("k");
    // Popping the last entry leaves a count of 0, while the payload lives on in the popped entry
    // until the block ends.
    EXPECT_EQ(list.Count("k"), 0u);
    // The caller owns the payload: it goes with the entry, once.
    EXPECT_TRUE(g_released.empty());
    EXPECT_EQ(*static_cast<int*>(taken.Payload()), 1);
  }
  EXPECT_EQ(g_released, std::vector<int>{1});
}

TEST_F(RequestMsgListTest, ClearReleasesOnlyEntriesWithAPayloadInOrder) {
  list.Push("k", Counted("a", 1));
  // This entry has a release callback but no payload. CountingRelease would dereference the null
  // pointer, so the list must skip the call.
  list.Push("k", RequestMsg("b", &ShowAccepts, &CountingRelease, nullptr));
  list.Push("k", Counted("c", 3));
  list.Push("other", Counted("d", 4));
  list.Clear("k");
  EXPECT_EQ(g_released, (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Count("k"), 0u);
  EXPECT_EQ(list.Count("other"), 1u);
  list.Clear("absent");
  EXPECT_EQ(g_released.size(), 2u);
}

TEST_F(RequestMsgListTest, RemoveByNameReleasesEveryMatchAndKeepsTheRestInOrder) {
  list.Push("k", Counted("Ann", 1));
  list.Push("k", Counted("Bob", 2));
  list.Push("k", Counted("Ann", 3));
  list.Push("k", Counted("Cy", 4));
  list.RemoveByName("k", "Ann");
  EXPECT_EQ(g_released, (std::vector<int>{1, 3}));
  EXPECT_EQ(Names("k"), (std::vector<std::string>{"Bob", "Cy"}));
  list.Push("k", Counted("Ann", 5));
  // Here the match is the only entry, so the removal leaves nothing under the key.
  list.RemoveByName("k", "Ann");
  EXPECT_EQ(list.Count("k"), 0u);
}

TEST_F(RequestMsgListTest, CountByNameComparesBytesExactly) {
  list.Push("交易请求消息", Counted("7", 1));
  list.Push("交易请求消息", Counted("7", 2));
  struct Case {
    const char* name;
    size_t count;
  } cases[] = {{"7", 2}, {"07", 0}, {"7 ", 0}, {"", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(list.CountByName("交易请求消息", c.name), c.count) << c.name;
  EXPECT_EQ(list.CountByName("absent", "7"), 0u);
}

TEST_F(RequestMsgListTest, ClearAllReleasesInKeyThenListOrder) {
  // The keys are pushed interleaved, b, a, b, a, so the expected 11, 12, 21, 22 can't be mistaken
  // for push order.
  list.Push("b", Counted("x", 21));
  list.Push("a", Counted("x", 11));
  list.Push("b", Counted("y", 22));
  list.Push("a", Counted("y", 12));
  // An entry without payload or release callback adds nothing to the log but must go as well.
  list.Push("新邮件提醒", RequestMsg("新邮件提醒", nullptr, nullptr, nullptr));
  list.ClearAll();
  EXPECT_EQ(g_released, (std::vector<int>{11, 12, 21, 22}));
  EXPECT_EQ(list.Count("a") + list.Count("b") + list.Count("新邮件提醒"), 0u);
}

TEST_F(RequestMsgListTest, TheCappedProducerRefusesTheOldestThroughItsCallback) {
  std::vector<std::string> refused;
  auto refuse = [&](RequestMsg& oldest) {
    // The refusal is built from the payload before it is released.
    refused.push_back(oldest.Name() + "=" + std::to_string(*static_cast<int*>(oldest.Payload())));
  };
  EXPECT_TRUE(list.PushCapped("k", Counted("A", 1), 2, refuse));
  EXPECT_TRUE(list.PushCapped("k", Counted("B", 2), 2, refuse));
  // One entry per name: the second request of B is dropped (and released).
  EXPECT_FALSE(list.PushCapped("k", Counted("B", 9), 2, refuse));
  // The list was full with A and B, yet A was not refused: the check for a repeated name comes
  // before the cap. Only the new payload 9 is released.
  EXPECT_EQ(g_released, std::vector<int>{9});
  EXPECT_TRUE(refused.empty());
  EXPECT_TRUE(list.PushCapped("k", Counted("C", 3), 2, refuse));
  // C finds two entries, the cap, so A is handed to the callback, then released, and C goes to the
  // end.
  EXPECT_EQ(refused, std::vector<std::string>{"A=1"});
  EXPECT_EQ(g_released, (std::vector<int>{9, 1}));
  EXPECT_EQ(Names("k"), (std::vector<std::string>{"B", "C"}));
  // The popped entries went away with their payloads.
  EXPECT_EQ(g_released, (std::vector<int>{9, 1, 2, 3}));
}

TEST_F(RequestMsgListTest, TheConsumerPopsUntilOneIsShownReleasingEach) {
  list.Push("k", RequestMsg("bare", nullptr, nullptr, nullptr));
  list.Push("k", Counted("no", 1, &ShowRefuses));
  list.Push("k", Counted("yes", 2));
  list.Push("k", Counted("later", 3));
  // "bare" has nothing to show and "no" declines, so both are dropped. "yes" accepts and ends the
  // search with "later" still waiting. Payloads 1 and 2 are released, the accepted one included.
  EXPECT_TRUE(list.ShowNext("k"));
  EXPECT_EQ(g_released, (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Count("k"), 1u);
  EXPECT_FALSE(list.ShowNext("absent"));
}

TEST_F(RequestMsgListTest, EveryPayloadIsReleasedOnceWhateverRoadItTakes) {
  {
    RequestMsgList scoped;
    scoped.Push("k", Counted("a", 1));
    RequestMsg moved = scoped.PopFront("k");
    RequestMsg target = std::move(moved);
    target = Counted("b", 2); // the old payload goes first
    // Taking the payload detaches it from the temporary entry, which then dies without a release.
    // The test deletes it itself, so 3 is missing from the log.
    void* handed = Counted("c", 3).TakePayload();
    delete static_cast<int*>(handed);
    scoped.Push("k", Counted("d", 4));
    // This payload is a string with a release of its own, so it isn't logged either.
    scoped.Push("j", RequestMsg::Make<std::string>("e", nullptr, std::string("heap copy")));
  } // the list's destructor releases what it holds
  // Assigning to target releases 1. At the end of the block the locals die in reverse order:
  // target gives 2, the emptied entry nothing, and the list 4.
  EXPECT_EQ(g_released, (std::vector<int>{1, 2, 4}));
}
