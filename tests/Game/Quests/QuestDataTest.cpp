// The definition table's look-ups and the role's quest data, fed as the
// handlers feed them: through the shell's state-seam forwarder with decoded
// records. The quest list window is the window seam's logging form; its
// rebuilds are heard as seam lines.
#include <algorithm>
#include <cstring>
#include <memory>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/Input/HotKeyManager.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Game/Shell/GameMain.h"
#include "QuestTestSupport.h"

namespace {

using GameTools::QuestFileQuest;
using Lines = std::vector<std::string>;
using QuestAddNtf = CClientGS::QuestAddNtf;

// A decoded 3:169 for the quest.
std::unique_ptr<QuestAddNtf> Added(uint16_t questId, const char* name = "q") {
  auto m = std::make_unique<QuestAddNtf>();
  std::memset(m.get(), 0, sizeof(QuestAddNtf));
  m->questId = questId;
  std::strncpy(m->questName, name, sizeof m->questName - 1);
  return m;
}

class QuestSeamTest : public QuestStoreTest {
protected:
  void SetUp() override {
    QuestStoreTest::SetUp();
    Seams::InstallState(&stores);
    Seams::InstallWindowManager(&windows);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
  }
  void TearDown() override {
    SetSeamCallSink(nullptr);
    Seams::InstallWindowManager(nullptr);
    Seams::InstallState(nullptr);
    QuestStoreTest::TearDown();
  }
  // Quests 1 (main, "one") and 2 ("two") defined; the list window open.
  void DefineTwo() {
    QuestFileQuest one;
    one.id = 1;
    one.name = "one";
    one.type = 1;
    QuestFileQuest two = one;
    two.id = 2;
    two.name = "two";
    two.type = 2;
    ASSERT_TRUE(stores.QuestDefinitionTable_LoadFile(Write("two.q", {one, two})));
  }
  Lines Rebuilds() const {
    Lines out;
    for (const std::string& line : calls)
      if (line.find("QuestDlg::RebuildQuestList") != std::string::npos)
        out.push_back(line);
    return out;
  }

