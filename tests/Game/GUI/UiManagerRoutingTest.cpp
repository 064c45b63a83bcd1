// The UI manager's routing as game windows meet it: keys while a modal box
// is up, and a transient window (menu, drop-down list) opened by the press
// that is still held.
#include "GameWindowFixture.h"

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvas.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "Game/Data/Tools.h"
#include "Platform/Window/VirtualKey.h"

namespace {

using namespace gamewnd;

// A canvas without a device whose "system" font is the fixed-width test
// font, for the edits.
class RoutingCanvas : public DXCanvas {
public:
  RoutingCanvas() : DXCanvas(nullptr, 0, 1024, 768, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
};

// A transient window: it records the messages it is offered and keeps
// those inside its rectangle, as a menu or a drop-down list does.
class TransientProbe : public RDWnd2DBaseCL {
public:
  explicit TransientProbe(const std::string& name) : RDWnd2DBaseCL(name, nullptr, 0) { SetSizeM(80, 60); }
  bool PostMessageM(Wnd::MainWindow*, uint32_t msg, uintptr_t, intptr_t lparam) override {
    const int32_t x = Wnd::SignedLowWord(lparam) - GetPosM().x;
    const int32_t y = Wnd::SignedHighWord(lparam) - GetPosM().y;
    seen.push_back(msg);
    return !PtInWindowM(x, y);
  }
  std::vector<uint32_t> seen;
};

class RoutingTest : public GameWindowTest {
protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    canvas_ = std::make_unique<RoutingCanvas>();
    Manager()->SetCanvas(canvas_.get());
  }
  void TearDown() override {
    Manager()->SetCanvas(nullptr);
    GameWindowTest::TearDown();
    canvas_.reset();
  }
  static bool Key(uint32_t msg, uintptr_t key) { return Post(msg, key, 0); }
  // The ids of the events of these kinds raised on the window, as
  // "<id>:<first value>".
  void Watch(RDWndBaseCL* wnd, std::initializer_list<int32_t> ids) {
    for (const int32_t id : ids)
      wnd->RegistEventM(id, [this, wnd, id](const EventDataD& e) {
        heard_.push_back(wnd->GetNameM() + " " + std::to_string(id) + ":" + std::to_string(e.p1));
      });
  }
  std::vector<std::string> TakeHeard() { return std::exchange(heard_, {}); }

