#pragma once
// What the family windows' suites share: the heads-up display on the game's
// own start-up with a recording canvas and a fixed-width font, the local
// time in UTC, the real family and chat stores, the centre's messages
// through the real router and the session manager's frames recorded, the
// seams' reported calls kept, and a local player "Me" (id 7) with the family
// window opened. Its helpers feed the store in the centre's text form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Core/Font/SilentFont.h"
#include "tests/Game/MessageTexts.h"
#include "tests/Game/RecordingNetManager.h"

namespace familywnd {

// 2026-12-14 00:00:00 UTC.
inline constexpr int64_t kFamilyCreated = 1797206400;

class FamilyFont : public SilentFont {
public:
  int32_t GetTextWidth(const char* text) override { return int32_t(6 * std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
};

class FamilyTest : public hud::HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    canvas->fallbackFont = &font_;
    CFamilyDataMgr::GetInstance()->ResetData(true);
    CChatDataMgr::GetInstance()->ClearLines();
    CNetMgr::GetInstance()->SetNetManagerForTest(&net_);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls_.push_back(Os::GbkFromUtf8(line));
    });
    GameSence* scene = GameSence::Instance();
    self_ = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    self_->SetRoleName("Me");
    self_->SetID(7);
    scene->SetPlayerSelf(self_.get());
    scene->SetPlayerSelfID(7);
    ASSERT_NE(Open(), nullptr);
  }
  void TearDown() override {
    Forms()->CloseFamilyWnd();
    Settle();
    CloseHud();
    SetSeamCallSink(nullptr);
    CFamilyDataMgr::GetInstance()->ResetData(true);
    CChatDataMgr::GetInstance()->ClearLines();
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self_ = nullptr;
    canvas->fallbackFont = nullptr;
    unsetenv("TZ");
    tzset();
    HudTest::TearDown();
  }

  static void Settle() {
    for (int i = 0; i < 4; ++i)
      RDGuiUpDatedataM();
  }
  // The family header (2:49): id, name, member count, creation time, title.
  static void Family(uint64_t id, const std::string& name, int members, int64_t created, int title) {
    ReceiveMessageText("2:49 f1=" + std::to_string(id) + " f2=" + QuoteMessageText(name) + " f3=" +
                       std::to_string(members) + " f4=" + std::to_string(created) + " f5=" + std::to_string(title));
  }
  // An ally (32) or enemy (31) list of (id, name) pairs.
  static void Relations(int message, const std::vector<std::pair<int, std::string>>& families) {
    std::string text = "2:" + std::to_string(message) + " f3=" + std::to_string(families.size());
    for (size_t i = 0; i < families.size(); ++i) {
      const std::string p = " f4[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(families[i].first) + p + "f2=" + QuoteMessageText(families[i].second);
    }
    ReceiveMessageText(text);
  }
  static FamilyWnd* Window() { return Forms()->GetFamilyWnd(); }
  static FamilyWnd* OpenWindow() {
    Forms()->ShowFamilyWnd();
    Settle();
    return Window();
  }
  static void Press(RDWndBaseCL* parent, const char* name) {
    Settle();
    RDWnd2DBaseCL* button = Child(parent, name);
    ASSERT_NE(button, nullptr) << name;
    Click(button);
  }
  static std::string ViewText(RDWnd2DRichEditCL* view) {
    std::string all;
    if (view != nullptr)
      view->GetAllText(all);
    return all;
  }
  size_t Called(const std::string& name) const {
    size_t n = 0;
    for (const std::string& line : calls_)
      n += line.rfind("call " + name, 0) == 0;
    return n;
  }
  std::vector<std::string> Sent() { return SentMessageTexts(net_); }

  RecordingNetManager net_;
  FamilyFont font_;
  RDSmartPtr<CPlayerSelf> self_;
  std::vector<std::string> calls_;
};

} // namespace familywnd