  StateForwarder stores;
  WindowManagerForm windows;
  Lines calls;
};

class QuestDefinitionTable : public QuestSeamTest {};
class QuestData : public QuestSeamTest {};

TEST_F(QuestDefinitionTable, ALookupOfAnUndefinedIdInsertsADefaultRecord) {
  EXPECT_FALSE(table().Contains(77));
  const QuestDefinition& none = table().Get(77);
  EXPECT_EQ(none.id, 0);
  EXPECT_EQ(none.name, "");
  EXPECT_TRUE(none.visible);
  EXPECT_EQ(none.repeatTimes, 1);
  EXPECT_TRUE(table().Contains(77));
  table().Erase(77);
  EXPECT_TRUE(table().Empty());
}

TEST_F(QuestDefinitionTable, AnAcceptedCopySurvivesTheReloadHotKey) {
  // The program folder's "\Task\" holds the file the reload reads.
  SetProgramFolder(Os::FromSystemPath(folder_.string()));
  ClientEnvCL::ResetForTest();
  std::filesystem::create_directories(folder_ / "Task");
  QuestFileQuest quest;
  quest.id = 4;
  quest.name = "before";
  quest.huntings = {{"wolf", 2, 0}};
  GameTools::WriteQuestFile((folder_ / "Task" / "a.q").string(), {quest});
  HotKeyManager::ResetForTest();
  const HotKeyBinding* reload = HotKeyManager::GetInstance()->FindByName("重新加载任务");
  ASSERT_TRUE(reload && reload->callback);
  reload->callback(0, 1, 0);
  ASSERT_EQ(table().Get(4).name, "before");
  stores.QuestData_AddQuestRecord(Added(4).get());

  quest.name = "after";
  quest.huntings.clear();
  GameTools::WriteQuestFile((folder_ / "Task" / "a.q").string(), {quest});
  reload->callback(0, 1, 0);
  HotKeyManager::ResetForTest();
  SetProgramFolder("");
  EXPECT_EQ(table().Get(4).name, "after");
  ASSERT_EQ(data().GetAcceptedQuests().size(), 1u);
  EXPECT_EQ(data().GetAcceptedQuests()[0].name, "before");
  EXPECT_EQ(data().GetAcceptedQuests()[0].huntings.size(), 1u);
}

TEST_F(QuestData, AcceptedQuestsAreReplacedInPlaceAndUndefinedOnesIgnored) {
  DefineTwo();
  windows.GUIFormManager_ShowQuestDlg();
  stores.QuestData_AddQuestRecord(Added(1).get());
  stores.QuestData_AddQuestRecord(Added(2).get());
  stores.QuestData_AddQuestRecord(Added(9).get()); // no file defines it
  EXPECT_TRUE(table().Contains(9));
  EXPECT_EQ(Rebuilds().size(), 2u);

  // A reload renamed quest 1: its copy is replaced where it stands.
  table().Get(1).name = "one renamed";
  stores.QuestData_AddQuestRecord(Added(1).get());
  const auto& accepted = data().GetAcceptedQuests();
  ASSERT_EQ(accepted.size(), 2u);
  EXPECT_EQ(accepted[0].name, "one renamed");
  EXPECT_EQ(accepted[1].name, "two");

  // Removing an id not held erases it from the ready set only, and the
  // open window is rebuilt all the same; closed, nothing is rebuilt.
  stores.QuestData_AddReadyQuest(7);
  calls.clear();
  stores.QuestData_RemoveQuestRecord(7);
  EXPECT_FALSE(data().IsQuestReady(7));
  EXPECT_EQ(data().GetAcceptedQuests().size(), 2u);
  EXPECT_EQ(Rebuilds().size(), 1u);
  windows.GUIFormManager_CloseQuestDlg();
  calls.clear();
  stores.QuestData_RemoveQuestRecord(1);
  EXPECT_TRUE(Rebuilds().empty());
  ASSERT_EQ(data().GetAcceptedQuests().size(), 1u);
  EXPECT_EQ(data().GetAcceptedQuests()[0].id, 2);
}

TEST_F(QuestData, RemovalGoesByTheServersIdEvenWhenTheDefinitionIsGone) {
  DefineTwo();
  stores.QuestData_AddQuestRecord(Added(2).get());
  stores.QuestData_AddQuestTrace(Added(2).get());
  stores.QuestData_AddQuestTrace(Added(30).get()); // no definition
  stores.QuestData_AddReadyQuest(2);
  // A reload that no longer defines quest 2.
  stores.QuestDefinitionTable_Reset();
  stores.QuestData_RemoveQuestRecord(2);
  stores.QuestData_RemoveQuestRecord(30);
  EXPECT_TRUE(data().GetAcceptedQuests().empty());
  EXPECT_TRUE(data().GetQuestTraceList().empty());
  EXPECT_FALSE(data().IsQuestReady(2));
}

// Leaving the world clears them all: the next role inherits neither the
// ready quests nor the walk to the last one's quest.
TEST_F(QuestData, AcceptableAndReadyQuestsAndClearDataEmptiesThemAll) {
  DefineTwo();
  // 3:179 with an id listed twice, as the handler adds them.
  stores.QuestData_ClearAcceptableQuests();
  for (uint16_t id : {5, 9, 5})
    stores.QuestData_AddAcceptableQuest(id);
  EXPECT_EQ(data().GetAcceptableQuests(), (std::vector<int32_t>{5, 9, 5}));
  EXPECT_TRUE(stores.QuestData_IsQuestAcceptable(5));
  EXPECT_FALSE(stores.QuestData_IsQuestAcceptable(6));

  stores.QuestData_AddQuestRecord(Added(1).get());
  stores.QuestData_AddQuestTrace(Added(1).get());
  stores.QuestData_AddReadyQuest(1);
  // What scripts ask: an accepted quest by its full id, a ready one.
  EXPECT_TRUE(stores.QuestData_IsQuestTraced(1));
  EXPECT_FALSE(stores.QuestData_IsQuestTraced(2));
  EXPECT_FALSE(stores.QuestData_IsQuestTraced(65537));
  EXPECT_TRUE(stores.QuestData_IsQuestReady(1));
  EXPECT_FALSE(stores.QuestData_IsQuestReady(2));
  AutoMoveData target;
  target.questId = 2;
  target.link = "<walk>";
  target.kind = AutoMoveData::kWalkToNpc;
  data().SetNextAutoMoveData(target);
  stores.QuestData_ClearAcceptableQuests();
  stores.QuestData_ClearData();
  EXPECT_TRUE(data().GetAcceptableQuests().empty());
  EXPECT_TRUE(data().GetAcceptedQuests().empty());
  EXPECT_TRUE(data().GetQuestTraceList().empty());
  EXPECT_FALSE(data().IsQuestReady(1));
  int32_t kind = -1;
  uint16_t questId = 0;
  std::string link;
  EXPECT_FALSE(stores.QuestData_GetNextAutoMoveData(kind, questId, link));
}

TEST_F(QuestData, TheAutoMoveTargetStartsEmptyAndClearingKeepsItsLink) {
  AutoMoveData target;
  data().GetNextAutoMoveData(target);
  EXPECT_EQ(std::tie(target.questId, target.link, target.kind), std::tuple(0u, std::string(), 2));
  int32_t kind = -1;
  uint16_t questId = 9;
  std::string link;
  EXPECT_FALSE(stores.QuestData_GetNextAutoMoveData(kind, questId, link)); // kind 2: none

  target = {12, "<to the elder>", AutoMoveData::kOpenDialog};
  data().SetNextAutoMoveData(target);
  EXPECT_TRUE(stores.QuestData_GetNextAutoMoveData(kind, questId, link));
  EXPECT_EQ(std::tie(kind, questId), std::tuple(1, uint16_t(12)));
  stores.QuestData_ClearNextAutoMoveData();
  data().GetNextAutoMoveData(target);
  EXPECT_EQ(std::tie(target.questId, target.link, target.kind), std::tuple(0u, std::string("<to the elder>"), 2));
}

} // namespace
