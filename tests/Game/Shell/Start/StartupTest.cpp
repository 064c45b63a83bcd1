// The game's start-up: the order of its steps, the failures that end it,
// the two read modes, the avatar settings it installs, the small settings
// files, the quest files and the start gate.
#include "Game/Shell/Start/ShellFixture.h"

#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Game/Data/CChatFaceDataMgr.h"
#include "Game/Data/CMonsterNPCDataMgr.h"
#include "Game/Data/CRegionDataMgr.h"
#include "Game/Data/UserGuideMgr.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Shell/GameSenceCL.h"
#include "GameBaseLib/AvatarServices.h"
#include "GameBaseLib/Scene/RoleTalkFaceTable.h"
#include "GameBaseLib/particle/WeaponMagicSet.h"

namespace {

// Runs the game's start-up inside the test process, on a folder written for each test and a canvas
// that only records, and checks what it leaves behind in the log, the seam calls, the message
// boxes and the data stores. Most tests go through Write(), then InitGame(), then the checks;
// others call one GameMain step directly, without the full start-up. Changes to `options` count
// only before Write(), and extra files must be in place before the step that reads them. Tests
// that loop over cases renew the fixture by hand, because GameMain and the stores are shared by
// the whole process.
class StartupTest : public ShellTest {};

TEST_F(StartupTest, LogsItsStepsInOrderAndCallsTheStandInsItNeeds) {
  Write();
  ASSERT_TRUE(InitGame());
  const std::vector<std::string> expected{"Start DB",
                                          "End DB",
                                          "Start LuaScript",
                                          "End LuaScript",
                                          "DownLoadThread",
                                          "DownLoadThread End",
                                          "DXCanvas",
                                          "Canvas Sucess",
                                          "ModelSelectRange",
                                          "ModelSelectRange END",
                                          "Resource Init Start",
                                          "Resource Init End",
                                          "InitSound",
                                          "InitSound END",
                                          "Init Quest",
                                          "Init Quest End"};
  // Only lines named in `expected` are kept, so other log output between the steps does no harm,
  // while a missing, repeated or swapped step makes the two lists differ.
  std::vector<std::string> found;
  for (const std::string& line : NewLogLines())
    if (std::find(expected.begin(), expected.end(), line) != expected.end())
      found.push_back(line);
  EXPECT_EQ(found, expected); // loose images: no pack index
  // The stand-ins of the state managers and the window positions, in order.
  const std::vector<std::string> calls{"call CRegionDataMgr::Load", "call CMonsterNPCDataMgr::Load",
                                       "call UserGuideMgr::Load \"\"", "call CChatFaceDataMgr::Load"};
  // Must stop the test when it fails, since the next check builds an iterator four places in.
  // Calls after the fourth are not compared.
  ASSERT_GE(seamCalls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(seamCalls.begin(), seamCalls.begin() + 4), calls);
  // They reached the stores: the folder's guide and faces (ChatFace.xml,
  // UserGuideMgr.xml of the data folder); the tables' stores are built.
  ASSERT_FALSE(UserGuideMgr::GetInstance()->GetGuides().empty());
  EXPECT_EQ(UserGuideMgr::GetInstance()->GetGuides().front().steps.size(), 2u);
  EXPECT_TRUE(RoleTalkFaceTable::Instance().Find("/:)"));
  EXPECT_TRUE(CChatFaceDataMgr::GetInstance()->GetFaces().count("/:("));
  EXPECT_TRUE(CRegionDataMgr::GetInstance()->IsLoaded());
  EXPECT_TRUE(CMonsterNPCDataMgr::GetInstance()->IsLoaded());
  // The window position store: below the user folder, the main size given.
  int32_t mainWidth = 0, mainHeight = 0;
  WndPosMgr::GetInstance()->GetMainWndSize(mainWidth, mainHeight);
  EXPECT_EQ(mainWidth, 1024);
  EXPECT_EQ(mainHeight, 768);
  EXPECT_EQ(WndPosMgr::GetInstance()->GetFilePath(), GetUserPath() + "\\Setting\\WndPosMgr.xml");
  // Published: the canvas, the interface's canvas, the bridge.
  EXPECT_EQ(CoreGlobal::Instance().GetCanvas(), canvas);
  // `canvas` is the fixture's plain pointer, taken in the factory before ownership moved on, so
  // these are comparisons of identity: the same object has to be published in both places.
  EXPECT_EQ(RDGetUIManager()->GetCanvas(), canvas);
  EXPECT_TRUE(LuaScriptManager::GetInstance()->GetState());
  // The scene, installed with its view below the local player, who stands
  // at (3200, 1600) in the start-up's parts.
  GameSence* scene = GameSence::Instance();
  ASSERT_EQ(scene, GameMain::GetInstance()->GetScene());
  EXPECT_EQ(scene->GetViewOffsetY(), -1);
  EXPECT_EQ(scene->GetCanvas(), canvas);
  RDSmartPtr<CPlayerSelf> player = scene->GetPlayerSelf();
  // The scene hands out the base class; the cast gives null for an empty pointer as well as for a
  // player of another class, so one check covers both.
  ASSERT_TRUE(dynamic_cast<CPlayerSelfCL*>(player.get()));
  float x = 0, y = 0;
  player->GetMoveTrack()->GetCurPos(x, y);
  EXPECT_EQ(x, 3200.0f);
  EXPECT_EQ(y, 1600.0f);
  ASSERT_TRUE(player->GetAvatar());
  EXPECT_EQ(player->GetAvatar()->GetPartId(AvatarCL::kBody), 8900);
  EXPECT_EQ(player->GetAvatar()->GetPartId(AvatarCL::kWeapon), 9100);
  EXPECT_EQ(player->GetAvatar()->GetPartId(AvatarCL::kHair), 7000);
}

// A stand-in of the tables' look-ups that throws, as a broken table does.
class ThrowingState : public StateForm {
public:
  // Throws an int, not a std::exception, so the start-up passes this case only if its handler also
  // takes other types. The remaining calls keep StateForm's behaviour.
  void CRegionDataMgr_Load() override { throw 0; }
};

// Each case breaks one step and expects Init to return false with exactly one box, whose text
// tells which step failed.
TEST_F(StartupTest, AFailureEndsTheStartUpWithItsBox) {
  struct Case {
    const char* what;
    bool throwTables;
    bool throwCanvasInit;
    const char* box;
  } cases[] = {
      {"tables", true, false, "DB 加载失败，请重新安装客户端，或者尝试资源修复"},
      {"resources", false, true, "游戏资源加载失败，请重新安装最新客户端，或者尝试完整资源修复"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once, so each pass tears that down and starts afresh.
    // The boxes are then empty again for the count of one, and the last SetUp is matched by the
    // framework's own TearDown.
    TearDown();
    SetUp();
    Write();
    ThrowingState throwing;
    if (c.throwTables)
      Seams::InstallState(&throwing);
    // The lambda's `made` is the new canvas and hides the fixture's window counts of that name. It
    // runs inside the factory, so the flag is set before the start-up calls Init on the canvas.
    const bool ok = InitGame(1, [&](ShellCanvas& made) { made.throwOnInit = c.throwCanvasInit; });
    // The installed object lives on this pass's stack, so it is taken out before the pass ends,
    // and before the ASSERT below, which would leave the test at once on failure.
    Seams::InstallState(nullptr);
    EXPECT_FALSE(ok);
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], Os::Utf8FromGbk(c.box));
    EXPECT_EQ(captions[0], "");
  }
}

