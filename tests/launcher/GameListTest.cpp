// The game list on the suite's display: the main dialog with its page from
// a loopback nginx (saved as PorticoMain.png), the page's calls, and the
// game start by digest or download.
#include "LauncherTestSupport.h"

#include <thread>

#include "Platform/Dialog/SkinImage.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/TextCodec.h"
#include "TestNginx.h"
#include "TestProgramFolder.h"
#include "launcher/LauncherPaths.h"
#include "launcher/LauncherResources.h"
#include "launcher/PorticoDlg.h"

namespace {

using namespace launchertest;

// A page of the site that calls window.external once it has loaded and
// then shows `title` as its title.
std::string CallingPage(const std::string& calls, const std::string& title = "called") {
  // The title is set last, after the calls have returned. A test that sees it knows that the page
  // has loaded and that no call threw an uncaught exception.
  return "<html><head><meta charset=\"utf-8\"></head><body style=\"margin:0;background:#20C020\"><script>\n"
         "window.onload = function () { var e = window.external; " +
         calls + "; document.title = '" + title + "'; };\n</script></body></html>";
}

} // namespace

class GameList : public ::testing::Test {
protected:
  void SetUp() override {
    // GoogleTest still runs TearDown after a skip here, which is why TearDown asks whether there
    // is a dialog.
    if (!HasDisplay())
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
    if (kWebViewUnderThreadSanitizer)
      GTEST_SKIP() << "hosts a web view, whose own threads the thread sanitizer cannot follow";
    folder_ = std::make_unique<TestProgramFolder>();
    WriteFile(nginx_->Root() / "index.html", CallingPage("", "start"));
    // The stub is served under a lower-case name, because the launcher lowers an address before it
    // sends the request.
    CopyProgram("tests/launcher/GameStub", nginx_->Root() / "games" / "gamestub");
    ASSERT_TRUE(nginx_->Start()) << nginx_->Error();
    // The site has to be set before the dialog exists: the dialog opens the start page by itself,
    // and no test navigates to it.
    UseSite(nginx_->Url(""));
    stubDigest_ = Md5Text(nginx_->Root() / "games" / "gamestub");
    // A stub that could not be copied or read would leave no proper digest; stopping here keeps
    // the digest cases from failing for that reason.
    ASSERT_EQ(stubDigest_.size(), 32u);
    dialog_ = std::make_unique<CPorticoDlg>();
    CConfigDialogBase::SetMainWindow(dialog_.get());
    ASSERT_TRUE(dialog_->Create());
    // Watching begins before the window is shown, so that no window request is missed in the
    // counts.
    requests_.Watch(dialog_->Window());
    dialog_->Window().Show();
    ASSERT_TRUE(WaitForTitle("start")) << dialog_->Browser().View().Title();
  }
  void TearDown() override {
    // The window goes first, then the dialog object, then the global pointer to it. The folder is
    // removed last, since the dialog logs there and its web view keeps its data there.
    if (dialog_)
      dialog_->DestroyWindow();
    dialog_.reset();
    CConfigDialogBase::SetMainWindow(nullptr);
    folder_.reset();
  }

  bool WaitForTitle(const std::string& title, int ms = 30000) {
    // The title changes only while the main loop runs, so the wait has to turn the loop and cannot
    // simply sleep.
    return RunLoopUntil([&] { return dialog_->Browser().View().Title() == title; }, ms);
  }
  // Shows a page of the site (or another address) and waits until it ran.
  void Show(const std::string& name, const std::string& page, const std::string& title = "called") {
    WriteFile(nginx_->Root() / name, page);
    dialog_->Browser().View().Navigate(nginx_->Url("/" + name));
    ASSERT_TRUE(WaitForTitle(title)) << name << ": " << dialog_->Browser().View().Title() << " at "
                                     << dialog_->Browser().View().Address();
  }
  std::string Log() const { return LogOf(folder_->System()); }
  // Where a child of the dialog lies in its client area, as drawn.
  Dialog::SkinRect PlaceInDialog(GtkWidget* child) const {
    int x = 0, y = 0;
    // The allocation is measured in the dialog's own coordinates, so this tells where GTK really
    // placed the child, apart from the rectangle the view reports.
    gtk_widget_translate_coordinates(child, dialog_->Window().Widget(), 0, 0, &x, &y);
    return {x, y, x + gtk_widget_get_allocated_width(child), y + gtk_widget_get_allocated_height(child)};
  }
  // Both texts go between single quotes without escaping, so neither may contain a quote or a
  // backslash.
  std::string DownDLQ(const std::string& digest, const std::string& address) {
    return "e.DownDLQ('" + digest + "', '" + address + "')";
  }

