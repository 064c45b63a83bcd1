#pragma once
// A shell test whose game the headless driver plays: once attached, every
// pass of the game's loop steps the driver's script, and the lines it
// prints are kept in order.
#include <string>
#include <vector>

#include "Game/Headless/HeadlessDriver.h"
#include "Game/Shell/Start/ShellFixture.h"

class DrivenShellTest : public ShellTest {
protected:
  // After StartClient: the driver steps the game's main window.
  void AttachDriver() {
    window = MainWindowGlobals().window.get();
    driver.SetPrinter([this](const std::string& line) { printed.push_back(line); });
    MainWindowGlobals().everyPass = [this] { status = driver.Step(*window); };
  }
  void TearDown() override {
    MainWindowGlobals().everyPass = nullptr;
    driver.End();
    ShellTest::TearDown();
  }
  // Plays the script to its end; the status.
  HeadlessDriver::Status Play(const std::string& script) {
    std::string error;
    EXPECT_TRUE(driver.Load(script, &error)) << error;
    status = HeadlessDriver::Status::Running;
    RunUntil([&] { return status != HeadlessDriver::Status::Running; });
    return status;
  }

  Wnd::MainWindow* window = nullptr;
  HeadlessDriver driver;
  HeadlessDriver::Status status = HeadlessDriver::Status::Running;
  std::vector<std::string> printed;
};
