// The mini map: the latency icon and hint, the campaign reminder, the
// latency worker, the texts and region, folding and its saved state, and
// the side buttons.
#include <dirent.h>

#include <atomic>

#include <mutex>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Stores/RequestMsgList.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "MiniMapFixture.h"
#include "TestFiles.h"

namespace minimap {
namespace {

using LittleMapTest = MiniMapTest;

// Joins the hint's lines without a separator, so a test can compare the whole text however it was
// split. A hint without lines gives an empty string.
std::string Hint(RDWnd2DBaseCL* wnd) {
  std::string text;
  for (const std::string& line : wnd->GetHintLines())
    text += line;
  return text;
}

// Gives 0 for a control that is neither an image nor a button, and for a null pointer too, since
// dynamic_cast of null is null. A missing child therefore shows up as a wrong image id.
uint32_t ImageOf(RDWndBaseCL* wnd) {
  if (auto* image = dynamic_cast<RDWnd2DImageCL*>(wnd))
    return image->GetImageID();
  if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(wnd))
    return button->GetImageID();
  return 0;
}

TEST_F(LittleMapTest, LatencyPicksTheIconAndHintByItsValue) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  RDWnd2DBaseCL* status = Child(map, "NetworkStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(Hint(status), "网络流畅: 0 ms");
  EXPECT_EQ(ImageOf(status), LittleMap::kNetSmoothImage);
  struct Case {
    int ms;
    const char* hint;
    uint32_t image;
  };
  // The values sit on both sides of each limit: 100 is still the first level, 101 and 200 the
  // second, 201 the third. The closing 0 checks that the icon also goes back down.
  const Case cases[] = {
      {100, "网络流畅: 100 ms", 0x71475471u}, {101, "网络较忙: 101 ms", 0x71475474u},
      {200, "网络较忙: 200 ms", 0x71475474u}, {201, "网络繁忙: 201 ms", 0x71475470u},
      {0, "网络流畅: 0 ms", 0x71475471u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    ClientEnvCL::Instance().ping = c.ms;
    map->UpDatedataM();
    EXPECT_EQ(Hint(status), c.hint);
    EXPECT_EQ(ImageOf(status), c.image);
  }
  // The same value again rebuilds nothing.
  status->SetHint("kept");
  // The last case left the latency at 0, so this update sees no change and must leave the marker
  // text alone.
  map->UpDatedataM();
  EXPECT_EQ(Hint(status), "kept");
}

TEST_F(LittleMapTest, CampaignButtonShinesWhileAReminderWaits) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  auto* campaign = dynamic_cast<RDWnd2DButtonCL*>(Child(map, "Campaign"));
  ASSERT_NE(campaign, nullptr);
  // A shining button's glow moves on each drawing; a plain one stays.
  const auto glows = [&] {
    // The check draws the button itself, so each call moves a shining button's glow one step on.
    const int32_t before = campaign->GetShineAlpha();
    campaign->DrawM(RDGetUICanvas());
    return campaign->GetShineAlpha() != before;
  };
  map->OnTimer(LittleMap::kCampaignTimer);
  EXPECT_FALSE(glows());
  RequestMsgList* requests = RequestMsgList::GetInstance();
  requests->Push(LittleMap::kCampaignReminder, RequestMsg(LittleMap::kCampaignReminder, nullptr, nullptr, nullptr));
  // Pushing the reminder is not enough: the button's state is brought up to date by the campaign
  // timer, so each change is followed by a tick before the glow is checked.
  map->OnTimer(LittleMap::kCampaignTimer);
  EXPECT_TRUE(glows());
  // Opening the campaign list takes the reminder away; the next tick ends the glow.
  MakeWindowsFor(GUIFormWindow::Campaign);
  Click(campaign);
  EXPECT_EQ(requests->Count(LittleMap::kCampaignReminder), 0u);
  EXPECT_NE(Forms()->Get(GUIFormWindow::Campaign), nullptr);
  map->OnTimer(LittleMap::kCampaignTimer);
  EXPECT_FALSE(glows());
  // The request list is a single shared instance, so it is emptied to keep reminders out of later
  // tests.
  requests->ClearAll();
}

// Linux lists one directory per thread of the process under /proc/self/task. Names starting with a
// dot are "." and "..", not threads. The result is 0 if the folder cannot be opened.
size_t ThreadCount() {
  size_t n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(dir))
      n += e->d_name[0] != '.' ? 1 : 0;
    closedir(dir);
  }
  return n;
}

using LittleMapWorker = MiniMapTest;

