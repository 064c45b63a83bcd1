#pragma once
// What the local player's wire tests share: the scene's town with the game's
// own local player, and the session connected to a test gate on loopback
// (its script given by the test, none by default), with the gate's frames
// looked up by message id.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

class PlayerSelfGateTest : public PlayerSelfTest {
protected:
  // The gate's script for each connection (GateScript.h).
  virtual std::string GateScriptText() const { return {}; }

  void SetUp() override {
    PlayerSelfTest::SetUp();
    CNetMgr::ResetForTest();
    net = CNetMgr::GetInstance();
    ASSERT_TRUE(net->Initialize());
    ClientEnvCL::Instance().autoReconnect = 0;
    std::string error;
    auto script = GameTools::ParseGateScript(GateScriptText(), &error);
    ASSERT_TRUE(script) << error;
    gate = std::make_unique<GameTools::TestGate>(GameTools::TestGate::Options{}, *script);
    ASSERT_TRUE(gate->Start());
    net->SetMode(1);
    ASSERT_TRUE(net->ConnectToServer("127.0.0.1", gate->Port()));
    net->SetServerAddress("127.0.0.1", gate->Port(), 1);
    ASSERT_TRUE(RunUntil([&] { return net->GetHandshakeState() == 3; }));
  }
  void TearDown() override {
    me.Reset();
    CNetMgr::ResetForTest();
    gate.reset();
    PlayerSelfTest::TearDown();
  }
  // Runs the session until `done` holds; false after a minute.
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      net->Run();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // The game-server frames of that id the gate received, whole.
  std::vector<std::vector<uint8_t>> FramesOf(uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : gate->Frames())
      if (f.bytes.size() >= 8 && (f.bytes[4] | f.bytes[5] << 8) == 3 && (f.bytes[6] | f.bytes[7] << 8) == id)
        out.push_back(f.bytes);
    return out;
  }
  // The game's local player, on cell (10, 10) of the town with id 1.
  CPlayerSelfCL& Me(const SRoleProp& record = PlayerRecord(1, 10, 10)) {
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), record);
    scene->SetPlayerSelfID(1);
    return *me;
  }

  CNetMgr* net = nullptr;
  std::unique_ptr<GameTools::TestGate> gate;
  RDSmartPtr<CPlayerSelfCL> me;
};
