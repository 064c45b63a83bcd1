// The game canvas's device attempts on a hidden window with a real GL
// context (offscreen driver, llvmpipe): a context that cannot be made is
// logged for the first two attempts and the next attempt serves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MainWindow.h"

namespace {

// The process log lives in the test program's folder: made before any test
// installs a program folder of its own.
class ProcessLogFirst : public ::testing::Environment {
public:
  void SetUp() override { RDLogCL::Instance(); }
};
const auto* const g_logFirst = ::testing::AddGlobalTestEnvironment(new ProcessLogFirst);

std::string ProcessLogText() {
  std::ifstream in(Os::ToSystemPath(Os::ExecutableDirectory() + "\\OALog.txt"), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GameCanvasDevice, FailedContextsAreLoggedAndTheNextAttemptServes) {
  std::string error;
  ASSERT_TRUE(Wnd::InitVideo(&error)) << error;
  Wnd::WindowOptions options;
  options.hidden = true;
  std::unique_ptr<Wnd::MainWindow> window = Wnd::MainWindow::Create(options, &error);
  ASSERT_TRUE(window) << error;
  const std::string first = "创建硬加速设件备失败", second = "创建固定图像格式设备失败";
  struct Case {
    int failures;
    bool ok;
    bool firstLogged, secondLogged;
  } cases[] = {
      {0, true, false, false}, {1, true, true, false}, {2, true, true, true},
      {3, true, true, true},   {4, false, true, true},
  };
  for (const Case& c : cases) {
    DXCanvasCL canvas(window.get(), 0, 640, 480, 0, 0);
    std::vector<Wnd::GlContextRequest> asked;
    canvas.SetContextFactory([&](const Wnd::GlContextRequest& request) -> Wnd::GlContext* {
      asked.push_back(request);
      if (int(asked.size()) <= c.failures)
        return nullptr;
      std::string why;
      Wnd::GlContext* context = window->CreateGlContext(request, &why);
      if (!context)
        ADD_FAILURE() << why;
      return context;
    });
    const size_t start = ProcessLogText().size();
    const DXDeviceParam params = canvas.GetDeviceParams();
    EXPECT_EQ(canvas.CreateDevice(&params), c.ok ? 1 : 0) << c.failures;
    const std::string log = ProcessLogText().substr(start);
    EXPECT_EQ(log.find(first) != std::string::npos, c.firstLogged) << c.failures;
    EXPECT_EQ(log.find(second) != std::string::npos, c.secondLogged) << c.failures;
    EXPECT_EQ(asked.size(), c.ok ? size_t(c.failures + 1) : 4u);
    EXPECT_EQ(canvas.Device().GetDevice() != nullptr, c.ok) << c.failures;
    ASSERT_EQ(asked.size() >= 1 ? asked[0].depthBits : 0, 16);
    EXPECT_TRUE(asked[0].coreProfile);
    if (asked.size() == 4) {
      EXPECT_TRUE(asked[3].software);
    }
  }
}

} // namespace