  std::unique_ptr<TestProgramFolder> folder_;
  TestNginx nginx_;
  std::string stubDigest_;
  std::unique_ptr<CPorticoDlg> dialog_;
  RequestLog requests_;
};

TEST_F(GameList, MainDialogShowsThePageInsideItsSkin) {
  // A page far larger than its view: still no scroll bar, all green.
  Show("big.html",
       "<html><body style=\"margin:0;background:#20C020\"><div style=\"width:3000px;height:3000px\"></div>"
       "<script>document.title = 'big';</script></body></html>",
       "big");
  const std::string picture = Os::FromSystemPath((fs::current_path() / "PorticoMain.png").string());
  const Dialog::SkinRect web{14, 51, 576, 586};
  // False means not yet: the web view paints in its own time, so the picture is taken again on
  // each try until all pixels inside the rectangle have the page's colour, here with full alpha in
  // front.
  auto greenInside = [&] {
    if (!dialog_->Window().SavePicture(picture))
      return false;
    const auto shown = Dialog::SkinImage::FromPngFile(picture);
    if (!shown)
      return false;
    for (int y = web.top; y < web.bottom; ++y)
      for (int x = web.left; x < web.right; ++x)
        if (shown->Pixel(x, y) != 0xFF20C020u)
          return false;
    return true;
  };
  ASSERT_TRUE(RunLoopUntil(greenInside)) << "see " << Os::ToSystemPath(picture);
  const auto shown = Dialog::SkinImage::FromPngFile(picture);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Width(), 591);
  EXPECT_EQ(shown->Height(), 601);
  EXPECT_FALSE(shown->HasAlpha());
  // Around the page: the skin, with its buttons.
  const auto background = LoadPngResource(400);
  const auto close = LoadPngResource(401);
  EXPECT_EQ(shown->Pixel(5, 300), background->Pixel(5, 300));
  EXPECT_EQ(shown->Pixel(300, 10), background->Pixel(300, 10));
  // Right and bottom edges are exclusive. The pixel at x 13 lies just left of the page, and (576,
  // 586) is the first one beyond its lower right corner; both must still show the skin.
  EXPECT_EQ(shown->Pixel(13, 51), background->Pixel(13, 51));
  EXPECT_EQ(shown->Pixel(576, 586), background->Pixel(576, 586));
  // The close button's picture starts at (550, 19), so its pixel (12, 11) appears at (562, 30) in
  // the dialog.
  EXPECT_EQ(shown->Pixel(550 + 12, 19 + 11), close->Pixel(12, 11));

  // Centred on the screen, titled for the task bar.
  const Dialog::SkinRect area = Dialog::SkinWindow::WorkArea();
  // The halves are rounded down separately, to 295 and 300. On a work area from 0 to 1280 the left
  // edge is 640 - 295 = 345.
  const int left = (area.left + area.right) / 2 - 591 / 2, top = (area.top + area.bottom) / 2 - 601 / 2;
  EXPECT_EQ(dialog_->Window().ScreenRect(), (Dialog::SkinRect{left, top, left + 591, top + 601}));
  EXPECT_EQ(dialog_->Window().Title(), "Tarnwick游戏列表");
  EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(dialog_->Window().Widget())));

  // The minimise button asks to minimise; the third does nothing; close ends.
  SendMouse(dialog_->Window(), GDK_BUTTON_PRESS, 530, 30);
  SendMouse(dialog_->Window(), GDK_BUTTON_RELEASE, 530, 30);
  SendMouse(dialog_->Window(), GDK_BUTTON_PRESS, 480, 30);
  SendMouse(dialog_->Window(), GDK_BUTTON_RELEASE, 480, 30);
  RunLoopFor(100);
  // One request after two clicks: it belongs to the minimise button, and the click at x 480 added
  // none.
  EXPECT_EQ(requests_.Count(Dialog::WindowRequest::Minimize), 1);
  EXPECT_FALSE(dialog_->HasEnded());
  SendMouse(dialog_->Window(), GDK_BUTTON_PRESS, 560, 30);
  SendMouse(dialog_->Window(), GDK_BUTTON_RELEASE, 560, 30);
  EXPECT_TRUE(RunLoopUntil([&] { return dialog_->HasEnded(); }));
}

