#pragma once
// The web boxes' fixture: one SDL X11 game window of 800 x 600 and the
// process's web box manager for the whole suite (the web thread can start
// once per process), a loopback nginx per test, and the test thread as the
// game thread: Pump runs the game window's loop, hands the boxes' events to
// their callbacks and notes the keys that reach the hot keys.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
// Xlib's type macro would rename the browser layer's script value type.
#undef Bool

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Game/Web/GWebBoxMgr.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"
#include "TestNginx.h"

namespace WebBoxTest {

struct HotKey {
  uint32_t vk = 0;
  bool down = false;
  std::thread::id thread;
};

// The suite's game window and manager, made by the first test that needs
// them and ended by the environment.
struct World {
  std::unique_ptr<Wnd::MainWindow> window;
  GWebBoxMgr* boxes = nullptr;
  Display* display = nullptr; // the tests' own connection, for input and the window system's part
  std::filesystem::path program;
  std::vector<HotKey> keys;
  static World& Get() {
    static World world;
    return world;
  }
};

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The top-level window with that title, 0 when none.
inline Window WindowNamed(Display* d, const std::string& title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name)
        found = children[i];
      XFree(name);
    }
  }
  if (children)
    XFree(children);
  return found;
}

// One turn of the game thread.
inline void PumpOnce() {
  World& w = World::Get();
  w.window->PumpEvents();
  Wnd::Message m;
  while (w.window->Messages().Peek(m)) {
    if (m.message == Wnd::kMsgWebBoxKey)
      w.keys.push_back({uint32_t(m.wparam), m.lparam != 0, std::this_thread::get_id()});
    else if (m.message == Wnd::kMsgWebBoxEvents)
      w.boxes->DeliverEvents();
  }
}

// Runs the game thread until `done` (generous: the machine is loaded).
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    PumpOnce();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline void PumpFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    PumpOnce();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

inline std::optional<GWebBoxMgr::BoxInfo> Find(const std::vector<GWebBoxMgr::BoxInfo>& list, int id) {
  for (const auto& b : list)
    if (b.id == id)
      return b;
  return std::nullopt;
}

class WebBoxFixture : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
    World& w = World::Get();
    if (!w.window) {
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      // Classic scroll bars, so that auto-sizing has room to reserve.
      ::setenv("GTK_OVERLAY_SCROLLING", "0", 1);
      w.program = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "web-game";
      WriteFile(w.program / "WebTest" / "test1.html", "<html><body>test one</body></html>");
      WriteFile(w.program / "secret.html", "<html><body>not for boxes</body></html>");
      SetProgramFolder(Os::FromSystemPath(w.program.string()));
      ::setenv("GAME_USER_DIR", (w.program / "user").c_str(), 1);
      std::string error;
      ASSERT_TRUE(Wnd::InitVideo(&error)) << error;
      Wnd::WindowOptions options;
      options.title = "game";
      options.clientWidth = 800;
      options.clientHeight = 600;
      w.window = Wnd::MainWindow::Create(options, &error);
      ASSERT_TRUE(w.window) << error;
      ASSERT_NE(w.window->X11Id(), 0u);
      w.window->Show();
      PumpFor(200);
      w.display = XOpenDisplay(nullptr);
      ASSERT_TRUE(w.display);
      w.boxes = GWebBoxMgr::GetInstance();
      ASSERT_EQ(w.boxes->IsMsgThreadReady(), 1);
    }
    ASSERT_TRUE(w.boxes);
    w.keys.clear();
    ASSERT_TRUE(nginx_->Start()) << nginx_->Error();
  }

  void TearDown() override {
    World& w = World::Get();
    if (!w.boxes)
      return;
    w.boxes->ClearWebBox();
    EXPECT_TRUE(PumpUntil([&] { return w.boxes->Snapshot().empty(); }));
  }

  GWebBoxMgr& Boxes() { return *World::Get().boxes; }
  std::vector<GWebBoxMgr::BoxInfo> Snap() { return Boxes().Snapshot(); }
  // The box's snapshot; an empty one (id 0) when it is gone.
  GWebBoxMgr::BoxInfo Info(int id) { return Find(Snap(), id).value_or(GWebBoxMgr::BoxInfo{}); }

  std::string Page(const std::string& name, const std::string& html) {
    WriteFile(nginx_->Root() / name, html);
    return nginx_->Url("/" + name);
  }

  // A page whose content is exactly width x height and lets no scroll bar
  // show: its box is sized to that plus the frame (16 x 52 without skins).
  std::string SizedPage(const std::string& name, int width, int height, const std::string& body = {}) {
    return Page(name, "<html><body style='margin:0;overflow:hidden'><div style='width:" + std::to_string(width) +
                          "px;height:" + std::to_string(height) + "px'>" + body + "</div></body></html>");
  }

  int NewBox(const std::string& name, int x, int y, int w, int h, const std::string& url,
             const std::string& options = {}) {
    WebBoxParam p;
    p.name = name;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.url = url;
    p.options = options;
    return Boxes().NewWebBox(std::move(p));
  }

  // The id of the box that shows once loaded.
  int WaitShown(const std::string& name) {
    int id = 0;
    PumpUntil([&] {
      for (const auto& b : Snap())
        if (b.name == name && b.shown && b.screenRight > b.screenLeft) {
          id = b.id;
          return true;
        }
      return false;
    });
    return id;
  }

  bool WaitGone(int id) {
    return PumpUntil([&] { return !Find(Snap(), id); });
  }

  // The game window's client origin on the screen.
  void Origin(int& x, int& y) {
    const Wnd::WindowGeometry g = World::Get().window->Geometry();
    x = g.client.left;
    y = g.client.top;
  }

  // A real click and key strokes from the tests' own connection.
  void Click(int screenX, int screenY) {
    Display* d = World::Get().display;
    XTestFakeMotionEvent(d, -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
  }
  void Type(KeySym sym) {
    Display* d = World::Get().display;
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
  }

  TestNginx nginx_;
};

} // namespace WebBoxTest
