// The timer frame on a fake tick and a recording canvas: logic steps, the
// keep-alive, moving downloaded packs into place, fetching missing sounds,
// the fade and the in-water look, the order of the scene pass, the
// interface and what the mouse carries, and the check box of a gate test.
#include "Game/Shell/Start/ShellFixture.h"

#include <filesystem>

#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Shader/RenderTargetImage.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Downloads/PackInstallQueue.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Shell/GameSenceCL.h"
#include "Game/Shell/Start/ReportingPlayerSelf.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CNpc.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/ImageRecordWriter.h"
#include "tools/MpkWriter.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"
#include "tools/testgate/TestGate.h"

namespace {

namespace fs = std::filesystem;

class FrameTest : public ShellTest {
protected:
  void Start() {
    Write();
    ASSERT_TRUE(InitGame());
    game = GameMain::GetInstance();
  }
  // The tick moves on; the next timer tick runs.
  void Tick(uint32_t ms) {
    g_shellTick += ms;
    game->OnTimmer();
  }
  GameMain* game = nullptr;
};

TEST_F(FrameTest, TheLogicClockStepsBy17AndAStallRunsOneStep) {
  Start();
  struct Case {
    const char* what;
    uint32_t clock, now;
    size_t steps;
  } cases[] = {
      {"51 ms behind", 1000000 - 51, 1000000, 3},
      {"16 ms behind", 1000000 - 16, 1000000, 0},
      {"a 5 s stall", 1000000 - 5000, 1000000, 1},
      {"a stall across the tick's wrap", 0xFFFFF000u, 0x00000100u, 1},
      {"40 ms across the wrap", 0xFFFFFFF8u, 0x00000020u, 2},
      // A comparison of sums would run 2^32 / 17 steps here.
      {"10 ms to the wrap", 0xFFFFFFF0u, 0xFFFFFFFAu, 0},
      // A walk that began in a lagging frame set the clock to a later tick:
      // no step is due, and the clock is not pulled back.
      {"30 ms ahead", 1000000 + 30, 1000000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_shellTick = c.now;
    SetLogicClock(c.clock);
    canvas->calls.clear();
    game->RenderProcess();
    EXPECT_EQ(canvas->Count("CommandBufferFlush"), c.steps);
    EXPECT_LT(int32_t(c.now - GetLogicClock()), 17);
    EXPECT_GE(int32_t(GetLogicClock() - c.clock), 0);
  }
}

// Held, the clock stays while the frames go on, one per 17 ms of the tick
// however long the pass was; let go, it catches up as after a stall.
TEST_F(FrameTest, AHeldClockStaysWhileFramesGoOnAndCatchesUpWhenLetGo) {
  Start();
  g_shellTick = 2000000;
  SetLogicClock(2000000 - 5);
  game->HoldClock(true);
  const uint32_t frames = game->GetFrameCount();
  struct Pass {
    uint32_t ms;
    size_t steps;
  } passes[] = {{10, 0}, {7, 1}, {5000, 1}, {16, 0}, {1, 1}};
  for (const Pass& p : passes) {
    SCOPED_TRACE(p.ms);
    g_shellTick += p.ms;
    canvas->calls.clear();
    game->RenderProcess();
    EXPECT_EQ(canvas->Count("CommandBufferFlush"), p.steps);
    EXPECT_EQ(GetLogicClock(), 2000000u - 5);
  }
  EXPECT_EQ(game->GetFrameCount() - frames, 3u);
  game->HoldClock(false);
  game->RenderProcess();
  EXPECT_LT(int32_t(g_shellTick - GetLogicClock()), 17);
  EXPECT_GE(int32_t(g_shellTick - GetLogicClock()), 0);
}

// Every frame takes 150 ms of the tick (a loaded machine under the
// sanitizers), and in each a role starts a walk: its track takes the clock
// up to the tick of that moment, past the pass's own.
class SlowFrameCanvas : public ShellCanvas {
public:
  using ShellCanvas::ShellCanvas;
  void CommandBufferFlush() override {
    ++frames;
    g_shellTick += 150;
    RoleMoveTrack walk;
    walk.AddGridPoint(0, 0);
    walk.AddGridPoint(64, 0);
    walk.ComputeDurations(false);
    float x = 0, y = 0;
    walk.GetCurPos(x, y);
    // A pass that would never end is ended here, for the test to report it.
    if (frames > 100)
      SetLogicClock(passTick);
    ShellCanvas::CommandBufferFlush();
  }
  uint32_t passTick = 0;
  int frames = 0;
};

TEST_F(FrameTest, APassEndsWhenAWalkTakesTheClockPastItsTick) {
  Write();
  GameMain* game = GameMain::GetInstance();
  SlowFrameCanvas* slow = nullptr;
  game->SetCanvasFactoryForTest([&](Wnd::MainWindow*, int w, int h) {
    auto c = std::make_unique<SlowFrameCanvas>(w, h);
    slow = c.get();
    return std::unique_ptr<DXCanvasCL>(std::move(c));
  });
  ASSERT_TRUE(game->Init(nullptr, 1024, 768, 1));
  ASSERT_NE(slow, nullptr);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    g_shellTick += 40;
    slow->passTick = g_shellTick;
    SetLogicClock(g_shellTick - 17); // one step due
    slow->frames = 0;
    game->RenderProcess();
    EXPECT_EQ(slow->frames, 1);
  }
}

TEST_F(FrameTest, TheKeepAliveGoesOutOncePerSecond) {
  Start();
  Tick(0);
  const uint32_t first = game->GetLastKeepAliveTick();
  EXPECT_EQ(first, g_shellTick.load());
  Tick(1000);
  EXPECT_EQ(game->GetLastKeepAliveTick(), first); // strictly more than 1000 ms
  Tick(1);
  EXPECT_EQ(game->GetLastKeepAliveTick(), first + 1001);
}

// A pack with one record, as the download leaves it.
std::vector<uint8_t> TinyPack(uint32_t imageId) {
  GameTools::ImageRecordData d;
  d.fields.id = imageId;
  d.fields.format = 21;
  d.fields.width = d.fields.height = d.fields.storedWidth = d.fields.storedHeight = 2;
  d.stored = GameTools::EncodeImageData(d.fields, GameTools::BlockCompression::Stored, std::vector<uint8_t>(16, 0));
  GameTools::MpkWriter pack(1);
  pack.AddRecord(imageId, GameTools::EncodePackRecord(d.fields), pack.AddData(d.stored));
  return pack.Build();
}

class PackMoveTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    Start();
    packFolder = fs::path(Os::ToSystemPath(ResourceLoaderManagerCL::Instance()->GetFolder()));
    fs::create_directories(packFolder);
    downloads = Folder().System("DownloadData");
    fs::create_directories(downloads);
  }
  void Downloaded(uint32_t pack, const std::string& name) {
    const std::vector<uint8_t> bytes = TinyPack(1200000000u + pack % 1000);
    std::ofstream(downloads / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  fs::path packFolder;
  fs::path downloads;
};

TEST_F(PackMoveTest, FinishedPacksAreCopiedAndMergedOnlyWithTheMarkFile) {
  Downloaded(12345, "012345.mpk");
  Downloaded(123456, "123456.mpk");
  ResourceDownloadMgr::Instance()->AddFinished(12345);
  ResourceDownloadMgr::Instance()->AddFinished(123456);
  // Without the mark file the frame leaves them.
  ASSERT_FALSE(ReadPackInfo::Instance()->HasPack(12345));
  ReadPackInfo::Instance()->SetUpdatesAllowed(0);
  Tick(2001);
  EXPECT_FALSE(ReadPackInfo::Instance()->HasPack(12345));
  // With it: copied, merged, installed.
  ReadPackInfo::Instance()->SetUpdatesAllowed(1);
  Tick(1);
  EXPECT_TRUE(ReadPackInfo::Instance()->HasPack(12345));
  EXPECT_TRUE(ReadPackInfo::Instance()->HasPack(123456));
  EXPECT_TRUE(fs::exists(downloads / "012345.mpk")); // copied, not moved
  EXPECT_TRUE(game->GetPendingPackCopies().empty());
  // Moves come more than 2000 ms apart.
  Downloaded(54321, "054321.mpk");
  ResourceDownloadMgr::Instance()->AddFinished(54321);
  Tick(2000);
  EXPECT_FALSE(ReadPackInfo::Instance()->HasPack(54321));
  Tick(1);
  EXPECT_TRUE(ReadPackInfo::Instance()->HasPack(54321));
}

TEST_F(PackMoveTest, AFailedCopyIsTriedAgainOnLaterPassesAtMostFiveTimes) {
  ReadPackInfo::Instance()->SetUpdatesAllowed(1);
  ResourceDownloadMgr::Instance()->AddFinished(777);
  ResourceDownloadMgr::Instance()->AddFinished(778);
  Tick(2001);
  EXPECT_EQ(game->GetPendingPackCopies(), (std::map<uint32_t, int>{{777, 1}, {778, 1}}));
  Downloaded(777, "0777.mpk");
  Tick(2001);
  EXPECT_TRUE(ReadPackInfo::Instance()->HasPack(777));
  EXPECT_EQ(game->GetPendingPackCopies(), (std::map<uint32_t, int>{{778, 2}}));
  for (int pass = 0; pass < 3; ++pass)
    Tick(2001);
  EXPECT_EQ(game->GetPendingPackCopies(), (std::map<uint32_t, int>{{778, 5}}));
  Tick(2001);
  EXPECT_TRUE(game->GetPendingPackCopies().empty()); // given up after five retries
  const std::vector<std::string> lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Copy MPK File Failed, given up:778"), lines.end());
}

TEST_F(PackMoveTest, OneMissingSoundIsQueuedPerPassWhileNothingElseDownloads) {
  Write();
  WriteFile("Setting/SoundDownLoadSetting.xml",
            "<SoundName><S ID=\"there.wav\"/><S ID=\"a.wav\"/><S ID=\"..\\up.wav\"/><S ID=\"b.wav\"/></SoundName>");
  GameMain::ResetForTest();
  ASSERT_TRUE(InitGame());
  game = GameMain::GetInstance();
  WriteFile("sound/there.wav", "RIFF");
  ReadPackInfo::Instance()->SetUpdatesAllowed(1);
  ResourceDownloadMgr* manager = ResourceDownloadMgr::Instance();
  manager->StopThreads(); // the test takes the requests itself
  manager->SetBaseUrl("http://res.example/");
  Tick(2001);
  DownloadRequest request;
  ASSERT_TRUE(manager->TakeGameData(request));
  EXPECT_EQ(request.url, "http://res.example/sound/a.wav");
  EXPECT_EQ(request.path, Folder().Path() + "\\sound\\a.wav");
  EXPECT_FALSE(manager->TakeGameData(request)); // one per pass
  // While a fetch runs, nothing more.
  manager->SetGameDataBusy(true);
  Tick(2001);
  EXPECT_FALSE(manager->TakeGameData(request));
  manager->SetGameDataBusy(false);
  // The name that climbs out of the folder is passed over.
  Tick(2001);
  ASSERT_TRUE(manager->TakeGameData(request));
  EXPECT_EQ(request.url, "http://res.example/sound/b.wav");
  EXPECT_TRUE(game->GetSoundList().empty());
}

TEST_F(FrameTest, TheFadeTakes85FramesTheFirstTimeAnd37Afterwards) {
  Start();
  game->Render(); // the start gate opens
  for (const int expected : {85, 37}) {
    game->SetFadeIn(1);
    EXPECT_EQ(game->GetFadeAlpha(), 0);
    int frames = 0;
    while (game->GetFadeState() == 1 && frames < 1000) {
      game->Render();
      ++frames;
    }
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(game->GetFadeAlpha(), 255);
  }
}

// The wait for packs: drawn with its progress while the list holds packs,
// whatever total it was given (a second prefetch that found nothing missing
// used to leave a total of 0 over a list still full), and ended once they
// are there, so that the world takes input again.
TEST_F(FrameTest, APackWaitEndsWhenItsPacksArriveWhateverItsTotal) {
  Start();
  game->Render();
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  for (const int total : {4, 0}) {
    SCOPED_TRACE(total);
    const uint32_t first = total == 4 ? 931 : 941, second = first + 1;
    downloads->AddWait(first);
    downloads->AddWait(second);
    downloads->SetWaitTotal(total);
    canvas->calls.clear();
    game->Render();
    EXPECT_EQ(canvas->calls, std::vector<std::string>{total == 4 ? "SceneInit 50" : "SceneInit 0"});
    ReadPackInfo::Instance()->AddPack(first);
    game->Render();
    EXPECT_EQ(downloads->GetWaitCount(), 1);
    ReadPackInfo::Instance()->AddPack(second);
    game->Render();
    EXPECT_EQ(downloads->GetWaitCount(), 0);
    canvas->calls.clear();
    game->Render();
    EXPECT_EQ(canvas->Find("SceneInit"), -1);
  }
}

TEST_F(FrameTest, AMaskedMapDrawsTheInWaterLook) {
  Start();
  game->Render();
  ClientStateCL::Instance().SetMapMask(1);
  canvas->calls.clear();
  game->Render();
  EXPECT_EQ(canvas->Count("Vector ImageColor 0.1645 0.3028 0.3926 1.0000"), 1u);
  EXPECT_EQ(canvas->Count("Vector ImageColor1 0.1826 0.1869 0.0339 1.0000"), 1u);
  ClientStateCL::Instance().SetMapMask(0);
  canvas->calls.clear();
  game->Render();
  EXPECT_EQ(canvas->Find("Vector"), -1);
  EXPECT_EQ(game->GetGrayRate(), 0.0f);
}

// A window of the interface that draws one picture.
class PictureWindow : public RDWnd2DBaseCL {
public:
  PictureWindow() : RDWnd2DBaseCL("Picture", nullptr, 0) {}
  bool DrawM(ICanvas* canvas) override {
    canvas->DrawImage(0, 0, 4242, 0);
    return true;
  }
};

TEST_F(FrameTest, TheScenePassWritesColourOnlyAndTheMouseDrawsAfterTheInterface) {
  Start();
  game->Render();
  // A device's size, so that the scene image can be made.
  canvas->screenWidth = 1024;
  canvas->screenHeight = 768;
  ClientEnvCL::Instance().inGame = 1;
  MakeWindowsFor(GUIFormWindow::GameMainInterface);
  auto* window = new PictureWindow();
  window->SetSizeM(10, 10);
  RDGetDeskTop()->AddChildM(window);
  RDGuiUpDatedataM();
  MouseManagerCL::GetInstance()->SetMoneyOnMouse(1);
  MouseManagerCL::GetInstance()->SetMousePos(100, 200);
  canvas->calls.clear();
  game->Render();
  ASSERT_TRUE(game->GetSceneImage());
  const int push = canvas->Find("Push 168 7");
  const int pop = canvas->Find("Pop 168");
  const int begin = canvas->Find("BeginFrame");
  const int interfaceImage = canvas->Find("Image 4242");
  const int money = canvas->Find("Image 1900710054 81 181");
  ASSERT_GE(push, 0);
  EXPECT_LT(push, pop);
  EXPECT_EQ(canvas->calls[size_t(pop) + 1], "Flush");
  EXPECT_EQ(canvas->calls[size_t(pop) + 2], "Flush");
  EXPECT_LT(pop, begin);
  ASSERT_GE(interfaceImage, 0);
  EXPECT_LT(begin, interfaceImage);
  EXPECT_LT(interfaceImage, money);
  EXPECT_LT(money, canvas->Find("SpriteEnd"));
  // In game the heads-up display is opened once.
  game->Render();
  EXPECT_EQ(made[GUIFormWindow::GameMainInterface], 1);
  // Out of game: no scene pass, one flush.
  ClientEnvCL::Instance().inGame = 0;
  canvas->calls.clear();
  game->Render();
  EXPECT_EQ(canvas->Find("Push 168"), -1);
  EXPECT_EQ(canvas->calls[0], "Alpha 1");
  EXPECT_EQ(canvas->calls[1], "Flush");
  EXPECT_EQ(canvas->calls[2], "BeginFrame");
}

TEST_F(FrameTest, TheCheckBoxFollowsTheGateTest) {
  GameTools::TestGate::Options gateOptions;
  gateOptions.handshake = false; // the probe never hears back
  GameTools::TestGate gate(gateOptions, GameTools::GateScript());
  ASSERT_TRUE(gate.Start());
  options.servers = {"area|127.0.0.1|" + std::to_string(gate.Port()) + "|1"};
  Start();
  CNetMgr* net = CNetMgr::GetInstance();
  net->TestInitialize("area");
  ASSERT_TRUE(net->IsTesting());
  auto step = [&] {
    g_shellTick += 17;
    net->Run();
    game->RenderProcess();
  };
  step();
  ASSERT_TRUE(net->GetMessageBox());
  const std::vector<std::string> opened{
      "call MessageBoxCL::MessageBoxCL \"MessageBox\" 7 2", "call MessageBoxCL::SetCheckState 7 0",
      "call MessageBoxCL::SetBoxType obj 7", "call MessageBoxCL::SetButtonStyle obj 2",
      "call MessageBoxCL::SetMessageText obj \"" + Os::Utf8FromGbk("正在检查网络") + "\""};
  std::vector<std::string> boxCalls;
  for (const std::string& c : seamCalls)
    if (c.rfind("call MessageBoxCL::", 0) == 0)
      boxCalls.push_back(c);
  EXPECT_EQ(boxCalls, opened);
  // The text follows the in-game flag; nothing more while it stays.
  step();
  ClientEnvCL::Instance().inGame = 1;
  step();
  EXPECT_EQ(
      boxCalls.size() + 1,
      size_t(std::count_if(seamCalls.begin(), seamCalls.end(),
                           [](const std::string& c) { return c.rfind("call MessageBoxCL::SetMessageText", 0) == 0; })) +
          4);
  EXPECT_NE(
      std::find(seamCalls.begin(), seamCalls.end(),
                "call MessageBoxCL::SetMessageText obj \"" +
                    Os::Utf8FromGbk(
                        "检测网络情况异常中，正在自动选择最好网络。请稍等片刻，不要退出游戏。完成后游戏可继续进行。") +
                    "\""),
      seamCalls.end());
  // The probe times out: the box of type 7 closes by itself.
  for (int i = 0; i < 400 && net->IsTesting(); ++i)
    step();
  ASSERT_FALSE(net->IsTesting());
  step();
  EXPECT_EQ(net->GetMessageBox(), nullptr);
  EXPECT_NE(std::find(seamCalls.begin(), seamCalls.end(), "call MessageBoxCL::CloseM obj"), seamCalls.end());
  gate.Stop();
}

// The shortcut table of the stores' stand-in, answering one key for every
// slot.
class ShortcutForm : public StateForm {
public:
  uint16_t ItemGUIDataStore_GetShortcutData(int32_t index) override {
    asked.push_back(index);
    return key;
  }
  uint16_t key = 77;
  std::vector<int32_t> asked;
};

TEST_F(FrameTest, AutoUseWaitsLongerThanItsIntervalAndStampsEvenWithoutAKey) {
  Start();
  ReportingPlayerSelf::TakeThePlace();
  ShortcutForm shortcuts;
  Seams::InstallState(&shortcuts);
  GameBattleSettingData* battle = CGameSettingMgr::Instance()->GetBattleSetting();
  ASSERT_TRUE(battle);
  battle->m_BattleSettingData.resize(16);
  battle->m_SelectIndex = 4;
  // The frame asks once per pass, at the logic clock.
  auto usesAt = [&](uint32_t clock) {
    g_shellTick = clock;
    SetLogicClock(clock);
    const size_t before = seamCalls.size();
    game->RenderProcess();
    return size_t(
        std::count(seamCalls.begin() + ptrdiff_t(before), seamCalls.end(), "call CPlayerSelf::UseSkill 77 0"));
  };
  struct Case {
    const char* what;
    bool on, delayed;
    int32_t delay;
    uint32_t interval; // 0: never
  } cases[] = {
      {"the plain interval", true, false, 2500, 1000},
      {"a delay below 1000 counts as 1000", true, true, 500, 1000},
      {"a longer delay", true, true, 2500, 2500},
      {"entry 6 off", false, true, 2500, 0},
  };
  uint32_t base = 2000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle->m_BattleSettingData[6] = c.on;
    battle->m_BattleSettingData[7] = c.delayed;
    battle->m_DelayTime = c.delay;
    base += 100000;
    if (c.interval == 0) {
      EXPECT_EQ(usesAt(base), 0u);
      continue;
    }
    EXPECT_EQ(usesAt(base), 1u);
    EXPECT_EQ(usesAt(base + c.interval), 0u);
    EXPECT_EQ(usesAt(base + c.interval + 1), 1u);
  }
  EXPECT_EQ(shortcuts.asked.back(), 4);
  // Slot 4 holds nothing: no use, but the time is stamped all the same.
  battle->m_BattleSettingData[6] = true;
  battle->m_BattleSettingData[7] = false;
  shortcuts.key = 0;
  EXPECT_EQ(usesAt(base + 5000), 0u);
  shortcuts.key = 77;
  EXPECT_EQ(usesAt(base + 6000), 0u);
  EXPECT_EQ(usesAt(base + 6001), 1u);
  Seams::InstallState(nullptr);
}