TEST_F(GameList, DownDLQStartsALocalMatchOrALandedCheckedDownload) {
  // A failure box would otherwise wait for somebody to close it and hold up the test.
  MessageBoxAnswerer boxes;
  const std::string lower = Lower(stubDigest_);
  const std::string site = nginx_->Url("/games/GameStub"); // served lower-cased
  struct Case {
    const char* what;
    std::vector<std::string> local; // stubs beside the launcher
    std::string digest, address;
    std::string started; // whose marker appears; empty: none
    bool failedBox;
  };
  // The first two cases find their program beside the launcher and need no download. The third and
  // fourth fetch the stub and differ only in the digest asked for. The last three name no usable
  // file, so they must fail before any request goes out.
  const Case cases[] = {
      {"a local match, digest in lower case", {"Game"}, lower, site, "Game", false},
      {"two matches: the first listed", {"b_game", "a_game"}, stubDigest_, site, "a_game", false},
      {"no match: downloaded, checked, started", {}, lower, site, "GameStub", false},
      {"another digest: nothing started or replaced", {}, std::string(32, 'a'), site, "", true},
      {"a name ending the address in '/'", {}, lower, nginx_->Url("/games/"), "", true},
      {"the launcher's own name", {}, lower, nginx_->Url("/games/LauncherTests"), "", true},
      {"a hidden name", {}, lower, nginx_->Url("/games/.profile"), "", true},
  };
  int page = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Programs and markers of the round before would otherwise match the digest or pass for a
    // start in this one.
    for (const auto& e : fs::directory_iterator(folder_->System()))
      fs::remove_all(e.path());
    for (const std::string& name : c.local)
      CopyProgram("tests/launcher/GameStub", folder_->System(name));
    // This file has the download's name but not its digest. A download that passes the check
    // replaces it; in the failing cases it must stay as it is.
    WriteFile(folder_->System("GameStub"), "an older file of that name");
    // Boxes and window requests add up over all cases, so each case compares with the counts from
    // just before its page.
    const size_t boxesBefore = boxes.Texts().size();
    const int minimisedBefore = requests_.Count(Dialog::WindowRequest::Minimize);
    Show("case" + std::to_string(++page) + ".html", CallingPage(DownDLQ(c.digest, c.address)));
    if (!c.started.empty()) {
      // The marker is written by the stub when it runs, so it shows a real start and not merely a
      // file that was found.
      ASSERT_TRUE(RunLoopUntil([&] { return fs::exists(folder_->System(c.started + ".marker")); }));
      EXPECT_TRUE(
          RunLoopUntil([&] { return requests_.Count(Dialog::WindowRequest::Minimize) == minimisedBefore + 1; }));
      for (const std::string& other : c.local)
        if (other != c.started) {
          EXPECT_FALSE(fs::exists(folder_->System(other + ".marker"))) << other;
        }
    } else {
      ASSERT_TRUE(RunLoopUntil([&] { return boxes.Texts().size() > boxesBefore; }));
      // The box holds UTF-8, while the text in this source is program text and has to be converted
      // for the comparison.
      EXPECT_EQ(boxes.Texts().back(), Os::Utf8FromGbk("加载失败!"));
      EXPECT_EQ(requests_.Count(Dialog::WindowRequest::Minimize), minimisedBefore);
      EXPECT_EQ(ReadText(folder_->System("GameStub")), "an older file of that name");
    }
    if (c.started == "GameStub") {
      EXPECT_TRUE(Os::QueryPath(folder_->Path() + "\\GameStub").isExecutable);
      EXPECT_EQ(Md5Text(folder_->System("GameStub")), stubDigest_);
      EXPECT_NE(Log().find("未找到目标文件!正在下载网络上的登录器..."), std::string::npos);
    } else if (!c.started.empty()) {
      EXPECT_NE(Log().find("找到了目标文件，正在打开" + folder_->Path() + "\\" + c.started), std::string::npos);
      EXPECT_NE(Log().find("比较结果：1"), std::string::npos);
    }
    // The flag must be down again after success and failure alike, since a call made while it is
    // up is dropped.
    EXPECT_FALSE(dialog_->IsStartingGame());
  }
  // Only the downloads that had a usable name reached the site.
  const auto lines = nginx_.AccessLines(1);
  // Two requests: the case that starts the download and the one that refuses it for its digest.
  // The local matches sent none.
  EXPECT_EQ(Occurrences(nginx_->AccessLog(), "GET /games/gamestub HTTP/1.1"), 2) << nginx_->AccessLog();
  EXPECT_EQ(Occurrences(nginx_->AccessLog(), "GET /games/ "), 0);
}

