// The headless driver's words on the world: the game in process on the
// shell folder's world, the entry's messages handed to the game's router as
// the session would, then the scene line, a click on a map cell, one on a
// role that is not there, the waits for a monster's damage number, its
// death, its fade and its leaving, those for a bag cell and for frames.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Game/Data/Stores/QuestData.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/Start/DrivenShellTest.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

class WorldDriverTest : public DrivenShellTest {
protected:
  void SetUp() override {
    DrivenShellTest::SetUp();
    options.world = true;
    Write();
    ASSERT_TRUE(StartClient());
    AttachDriver();
  }
  // A message in the protocol's text form, dispatched by the game's router.
  static void Receive(const std::string& text) {
    std::string error;
    auto record = ParseMessage(text, &error);
    ASSERT_TRUE(record) << error;
    uint8_t payload[4096];
    const int n = EncodeModuleMessage(record->Module(), record->Data(), payload, sizeof payload);
    ASSERT_GT(n, 0) << text;
    ProtocolRouter::Instance().Dispatch(payload, n);
  }
};

TEST_F(WorldDriverTest, TheSceneLineTellsWhatStandsThereAndACellClickLandsOnTheCell) {
  RoleNameMap::Instance().Set(5, "Hero");
  Receive("3:1 f1=0 f2=5 f4=0");
  Receive("3:6 f2=\"town\" f3=10 f4=12");
  Receive("3:11 f1=5 f2=\"Hero\" f3=1 f8=10 f9=12 f10=4 f25=440");
  Receive("3:12 f1=" + std::to_string((uint64_t(2) << 60) | 1) + " f2=1 f3=13 f4=12 f5=6 f6=100 f7=100 f10=440");
  Receive("3:14 f1=" + std::to_string((uint64_t(3) << 60) | 1) + " f2=1 f3=8 f4=10 f5=4 f6=\"Elder\"");
  GameSence* scene = GameSence::Instance();
  auto* me = dynamic_cast<CPlayerSelfCL*>(scene->GetPlayerSelf().get());
  ASSERT_NE(me, nullptr);
  // The start screen goes, as the role selection takes it away in the game.
  GUIFormManager::GetInstance()->CloseAllPopUpDialog();
  GUIFormManager::GetInstance()->CloseServerSelect();

  EXPECT_EQ(Play("wait 100\n"
                 "scene\n"
                 "click-cell 12 12\n"
                 "wait 100\n"),
            HeadlessDriver::Status::Finished);
  EXPECT_NE(std::find(printed.begin(), printed.end(),
                      "scene map=town self=5 name=Hero cell=10,12 players=0 monsters=1 npcs=1 items=0 dead=0"),
            printed.end());
  // The click landed on the cell's centre.
  int32_t cellX = 0, cellY = 0;
  scene->ScreenToGrid(cellX, cellY, scene->GetCursorX(), scene->GetCursorY());
  EXPECT_EQ(cellX, 12);
  EXPECT_EQ(cellY, 12);

  // "at-cell" waits for the player to stand on the cell, and says where he
  // stands when he does not.
  EXPECT_EQ(Play("at-cell 10 12\n"), HeadlessDriver::Status::Finished);
  EXPECT_EQ(Play("at-cell 11 12 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: the player stands on 10,12");

  // "traced" waits for the quest in the trace.
  EXPECT_EQ(Play("traced 5 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: quest 5 not traced");
  Receive("3:169 f1=5 f2=\"Wolf hunt\" f18=1");
  EXPECT_EQ(Play("traced 5\n"), HeadlessDriver::Status::Finished);
  QuestData::GetInstance()->ResetForTest();

  // "bag-cell" waits for the bag's cell to hold the template, or nothing
  // once the item is gone; it names what the cell holds at its limit.
  const std::string potion = std::to_string((uint64_t(5) << 60) | 77);
  EXPECT_EQ(Play("bag-cell 0 1 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: bag cell 0 holds 0");
  Receive("3:33 f1.f1=" + potion + " f1.f2=1 f1.f3=\"Potion\" f1.f4=5 f1.f5=22 f1.f6=1");
  EXPECT_EQ(Play("bag-cell 0 1\n"), HeadlessDriver::Status::Finished);
  EXPECT_EQ(Play("bag-cell 0 0 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: bag cell 0 holds 1");
  Receive("3:35 f1=" + potion);
  EXPECT_EQ(Play("bag-cell 0 0\n"), HeadlessDriver::Status::Finished);
  for (const char* wrong : {"bag-cell 0\n", "bag-cell -1 0\n", "bag-cell 999 0\n", "bag-cell 0 65536\n"}) {
    EXPECT_EQ(Play(wrong), HeadlessDriver::Status::Failed) << wrong;
    EXPECT_EQ(printed.back(), "line 1 failed: expected CELL TEMPLATE [MS]") << wrong;
  }

  EXPECT_EQ(Play("click-role 77\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: no role 77");

  // "hurt" waits for a number over the monster (the world road sees one
  // show); without a damage it fails at its limit.
  const std::string wolf = std::to_string((uint64_t(2) << 60) | 1);
  EXPECT_EQ(Play("hurt " + wolf + " 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: no number over role " + wolf);
  // With a value it waits for that number alone (the world road waits for
  // its blow's number while an earlier one still rises).
  EXPECT_EQ(Play("hurt " + wolf + " 200 8\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: no number 8 over role " + wolf);
  EXPECT_EQ(Play("hurt " + wolf + " 5000 x\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: expected ID [MS [VALUE]]");

  // "dead" waits for the monster until its death notice.
  EXPECT_EQ(Play("dead " + wolf + " 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: role " + wolf + " still alive");
  Receive("3:23 f1=" + wolf + " f2=5 f3=\"Hero\"");
  EXPECT_EQ(Play("dead " + wolf + "\n"), HeadlessDriver::Status::Finished);
  // Killed, it stands for its corpse time before it falls.
  EXPECT_EQ(Play("fallen " + wolf + " 200\n"), HeadlessDriver::Status::Failed);
  const auto printedLine = [this](const std::string& line) {
    return std::find(printed.begin(), printed.end(), line) != printed.end();
  };
  EXPECT_TRUE(printedLine("line 1 failed: role " + wolf + " not fallen"));

  // "fading" waits for the fade of a removed role (the world road sees
  // it) and fails at once for one that has left; "left" waits until it has.
  EXPECT_EQ(Play("fading " + wolf + " 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_TRUE(printedLine("line 1 failed: role " + wolf + " not fading"));
  EXPECT_EQ(Play("left " + wolf + " 200\n"), HeadlessDriver::Status::Failed);
  // (Seam calls the game makes meanwhile are printed too.)
  EXPECT_TRUE(printedLine("line 1 failed: role " + wolf + " still in the scene"));
  Receive("3:15 f1=" + wolf);
  EXPECT_EQ(Play("left " + wolf + "\n"), HeadlessDriver::Status::Finished);
  EXPECT_EQ(Play("fading " + wolf + " 60000\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: role " + wolf + " has left the scene");
  RoleNameMap::Instance().Clear();

  // "frames" waits for the game's own frames, and says how many passed
  // when they did not come in time.
  GameMain* game = GameMain::GetInstance();
  const uint32_t before = game->GetFrameCount();
  EXPECT_EQ(Play("frames 5\n"), HeadlessDriver::Status::Finished);
  EXPECT_GE(game->GetFrameCount() - before, 5u);
  EXPECT_EQ(Play("frames 4000000000 200\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back().rfind("line 1 failed: ", 0), 0u);
  EXPECT_NE(printed.back().find(" frames passed"), std::string::npos) << printed.back();
  for (const char* wrong : {"frames\n", "frames -1\n", "frames 5 x\n", "frames 5 10 15\n"}) {
    EXPECT_EQ(Play(wrong), HeadlessDriver::Status::Failed) << wrong;
    EXPECT_EQ(printed.back(), "line 1 failed: expected N [MS]") << wrong;
  }

  // "point-role" aims as "click-role" does (the demo road rests the pointer
  // on a bot for the team key), without the click.
  EXPECT_EQ(Play("point-role 77\n"), HeadlessDriver::Status::Failed);
  EXPECT_EQ(printed.back(), "line 1 failed: no role 77");
}

} // namespace
