#pragma once
// What the login road's window suite shares: the game window suite's folders
// and UI manager, the layouts of every described game window, the game
// windows' share of the window manager's seam (boxes, helpers, the server
// selection's maker), fresh settings, client environment and box type
// table, and a logical canvas of 1024 x 768.
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/GameWindowFixture.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/VirtualKey.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/GameWindowLayouts.h"

namespace loginroad {

class LoginRoadTest : public gamewnd::GameWindowTest {
protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    std::string unknown;
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(game_.Path() + "\\GUILayout", {}, &unknown)) << unknown;
    ClientEnvCL::ResetForTest();
    CGameSettingMgr::ResetForTest();
    CNetMgr::ResetForTest();
    MessageBoxCL::ResetCheckStatesForTest();
    SetLogicalSize(1024, 768);
    windows_ = std::make_unique<GameWindows>();
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    windows_.reset();
    SetLogicalSize(1024, 768);
    CNetMgr::ResetForTest();
    GameWindowTest::TearDown();
  }

  static void SetLogicalSize(int32_t width, int32_t height) {
    ClientStateCL::Instance().logicWidth = static_cast<uint16_t>(width);
    ClientStateCL::Instance().logicHeight = static_cast<uint16_t>(height);
  }
  static void ServerList(std::vector<std::string> entries) {
    CGameSettingMgr::Instance()->GetServerList()->m_ServerInfo = std::move(entries);
  }
  // The desktop's child of that name, as T; null when none.
  template <class T = RDWnd2DBaseCL>
  static T* Top(const std::string& name) {
    return dynamic_cast<T*>(Desktop()->TryFindChildM(name));
  }
  template <class T = RDWnd2DBaseCL>
  static T* Child(RDWndBaseCL* parent, const std::string& name) {
    return parent ? dynamic_cast<T*>(parent->TryFindChildM(name)) : nullptr;
  }
  static bool Shown(RDWndBaseCL* wnd) { return wnd != nullptr && wnd->IsAliveM() && wnd->IsVisibleM(); }
  static void Key(uint32_t vk) { Post(Wnd::kMsgKeyDown, vk, 0); }
  static void Char(char c) { Post(Wnd::kMsgChar, static_cast<uint8_t>(c), 0); }
  // The texts of the message boxes open now, oldest first; the newest box.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (::MessageBoxCL* box : OpenBoxes())
      texts.push_back(box->GetMessageText());
    return texts;
  }
  static ::MessageBoxCL* TopBox() {
    const std::vector<::MessageBoxCL*> boxes = OpenBoxes();
    return boxes.empty() ? nullptr : boxes.back();
  }
  static std::vector<::MessageBoxCL*> OpenBoxes() {
    std::vector<::MessageBoxCL*> boxes;
    Desktop()->MoveTempChildLstToChildLst();
    for (RDWndBaseCL* wnd : Desktop()->GetChildListM())
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd); box != nullptr && box->IsAliveM() && !box->IsClosingM())
        boxes.push_back(box);
    return boxes;
  }

  std::unique_ptr<GameWindows> windows_;
};

} // namespace loginroad