TEST_F(GameList, PageCallsAreCheckedAndOtherOriginsCallNothing) {
  // Only the first call is valid: position (10, 20) and size 300 x 200 give the rectangle {10, 20,
  // 310, 220}. A fraction, a missing argument and a number given as text must each leave the view
  // where it is.
  Show("move.html",
       CallingPage("e.MoveWindow(10, 20, 300, 200); e.MoveWindow(1.5, 20, 300, 200);"
                   "e.MoveWindow(1, 2, 3); e.MoveWindow('1', 2, 3, 4);"
                   "e.DownDLQ(1, 2); e.DownDLQ('only one');"
                   "try { e.movewindow(1, 2, 3, 4); } catch (x) { document.title = 'unknown'; }",
                   "unknown"),
       "unknown");
  ASSERT_TRUE(RunLoopUntil([&] { return dialog_->Browser().View().Rect() == Dialog::SkinRect{10, 20, 310, 220}; }));
  // A call wrongly accepted after the first could still be on its way, so the loop runs a little
  // longer before the place is checked again.
  RunLoopFor(300);
  EXPECT_EQ(dialog_->Browser().View().Rect(), (Dialog::SkinRect{10, 20, 310, 220}));
  EXPECT_EQ(PlaceInDialog(dialog_->Browser().View().Widget()), (Dialog::SkinRect{10, 20, 310, 220}));
  EXPECT_EQ(Occurrences(Log(), "未找到目标文件"), 0); // the bad DownDLQ calls did nothing

  // CloseWindow only notes the call.
  Show("close.html", CallingPage("e.CloseWindow()"));
  ASSERT_TRUE(RunLoopUntil([&] { return Log().find("页面调用了CloseWindow") != std::string::npos; }));
  EXPECT_FALSE(fs::exists("/1.rar"));

  // Another origin (another name of the same server): no object, and a
  // forged post through the channel is dropped.
  const std::string other = "http://localhost:" + std::to_string(nginx_->Port()) + "/other.html";
  WriteFile(nginx_->Root() / "other.html",
            "<html><body><script>\n"
            "try { window.webkit.messageHandlers.external.postMessage({key: '', name: 'DownDLQ', args: ['" +
                Lower(stubDigest_) + "', '" + nginx_->Url("/games/GameStub") +
                "']}); } catch (x) {}\n"
                "document.title = 'other:' + (typeof window.external);\n</script></body></html>");
  dialog_->Browser().View().Navigate(other);
  // This tests only the beginning of the title; the rest is the type of window.external as the
  // page saw it.
  ASSERT_TRUE(RunLoopUntil([&] { return dialog_->Browser().View().Title().rfind("other:", 0) == 0; }));
  // A dropped message leaves nothing to wait for, so the loop runs for a fixed time before the log
  // and the folder are checked.
  RunLoopFor(500);
  EXPECT_NE(dialog_->Browser().View().Title(), "other:object");
  EXPECT_EQ(Occurrences(Log(), "未找到目标文件"), 0);
  EXPECT_FALSE(fs::exists(folder_->System("GameStub")));
}