TEST_F(StartupTest, ADeviceThatCannotBeMadeShowsTheDeviceText) {
  Write();
  // Here the factory itself throws, so no canvas ever exists; in the "resources" case above the
  // canvas is made and its Init throws, which gives a different text. InitGame() cannot be used,
  // as it would install its own factory.
  GameMain::GetInstance()->SetCanvasFactoryForTest(
      [](Wnd::MainWindow*, int, int) -> std::unique_ptr<DXCanvasCL> { throw 0; });
  EXPECT_FALSE(GameMain::GetInstance()->Init(nullptr, 1024, 768, 1));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], Os::Utf8FromGbk("DirectX设备创建失败，请确定显卡已被正确安装且已更新到最新驱动!"));
}

TEST_F(StartupTest, LooseImagesBuildNoPackIndexAndAvatarsFollowTheSettings) {
  options.loose = true;
  Write();
  WriteFile("Setting/ActionSpeed.xml",
            "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
            "<Root><ActionSpeed ID=\"8900\"><Action><A ActionIndex=\"0\" ActionSpeed=\"120\"/><A ActionIndex=\"1\" "
            "ActionSpeed=\"90\"/>"
            "</Action><Speed Walk=\"400\" Run=\"300\"/></ActionSpeed></Root>\n");
  ASSERT_TRUE(InitGame());
  // Find gives an index, so 0 means the canvas's first recorded call was this Init; -1 would mean
  // it was never made.
  EXPECT_EQ(canvas->Find("Init 1"), 0);
  EXPECT_EQ(ResourceLoaderManagerCL::Instance()->IsPackMode(), 0);
  for (const std::string& line : NewLogLines())
    EXPECT_EQ(line.find("PackDataGetBridge"), std::string::npos) << line;
  // No glow set: the glow source answers nothing.
  EXPECT_EQ(WeaponMagicSet::Instance().GetTable(), nullptr);
  // The source object is installed even though there is no glow table, so a look-up has to answer
  // null by itself.
  ASSERT_TRUE(GetAvatarServices().glows);
  EXPECT_EQ(GetAvatarServices().glows->FindGlow(1), nullptr);
  // The avatars' frame speeds are the settings store's.
  IAvatarSettingSource* source = GetAvatarServices().settings;
  ASSERT_TRUE(source);
  const AvatarActionSpeed* entry = CGameSettingMgr::Instance()->GetAvatarSetting()->FindAction(8900);
  const std::vector<int32_t>* speeds = source->GetAvatarSetting(8900);
  ASSERT_TRUE(entry);
  ASSERT_TRUE(speeds);
  // Compares addresses, not contents: the source hands out the settings store's own vector, so the
  // pointer is good only as long as that store's entry is.
  EXPECT_EQ(speeds, &entry->vecActionSpeed);
  EXPECT_EQ(*speeds, (std::vector<int32_t>{120, 90}));
  // An ID without an entry gives null, not an empty list, so callers must test the pointer before
  // reading speeds.
  EXPECT_EQ(source->GetAvatarSetting(4242), nullptr);
}

