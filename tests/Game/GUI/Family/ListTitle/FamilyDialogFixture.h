#pragma once
// What the family dialogs' suite shares: the heads-up display on the game's
// own start-up (the game folder's layouts and pictures), the real family
// store fed by the chat centre's messages through the real router, the
// session manager's frames read back as message texts, the client
// messages from a written prompt table (shown in message boxes as
// "p<id>"), and the desktop's boxes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Hud/Panels/HudFixture.h"
#include "tests/Game/MessageTexts.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/TableCommands.h"

namespace familydialogs {

class FamilyDialogTest : public hud::HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    CFamilyDataMgr::GetInstance()->ResetData(true);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net_);
    GameSence* scene = GameSence::Instance();
    self_ = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    self_->SetRoleName("Me");
    self_->SetID(7);
    scene->SetPlayerSelf(self_.get());
    scene->SetPlayerSelfID(7);
    std::string prompts;
    for (const int code : {100135, 100136, 100154, 100155, 100156})
      prompts += std::string(prompts.empty() ? "" : ",") + "{\"Type\":3,\"Content\":\"p" + std::to_string(code) +
                 "\",\"Code\":" + std::to_string(code) + "}";
    const std::string folder = Folder().System("db").string();
    GameTools::WriteTableFiles("{\"Prompt\":[" + prompts + "]}", folder, "xml");
    DestroyTable(TableId::Prompt);
    ASSERT_TRUE(CreateTable(TableId::Prompt));
    GameTools::ReadTableFile(folder + "/" + GetTableSpec(TableId::Prompt).xmlBase + ".xml", *GetTable(TableId::Prompt));
    ASSERT_NE(Open(), nullptr);
  }
  void TearDown() override {
    CloseBoxes();
    Forms()->CloseFamilyNoticeEditWnd();
    Forms()->CloseFamilyTitleWnd();
    Forms()->CloseFamilyApplierWnd();
    Forms()->CloseFamilyListWnd();
    Forms()->CloseFamilyWnd();
    Settle();
    CloseHud();
    CFamilyDataMgr::GetInstance()->ResetData(true);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self_ = nullptr;
    HudTest::TearDown();
  }

  static void Settle() {
    for (int i = 0; i < 4; ++i)
      RDGuiUpDatedataM();
  }
  // The family header (2:49): id and the player's title.
  static void Family(uint64_t id, int title) {
    ReceiveMessageText("2:49 f1=" + std::to_string(id) + " f2=\"Meadow Guard\" f3=1 f4=0 f5=" + std::to_string(title));
  }
  // The title list (2:29) of (id, name) pairs.
  static void Titles(const std::vector<std::pair<int, std::string>>& titles) {
    std::string text = "2:29 f1=" + std::to_string(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
      const std::string p = " f2[" + std::to_string(i) + "].";
      text += p + "f1=" + std::to_string(titles[i].first) + p + "f2=" + QuoteMessageText(titles[i].second);
    }
    ReceiveMessageText(text);
  }
  static void Press(RDWndBaseCL* parent, const std::string& name) {
    Settle();
    RDWnd2DBaseCL* button = Child(parent, name);
    ASSERT_NE(button, nullptr) << name;
    Click(button);
    Settle();
  }
  // The text of the message box on the desktop ("" without one).
  static std::string Prompt() {
    MessageBoxCL* box = OnDesktop<MessageBoxCL>();
    return box != nullptr ? box->GetMessageText() : "";
  }
  static void CloseBoxes() {
    while (MessageBoxCL* box = OnDesktop<MessageBoxCL>()) {
      box->CloseM();
      Settle();
    }
    while (InputBoxCL* box = OnDesktop<InputBoxCL>()) {
      box->CloseM();
      Settle();
    }
  }
  std::vector<std::string> Sent() { return SentMessageTexts(net_); }

  RecordingNetManager net_;
  RDSmartPtr<CPlayerSelf> self_;
};

} // namespace familydialogs
