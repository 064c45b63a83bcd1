// The plain window on the suite's own X display: its title as the display
// knows it, and a modal run that ends when the window is closed.
#include <gtest/gtest.h>

#include <glib.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Dialog/DialogLoop.h"
#include "Platform/Dialog/PlainWindow.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"

namespace {

// What the display lists as top-level window names (xwininfo).
std::string DisplayTree() {
  const std::string out = Os::ToSystemPath(Os::ExecutableDirectory()) + "/windows.txt";
  std::filesystem::remove(out);
  if (Os::RunProgram({"xwininfo", "-root", "-tree"}, out) != 0)
    return {};
  std::ifstream in(out, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::filesystem::remove(out);
  return ss.str();
}

class PlainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
    ASSERT_TRUE(Dialog::StartDialogToolkit());
  }
};

} // namespace

TEST_F(PlainWindowTest, TitleReachesTheDisplayAsUtf8) {
  Dialog::PlainWindow window;
  ASSERT_TRUE(window.Create("Tarnwick游戏列表", 591, 601));
  EXPECT_FALSE(window.Create("again", 10, 10)); // one window per object
  window.Show();
  Dialog::RunPendingDialogEvents();
  const std::string title = Os::Utf8FromGbk("Tarnwick游戏列表");
  EXPECT_NE(DisplayTree().find("\"" + title + "\""), std::string::npos);
  EXPECT_EQ(window.Title(), "Tarnwick游戏列表");

  // Minimised and restored, it is still the one shown window.
  window.Minimize();
  window.Restore();
  Dialog::RunPendingDialogEvents();
  EXPECT_TRUE(window.Exists());
}

TEST_F(PlainWindowTest, ModalRunEndsWhenTheWindowCloses) {
  Dialog::PlainWindow window;
  int destroyed = 0;
  window.SetOnDestroyed([&] { ++destroyed; });
  ASSERT_TRUE(window.Create("modal", 200, 100));
  // A request arriving on the main loop, as a second start's close does.
  g_timeout_add(
      10,
      [](gpointer w) -> gboolean {
        static_cast<Dialog::PlainWindow*>(w)->Close();
        return G_SOURCE_REMOVE;
      },
      &window);
  window.RunModal();
  EXPECT_FALSE(window.Exists());
  EXPECT_EQ(destroyed, 1);
  Dialog::RunPendingDialogEvents();
  EXPECT_EQ(DisplayTree().find("\"modal\""), std::string::npos);
  window.RunModal(); // no window: returns at once
  window.Close();
  EXPECT_EQ(destroyed, 1);
}
