// The quest messages of tools/testgate/handlers/quests.gate over loopback,
// through the real session manager, router and handlers into the quest
// store behind the shell's state-seam forwarder.
#include <fstream>
#include <sstream>

#include "Game/Forwarders/StateForwarder.h"
#include "Game/GameToServer/SessionFixture.h"
#include "Game/Lua/LuaScriptManager.h"
#include "QuestTestSupport.h"
#include "tests/TestPaths.h"

namespace {

// Plays a quest script from a gate over loopback and checks what it leaves in QuestData. SetUp
// puts a router with the game handlers and a StateForwarder in place over emptied quest stores,
// and TearDown undoes that. Each test fills its definition rows before connecting, then runs until
// the quest lists reach their expected sizes and only then checks details. The definition table
// and the quest store are process-wide singletons, so they are cleared both before and after each
// test.
class QuestGate : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    LoadQuestTablesOnce();
    ::QuestDefinitionTable::Create();
    ::QuestDefinitionTable::Instance()->Clear();
    ::QuestData::GetInstance()->ResetForTest();
    game = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
    net->SetRouterForTest(game.get());
    Seams::InstallState(&stores);
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
  }
  void TearDown() override {
    LuaScriptManager::ResetForTest();
    // The seam holds a pointer to a member of this fixture, so it goes back to the default forms
    // before the fixture is destroyed.
    Seams::InstallState(nullptr);
    // The session manager must let go of the game router here, because that router dies with this
    // fixture.
    net->SetRouterForTest(router.get());
    ::QuestDefinitionTable::Instance()->Clear();
    ::QuestData::GetInstance()->ResetForTest();
    SessionTest::TearDown();
  }

  StateForwarder stores;
  std::unique_ptr<ProtocolRouter> game;
};

TEST_F(QuestGate, TheStoreHoldsWhatTheQuestMessagesSay) {
  // Quest 1 is a main quest, 2 a side quest; both defined.
  ::QuestDefinitionTable& table = *::QuestDefinitionTable::Instance();
  table.Get(1).id = 1;
  table.Get(1).name = "Wolves";
  // The type has to be set before the messages arrive, since a trace record takes its place in the
  // list when it is added.
  table.Get(1).type = QuestDefinition::kMainQuestType;
  table.Get(2).id = 2;
  table.Get(2).name = "Potions";
  std::ifstream in(std::string(HANDLER_GATES) + "/quests.gate", std::ios::binary);
  std::stringstream script;
  script << in.rdbuf();
  auto& gate = StartGate(Gate(), script.str());
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  net->SendKeepAlive();
  ::QuestData& quests = *::QuestData::GetInstance();
  // The last message leaves one accepted quest beside the acceptable list.
  ASSERT_TRUE(
      RunUntil([&] { return quests.GetAcceptableQuests().size() == 3 && quests.GetAcceptedQuests().size() == 1; },
               std::chrono::seconds(60)));

  ASSERT_EQ(quests.GetAcceptedQuests().size(), 1u);
  EXPECT_EQ(quests.GetAcceptedQuests()[0].name, "Wolves");
  // Order and duplicates are kept: 3 is listed twice.
  EXPECT_EQ(quests.GetAcceptableQuests(), (std::vector<int32_t>{3, 9, 3}));
  EXPECT_TRUE(quests.IsQuestAcceptable(9));
  EXPECT_FALSE(quests.IsQuestReady(2)); // handed in
  ASSERT_EQ(quests.GetQuestTraceList().size(), 1u);
  const QuestTraceRecord& wolves = quests.GetQuestTraceList()[0];
  EXPECT_EQ(wolves.questId, 1);
  // Lower case, unlike the definition's "Wolves": the trace keeps the name sent in the message.
  EXPECT_EQ(wolves.name, "wolves");
  ASSERT_EQ(wolves.huntings.size(), 1u);
  // Target 1 is the wolf row, with one of two killed.
  EXPECT_EQ(std::tie(wolves.huntings[0].target, wolves.huntings[0].current, wolves.huntings[0].required),
            std::tuple(uint16_t(1), uint16_t(1), uint16_t(2)));
  EXPECT_EQ(wolves.npcs.size(), 1u);
  EXPECT_TRUE(wolves.items.empty());
}

TEST_F(QuestGate, ProgressAndReadinessBeforeTheHandIn) {
  ::QuestDefinitionTable& table = *::QuestDefinitionTable::Instance();
  table.Get(1).id = 1;
  table.Get(1).type = QuestDefinition::kMainQuestType;
  table.Get(2).id = 2;
  // The script without its last line: quest 2 stays.
  std::ifstream in(std::string(HANDLER_GATES) + "/quests.gate", std::ios::binary);
  std::stringstream script;
  script << in.rdbuf();
  std::string text = script.str();
  // Cuts from the first match to the end of the text. If the script no longer holds this command,
  // find gives npos and erase throws.
  text.erase(text.find("send 3:175"));
  auto& gate = StartGate(Gate(), text);
  ASSERT_TRUE(ConnectTo(gate));
  env().inGame = 1;
  net->SendKeepAlive();
  ::QuestData& quests = *::QuestData::GetInstance();
  ASSERT_TRUE(RunUntil([&] { return quests.GetAcceptableQuests().size() == 3; }, std::chrono::seconds(60)));
  // Ready although its trace below shows 2 of 3 potions, so readiness does not follow from the
  // item counts.
  EXPECT_TRUE(quests.IsQuestReady(2));
  ASSERT_EQ(quests.GetQuestTraceList().size(), 2u);
  // The main quest first, though it came second.
  EXPECT_EQ(quests.GetQuestTraceList()[0].questId, 1);
  const QuestTraceRecord& potions = quests.GetQuestTraceList()[1];
  ASSERT_EQ(potions.items.size(), 1u);
  EXPECT_EQ(std::tie(potions.items[0].target, potions.items[0].current, potions.items[0].required),
            std::tuple(uint16_t(5), uint16_t(2), uint16_t(3)));
  EXPECT_EQ(quests.GetAcceptedQuests().size(), 2u);
}

} // namespace