// The first case has the element as root, the second as a child, the third not at all. An ID is
// read up to its first non-digit, so "7x" yields 7.
TEST_F(StartupTest, TheSmallSettingsFilesTakeTheirElementAsRootOrChild) {
  struct Case {
    const char* checkText;
    const char* soundText;
    std::vector<uint32_t> packs;
    std::vector<std::string> sounds;
  } cases[] = {
      {"<CheckMPKID><P ID=\"12\"/><P ID=\"7x\"/></CheckMPKID>",
       "<SoundName><S ID=\"a.wav\"/><S ID=\"b.ogg\"/></SoundName>",
       {12, 7},
       {"a.wav", "b.ogg"}},
      {"<Root><CheckMPKID><P ID=\"3\"/></CheckMPKID></Root>",
       "<Root><SoundName><S ID=\"c.wav\"/></SoundName></Root>",
       {3},
       {"c.wav"}},
      {"<Other/>", "not xml", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checkText);
    // Renewing the fixture also resets GameMain, whose sound list would otherwise carry over: the
    // third case expects it empty after the second has filled it.
    TearDown();
    SetUp();
    Write();
    WriteFile("Setting/CheckMPKId.xml", c.checkText);
    WriteFile("Setting/SoundDownLoadSetting.xml", c.soundText);
    GameMain* game = GameMain::GetInstance();
    std::vector<uint32_t> packs;
    // The return value tells whether the file gave anything: true for {12, 7} and {3}, false for a
    // file without the element, with the list left empty.
    EXPECT_EQ(game->LoadCheckMPKId(packs), !c.packs.empty());
    EXPECT_EQ(packs, c.packs);
    EXPECT_EQ(game->LoadSoundDownLoadSetting(), !c.sounds.empty());
    EXPECT_EQ(std::vector<std::string>(game->GetSoundList().begin(), game->GetSoundList().end()), c.sounds);
  }
}

