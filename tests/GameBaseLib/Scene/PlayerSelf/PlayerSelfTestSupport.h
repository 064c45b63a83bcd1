#pragma once
// What the local player's tests share: the scene's game folder with the town
// loaded, the recording local player of the tools (every hook a line), fake
// keys, the game window active, the camera on the player and the cursor put
// on a cell.
#include <set>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/Scene/SceneTestSupport.h"
#include "GameBaseLib/Terrain/GameUtilty.h"
#include "Platform/Window/VirtualKey.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameBattleSettingData.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/PlayerSelfFixture.h"
#include "tools/RecordingPlayerSelf.h"

using SelfIds = GameTools::PlayerSelfFixtureIds;
using RecordingSelf = GameTools::RecordingPlayerSelf;

class FakeKeys : public IKeyStateSource {
public:
  std::set<uint32_t> down;
  int16_t GetKeyState(uint32_t vk) override { return down.count(vk) ? int16_t(0xFF80) : int16_t(0); }
};

class PlayerSelfTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene->LoadMap("town");
    InstallKeyStateSource(&keys);
    CoreGlobal::Instance().SetCanvas(&canvas);
    ClientEnvCL::Instance().SetActive(1);
    ClientEnvCL::Instance().autoWalkMinLevel = 9;
    SetBasic({});
    SetBattle({});
  }
  void TearDown() override {
    SetBasic({});
    SetBattle({});
    InstallKeyStateSource(nullptr);
    CoreGlobal::Instance().SetCanvas(nullptr);
    self.Reset();
    SceneTest::TearDown();
  }

  static void SetBasic(std::initializer_list<size_t> on) {
    std::vector<bool>& data = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
    std::fill(data.begin(), data.end(), false);
    for (size_t i : on)
      data[i] = true;
  }
  static void SetBattle(std::initializer_list<size_t> on) {
    std::vector<bool>& data = CGameSettingMgr::Instance()->GetBattleSetting()->m_BattleSettingData;
    std::fill(data.begin(), data.end(), false);
    for (size_t i : on)
      data[i] = true;
  }

  // The recording local player on the cell with HP 9 (it may run).
  RecordingSelf& Self(int32_t cellX, int32_t cellY, uint64_t id = 1) {
    self = RDSmartPtr<RecordingSelf>(NewPooledRole<RecordingSelf>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(self.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self.get()), PlayerRecord(id, cellX, cellY));
    scene->SetPlayerSelfID(id);
    self->GetProperty()->GetProp().health = 9;
    self->GetProperty()->GetProp().maxHealth = 100;
    Camera();
    return *self;
  }

  // The camera on the player, as the game shell aims it each frame.
  void Camera() {
    float x = 0, y = 0;
    self->GetMoveTrack()->GetCurPos(x, y);
    ViewCamera::Instance().MoveTo(int32_t(x), int32_t(y), 1);
  }

  // The cursor on the centre of the cell (the scene's and the mouse's).
  void PointAt(int32_t cellX, int32_t cellY) {
    Camera();
    const int32_t sx = CellCenterX(cellX) - ViewCamera::Instance().GetX() + 512;
    const int32_t sy = CellCenterY(cellY) - ViewCamera::Instance().GetY() + 384;
    scene->SetCursorPos(sx, sy);
    mouse.SetMousePos(sx, sy - 10); // the direction rule looks 10 pixels lower
  }

  // One frame of the player `ms` after the last.
  void Step(uint32_t ms = 17) {
    Advance(ms);
    Camera();
    self->OnUpdate();
  }
  // Frames until the predicate holds (at most `limit`); the frames taken.
  template <class P>
  int StepUntil(P done, int limit = 400) {
    int n = 0;
    while (!done() && n < limit) {
      Step();
      ++n;
    }
    return n;
  }

  void OwnCell(int32_t& x, int32_t& y) {
    float fx = 0, fy = 0;
    self->GetMoveTrack()->GetCurPos(fx, fy);
    x = int32_t(fx) / 64;
    y = int32_t(fy) / 32;
  }

  void Press(uint32_t vk) { keys.down.insert(vk); }
  void Lift(uint32_t vk) { keys.down.erase(vk); }

  FakeKeys keys;
  RDSmartPtr<RecordingSelf> self;
};
