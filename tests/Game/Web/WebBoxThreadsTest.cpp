// The game thread moving a box by name while the box is closed on the web
// thread, over and over: no box is used after it was freed (the sanitizers
// watch); and at the suite's end the boxes close, the web thread is joined
// and no helper process of the browser is left.
#include "WebBoxFixture.h"

#include <X11/Xatom.h>

#include <dirent.h>
#include <unistd.h>

namespace {

using namespace WebBoxTest;

// What the window system sends when the user closes a window.
void AskToClose(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// Children of this process whose name starts with "WebKit".
std::string BrowserHelpers() {
  std::string names;
  DIR* proc = opendir("/proc");
  if (!proc)
    return 0;
  while (dirent* entry = readdir(proc)) {
    const std::string stat = std::string("/proc/") + entry->d_name + "/stat";
    std::ifstream in(stat);
    std::string line;
    if (!std::getline(in, line))
      continue;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
      continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == ::getpid() && name.rfind("WebKit", 0) == 0 && state != "Z")
      names += name + " ";
  }
  closedir(proc);
  return names;
}

class WebBoxThreads : public WebBoxFixture {};

TEST_F(WebBoxThreads, ABoxClosedOnTheWebThreadWhileTheGameThreadMovesIt) {
  const std::string page = Page("t.html", "<html><body>t</body></html>");
  Display* d = World::Get().display;
  for (int round = 0; round < 3; ++round) {
    const std::string name = "race" + std::to_string(round);
    ASSERT_EQ(NewBox(name, 0, 0, 300, 200, page), 1);
    const int id = WaitShown(name);
    ASSERT_NE(id, 0);
    Window w = 0;
    ASSERT_TRUE(PumpUntil([&] { return (w = WindowNamed(d, name)) != 0; }));
    for (int i = 0; i < 1000; ++i) {
      if (i == 200)
        AskToClose(d, w);
      Boxes().MoveWebBox(name, i % 100, i % 50, 300 + i % 7, 200);
      Boxes().IsWebBoxShow(name);
      if (i % 10 == 0)
        PumpOnce();
    }
    EXPECT_TRUE(WaitGone(id));
  }
}

class WebBoxEnd : public ::testing::Environment {
public:
  void TearDown() override {
    World& w = World::Get();
    if (!w.boxes)
      return;
    const std::string page = "about:blank";
    WebBoxParam p;
    p.name = "last";
    p.url = page;
    w.boxes->NewWebBox(p);
    PumpUntil([&] { return !w.boxes->Snapshot().empty(); });
    GWebBoxMgr::Shutdown(); // closes the box, joins the thread
    w.boxes = nullptr;
    EXPECT_EQ(GWebBoxMgr::Existing(), nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!BrowserHelpers().empty() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(BrowserHelpers(), "");
    w.window.reset();
    XCloseDisplay(w.display);
  }
};

[[maybe_unused]] ::testing::Environment* const g_webBoxEnd = ::testing::AddGlobalTestEnvironment(new WebBoxEnd);

} // namespace