TEST_F(LittleMapWorker, TheTenSecondTimerProbesOnceAndTheMapEndsItsWorker) {
  // The counter, text and mutex are held by shared pointers copied into the operation, so they
  // stay alive as long as the stored operation does, even after the test body has ended.
  auto probes = std::make_shared<std::atomic<int>>(0);
  auto host = std::make_shared<std::string>();
  auto hostMutex = std::make_shared<std::mutex>();
  LittleMap::SetPingOperation(
      [probes, host, hostMutex](const std::atomic<int32_t>&, const std::vector<std::string>& hosts, int32_t timeoutMs) {
        {
          // The probe runs on the worker while the test reads the text on its own thread, so both
          // take this lock. The counter is atomic and needs none.
          std::lock_guard<std::mutex> lock(*hostMutex);
          *host = hosts.empty() ? "" : hosts[0] + " " + std::to_string(timeoutMs);
        }
        ++*probes;
        return std::vector<int32_t>{150};
      });
  ClientEnvCL::Instance().gameHost = "127.0.0.1";
  // Taken before the map opens, because opening it starts the worker; the count must then be
  // exactly one higher.
  const size_t threadsBefore = ThreadCount();
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(ThreadCount(), threadsBefore + 1);
  EXPECT_EQ(probes->load(), 0);
  // The timer is fired by hand, so the test need not wait ten seconds. The answer comes from
  // another thread, hence the wait for the stored latency of 150.
  map->OnTimer(LittleMap::kPingTimer);
  ASSERT_TRUE(WaitFor([&] { return ClientEnvCL::Instance().ping.load() == 150; }));
  EXPECT_EQ(probes->load(), 1);
  {
    std::lock_guard<std::mutex> lock(*hostMutex);
    EXPECT_EQ(*host, "127.0.0.1 500");
  }
  // The worker's result reaches the icon and hint at the next update; 150 lies between 101 and
  // 200, so the second level's text is expected.
  map->UpDatedataM();
  EXPECT_EQ(Hint(Child(map, "NetworkStatus")), "网络较忙: 150 ms");
  CloseHud();
  ASSERT_EQ(Map(), nullptr);
  // Counted straight after closing, without waiting: the worker must already have ended when
  // CloseHud returns.
  EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(LittleMapTest, TextsShowTheNameTheCellAndTheRegionKind) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  // The player is moved first, because UpdateMapInfo also writes the cell into PlayerPos.
  MoveMe(17, 12);
  map->UpdateMapInfo("plain");
  EXPECT_EQ(map->GetMapName(), "平原");
  EXPECT_EQ(Child(map, "MapInfoEdit")->GetTextM(), "平原");
  EXPECT_EQ(Child(map, "PlayerPos")->GetTextM(), "17 12");
  // An unknown key and a row without a display name keep the name.
  map->UpdateMapInfo("nowhere");
  map->UpdateMapInfo("nameless");
  map->UpdateMapInfo(nullptr);
  EXPECT_EQ(map->GetMapName(), "平原");
  // The edits are for showing only.
  EXPECT_FALSE(Child(map, "MapInfoEdit")->IsEnableM());

  // The region kind: siege before safe before plain.
  struct Case {
    int32_t cx, cy;
    const char* zone;
  };
  // The fixture's safe square covers cells 100 to 119 across and 200 to 219 down, and the siege
  // square inside it 105 to 109 and 205 to 209. So 106, 206 lies in both and siege wins, 110, 210
  // is just past the siege square, 119, 219 is the last safe cell and 120, 220 the first plain
  // one.
  for (const Case& c : {Case{17, 12, "普通区域"}, Case{110, 210, "安全区域"}, Case{106, 206, "攻城区域"},
                        Case{119, 219, "安全区域"}, Case{120, 220, "普通区域"}}) {
    SCOPED_TRACE(c.zone);
    MoveMe(c.cx, c.cy);
    map->UpdataZoneInfo();
    EXPECT_EQ(Child(map, "ZoneInfo")->GetTextM(), c.zone);
  }
  // Set again only when the cell changes.
  Child(map, "ZoneInfo")->SetTextM("kept");
  // The player still stands on 120, 220 from the last case, so the marker text must survive.
  map->UpdataZoneInfo();
  EXPECT_EQ(Child(map, "ZoneInfo")->GetTextM(), "kept");
}

TEST_F(LittleMapTest, TheMapHandlersLinesReachTheDisplaysMiniMap) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  // Starting from another map's name makes the later change prove that the call through the seam
  // reached this map.
  map->UpdateMapInfo("empty");
  ASSERT_EQ(map->GetMapName(), "Empty");
  WindowManagerSeam& windows = Seams::WindowManager();
  windows.LittleMap_UpdateMapInfo("plain");
  windows.LittleMap_SetImageID(0);
  EXPECT_EQ(map->GetMapName(), "平原");
  CloseHud();
  windows.LittleMap_UpdateMapInfo("plain"); // no display: nothing
}

