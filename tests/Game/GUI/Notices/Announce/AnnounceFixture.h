#pragma once
// What the announcement suite shares: the heads-up display opened on the
// recording canvas with a font of fixed advances ("system" only: 6 pixels a
// byte, 12 a two-byte character), the logic clock held still so that only
// the timer steps a test runs by hand move the windows, and a link helper
// that records the links it is asked to run.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Notices/AnnPlayWnd.h"
#include "Game/GUI/Notices/AnnReplayWnd.h"
#include "Game/GUI/Notices/SysAnnWindow.h"
#include "Game/Seams/RoleWindowSeam.h"

namespace announce {

// The link helper: the "WND" of each UI link run, after the window that
// ran it ("AnnPlayWnd": the only one here).
class LinkRecorder : public RoleWindowForm {
public:
  void HyperLinkHelper_OnUILinkClick(const GUIStringParse::ControlCode& link) override {
    const auto it = link.data.find("WND");
    links.push_back("AnnPlayWnd " + (it != link.data.end() ? it->second : std::string()));
  }
  std::vector<std::string> links;
};

class AnnounceTest : public hud::HudTest {
protected:
  void SetUp() override {
    hud::HudTest::SetUp();
    // The game folder has no fonts: the fixed ones, loaded on the game's
    // canvas and taken by the game side when it next looks for one.
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    GameMain::GetInstance()->GetCanvas()->LoadFonts();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (RDGetUICanvas()->FindFont("system") == nullptr && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(RDGetUICanvas()->FindFont("system"), nullptr);
    previousLinks_ = &Seams::RoleWindows();
    Seams::InstallRoleWindows(&links);
    ClientEnvCL::Instance().compactBar = 0;
    ASSERT_NE(Open(), nullptr);
    now = GetLogicClock();
  }
  void TearDown() override {
    Seams::InstallRoleWindows(previousLinks_);
    ClientEnvCL::Instance().compactBar = 0;
    hud::HudTest::TearDown();
    SetCanvasFontLoader(nullptr);
  }

  static AnnPlayWnd* Player() { return Hud()->GetAnnPlayWnd(); }
  static AnnReplayWnd* Replay() { return Hud()->GetAnnReplayWnd(); }
  static SysAnnWindow* Strip() { return Hud()->GetSysAnnWindow(); }
  static CAnnPlayDataMgr& Ann() { return *CAnnPlayDataMgr::GetInstance(); }
  void Tick(uint32_t id, int times = 1) {
    for (int i = 0; i < times; ++i)
      Player()->OnTimer(id);
  }
  void At(uint32_t ms) {
    now = ms;
    SetLogicClock(ms);
  }
  // Timer steps in the windows' own rhythm (two fade steps a frame step)
  // with the clock moving, until the record is no longer playing.
  void PlayOut() {
    for (int i = 0; i < 2000 && Ann().current.state == AnnRecord::kPlaying; ++i) {
      At(now + 20);
      Tick(AnnPlayWnd::kFadeTimer);
      if (i % 2 == 1)
        Tick(AnnPlayWnd::kFrameTimer);
    }
  }

  LinkRecorder links;
  uint32_t now = 0;

private:
  RoleWindowSeam* previousLinks_ = nullptr;
};

} // namespace announce
