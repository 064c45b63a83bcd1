// Closes SDL's video subsystem once every test has run.
#include <gtest/gtest.h>

#include "Platform/Window/MainWindow.h"

namespace {
class VideoEnvironment : public ::testing::Environment {
public:
  void TearDown() override { Wnd::ShutdownVideo(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);
} // namespace
