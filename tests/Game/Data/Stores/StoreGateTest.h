#pragma once
// A store's messages' road: a test gate on loopback sends them, the real
// session manager and the game's handlers pass them through the state
// seam's forwarder to the stores. Suites define HANDLER_GATES, the folder
// of the gate files.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Game/Forwarders/StateForwarder.h"
#include "Game/GameToServer/SessionFixture.h"
#include "tests/TestPaths.h"

class StoreGateTest : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    handlers = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
    net->SetRouterForTest(handlers.get());
    Seams::InstallState(&forwarder);
  }
  void TearDown() override {
    Seams::InstallState(nullptr);
    net->SetRouterForTest(router.get());
    SessionTest::TearDown();
  }
  static std::string GateFile(const std::string& name) {
    std::ifstream in(std::string(HANDLER_GATES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::unique_ptr<ProtocolRouter> handlers;
  StateForwarder forwarder;
};
