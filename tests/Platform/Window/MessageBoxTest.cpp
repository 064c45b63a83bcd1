/*
 * Checks where a message box's text ends up: in an installed sink, on the screen or on stderr. The
 * sink and the video state belong to the whole process and outlast a single test, so the tests
 * that install a sink clear it before they end, and the screen test shuts video down before trying
 * its environments. Environment changes go through a scoped guard, which keeps one table row or
 * test from leaking into the next.
 */
#include "Platform/Window/MessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Os/TextCodec.h"
#include "Platform/Window/MainWindow.h"

namespace {

struct Shown {
  std::string text;
  std::string caption;
};

// Sets (or, given null, removes) an environment variable for one test and
// puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the change, because setenv or unsetenv may
    // invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name))
      old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  // Only the pointer is kept, so the name must outlive the guard; the string literals used here
  // do.
  const char* name_;
  // Empty means the variable did not exist, which differs from existing with an empty value: the
  // first is unset again, the second is set back to "".
  std::optional<std::string> old_;
};

TEST(MessageBox, SinkReceivesProgramTextUnchanged) {
  std::vector<Shown> shown;
  Wnd::SetMessageBoxSink([&](std::string_view text, std::string_view caption) {
    shown.push_back({std::string(text), std::string(caption)});
  });
  Wnd::ShowMessageBox("DB加载失败: item", "错误");
  Wnd::ShowMessageBox("", "");
  Wnd::ClearMessageBoxSink();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "DB加载失败: item");
  EXPECT_EQ(shown[0].caption, "错误");
  EXPECT_EQ(shown[1].text, "");
}

TEST(MessageBox, ScreenOnlyWithADisplayAndAVisibleDriver) {
  struct Case {
    const char* driver;
    const char* display;
    const char* wayland;
    bool screen;
  };
  // A null entry removes the variable for that row. The last row shows that an empty driver name
  // counts as no driver named, so the display alone decides.
  const Case cases[] = {
      {"offscreen", ":93", nullptr, false},
      {"dummy", ":93", "wayland-0", false},
      {"offscreen,x11", ":93", nullptr, false},
      {nullptr, nullptr, nullptr, false},
      {"x11", ":93", nullptr, true},
      {nullptr, nullptr, "wayland-0", true},
      {"", ":0", nullptr, true},
  };
  // Decided from the environment while video is not started ...
  Wnd::ShutdownVideo();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver ? c.driver : "(none)") + " " + (c.display ? c.display : "") + " " +
                 (c.wayland ? c.wayland : ""));
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(Wnd::MessageBoxesReachScreen(), c.screen);
  }
  // ... and from the running driver once it is.
  ASSERT_TRUE(Wnd::InitVideo());
  // By the table above, x11 with :93 would give true from the environment alone; false here proves
  // that the running driver decides.
  ScopedEnv driver("SDL_VIDEODRIVER", "x11");
  ScopedEnv display("DISPLAY", ":93");
  EXPECT_FALSE(Wnd::MessageBoxesReachScreen());
}

// The suite runs under SDL's offscreen driver: even with an X display named
// in the environment the box must not block; its text goes to stderr.
TEST(MessageBox, WithoutDisplayTheTextIsLoggedNotShown) {
  ScopedEnv display("DISPLAY", ":93");
  // The second round shows that a repeated, identical box is logged again.
  for (int round = 0; round < 2; ++round) {
    testing::internal::CaptureStderr();
    Wnd::ShowMessageBox("DB文件格式错误: \\db\\item.db", "错误");
    const std::string logged = testing::internal::GetCapturedStderr();
    // Caption, colon, space, text and newline form one line, converted from the program's GBK to
    // UTF-8.
    EXPECT_EQ(logged, Os::Utf8FromGbk("错误: DB文件格式错误: \\db\\item.db\n"));
  }
}

TEST(MessageBox, SinkSwitchedWhileAnotherThreadShowsBoxes) {
  std::atomic<int> first{0}, second{0};
  const auto countInto = [](std::atomic<int>& counter) {
    return [&counter](std::string_view, std::string_view) { counter.fetch_add(1); };
  };
  // Installed before the thread starts, so that even its first box is counted.
  Wnd::SetMessageBoxSink(countInto(first));
  constexpr int kBoxes = 2000;
  std::thread shower([] {
    for (int i = 0; i < kBoxes; ++i)
      Wnd::ShowMessageBox("x", "y");
  });
  for (int i = 0; i < 200; ++i)
    Wnd::SetMessageBoxSink(countInto(i % 2 ? first : second));
  // Joined before the sink is cleared, since a box shown after clearing would reach neither
  // counter.
  shower.join();
  Wnd::ClearMessageBoxSink();
  // How the boxes split is up to timing, but the sum must be 2000: each box reaches exactly one
  // sink, even during a switch.
  EXPECT_EQ(first.load() + second.load(), kBoxes);
}

} // namespace
