// The quiet mark: a still subtree is not walked, and any change that gives a
// window below it work wakes the path to it before the next step, so the
// window gets that step.
#include "InputFixture.h"

#include <functional>

#include "Core/Shader/RenderTargetImage.h"

namespace {

using QuietTree = GuiInputTest;

// A window whose update is the toolkit's: it may be skipped while quiet.
class StillWnd : public RDWnd2DBaseCL {
public:
  StillWnd(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
    DeclareToolkitUpdate(typeid(StillWnd));
    SetSizeM(20, 20);
  }
  ~StillWnd() override {
    if (gone != nullptr)
      *gone = true;
  }
  bool* gone = nullptr;
};

// A subclass with work of its own every frame; it does not declare itself.
class BusyWnd : public StillWnd {
public:
  using StillWnd::StillWnd;
  void UpDatedataM() override {
    ++updates;
    StillWnd::UpDatedataM();
  }
  int updates = 0;
};

// top -> mid -> {deep, other}, stepped until the whole subtree is quiet.
struct Subtree {
  StillWnd* top;
  StillWnd* mid;
  StillWnd* deep;
  StillWnd* other;
};

Subtree MakeQuietSubtree() {
  Subtree s;
  s.top = new StillWnd("top", RDGetDeskTop());
  s.mid = new StillWnd("mid", s.top);
  s.deep = new StillWnd("deep", s.mid);
  s.other = new StillWnd("other", s.mid);
  for (int i = 0; i < 10 && !s.top->IsFrameQuiet(); ++i) {
    SetLogicClock(GetLogicClock() + 17);
    RDGuiUpDatedataM();
  }
  return s;
}

TEST_F(QuietTree, AStillSubtreeGoesQuietButAWindowWithWorkOfItsOwnIsCalledEveryStep) {
  Subtree s = MakeQuietSubtree();
  ASSERT_TRUE(s.top->IsFrameQuiet());
  EXPECT_TRUE(s.mid->IsFrameQuiet());
  EXPECT_TRUE(s.deep->IsFrameQuiet());

  // Declared by its base class only: never skipped, so neither are the
  // windows above it.
  auto* busy = new BusyWnd("busy", s.deep);
  for (int i = 0; i < 10; ++i)
    Step();
  EXPECT_EQ(busy->updates, 10);
  EXPECT_FALSE(s.top->IsFrameQuiet());
  EXPECT_FALSE(s.deep->IsFrameQuiet());
  EXPECT_TRUE(s.other->IsFrameQuiet()) << "a still sibling stays quiet";
}

TEST_F(QuietTree, AChangeDeepInAQuietSubtreeGetsItsStepAtOnce) {
  struct Case {
    const char* what;
    // Changes the subtree; the check after one step.
    std::function<std::function<void()>(Subtree&)> change;
  };
  const std::vector<Case> cases = {
      {"a timer",
       [](Subtree& s) {
         auto fired = std::make_shared<int>(0);
         s.deep->AddTimer(7, 0, [fired](uint32_t) { ++*fired; });
         return [fired] { EXPECT_EQ(*fired, 1); };
       }},
      {"a close request",
       [](Subtree& s) {
         auto gone = std::make_shared<bool>(false);
         s.deep->gone = gone.get();
         s.deep->CloseM();
         return [gone, s] {
           EXPECT_TRUE(*gone) << "released by its parent";
           EXPECT_EQ(s.mid->GetChildCountM(), 1);
         };
       }},
      {"a new child",
       [](Subtree& s) {
         auto* child = new BusyWnd("child", s.deep);
         return [child] { EXPECT_EQ(child->updates, 1); };
       }},
      {"a raise",
       [](Subtree& s) {
         s.deep->SetUpdateFlagM();
         return [s] { EXPECT_EQ(s.mid->GetChildByIndexM(0), s.deep) << "on top"; };
       }},
      {"a cached style",
       [](Subtree& s) {
         s.deep->AddStyleM(RDWndBaseCL::kStyleCached);
         return [s] { EXPECT_NE(s.deep->GetBkImage(), nullptr) << "made at the update"; };
       }},
      {"a fade",
       [](Subtree& s) {
         s.deep->SetShowEffect(true);
         return [s] { EXPECT_NE(s.deep->GetBkImage(), nullptr) << "the picture the fade draws"; };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Subtree s = MakeQuietSubtree();
    ASSERT_TRUE(s.top->IsFrameQuiet());
    const std::function<void()> check = c.change(s);
    EXPECT_FALSE(s.top->IsFrameQuiet()) << "woken up to the top";
    Step();
    check();
    s.top->CloseM();
    Step();
  }
}

TEST_F(QuietTree, AClosingFadeInAQuietSubtreeRunsOutAndTheWindowDies) {
  Subtree s = MakeQuietSubtree();
  bool gone = false;
  s.deep->gone = &gone;
  s.deep->SetShowEffect(true);
  for (int i = 0; i < 30; ++i) { // the opening fade
    RDGuiRender(canvas_.get());
    Step();
  }
  s.deep->CloseM();
  for (int i = 0; i < 30 && !gone; ++i) {
    RDGuiRender(canvas_.get());
    Step();
  }
  EXPECT_TRUE(gone);
  // Then the subtree is still again.
  for (int i = 0; i < 10 && !s.top->IsFrameQuiet(); ++i)
    Step();
  EXPECT_TRUE(s.top->IsFrameQuiet());
}

TEST_F(QuietTree, AChildTakenOutOrReleasedDirectlyLeavesNoStaleWalk) {
  Subtree s = MakeQuietSubtree();
  // Taken out of the list and given to another parent: the new parent
  // walks it, so work it gains reaches that parent.
  ASSERT_TRUE(s.mid->DelChildFromListM("deep"));
  EXPECT_FALSE(s.top->IsFrameQuiet());
  auto* keeper = new StillWnd("keeper", RDGetDeskTop());
  s.deep->SetParentM(keeper);
  ASSERT_TRUE(keeper->AddChildM(s.deep));
  for (int i = 0; i < 10 && !keeper->IsFrameQuiet(); ++i)
    Step();
  ASSERT_TRUE(keeper->IsFrameQuiet());
  int fired = 0;
  s.deep->AddTimer(1, 0, [&fired](uint32_t) { ++fired; });
  Step();
  EXPECT_EQ(fired, 1);

  // Released by its owner while quiet: the parent forgets it and is walked.
  for (int i = 0; i < 10 && !s.top->IsFrameQuiet(); ++i)
    Step();
  s.other->Release();
  EXPECT_FALSE(s.top->IsFrameQuiet());
  Step();
  EXPECT_EQ(s.mid->GetChildCountM(), 0);
}

} // namespace
