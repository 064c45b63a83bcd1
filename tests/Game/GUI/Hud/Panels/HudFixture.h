#pragma once
// What the heads-up display's suite shares: the game's start-up on a
// recording canvas (the game folder's layouts and pictures, so buttons take
// their pictures' sizes), the game windows' share of the window manager's
// seam, a fresh window position file, and the HUD's state in the client
// environment at its start values. Clicks and drags go to the UI manager as
// mouse messages.
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/AnnWindowSizes.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/Shell/Start/ShellFixture.h"
#include "Platform/Window/InputMessage.h"

namespace hud {

class HudTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    Write();
    windows_ = std::make_unique<GameWindows>();
    ASSERT_TRUE(InitGame());
    // The start screen and its notice go: the display is shown alone.
    Forms()->CloseAllPopUpDialog();
    Forms()->CloseServerSelect();
    RDGuiUpDatedataM();
    AnnWindowSizes::ResetForTest();
    CAnnPlayDataMgr::GetInstance()->Clear();
    FreshPositions();
    SizeDesktop(1024, 768);
  }
  void TearDown() override {
    CAnnPlayDataMgr::GetInstance()->Clear();
    windows_.reset();
    ShellTest::TearDown();
  }

  // An empty position store over a file that does not exist yet.
  void FreshPositions() {
    WndPosMgr* store = WndPosMgr::GetInstance();
    store->ResetForTest();
    const std::string file = Folder().Path() + "\\Setting\\WndPosMgr-" + std::to_string(++positionFiles_) + ".xml";
    store->SetFilePath(file);
    const LogicalScreen screen = LogicalScreen::Get();
    store->SetMainWndSize(uint32_t(screen.width), uint32_t(screen.height));
  }
  void SetSize(int32_t width, int32_t height) {
    GameMain::GetInstance()->GetCanvas()->Device().SetLogicSizeFields(width, height);
    WndPosMgr::GetInstance()->SetMainWndSize(uint32_t(width), uint32_t(height));
    SizeDesktop(width, height);
  }
  // The desktop takes the main window's client size, as WM_SIZE gives it.
  static void SizeDesktop(int32_t width, int32_t height) {
    RDPostMessageGUI(nullptr, Wnd::kMsgSize, 0, Wnd::MakePointParam(width, height));
  }
  // The Lua game events heard, without the layout loads' (58).
  std::vector<std::string> GameEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : luaEvents)
      if (e.rfind("58 ", 0) != 0)
        out.push_back(e);
    return out;
  }
  static GUIFormManager* Forms() { return GUIFormManager::GetInstance(); }
  static GameMainInterface* Hud() { return Forms()->GetGameMainInterface(); }
  // Shown, then one interface step: new windows join their parents' lists
  // (and take input) there.
  GameMainInterface* Open() {
    Forms()->ShowGameMainInterface();
    RDGuiUpDatedataM();
    return Hud();
  }
  // Closed and released, as the frame after a close does.
  static void CloseHud() {
    Forms()->CloseGameMainInterface();
    RDGuiUpDatedataM();
  }
  static RDWnd2DBaseCL* Child(RDWndBaseCL* parent, const std::string& name) {
    return parent != nullptr ? dynamic_cast<RDWnd2DBaseCL*>(parent->TryFindChildM(name)) : nullptr;
  }
  static bool Shown(RDWndBaseCL* wnd) { return wnd != nullptr && wnd->IsAliveM() && wnd->IsVisibleM(); }
  // The rows' texts of the parent's list box of that name (none without one).
  static std::vector<std::string> Rows(RDWndBaseCL* parent, const std::string& name) {
    std::vector<std::string> out;
    if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(Child(parent, name)))
      for (int32_t row = 0; row < list->GetRowCountM(); ++row)
        out.push_back(list->GetRowTextM(row));
    return out;
  }
  // The last open window of the class on the desktop, those made this frame
  // included (null without one).
  template <class T>
  static T* OnDesktop() {
    T* found = nullptr;
    auto look = [&found](const std::vector<RDWndBaseCL*>& list) {
      for (RDWndBaseCL* wnd : list)
        if (auto* w = dynamic_cast<T*>(wnd); w != nullptr && w->IsAliveM() && !w->IsClosingM())
          found = w;
    };
    look(RDGetDeskTop()->GetChildListM());
    look(RDGetDeskTop()->GetPendingChildList());
    return found;
  }
  // The window's top-left corner on the screen.
  static RDPoint ScreenOf(RDWnd2DBaseCL* wnd) {
    RDPoint at{0, 0};
    for (RDWndBaseCL* w = wnd; w != nullptr; w = w->GetParentM())
      if (auto* w2 = dynamic_cast<RDWnd2DBaseCL*>(w)) {
        at.x += w2->GetPosM().x;
        at.y += w2->GetPosM().y;
      }
    return at;
  }
  static void Mouse(uint32_t msg, int32_t x, int32_t y, uintptr_t flags = 0) {
    RDPostMessageGUI(nullptr, msg, flags, Wnd::MakePointParam(x, y));
  }
  // A left click at the window's centre.
  static void Click(RDWnd2DBaseCL* wnd) {
    ASSERT_NE(wnd, nullptr);
    RDGuiUpDatedataM();
    const RDPoint at = ScreenOf(wnd);
    const RDSize size = wnd->GetSizeM();
    Mouse(Wnd::kMsgMouseMove, at.x + size.width / 2, at.y + size.height / 2);
    Mouse(Wnd::kMsgLButtonDown, at.x + size.width / 2, at.y + size.height / 2, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, at.x + size.width / 2, at.y + size.height / 2);
  }
  // Pressed at the point of the window (its own coordinates) and dragged
  // until the window's corner stands at (x, y).
  static void DragTo(RDWnd2DBaseCL* wnd, RDPoint grip, int32_t x, int32_t y) {
    RDGuiUpDatedataM();
    const RDPoint at = ScreenOf(wnd);
    Mouse(Wnd::kMsgMouseMove, at.x + grip.x, at.y + grip.y);
    Mouse(Wnd::kMsgLButtonDown, at.x + grip.x, at.y + grip.y, Wnd::kMkLButton);
    const RDPoint parent = ScreenOf(dynamic_cast<RDWnd2DBaseCL*>(wnd->GetParentM()));
    Mouse(Wnd::kMsgMouseMove, parent.x + x + grip.x, parent.y + y + grip.y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, parent.x + x + grip.x, parent.y + y + grip.y);
  }

  std::unique_ptr<GameWindows> windows_;

private:
  int positionFiles_ = 0;
};

} // namespace hud
