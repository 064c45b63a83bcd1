// The revive dialog against a test gate: the killer named in its text and
// in a temporary chat line, everything beneath it deaf while it is open, one
// instance for two deaths, one request for two presses, and the form
// manager closing it with the scene's windows.
#include <chrono>
#include <thread>

#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Hud/RelifeDialog.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Window/VirtualKey.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

class RelifeDialogTest : public hud::HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    gate = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, GameTools::GateScript{});
    ASSERT_TRUE(gate->Start());
  }
  void TearDown() override {
    CNetMgr::ResetForTest();
    gate.reset();
    HudTest::TearDown();
  }
  // Session passes (the tick moving 10 ms each) until the condition holds;
  // real time bounds it.
  bool NetUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      g_shellTick += 10;
      net->Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  size_t Frames(uint16_t module, uint16_t id, std::vector<uint8_t>* last = nullptr) const {
    size_t n = 0;
    for (const auto& f : gate->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == module && (f.bytes[6] | f.bytes[7] << 8) == id) {
        ++n;
        if (last != nullptr)
          *last = f.bytes;
      }
    return n;
  }
  // A death notice as its handler shows it.
  RelifeDialog* Die(const std::string& killer) {
    Forms()->ShowRelifeDialog();
    RelifeDialog* dialog = Forms()->GetRelifeDialog();
    Seams::LoginWindows().RelifeDialog_SetKillerName(dialog, killer);
    RDGuiUpDatedataM();
    return dialog;
  }
  // The lines of the chat panel's history, where the temporary system
  // lines show (the chat store keeps none of them).
  static int32_t HistoryLines() {
    WindowManagerSeam& windows = Seams::WindowManager();
    GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface();
    ChatWindow* chat = hud ? windows.GameMainInterface_GetChatWindow(hud) : nullptr;
    auto* history = dynamic_cast<RDWnd2DRichEditCL*>(chat ? windows.ChatWindow_GetChatContentRE(chat) : nullptr);
    return history ? history->GetLineCount() : -1;
  }

  CNetMgr* net = nullptr;
  std::unique_ptr<GameTools::TestGate> gate;
};

TEST_F(RelifeDialogTest, ADeathNamesTheKillerAndBackCityAsksOnceForTheTown) {
  net->SetMode(1);
  ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate->Port()));
  net->SetServerAddress("127.0.0.1", gate->Port(), 1);
  ASSERT_TRUE(NetUntil([&] { return net->GetHandshakeState() == 3; }));
  GameMainInterface* hud = Open();
  ASSERT_NE(hud, nullptr);

  const int32_t lines = HistoryLines();
  ASSERT_GE(lines, 0);
  RelifeDialog* dialog = Die("Bandit");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetPosM().x, (1024 - 300) / 2);
  EXPECT_EQ(dialog->GetPosM().y, (768 - 120) / 2 + 170);
  EXPECT_EQ(Child(dialog, "Edit")->GetTextM(), "您被Bandit击败了");
  EXPECT_EQ(HistoryLines(), lines + 1);
  EXPECT_TRUE(CChatDataMgr::GetInstance()->GetLines().empty());

  // Beneath it the display takes no click.
  Click(Child(hud, "HideBtn"));
  EXPECT_EQ(ClientEnvCL::Instance().compactBar, 0);

  // A second death: the same dialog, the new text, one more line.
  EXPECT_EQ(Die("Wolf"), dialog);
  EXPECT_EQ(Child(dialog, "Edit")->GetTextM(), "您被Wolf击败了");
  EXPECT_EQ(HistoryLines(), lines + 2);

  RDWnd2DBaseCL* back = Child(dialog, "BackCity");
  ASSERT_NE(back, nullptr);
  Click(back);
  dialog->OnBackCity(EventDataD()); // a second press on the closed dialog
  EXPECT_EQ(Forms()->GetRelifeDialog(), nullptr);
  ASSERT_TRUE(gate->WaitForLine("recv 3:9 9", 10000));
  ASSERT_TRUE(NetUntil([&] { return Frames(3, 9) >= 1; }));
  std::vector<uint8_t> frame;
  EXPECT_EQ(Frames(3, 9, &frame), 1u);
  EXPECT_EQ(frame.back(), RelifeDialog::kReviveInTown);
  // The display takes clicks again.
  Click(Child(hud, "HideBtn"));
  EXPECT_EQ(ClientEnvCL::Instance().compactBar, 1);
}

// The name is the server's: a long one is cut at 255 bytes between
// characters; leaving the world closes the dialog.
TEST_F(RelifeDialogTest, ALongNameIsCutBetweenCharactersAndLeavingClosesIt) {
  std::string name = "x";
  while (name.size() < 400)
    name += "狼";
  RelifeDialog* dialog = Die(name);
  ASSERT_NE(dialog, nullptr);
  const std::string text = Child(dialog, "Edit")->GetTextM();
  EXPECT_LE(text.size(), 255u);
  EXPECT_EQ(text.rfind("您被x狼", 0), 0u);
  // "您被x" is 5 bytes; whole characters follow, so the length stays odd.
  EXPECT_EQ(text.size() % 2, 1u);
  Forms()->CloseAllSenceGUI();
  EXPECT_EQ(Forms()->GetRelifeDialog(), nullptr);
  EXPECT_EQ(RDGetUIManager()->GetCurPopUpDialogM(), nullptr);
}

} // namespace