TEST_F(FrameTest, ADeadPlayerGreysTheSceneStepByStepUntilAliveAgain) {
  Start();
  RDSmartPtr<CPlayerSelf> player = GameSence::Instance()->GetPlayerSelf();
  ASSERT_TRUE(player);
  game->Render();
  player->ClearAlive();
  for (int frame = 1; frame <= 40; ++frame) {
    canvas->calls.clear();
    game->Render();
    const float expected = std::min(0.03f * float(frame), 1.0f);
    ASSERT_NEAR(game->GetGrayRate(), expected, 1e-4f) << "frame " << frame;
    char line[64];
    std::snprintf(line, sizeof line, "Float GrayRate %.2f", double(game->GetGrayRate()));
    ASSERT_EQ(canvas->Count(line), 1u) << "frame " << frame;
  }
  EXPECT_EQ(game->GetGrayRate(), 1.0f);
  player->SetAlive(1);
  canvas->calls.clear();
  game->Render();
  EXPECT_EQ(game->GetGrayRate(), 0.0f);
  EXPECT_EQ(canvas->Find("Float GrayRate"), -1);
}

TEST_F(FrameTest, TheCursorOverTheSceneFollowsTheRoleUnderTheMouse) {
  Write();
  const TableSpec& monsters = GetTableSpec(TableId::Monster);
  WriteFile(std::string("db/") + monsters.xmlBase + ".xml",
            GameTools::TableXmlText(monsters, GameTools::ParseTableRows(monsters, R"([
                {"Id": 1, "CanTalk": 0, "ShowIcon": 1},
                {"Id": 2, "CanTalk": 1, "ShowIcon": 1},
                {"Id": 3, "CanTalk": 1, "ShowIcon": 0}])")));
  ASSERT_TRUE(InitGame());
  game = GameMain::GetInstance();
  GameSence* scene = GameSence::Instance();
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  ICanvas* c = canvas;
  auto monster = [&](uint32_t id) {
    RDSmartPtr<CMonster> m(NewPooledRole<CMonster>(c));
    m->SetMonsterID(id);
    return RDSmartPtr<RoleCL>(m);
  };
  RDSmartPtr<RoleCL> npc(NewPooledRole<CNpc>(c));
  RDSmartPtr<RoleCL> player(NewPooledRole<CPlayer>(c));
  struct Case {
    const char* what;
    RDSmartPtr<RoleCL> role;
    int32_t expected;
  } cases[] = {
      {"an NPC", npc, 15},
      {"a monster that does not talk", monster(1), 3},
      {"a talking monster with an icon", monster(2), 13},
      {"a talking monster without one", monster(3), 15},
      {"a monster the table lacks", monster(9), 5},
      {"a player (the attack test is the local player's)", player, 5},
      {"nothing", nullptr, 0},
  };
  scene->OnMouseEnterScene();
  ASSERT_TRUE(scene->IsMouseInScene());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mouse->SetCursorType(5);
    scene->SetMouseOverRole(c.role);
    game->UpdataMouseStatus();
    EXPECT_EQ(mouse->GetCursorType(), c.expected);
  }
  scene->SetMouseOverRole(nullptr);
  // No role but a ground item: the pick-up cursor.
  scene->SetMouseOverItem(1);
  mouse->SetCursorType(5);
  game->UpdataMouseStatus();
  EXPECT_EQ(mouse->GetCursorType(), 27);
  scene->SetMouseOverItem(0);
  // Over the interface a window's own cursor stays.
  scene->OnMouseLeaveScene();
  for (const int32_t kept : {35, 39}) {
    mouse->SetCursorType(kept);
    game->UpdataMouseStatus();
    EXPECT_EQ(mouse->GetCursorType(), kept);
  }
  mouse->SetCursorType(5);
  game->UpdataMouseStatus();
  EXPECT_EQ(mouse->GetCursorType(), 0);
}

} // namespace