TEST_F(LittleMapTest, FoldingIsSavedAndANewDisplayStartsFolded) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->IsUnfolded()); // no entry: unfolded
  MoveMe(17, 12);
  map->UpdateMapInfo("plain");
  const int32_t unfoldedHeight = map->GetSizeM().height;
  Click(Child(map, "ShowLittleMap"));
  EXPECT_FALSE(map->IsUnfolded());
  EXPECT_EQ(ImageOf(Child(map, "ShowLittleMap")), LittleMap::kFoldedImage);
  for (const char* name : {"LittleMapBack", "ScaleLarge", "ScaleSmall", "BigMap", "Achieve", "Vip", "Campaign", "Help",
                           "Rank", "Aid", "NetworkStatus", "PlayerPos", "ZoneInfo"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child(map, name)->IsVisibleM());
  }
  EXPECT_TRUE(Child(map, "ShowLittleMap")->IsVisibleM());
  EXPECT_TRUE(Child(map, "MapInfoEdit")->IsVisibleM());
  // With PlayerPos hidden, the folded title carries the cell after the name.
  EXPECT_EQ(Child(map, "MapInfoEdit")->GetTextM(), "平原(17 12)");
  EXPECT_LT(map->GetSizeM().height, unfoldedHeight);
  // The store's file holds the state.
  const std::string file = WndPosMgr::GetInstance()->GetFilePath();
  // Read before the display closes, so it is the click itself that must have written the file.
  const std::optional<std::string> text = TestFiles::TryReadText(Os::ToSystemPath(file));
  ASSERT_TRUE(text.has_value()) << file;
  EXPECT_NE(text->find("FALSE"), std::string::npos) << *text;

  CloseHud();
  // A new process reads the store from its file.
  WndPosMgr* store = WndPosMgr::GetInstance();
  // Dropping the store's memory makes the folded state come from the file alone. The path is set
  // again and the file loaded before the map opens, since a new map takes its state from the
  // store.
  store->ResetForTest();
  store->SetFilePath(file);
  ASSERT_NE(store->LoadXml(), 0);
  LittleMap* again = OpenMap();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->IsUnfolded());
  EXPECT_FALSE(Child(again, "BigMap")->IsVisibleM());
  Click(Child(again, "ShowLittleMap"));
  EXPECT_TRUE(again->IsUnfolded());
  EXPECT_TRUE(Child(again, "BigMap")->IsVisibleM());
  std::string data;
  ASSERT_NE(WndPosMgr::GetInstance()->GetWndData("LittleMap", data), 0);
  EXPECT_EQ(data, "TRUE");
}

TEST_F(LittleMapTest, SideButtonsToggleTheirWindows) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  struct Case {
    const char* button;
    GUIFormWindow window;
  };
  const Case cases[] = {{"BigMap", GUIFormWindow::BigMapWindow}, {"Vip", GUIFormWindow::VipWnd},
                        {"Rank", GUIFormWindow::RankWnd},        {"Aid", GUIFormWindow::GameSettingDlg},
                        {"Achieve", GUIFormWindow::AchieveWnd},  {"Campaign", GUIFormWindow::Campaign}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The window is prepared first; then one click must open it and the next close it again.
    MakeWindowsFor(c.window);
    Click(Child(map, c.button));
    EXPECT_NE(Forms()->Get(c.window), nullptr);
    Click(Child(map, c.button));
    EXPECT_EQ(Forms()->Get(c.window), nullptr);
  }
  // The big map is rebuilt for the current map on each opening.
  EXPECT_EQ(bigMap.keys, std::vector<std::string>{"-"});
}

TEST_F(LittleMapTest, HelpOpensTheLinkedPageOnceAndLogsAMissingLink) {
  LittleMap* map = OpenMap();
  ASSERT_NE(map, nullptr);
  RDWnd2DBaseCL* help = Child(map, "Help");
  // Without Links.xml neither click may reach the web view, and the two together may log the
  // missing file just once.
  Click(help);
  Click(help);
  EXPECT_TRUE(web.calls.empty());
  size_t missing = 0;
  for (const std::string& line : NewLogLines())
    missing += line.find("Links.xml") != std::string::npos ? 1 : 0;
  EXPECT_EQ(missing, 1u);

  // Written after two failed clicks, so the next click must look for the file again instead of
  // remembering the failure. The name is given as bytes to fit the encoding the header declares.
  std::ofstream(Os::ToSystemPath(ClientEnvCL::Instance().GetSettingDir() + "\\Links.xml"), std::ios::binary)
      << ("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<links>\n"
          "<link name=\"\xD3\xCE\xCF\xB7\xB0\xEF\xD6\xFA\" value=\"http://127.0.0.1/help\" "
          "userdata=\"ResizeOnce|UIType=2\"/>\n</links>\n");
  Click(help);
  Click(help);
  // The first click makes the box. The recorder then reports that name as existing, so the second
  // click shows the same box instead of making another.
  ASSERT_EQ(web.calls.size(), 2u);
  EXPECT_EQ(web.calls[0], "new 游戏帮助 0 0 400 400 http://127.0.0.1/help ResizeOnce|UIType=2");
  EXPECT_EQ(web.calls[1], "show 游戏帮助");
}

} // namespace
} // namespace minimap