TEST_F(GameList, MoveWindowKeepsTheViewInsideTheDialog) {
  struct Case {
    const char* what;
    std::string call;
    Dialog::SkinRect view; // empty: not shown
  };
  // The wanted rectangle is cut to 591 x 601. Position (-10, 500) with size 100 x 200 spans x -10
  // to 90 and y 500 to 700, which leaves {0, 500, 90, 601}. Adding 2147483647 to itself does not
  // fit 32 bits and must still end at the right edge, with no width left. The last case shows that
  // a hidden view comes back.
  const Case cases[] = {
      {"larger than the dialog", "e.MoveWindow(0, 0, 1000, 700)", {0, 0, 591, 601}},
      {"partly outside", "e.MoveWindow(-10, 500, 100, 200)", {0, 500, 90, 601}},
      {"far larger still", "e.MoveWindow(0, 0, 30000, 30000)", {0, 0, 591, 601}},
      {"sums beyond 32 bits", "e.MoveWindow(2147483647, 0, 2147483647, 10)", {591, 0, 591, 10}},
      {"from far before", "e.MoveWindow(-2147483648, -2147483648, 2147483647, 2147483647)", {0, 0, 0, 0}},
      {"inside again", "e.MoveWindow(14, 51, 562, 535)", {14, 51, 576, 586}},
  };
  int page = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show("move" + std::to_string(++page) + ".html", CallingPage(c.call));
    EXPECT_TRUE(RunLoopUntil([&] { return dialog_->Browser().View().Rect() == c.view; }, 5000));
    RunLoopFor(300);
    // The dialog keeps its size; the view is where it was put, or hidden.
    const Dialog::SkinRect dialog = dialog_->Window().ScreenRect();
    EXPECT_EQ(dialog.Width(), 591);
    EXPECT_EQ(dialog.Height(), 601);
    GtkWidget* view = dialog_->Browser().View().Widget();
    // A rectangle without area cannot be shown, so the view is hidden, and where it was placed is
    // then not compared.
    const bool shown = c.view.Width() > 0 && c.view.Height() > 0;
    EXPECT_EQ(gtk_widget_get_visible(view), shown);
    if (shown) {
      EXPECT_EQ(PlaceInDialog(view), c.view);
    }
  }
}

TEST_F(GameList, WebDataStaysInTheLauncherFolder) {
  Show("store.html", CallingPage("localStorage.setItem('k', 'v')"));
  // What the web view keeps lies below the launcher's temporary folder;
  // nothing of it goes to the user's own folders.
  const fs::path temp = folder_->System("PorticoTemp");
  // The web view creates its folders in its own time, so the test waits for both before it looks
  // at the home folder.
  ASSERT_TRUE(RunLoopUntil([&] { return fs::exists(temp / "Web" / "cache") && fs::exists(temp / "Web" / "data"); }))
      << temp;
  const fs::path home = std::getenv("HOME");
  // By default the web view would keep its data in folders named after the program, below the
  // user's cache and data folders.
  const std::string program = g_get_prgname();
  EXPECT_FALSE(fs::exists(home / ".cache" / program));
  EXPECT_FALSE(fs::exists(home / ".local" / "share" / program));
}