  std::unique_ptr<RoutingCanvas> canvas_;
  std::vector<std::string> heard_;
};
using UiManagerRouting = RoutingTest;

TEST_F(UiManagerRouting, WithAModalBoxUpKeysReachOnlyTheBox) {
  auto* main = new RDWnd2DBaseCL("Main", Desktop(), 0);
  main->SetSizeM(400, 300);
  main->SetCloseByESCM(true);
  auto* chat = new RDWnd2DEditCL("Chat", main, 0, 0, 200, 20, 0);
  Step();
  Manager()->SetActiveWndM(main);
  chat->SetKeyFocusM(true);
  EXPECT_FALSE(Key(Wnd::kMsgChar, 'a'));
  ASSERT_EQ(chat->GetTextM(), "a");

  auto* box = new RDWnd2DBaseCL("Box", Desktop(), 0);
  box->SetSizeM(200, 100);
  auto* answer = new RDWnd2DEditCL("Answer", box, 0, 0, 100, 20, 0);
  Tools::ModifyWndProperty(box, Tools::kWndModal | Tools::kWndCloseByESC, 300, 300, 0, 0);
  Watch(box, {GuiEvent::kKeyDown, GuiEvent::kKeyUp});
  Watch(chat, {GuiEvent::kEditEnter});
  Watch(main, {GuiEvent::kKeyDown, GuiEvent::kKeyUp});
  Step();

  // The chat still has the key focus: Enter and characters go to the box
  // alone, and the game does not see them.
  EXPECT_FALSE(Key(Wnd::kMsgKeyDown, Wnd::kVkReturn));
  EXPECT_FALSE(Key(Wnd::kMsgKeyUp, Wnd::kVkReturn));
  EXPECT_FALSE(Key(Wnd::kMsgChar, 'b'));
  EXPECT_EQ(TakeHeard(), (std::vector<std::string>{"Box 1019:13", "Box 1020:13"}));
  EXPECT_EQ(chat->GetTextM(), "a");
  // The box's own edit takes characters once it has the key focus.
  answer->SetKeyFocusM(true);
  EXPECT_FALSE(Key(Wnd::kMsgChar, 'c'));
  EXPECT_EQ(answer->GetTextM(), "c");
  EXPECT_EQ(chat->GetTextM(), "a");
  // ESC closes the box, and only the box.
  TakeHeard();
  EXPECT_FALSE(Key(Wnd::kMsgKeyUp, Wnd::kVkEscape));
  EXPECT_FALSE(box->IsAliveM());
  EXPECT_TRUE(main->IsAliveM());
  EXPECT_TRUE(TakeHeard().empty());

  // A box that ESC does not close hears the key itself.
  auto* sticky = new RDWnd2DBaseCL("Sticky", Desktop(), 0);
  Tools::ModifyWndProperty(sticky, Tools::kWndModal, 0, 0, 0, 0);
  Watch(sticky, {GuiEvent::kKeyUp});
  Step();
  EXPECT_FALSE(Key(Wnd::kMsgKeyUp, Wnd::kVkEscape));
  EXPECT_TRUE(sticky->IsAliveM());
  EXPECT_TRUE(main->IsAliveM());
  EXPECT_EQ(TakeHeard(), std::vector<std::string>{"Sticky 1020:27"});

  // Once no box is up the chat has its keys again.
  sticky->CloseM();
  Step();
  chat->SetKeyFocusM(true);
  EXPECT_FALSE(Key(Wnd::kMsgChar, 'd'));
  EXPECT_EQ(chat->GetTextM(), "ad");
}

TEST_F(UiManagerRouting, ATransientOpenedByAPressStaysOpenAndGetsTheNextMessages) {
  auto* owner = new RDWnd2DBaseCL("Owner", Desktop(), 0);
  owner->SetSizeM(300, 300);
  TransientProbe menu("Menu");
  TransientProbe list("List");
  owner->SetOnLButtonDown([&](const EventDataD&) { Manager()->SetPopupMenu(&menu, true); });
  owner->RegistEventM(GuiEvent::kRButtonDown, [&](const EventDataD&) { Manager()->SetDragDownBox(&list, true); });
  Watch(owner, {GuiEvent::kLButtonUp, GuiEvent::kRButtonUp});
  Step();

  struct Case {
    const char* what;
    uint32_t down, up;
    TransientProbe* opened;
  };
  for (const Case& c : {Case{"a menu opened by a left press", Wnd::kMsgLButtonDown, Wnd::kMsgLButtonUp, &menu},
                        Case{"a list opened by a right press", Wnd::kMsgRButtonDown, Wnd::kMsgRButtonUp, &list}}) {
    SCOPED_TRACE(c.what);
    c.opened->seen.clear();
    Mouse(Wnd::kMsgMouseMove, 100, 100);
    Mouse(c.down, 100, 100);
    EXPECT_TRUE(Manager()->GetPopupMenu() == c.opened || Manager()->GetDragDownBox() == c.opened)
        << "still open after its press";
    EXPECT_FALSE(Mouse(c.up, 102, 102)) << "its release is its own";
    EXPECT_EQ(Manager()->GetFocusWndM(), nullptr) << "and the owner lets the mouse go";
    EXPECT_EQ(TakeHeard(),
              std::vector<std::string>{std::string("Owner ") + (c.up == Wnd::kMsgLButtonUp ? "1002" : "1006") + ":0"});
    EXPECT_FALSE(Mouse(Wnd::kMsgMouseMove, 110, 110));
    EXPECT_EQ(c.opened->seen, (std::vector<uint32_t>{c.up, Wnd::kMsgMouseMove}));
    // A press on the bare desktop ends it: it was open before that press.
    Mouse(c.down, 700, 700);
    EXPECT_EQ(Manager()->GetPopupMenu(), nullptr);
    EXPECT_EQ(Manager()->GetDragDownBox(), nullptr);
    Mouse(c.up, 700, 700);
  }
}

} // namespace
