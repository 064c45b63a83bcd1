#pragma once
// What the combat suites share: the scene's town map and tables (the combat
// Skill rows written by the table writer with the rest), the game's local
// player on a fake tick and logic clock, the real session manager and router
// over a socket manager that keeps every frame, the window manager's logging
// form with every window open, and the stand-ins' calls as lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/RecordingNetManager.h"
#include "tools/CombatFixture.h"

using CombatIds = GameTools::CombatFixtureIds;

// One frame the client sent: its message id and the payload after the
// header.
struct SentFrame {
  uint16_t id = 0;
  std::vector<uint8_t> body;
  uint32_t U(size_t at, size_t bytes) const {
    uint32_t v = 0;
    for (size_t i = 0; i < bytes && at + i < body.size(); ++i)
      v |= uint32_t(body[at + i]) << (8 * i);
    return v;
  }
  uint64_t U64(size_t at) const { return uint64_t(U(at, 4)) | uint64_t(U(at + 4, 4)) << 32; }
};

class CombatTest : public PlayerSelfTest {
protected:
  void SetUp() override {
    PlayerSelfTest::SetUp();
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    windows.SetEveryWindowOpen(true);
    Seams::InstallWindowManager(&windows);
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
    ClearEquipment();
  }
  void TearDown() override {
    ClearEquipment();
    SetSeamCallSink(nullptr);
    Seams::InstallWindowManager(nullptr);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    if (me)
      me->ResetTargets();
    me.Reset();
    PlayerSelfTest::TearDown();
  }

  static void ClearEquipment() {
    ItemGUIDataCL* slots = ItemGUIDataStore::GetInstance()->GetEquipSlots();
    for (int i = 0; i < ItemGUIDataStore::kEquipCount; ++i)
      slots[i].ObjID = 0;
  }

  // The game's local player (id 1) on the cell, the camera on it.
  CPlayerSelfCL& Me(int32_t cellX = 10, int32_t cellY = 10) {
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, cellX, cellY));
    scene->SetPlayerSelfID(1);
    me->GetProperty()->GetProp().health = 90;
    me->GetProperty()->GetProp().maxHealth = 100;
    MeCamera();
    return *me;
  }
  void MeCamera() {
    float x = 0, y = 0;
    me->GetMoveTrack()->GetCurPos(x, y);
    ViewCamera::Instance().MoveTo(int32_t(x), int32_t(y), 1);
  }
  void Learn(uint16_t skill, uint16_t family) { me->GetSkillList()->push_back({skill, family}); }
  // One frame of the local player `ms` after the last.
  void Frame(uint32_t ms = 17) {
    Advance(ms);
    MeCamera();
    me->OnUpdate();
  }

  // The frames sent so far, and those of one message id.
  std::vector<SentFrame> Sent() const {
    std::vector<SentFrame> out;
    for (const auto& f : net.frames) {
      if (f.size() < 8 || (f[4] | f[5] << 8) != 3)
        continue;
      out.push_back({uint16_t(f[6] | f[7] << 8), std::vector<uint8_t>(f.begin() + 8, f.end())});
    }
    return out;
  }
  std::vector<SentFrame> Sent(uint16_t id) const {
    std::vector<SentFrame> out;
    for (const SentFrame& f : Sent())
      if (f.id == id)
        out.push_back(f);
    return out;
  }

  // A message from the server, encoded and offered to the game's handler
  // objects by the real router.
  template <class Record>
  static void Receive(const Record& record) {
    ProtocolRouter& router = ProtocolRouter::Instance();
    uint8_t* payload = nullptr;
    const int length = router.Encode(&record, &payload);
    ASSERT_GT(length, 0);
    const std::vector<uint8_t> copy(payload, payload + length);
    router.Dispatch(copy.data(), length);
  }

  static std::string Utf8(const std::string& gbk) { return Os::Utf8FromGbk(gbk); }

  // The stand-ins' calls whose line starts with the text.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
      if (line.rfind(prefix, 0) == 0)
        out.push_back(line);
    return out;
  }

  RecordingNetManager net;
  WindowManagerForm windows;
  std::vector<std::string> calls;
  RDSmartPtr<CPlayerSelfCL> me;
};