TEST_F(GameList, OneGameStartAtATime) {
  MessageBoxAnswerer boxes;
  const std::string body(200 * 1024, 'p');
  PacedServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", body.size(),
                     body.size(), 0, true);
  // The file exists only to get the digest of the body, and is removed before the page calls, so
  // that the launcher has to download.
  WriteFile(folder_->System("body.bin"), body);
  const std::string digest = Md5Text(folder_->System("body.bin"));
  fs::remove(folder_->System("body.bin"));
  const std::string address = server.Url("/slow/game.bin");
  // The first start's download dialog runs its own loop until the body
  // comes: the second call is handled (and dropped) inside it, and the body
  // is let go from here once that is in the log.
  std::thread release([&] {
    WaitWithoutLoop([&] { return Log().find("正在启动游戏，忽略新的请求") != std::string::npos; }, 60000);
    server.Allow(body.size());
  });
  Show("twice.html", CallingPage(DownDLQ(digest, address) + "; " + DownDLQ(digest, address)));
  // The landed file alone is not enough: the first start has to be over too, or the checks would
  // run while it is still at work.
  ASSERT_TRUE(RunLoopUntil([&] { return fs::exists(folder_->System("game.bin")) && !dialog_->IsStartingGame(); }));
  release.join();
  EXPECT_NE(Log().find("正在启动游戏，忽略新的请求：" + address), std::string::npos);
  // A second call that was merely delayed would have opened a second connection.
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_TRUE(ReadText(folder_->System("game.bin")) == body); // landed; it cannot run, nothing is said
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST(GameListCandidates, ExecutableFilesUnder16MiBInNameOrder) {
  TestProgramFolder folder;
  const std::string stub = ReadText(BuiltProgramsDir() + "/tests/launcher/GameStub");
  ASSERT_FALSE(stub.empty());
  constexpr size_t k16MiB = 16u * 1024u * 1024u;
  auto place = [&](const std::string& name, size_t size, bool executable) {
    // Resizing pads the stub with 'z' up to the wanted size; with the stub's own size it stays an
    // exact copy.
    std::string bytes = stub;
    bytes.resize(size, 'z');
    WriteFile(folder.System(name), bytes);
    // The permissions come after the writing: the plain file loses its write bit and has no
    // execute bit.
    fs::permissions(folder.System(name), executable ? fs::perms::owner_all : fs::perms::owner_read);
    return Md5Text(folder.System(name));
  };
  const std::string justUnder = place("c_under", k16MiB - 1, true);
  const std::string exactly = place("d_exactly", k16MiB, true);
  const std::string plain = place("e_plain", stub.size(), false);
  // The link sorts before its target and leads to the same bytes, so a search that followed links
  // would return a_link instead of c_under.
  fs::create_symlink(folder.System("c_under"), folder.System("a_link"));
  fs::create_directories(folder.System("b_folder"));

  struct Case {
    std::string digest;
    bool found;
    std::string path;
  };
  // The digest is matched in either case of its letters, and an empty one matches nothing. The
  // file one byte under 16777216 is found, the one of exactly that size is not.
  const Case cases[] = {
      {justUnder, true, "c_under"},
      {Lower(justUnder), true, "c_under"},
      {exactly, false, ""}, // 16 MiB and more are never read
      {plain, false, ""},   // no execute bit
      {std::string(32, '0'), false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    std::string found;
    EXPECT_EQ(CPorticoDlg::FindExeByMd5(found, c.digest), c.found) << c.digest;
    if (c.found) {
      EXPECT_EQ(found, folder.Path() + "\\" + c.path);
    }
  }
  // One comparison line per file read: the link, the folder, the 16 MiB
  // file and the plain file were never read.
  const std::string log = LogOf(folder.System());
  EXPECT_EQ(Occurrences(log, "a_link"), 0);
  EXPECT_EQ(Occurrences(log, "d_exactly"), 0);
  EXPECT_EQ(Occurrences(log, "e_plain"), 0);
  EXPECT_NE(log.find("文件名:" + folder.Path() + "\\c_under    所对应的MD5码：" + justUnder + "   新的MD5：" +
                     Lower(justUnder) + "    比较结果：1"),
            std::string::npos)
      << log;
  // An unreadable candidate never matches.
  EXPECT_FALSE(CPorticoDlg::FileMatchesMd5(justUnder, folder.Path() + "\\missing"));
}

TEST(GameListNames, LastSegmentAsOnePlainName) {
  TestProgramFolder folder;
  // The launcher's own file name is refused in any case of its letters, so that a download cannot
  // land on the running program.
  const std::string own = FileNameOfPath(GetModulePath());
  struct Case {
    std::string address, name;
  };
  // Query and fragment are cut off before the last separator is sought: "/a/?x=/y" gives no name
  // and not "y". A backslash separates like a slash, and names with a leading dot or a colon give
  // an empty result.
  const Case cases[] = {
      {"http://h/a/Game.exe", "Game.exe"},
      {"http://h/a/Game.exe?v=2#top", "Game.exe"},
      {"http://h/a\\b.exe", "b.exe"},
      {"http://h/a/游戏", "游戏"},
      {"http://h/a/", ""},
      {"http://h/a/?x=/y", ""},
      {"http://h/a/.bashrc", ""},
      {"http://h/a/..", ""},
      {"http://h/a/c:d", ""},
      {"http://h/a/" + own, ""},
      {"http://h/a/" + Lower(own), ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CPorticoDlg::GameFileNameOf(c.address), c.name) << c.address;
}
