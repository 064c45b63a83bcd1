// The observer hub's item-use list: registration, notification by the
// Skill table, and observers that change the list while they are told.
#include <functional>

#include "ItemWindowFixture.h"

namespace itemwnd {
namespace {

class ObserverMgrTest : public ItemWindowTest {};

class Counting : public GameItemUseObserver {
public:
  void OnSkillUsed(uint16_t skill, uint16_t chain, uint32_t cd, uint32_t chainCd) override {
    ++calls;
    last = {skill, chain, cd, chainCd};
    if (onCall)
      onCall();
  }
  int calls = 0;
  std::vector<uint32_t> last;
  std::function<void()> onCall;
};

TEST_F(ObserverMgrTest, RegistrationAndNotification) {
  ObserverMgr* hub = ObserverMgr::GetInstance();
  hub->ClearItemUseObservers();
  hub->AddItemUseObserver(nullptr);
  EXPECT_EQ(hub->GetItemUseObserverCount(), 0u);

  Counting once, twice;
  hub->AddItemUseObserver(&once);
  hub->AddItemUseObserver(&twice);
  hub->AddItemUseObserver(&twice);
  hub->NotifySkillUsed(31);
  EXPECT_EQ(once.calls, 1);
  EXPECT_EQ(twice.calls, 2);
  EXPECT_EQ(once.last, (std::vector<uint32_t>{31, 7, 4000, 1500}));
  // Unknown skills and skills without a cool-down call nobody.
  hub->NotifySkillUsed(99);
  hub->NotifySkillUsed(33);
  EXPECT_EQ(once.calls, 1);
  // One removal takes both entries; removing the unknown is no error.
  hub->RemoveItemUseObserver(&twice);
  hub->RemoveItemUseObserver(&twice);
  hub->NotifySkillUsed(30);
  EXPECT_EQ(twice.calls, 2);
  EXPECT_EQ(once.calls, 2);
  hub->RemoveItemUseObserver(&once);

  // A record destroyed without being told is never called afterwards.
  {
    ItemGUIDataCL record;
    EXPECT_EQ(hub->GetItemUseObserverCount(), 1u);
  }
  EXPECT_EQ(hub->GetItemUseObserverCount(), 0u);
  hub->NotifySkillUsed(30); // ASan would see a call on the dead record

  // Without the Skill table nobody is told.
  hub->AddItemUseObserver(&once);
  CDBManager::Instance()->UnloadTables();
  hub->NotifySkillUsed(30);
  EXPECT_EQ(once.calls, 2);
  hub->RemoveItemUseObserver(&once);
}

TEST_F(ObserverMgrTest, ObserversChangingTheListWhileTold) {
  ObserverMgr* hub = ObserverMgr::GetInstance();
  hub->ClearItemUseObservers();
  auto* self = new Counting;
  auto* victim = new Counting;
  Counting added, last;
  // The first removes and deletes itself and the one after it, and adds a
  // new observer: the deleted are not called, the new one not this time.
  self->onCall = [&] {
    hub->RemoveItemUseObserver(victim);
    delete victim;
    victim = nullptr;
    hub->AddItemUseObserver(&added);
    hub->RemoveItemUseObserver(self);
    auto* gone = self;
    self = nullptr;
    gone->onCall = nullptr;
    delete gone;
  };
  hub->AddItemUseObserver(self);
  hub->AddItemUseObserver(victim);
  hub->AddItemUseObserver(&last);
  hub->NotifySkillUsed(30);
  EXPECT_EQ(last.calls, 1);
  EXPECT_EQ(added.calls, 0);
  EXPECT_EQ(hub->GetItemUseObserverCount(), 2u);
  hub->NotifySkillUsed(30);
  EXPECT_EQ(added.calls, 1);
  EXPECT_EQ(last.calls, 2);

  // A notification inside a notification: the inner one ends first and the
  // outer one still skips what the inner removed.
  Counting outer, inner;
  bool nested = false;
  outer.onCall = [&] {
    if (nested)
      return;
    nested = true;
    hub->NotifySkillUsed(30);
    hub->RemoveItemUseObserver(&inner);
  };
  hub->ClearItemUseObservers();
  hub->AddItemUseObserver(&outer);
  hub->AddItemUseObserver(&inner);
  hub->NotifySkillUsed(30);
  EXPECT_EQ(outer.calls, 2);
  EXPECT_EQ(inner.calls, 1);
  EXPECT_EQ(hub->GetItemUseObserverCount(), 1u);
  hub->ClearItemUseObservers();
}

} // namespace
} // namespace itemwnd
