// The window tree: joining a parent and name clashes, pending children and
// merges, look-ups, raising to the top, and what goes away with a window.
#include "TreeFixture.h"

#include "Core/Util/HandleRegistry.h"

namespace {

using Tree = GuiTreeTest;

// A handle resolves only while its window lives, and only under the window's own kind, so the
// tooltip look-up of the same number gives null. The numbers are non-zero and have the top bit
// clear.
TEST_F(Tree, WindowsRegisterTheirHandleWhileTheyLive) {
  auto* a = new ProbeWnd("a", Desktop());
  auto* b = new ProbeWnd("b", Desktop());
  const uint32_t ha = a->GetHandle(), hb = b->GetHandle();
  EXPECT_NE(ha, 0u);
  EXPECT_LT(ha, 0x80000000u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(RDWndBaseCL::FromHandle(ha), a);
  EXPECT_EQ(HandleRegistry::Instance().Find(ha, HandleKind::Tooltip), nullptr) << "a window is no tooltip";
  a->Release();
  // The number was copied out before the release, because a is a dangling pointer from here on.
  EXPECT_EQ(RDWndBaseCL::FromHandle(ha), nullptr);
  EXPECT_EQ(RDWndBaseCL::FromHandle(hb), b);
  // A later window never gets the number back.
  auto* c = new ProbeWnd("c", Desktop());
  EXPECT_NE(c->GetHandle(), ha);
  EXPECT_EQ(RDWndBaseCL::FromHandle(ha), nullptr);
}

TEST_F(Tree, NameClashWithALiveSiblingMakesTheNewWindowDeadAndUnattached) {
  // The live sibling may still be pending or already merged.
  for (const bool merged : {false, true}) {
    SCOPED_TRACE(merged ? "merged" : "pending");
    // Each round needs a fresh tree. Otherwise the second "parent" would meet the live one from
    // the first round on the desktop and be refused itself.
    RDUIManagerCL::ResetForTest();
    auto* parent = new ProbeWnd("parent", Desktop());
    auto* first = new ProbeWnd("slot", parent);
    if (merged)
      parent->MoveTempChildLstToChildLst();
    // The count covers pending and merged children alike, so it is 1 in both rounds.
    const int32_t count = parent->GetChildCountM();

    auto* clash = new ProbeWnd("slot", parent);
    EXPECT_FALSE(clash->IsAliveM());
    // The refused window gets its wanted name plus its own handle: with handle 7 it would be
    // "slot_7".
    EXPECT_EQ(clash->GetNameM(), "slot_" + std::to_string(clash->GetHandle()));
    // A parent pointer is therefore no proof of membership: this window names a parent that has it
    // in neither list.
    EXPECT_EQ(clash->GetParentM(), parent) << "keeps its parent pointer";
    EXPECT_EQ(parent->GetChildCountM(), count);
    EXPECT_EQ(parent->FindChildM("slot"), first);
    EXPECT_EQ(parent->FindChildM(clash->GetNameM()), nullptr);
    EXPECT_TRUE(first->IsAliveM());

    Step();
    EXPECT_FALSE(Destroyed(clash->GetNameM())) << "the toolkit leaves it to its creator";
    EXPECT_EQ(Names(parent->GetChildListM()), std::vector<std::string>{"slot"});
    // No list holds the refused window, so neither a Step nor the parent's release would free it.
    // The test has to.
    clash->Release();
  }
}

TEST_F(Tree, NameClashWithADeadSiblingRenamesTheDeadOneAndJoins) {
  auto* parent = new ProbeWnd("parent", Desktop());
  auto* old = new ProbeWnd("slot", parent);
  parent->MoveTempChildLstToChildLst();
  // CloseM marks the window dead but leaves it in the list, so the name is still held when the
  // next window asks for it.
  old->CloseM();

  auto* fresh = new ProbeWnd("slot", parent);
  EXPECT_TRUE(fresh->IsAliveM());
  EXPECT_EQ(fresh->GetNameM(), "slot");
  // The suffix is the newcomer's handle, not that of the window being renamed.
  const std::string oldName = "slot_" + std::to_string(fresh->GetHandle());
  EXPECT_EQ(old->GetNameM(), oldName);
  EXPECT_EQ(parent->FindChildM("slot"), fresh);

  // The parent's update releases the dead window and merges the new one. The pointer old must not
  // be used after this.
  Step();
  EXPECT_TRUE(Destroyed(oldName));
  EXPECT_EQ(Names(parent->GetChildListM()), std::vector<std::string>{"slot"});
  EXPECT_EQ(parent->GetChildListM()[0], fresh);
}

TEST_F(Tree, AddChildRefusesAHeldNameUntilTheHolderIsReleased) {
  auto* parent = new ProbeWnd("parent", Desktop());
  // These two live on the stack, which works only because AddChildM refuses them each time. A
  // parent that took one would later release an object that did not come from new.
  ProbeWnd loose("x", nullptr);
  ProbeWnd pendingTwin("p", nullptr);
  auto* x = new ProbeWnd("x", parent);
  parent->MoveTempChildLstToChildLst();
  new ProbeWnd("p", parent); // still pending

  EXPECT_FALSE(parent->AddChildM(nullptr));
  EXPECT_FALSE(parent->AddChildM(&loose)) << "a child holds the name";
  EXPECT_FALSE(parent->AddChildM(&pendingTwin)) << "a pending child holds the name";

  x->CloseM();
  // Unlike the constructor, which renames a dead holder and takes its name, AddChildM refuses for
  // as long as the holder is in the list.
  EXPECT_FALSE(parent->AddChildM(&loose)) << "closed but not yet released";
  Step();
  EXPECT_TRUE(Destroyed("x"));
  // The loose window is also called "x", but it is no sibling, so the name is free under this
  // parent.
  auto* again = new ProbeWnd("x", parent);
  EXPECT_TRUE(again->IsAliveM());
  EXPECT_EQ(parent->FindChildM("x"), again);
}

TEST_F(Tree, ChildrenAddedDuringAWalkJoinAtTheMergeWithoutBeingVisited) {
  auto* parent = new ProbeWnd("parent", Desktop());
  auto* walker = new ProbeWnd("walker", parent);
  ProbeWnd* late = nullptr;
  ProbeWnd* stillborn = nullptr;
  walker->onUpdate = [&] {
    // Only the first update adds windows. Without this guard the second Step would build another
    // "late" and overwrite the pointer checked below.
    if (late != nullptr)
      return;
    late = new ProbeWnd("late", parent);
    stillborn = new ProbeWnd("stillborn", parent);
    stillborn->CloseM();
    // One merged child and two pending ones: a closed window still counts until it is released.
    EXPECT_EQ(parent->GetChildCountM(), 3);
  };
  Step(); // merges walker, whose update adds the two
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->updates, 0) << "not visited by the walk that added it";
  // A single Step merged walker before its update and late after it, so new children join in the
  // step that made them but get their first update in the next.
  EXPECT_EQ(Names(parent->GetChildListM()), (std::vector<std::string>{"walker", "late"}));
  EXPECT_TRUE(Destroyed("stillborn")) << "closed before any merge: released without joining";
  Step();
  EXPECT_EQ(late->updates, 1);
}

TEST_F(Tree, LookUpsByIndexAndPath) {
  auto* a = new ProbeWnd("a", Desktop());
  auto* b = new ProbeWnd("b", a);
  auto* c = new ProbeWnd("c", a);
  a->MoveTempChildLstToChildLst();
  // Built after the merge, so the list holds b and c while this one stays in the pending list.
  new ProbeWnd("pending", a);

  EXPECT_EQ(a->GetChildByIndexM(0), c) << "index 0 is the topmost (last) child";
  EXPECT_EQ(a->GetChildByIndexM(1), b);
  EXPECT_EQ(a->GetChildByIndexM(2), nullptr) << "pending children have no index";
  EXPECT_EQ(a->GetChildByIndexM(-1), nullptr);
  EXPECT_EQ(a->GetChildCountM(), 3) << "but they count";

  Desktop()->MoveTempChildLstToChildLst();
  struct Case {
    const char* path;
    RDWndBaseCL* expected;
  };
  // A path is split at backslashes and each part is looked up among the direct children of the
  // window found so far. That is why "b" alone finds nothing from the desktop, and why a trailing
  // backslash, which leaves an empty last part, finds nothing either. Pending children can be
  // reached by path although they have no index.
  const Case cases[] = {
      {"a", a},          {"a\\b", b},       {"a\\c", c},      {"a\\pending", a->FindChildM("pending")},
      {"a\\x", nullptr}, {"x\\b", nullptr}, {"a\\", nullptr}, {"a\\b\\c", nullptr},
      {"b", nullptr},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Desktop()->GetChildM(k.path), k.expected) << k.path;
}

TEST_F(Tree, TreeQueriesAndSwaps) {
  auto* a = new ProbeWnd("a", Desktop());
  auto* b = new ProbeWnd("b", a);
  auto* c = new ProbeWnd("c", b);
  auto* d = new ProbeWnd("d", a);
  for (RDWndBaseCL* w : {Desktop(), static_cast<RDWndBaseCL*>(a), static_cast<RDWndBaseCL*>(b)})
    w->MoveTempChildLstToChildLst();
  EXPECT_TRUE(a->IsHaveChildM(c));
  EXPECT_FALSE(b->IsHaveChildM(d));
  EXPECT_TRUE(c->IsHaveFatherM(a));
  EXPECT_FALSE(d->IsHaveFatherM(b));

  // The two exchange places in the list, from b, d to d, b. Swapping a window with itself succeeds
  // and changes nothing.
  EXPECT_TRUE(a->ChangeChildWnd(b, d));
  EXPECT_EQ(Names(a->GetChildListM()), (std::vector<std::string>{"d", "b"}));
  EXPECT_TRUE(a->ChangeChildWnd(b, b));
  EXPECT_FALSE(a->ChangeChildWnd(b, c)) << "c is no child of a";

  // This takes the window out of the list without releasing it, so the test owns d afterwards,
  // clears its parent and releases it. DelChildM below does both steps and takes the whole subtree
  // along, here b and its child c.
  EXPECT_TRUE(a->DelChildFromListM("d"));
  EXPECT_FALSE(a->DelChildFromListM("d"));
  EXPECT_EQ(Names(a->GetChildListM()), std::vector<std::string>{"b"});
  d->SetParentM(nullptr);
  d->Release();
  EXPECT_TRUE(a->DelChildM("b"));
  EXPECT_TRUE(Destroyed("b"));
  EXPECT_TRUE(Destroyed("c"));
  EXPECT_FALSE(a->DelChildM("b"));
}

// Activation moves nothing by itself. Each parent does the raising in its own update, and that
// update ends there, so a window two levels down needs two steps to come up and a third before the
// skipped work resumes.
TEST_F(Tree, ActivatingRaisesTheWindowAndItsAncestorsOnePerParentPerStep) {
  auto* top = new ProbeWnd("top", Desktop(), RDWndBaseCL::kStyleBringTop);
  auto* other = new ProbeWnd("other", Desktop());
  auto* a = new ProbeWnd("a", top, RDWndBaseCL::kStyleBringTop);
  auto* b = new ProbeWnd("b", top);
  int topTimer = 0;
  // Counts the timer calls of top, so an update of top that stops early shows as an unchanged
  // number.
  top->AddTimer(1, 0, [&](uint32_t) { ++topTimer; });
  Step();
  Step();
  ASSERT_EQ(Names(Desktop()->GetChildListM()), (std::vector<std::string>{"top", "other"}));
  ASSERT_EQ(Names(top->GetChildListM()), (std::vector<std::string>{"a", "b"}));
  // Taken once the tree has settled. The checks below compare differences, not totals.
  const int otherUpdates = other->updates, bUpdates = b->updates, timerFires = topTimer;

  a->SetActiveM(true);
  EXPECT_EQ(Manager()->GetActiveWndM(), a);
  EXPECT_EQ(Names(Desktop()->GetChildListM()), (std::vector<std::string>{"top", "other"})) << "nothing moves yet";

  Step(); // the desktop raises top and waits
  EXPECT_EQ(Names(Desktop()->GetChildListM()), (std::vector<std::string>{"other", "top"}));
  EXPECT_EQ(other->updates, otherUpdates) << "the rest of the desktop's update waits";
  EXPECT_EQ(Names(top->GetChildListM()), (std::vector<std::string>{"a", "b"}));

  // The desktop has nothing left to raise, so it visits other and then top. It is now top's update
  // that ends early.
  Step(); // top raises a and waits: b's update and top's timer wait
  EXPECT_EQ(Names(top->GetChildListM()), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(other->updates, otherUpdates + 1);
  EXPECT_EQ(b->updates, bUpdates);
  EXPECT_EQ(topTimer, timerFires);

  // Nothing is left to raise at either level, so the update of b and the timer of top run again,
  // once each.
  Step();
  EXPECT_EQ(b->updates, bUpdates + 1);
  EXPECT_EQ(topTimer, timerFires + 1);
}

TEST_F(Tree, SettersRaiseTheirEventsWithTheNewValue) {
  auto* w = new ProbeWnd("w", Desktop());
  std::vector<std::pair<int32_t, int32_t>> seen;
  // The id is captured by value because the loop variable ends with each round. The list is
  // captured by reference so that the handlers share it.
  for (int32_t id : {1013, 1014, 1015, 1016})
    w->RegistEventM(id, [&seen, id](const EventDataD& e) { seen.emplace_back(id, e.p1); });

  struct Case {
    std::function<void()> set;
    int32_t id;
    int32_t value;
  };
  // The cases run in order on one window, each starting from the state the last one left. They end
  // with the window visible, enabled and inactive and its rendering off, which the checks after
  // the loop rely on.
  const Case cases[] = {
      {[&] { w->SetVisibleM(false); }, 1013, 0},      {[&] { w->SetVisibleM(true); }, 1013, 1},
      {[&] { w->SetRenderEnableM(false); }, 1014, 0}, {[&] { w->SetEnableM(false); }, 1015, 0},
      {[&] { w->SetEnableM(true); }, 1015, 1},        {[&] { w->SetActiveM(true); }, 1016, 1},
      {[&] { w->SetActiveM(false); }, 1016, 0},
  };
  for (const Case& c : cases) {
    seen.clear();
    c.set();
    ASSERT_EQ(seen.size(), 1u) << c.id;
    EXPECT_EQ(seen[0], std::make_pair(c.id, c.value));
  }
  seen.clear();
  w->SetActiveM(false);
  EXPECT_TRUE(seen.empty()) << "no change, no event";
  // The hook ran for the two real changes and not for the repeated call.
  EXPECT_EQ(w->activeHooks, (std::vector<bool>{true, false}));
  EXPECT_TRUE(w->IsVisibleM());
  EXPECT_FALSE(w->IsRenderEnableM());
  EXPECT_TRUE(w->IsEnableM());

  // Visibility invalidates only on a change; render enable only when a
  // handler changed the flag back.
  const int before = w->invalidates;
  w->SetVisibleM(true);
  w->SetRenderEnableM(false);
  EXPECT_EQ(w->invalidates, before);
  // Setting true raises 1014 with 1, and the handler sets the flag back to false from inside that
  // call. The nested call raises 1014 with 0, which the test on p1 ignores, so the recursion ends.
  // Back in the outer call the flag differs from the value just set, and that causes the single
  // invalidate.
  w->RegistEventM(1014, [w](const EventDataD& e) {
    if (e.p1 == 1)
      w->SetRenderEnableM(false);
  });
  w->SetRenderEnableM(true);
  EXPECT_FALSE(w->IsRenderEnableM());
  EXPECT_EQ(w->invalidates, before + 1);
}

TEST_F(Tree, ActiveWindowMovesBetweenWindowsAndLeavesWithTheDestroyedOne) {
  auto* a = new ProbeWnd("a", Desktop());
  auto* b = new ProbeWnd("b", Desktop());
  a->SetActiveM(true);
  // Activating b also deactivates a: the manager holds one active window, and the hook of a sees
  // true and then false.
  b->SetActiveM(true);
  EXPECT_FALSE(a->IsActiveM());
  EXPECT_TRUE(b->IsActiveM());
  EXPECT_EQ(Manager()->GetActiveWndM(), b);
  EXPECT_EQ(Manager()->GetActiveWndIDM(), "b");
  EXPECT_EQ(a->activeHooks, (std::vector<bool>{true, false}));

  b->SetKeyFocusM(true);
  EXPECT_TRUE(b->GetKeyFocusM());
  Manager()->SetFocusWndM(b);
  Manager()->SetCurMouseInWndM(b);
  Manager()->PushPopUpDialogM(b);
  Manager()->PushPopUpDialogM(a);
  // Pushing b again adds no second entry, so the list holds two. A duplicate would leave a
  // dangling pointer behind if the release took out just one.
  Manager()->PushPopUpDialogM(b);
  EXPECT_EQ(Manager()->GetPopUpDialogList().size(), 2u);

  // The manager holds b as the active, key focus, focus and mouse window and as a dialog. The
  // release must clear all five places, or the manager would keep a freed pointer.
  b->Release();
  EXPECT_EQ(Manager()->GetActiveWndM(), nullptr);
  EXPECT_EQ(Manager()->GetActiveWndIDM(), "");
  EXPECT_EQ(Manager()->GetKeyFocusWndM(), nullptr);
  EXPECT_EQ(Manager()->GetFocusWndM(), nullptr);
  EXPECT_EQ(Manager()->GetCurMouseInWndM(), nullptr);
  EXPECT_EQ(Manager()->GetCurPopUpDialogM(), a);
  // b is already freed and serves here only as a value to compare. It is found no more because the
  // release took it out.
  EXPECT_FALSE(Manager()->PopPopUpDialogM(b));
}

// Names are unique among siblings only and SetNameM may repeat one: a window
// that goes must take itself, not its namesake, out of its parent and the
// manager.
TEST_F(Tree, AWindowLeavesByIdentityNotByName) {
  auto* parent = new ProbeWnd("parent", Desktop());
  auto* first = new ProbeWnd("twin", parent);
  auto* second = new ProbeWnd("other", parent);
  parent->MoveTempChildLstToChildLst();
  // SetNameM does not check the siblings, so both children are now called "twin". The first stands
  // earlier in the list, where a removal by name would hit it instead of the second.
  second->SetNameM("twin");
  first->SetActiveM(true);
  Manager()->SetFocusWndM(first);

  second->Release();
  EXPECT_EQ(parent->GetChildListM(), std::vector<RDWndBaseCL*>{first});
  EXPECT_EQ(Manager()->GetActiveWndM(), first);
  EXPECT_EQ(Manager()->GetFocusWndM(), first);
  Step(); // would touch freed memory if the wrong one had gone
  EXPECT_EQ(parent->GetChildListM(), std::vector<RDWndBaseCL*>{first});

  // A window released while still pending leaves the pending list too.
  auto* pending = new ProbeWnd("pending", parent);
  pending->Release();
  EXPECT_EQ(parent->GetChildCountM(), 1);
  // Had the window stayed in the pending list, this Step would merge a freed pointer.
  Step();
}

TEST_F(Tree, PendingChildrenGoWithTheirParent) {
  auto* parent = new ProbeWnd("parent", Desktop());
  new ProbeWnd("merged", parent);
  parent->MoveTempChildLstToChildLst();
  new ProbeWnd("pending", parent);
  // A pending child of a pending window: the release has to go through the pending lists on both
  // levels to reach it.
  auto* grandchild = new ProbeWnd("grandchild", parent->FindChildM("pending"));
  const uint32_t handle = grandchild->GetHandle();
  parent->Release();
  for (const char* name : {"parent", "merged", "pending", "grandchild"})
    EXPECT_TRUE(Destroyed(name)) << name;
  EXPECT_EQ(RDWndBaseCL::FromHandle(handle), nullptr);
  EXPECT_EQ(Desktop()->GetChildCountM(), 0);
}

TEST_F(Tree, ARefusedWindowOutlivingItsParentGoesQuietly) {
  auto* parent = new ProbeWnd("parent", Desktop());
  new ProbeWnd("slot", parent);
  auto* refused = new ProbeWnd("slot", parent);
  ASSERT_FALSE(refused->IsAliveM());
  // Copied now, because the name is needed after the window is gone.
  const std::string name = refused->GetNameM();
  parent->Release();
  EXPECT_TRUE(Destroyed("slot"));
  EXPECT_FALSE(Destroyed(name)) << "not the parent's to release";
  refused->Release(); // keeps a stale parent pointer it must not follow
  EXPECT_TRUE(Destroyed(name));
}

// Scripts and layouts are content: a window below 64 ancestors is refused
// (dead, in neither list, its maker's to release), and so is a tree added
// under a window where its deepest window would be.
TEST_F(Tree, WindowsNestAtMostSixtyFourDeep) {
  RDWndBaseCL* parent = Desktop();
  std::vector<ProbeWnd*> chain;
  // The desktop has depth 0, so chain[0] is at depth 1 and chain[63] at depth 64, the last one
  // allowed. The same name works throughout because each window has a different parent.
  for (int i = 0; i < RDWndBaseCL::kMaxDepth; ++i) {
    chain.push_back(new ProbeWnd("level", parent));
    ASSERT_TRUE(chain.back()->IsAliveM()) << i;
    parent = chain.back();
  }
  EXPECT_EQ(chain.back()->GetDepthM(), RDWndBaseCL::kMaxDepth);
  auto* tooDeep = new ProbeWnd("level", chain.back());
  EXPECT_FALSE(tooDeep->IsAliveM());
  EXPECT_EQ(chain.back()->GetChildCountM(), 0);
  tooDeep->Release();

  // A loose tree of three levels fits where its deepest window is the 64th.
  auto* loose = new ProbeWnd("loose", nullptr);
  // The inner window is built first, so the order from the root down is loose, top, middle.
  new ProbeWnd("middle", new ProbeWnd("top", loose));
  // chain[60] is at depth 61, which puts loose at 62, top at 63 and middle at 64. One level lower,
  // under chain[61], middle would land at 65, so the whole tree is refused.
  RDWndBaseCL* fits = chain[RDWndBaseCL::kMaxDepth - 4];
  RDWndBaseCL* tooLow = chain[RDWndBaseCL::kMaxDepth - 3];
  EXPECT_FALSE(tooLow->AddChildM(loose));
  // The one child is the next level of the chain. The refused tree left no trace.
  EXPECT_EQ(tooLow->GetChildCountM(), 1);
  EXPECT_TRUE(fits->AddChildM(loose));
  loose->SetParentM(fits);
  chain.front()->Release();
  EXPECT_TRUE(Destroyed("middle"));
  // The 64 levels of the chain, the window that was too deep, and the three of the loose tree: 68
  // in all.
  EXPECT_EQ(ProbeWnd::Destroyed().size(), size_t(RDWndBaseCL::kMaxDepth) + 4);
}

// However a tree came to be deeper (its lists are open to their owners),
// releasing it takes no stack per level: the game goes on.
TEST_F(Tree, ReleasingATreeFarDeeperThanWindowsNestEndsNormally) {
  // In this style the child process runs the test binary afresh, so a stack overflow ends the
  // child and fails this one test instead of the whole run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto releaseDeepTree = [] {
    constexpr int kLevels = 100000;
    auto* top = new ProbeWnd("top", Desktop());
    RDWndBaseCL* parent = top;
    for (int i = 0; i < kLevels; ++i) {
      // Built without a parent and pushed straight onto the list, so neither the constructor's nor
      // AddChildM's depth check comes into play.
      auto* wnd = new ProbeWnd("w", nullptr);
      parent->GetChildListM().push_back(wnd);
      wnd->SetParentM(parent);
      parent = wnd;
    }
    const uint32_t deepest = parent->GetHandle();
    top->Release();
    // The levels plus top make 100001 windows. The deepest handle is looked up as well, since the
    // last window is the one a walk that stopped early would miss.
    const bool all = ProbeWnd::Destroyed().size() == size_t(kLevels) + 1 && !RDWndBaseCL::FromHandle(deepest);
    // A distinct code tells a wrong count from a crash. Leaving by exit also keeps the child from
    // going on into the rest of the test.
    std::exit(all && Desktop()->GetChildCountM() == 0 ? 0 : 3);
  };
  EXPECT_EXIT(releaseDeepTree(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Tree, DestroyReleasesTheChildrenAndLeavesTheWindowUsable) {
  auto* parent = new ProbeWnd("parent", Desktop());
  for (const char* name : {"a", "b", "c"})
    new ProbeWnd(name, parent);
  parent->MoveTempChildLstToChildLst();
  // DestroyM releases the children but not the window itself, which can take new ones straight
  // away, even under a name just freed.
  parent->DestroyM();
  EXPECT_TRUE(parent->GetChildListM().empty());
  for (const char* name : {"a", "b", "c"})
    EXPECT_TRUE(Destroyed(name)) << name;
  EXPECT_NE(new ProbeWnd("a", parent), nullptr);
  EXPECT_EQ(parent->GetChildCountM(), 1);
}

TEST_F(Tree, DeadChildrenAreReleasedAtTheNextUpdate) {
  auto* parent = new ProbeWnd("parent", Desktop());
  auto* a = new ProbeWnd("a", parent);
  new ProbeWnd("b", parent);
  // Merges both children first, so this covers a dead window in the list and not one closed while
  // pending.
  Step();
  a->CloseM();
  EXPECT_EQ(parent->FindChildM("a"), a) << "dead windows stay until the parent's update";
  Step();
  EXPECT_TRUE(Destroyed("a"));
  EXPECT_EQ(Names(parent->GetChildListM()), std::vector<std::string>{"b"});
}

// Drawing, messages, moves, size changes and device resets walk the tree in
// their own orders and stop where the window says.
TEST_F(Tree, WalksOfTheTree) {
  // A root without a parent is outside the desktop's tree. The test drives the walks itself and
  // has to release the root at the end.
  auto* root = new ProbeWnd("root", nullptr);
  auto* a = new ProbeWnd("a", root);
  auto* b = new ProbeWnd("b", root);
  auto* c = new ProbeWnd("c", root);
  auto* a1 = new ProbeWnd("a1", a);
  root->MoveTempChildLstToChildLst();
  a->MoveTempChildLstToChildLst();
  using V = std::vector<std::string>;

  // A window draws before its children and gets its post call after them. Children are drawn in
  // list order, so the last one ends up on top.
  root->RenderM(nullptr);
  EXPECT_EQ(TakeTrace(), (V{"draw root", "draw a", "draw a1", "post a1", "post a", "draw b", "post b", "draw c",
                            "post c", "post root"}));
  // Each child now drops out for a different reason: a is the current dialog, b is invisible and c
  // is closed. The flag on a matters only in the next pass, once it is no longer a dialog.
  a->drawChildren = false;
  b->SetVisibleM(false);
  c->CloseM();
  Manager()->PushPopUpDialogM(a); // the manager draws the current dialog itself
  root->RenderM(nullptr);
  EXPECT_EQ(TakeTrace(), (V{"draw root", "post root"}));
  Manager()->PopPopUpDialogM(a);
  root->RenderM(nullptr);
  EXPECT_EQ(TakeTrace(), (V{"draw root", "draw a", "post a", "post root"})) << "a drew no children";

  // Messages go from the top down to visible, message-enabled children, and
  // stop at the first that consumes.
  b->SetVisibleM(true);
  c->SetMsgEnableM(0);
  // The order is the reverse of drawing: b lies above a and is asked first. True means nobody
  // consumed the message, false that somebody did.
  EXPECT_TRUE(root->PostMessageM(nullptr, 0x0201, 0, 0));
  EXPECT_EQ(TakeTrace(), (V{"msg root", "msg b", "msg a", "msg a1"}));
  b->consume = true;
  EXPECT_FALSE(root->PostMessageM(nullptr, 0x0201, 0, 0));
  EXPECT_EQ(TakeTrace(), (V{"msg root", "msg b"}));

  std::vector<std::string> moved;
  for (RDWndBaseCL* w : {static_cast<RDWndBaseCL*>(root), static_cast<RDWndBaseCL*>(a), static_cast<RDWndBaseCL*>(b),
                         static_cast<RDWndBaseCL*>(a1)})
    w->RegistEventM(1017, [&moved, w](const EventDataD& e) { moved.push_back("1017 " + e.sender->GetNameM()); });
  // This walk goes from the top down as well, but skips nobody: the closed c with its messages off
  // is still told.
  root->WindowsMovedM();
  EXPECT_EQ(TakeTrace(), (V{"moved root", "moved c", "moved b", "moved a", "moved a1"}));
  EXPECT_EQ(moved, (V{"1017 root", "1017 b", "1017 a", "1017 a1"})) << "c lost its callbacks when it closed";

  // Only the direct children are asked, in list order, without root itself or a1. The first
  // refusal ends the walk, so c is not asked until b accepts.
  b->acceptSize = false;
  EXPECT_FALSE(root->OnSizeChangeM(root));
  EXPECT_EQ(TakeTrace(), (V{"size a", "size b"}));
  b->acceptSize = true;
  EXPECT_TRUE(root->OnSizeChangeM(root));
  EXPECT_EQ(TakeTrace(), (V{"size a", "size b", "size c"}));

  // Both device walks go parent first in list order and include the closed c, as it may still hold
  // device resources until it is released.
  EXPECT_TRUE(root->LostDevice());
  EXPECT_TRUE(root->ResetDevice());
  EXPECT_EQ(TakeTrace(), (V{"lost root", "lost a", "lost a1", "lost b", "lost c", "reset root", "reset a", "reset a1",
                            "reset b", "reset c"}));
  root->Release();
}

TEST_F(Tree, StyleWordAndManagerQueries) {
  auto* w = new ProbeWnd("w", Desktop(), 0x1);
  // The word goes from 0x1 to 0x41 by adding 0x40, and back to 0x40 once 0x1 is flipped. HasStyleM
  // needs just one shared bit: 0x40 and 0x140 have 0x40 in common.
  w->AddStyleM(0x40);
  EXPECT_EQ(w->GetStyleM(), 0x41u);
  w->XorStyleM(0x1);
  EXPECT_EQ(w->GetStyleM(), 0x40u);
  EXPECT_TRUE(w->HasStyleM(0x140)) << "any bit in common";
  EXPECT_FALSE(w->HasStyleM(0x100));
  w->SetStyleM(0x100);
  EXPECT_EQ(w->GetStyleM(), 0x100u);

  Manager()->SetCurMouseInWndM(Desktop());
  EXPECT_EQ(Manager()->GetCurMouseInWndM(), nullptr) << "the desktop is no window under the mouse";
  Manager()->SetCurMouseInWndM(w);
  EXPECT_EQ(Manager()->GetCurMouseInWndM(), w);
  EXPECT_EQ(Manager()->GetMouseInWndIDM(), "w");
  EXPECT_EQ(Manager()->GetFocusWndIDM(), "");
  EXPECT_EQ(Manager()->GetCurPopUpDialogM(), nullptr);

  // Takes the whole tree with it. The mouse window w goes too, so the manager's pointer to it must
  // end up null.
  Manager()->DestroyDeskTopM();
  EXPECT_EQ(Manager()->GetDeskTopM(), nullptr);
  EXPECT_TRUE(Destroyed("w"));
  EXPECT_EQ(Manager()->GetCurMouseInWndM(), nullptr);
}

TEST_F(Tree, PropertiesAndUserParameter) {
  auto* w = new ProbeWnd("w", Desktop());
  w->AddProperty("k", "v");
  EXPECT_EQ(w->GetProperty("k"), "v");
  EXPECT_EQ(w->GetProperty("missing"), "");
  // GetProperty changes the map although it reads like a plain query. Properties() can thus hold
  // names that nobody set, with empty values.
  EXPECT_EQ(w->Properties().count("missing"), 1u) << "the look-up adds the name";
  w->DelProperty("k");
  EXPECT_EQ(w->Properties().count("k"), 0u);
  // Shows that all 32 bits of the parameter come back unchanged.
  w->SetParam(0xFFFFFFFFu);
  EXPECT_EQ(w->GetParam(), 0xFFFFFFFFu);
}

} // namespace