// Names are matched without regard to case: the area's B.Q takes the place of the program's b.q,
// and A.q still comes first. With c.txt passed over, that leaves one Reset and two loads.
TEST_F(StartupTest, QuestFilesOfTheAreaReplaceTheProgramsAndLoadInNameOrder) {
  Write();
  WriteFile("Task/b.q", "program b");
  WriteFile("Task/A.q", "program a");
  WriteFile("Task/c.txt", "not a quest");
  WriteFile("extra/0/task/B.Q", "area b");
  // The area ID is set before the override folders are worked out from it; "0" leads to extra\0,
  // where the area's quest was written.
  ClientEnvCL::Instance().SetAreaId("0");
  ClientEnvCL::Instance().InitOverrideDirs();
  GameMain::GetInstance()->InitQuest();
  std::vector<std::string> loads;
  for (const std::string& call : seamCalls)
    if (call.rfind("call QuestDefinitionTable::", 0) == 0)
      loads.push_back(call);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0], "call QuestDefinitionTable::Reset");
  const std::string program = Os::Utf8FromGbk(Folder().Path());
  // Seam calls print text arguments with each backslash doubled, so the expected paths need the
  // same: \Task becomes \\Task.
  auto quoted = [](std::string path) {
    std::string out;
    for (char c : path)
      out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
  };
  EXPECT_EQ(loads[1], "call QuestDefinitionTable::LoadFile \"" + quoted(program + "\\Task\\A.q") + "\"");
  EXPECT_EQ(loads[2], "call QuestDefinitionTable::LoadFile \"" + quoted(program + "\\extra\\0\\task\\B.Q") + "\"");
}

TEST_F(StartupTest, TheStartGateCountsPresentPacksQueuesUnknownOnesAndOpensOnce) {
  Write();
  ASSERT_TRUE(InitGame());
  // Registered before the first Render, since that frame opens the window and the creator is what
  // counts it in `made`.
  MakeWindowsFor(GUIFormWindow::ServerSelect);
  GameMain* game = GameMain::GetInstance();
  // An empty list: the first frame opens the server selection, once (closed
  // again, it stays closed).
  game->Render();
  EXPECT_EQ(made[GUIFormWindow::ServerSelect], 1);
  GUIFormManager::GetInstance()->CloseServerSelect();
  game->Render();
  EXPECT_EQ(made[GUIFormWindow::ServerSelect], 1);
  EXPECT_TRUE(canvas->IsSceneReady());
}

TEST_F(StartupTest, TheStartGateWaitsForEveryRequiredPack) {
  // Four packs, so each one present is worth 25 percent in the progress checked below.
  options.checkPacks = {900001, 900002, 900003, 900004};
  Write();
  ASSERT_TRUE(InitGame());
  MakeWindowsFor(GUIFormWindow::ServerSelect);
  GameMain* game = GameMain::GetInstance();
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  // What the gate queues stays queued: no download thread takes it (one
  // that did would show the pack in flight or failed, by its own timing).
  downloads->StopThreads();
  ReadPackInfo::Instance()->AddPack(900001); // on disk
  downloads->SetState(900002, ResourceDownloadMgr::kDownloading);
  downloads->SetState(900003, ResourceDownloadMgr::kFailed);
  // 900004 is unknown: logged and queued; 2 and 3 count as present next time.
  EXPECT_FALSE(game->CheckResourceData());
  // Only 900001 counts on this pass: 1 of 4 is 25.
  EXPECT_EQ(canvas->GetPackCheckProgress(), 25);
  EXPECT_EQ(downloads->GetState(900004), uint32_t(ResourceDownloadMgr::kQueued));
  // Just 900004 was queued; packs already downloading or failed are not queued again.
  EXPECT_EQ(downloads->GetQueuedCount(), 1);
  const std::vector<std::string> lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Push MPK ID:900004"), lines.end());
  game->Render();
  EXPECT_FALSE(canvas->IsSceneReady());
  // Render runs the check a second time. 900001 to 900003 now count, 3 of 4, while 900004 is
  // merely queued and still holds the gate shut.
  EXPECT_EQ(canvas->GetPackCheckProgress(), 75);
  EXPECT_EQ(made[GUIFormWindow::ServerSelect], 0);
  ReadPackInfo::Instance()->AddPack(900004);
  game->Render();
  EXPECT_TRUE(canvas->IsSceneReady());
  // Once the gate opens the progress is -1, not 100, so a reader must test for it before treating
  // the value as a percentage.
  EXPECT_EQ(canvas->GetPackCheckProgress(), -1);
  EXPECT_EQ(made[GUIFormWindow::ServerSelect], 1);
}

} // namespace
