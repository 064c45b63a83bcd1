#include "GameBaseLib/MouseManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "Core/Canvas/ClientStateCL.h"
#include "GameBaseLib/AttacAbleObject.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/ViewCamera.h"

namespace {

// Only the local player matters here; the rest is an empty world.
class FakeMouseScene : public IGameSence {
public:
  bool player = false;
  bool HasPlayerSelf() override { return player; }
  ITerrain* GetTerrain() override { return nullptr; }
  RDSmartPtr<AttacAbleObject> GetRoleOnGrid(int32_t, int32_t) override { return {}; }
  RDSmartPtr<AttacAbleObject> GetRoleByID(uint64_t) override { return {}; }
  RDSmartPtr<AttacAbleObject> GetPlayerSelf() override { return {}; }
  RDSmartPtr<AvatarCL> GetRoleAvatar(AttacAbleObject&) override { return {}; }
  void AttachMagicBehind(AttacAbleObject&, int32_t) override {}
  void AttachMagicInFront(AttacAbleObject&, int32_t) override {}
  RoleManagerCL* GetRoleManager() override { return nullptr; }
};

class MouseManagerTest : public ::testing::Test {
protected:
  void TearDown() override {
    InstallGameSence(nullptr);
    ClientStateCL::Instance().logicWidth = 1024;
    ClientStateCL::Instance().logicHeight = 768;
    ViewCamera::Instance().MoveTo(0, 0, 1);
  }
  static std::pair<int32_t, int32_t> WorldPos(const MouseManager& m) {
    int32_t x = 7, y = 7;
    m.GetWorldPos(x, y);
    return {x, y};
  }
};

} // namespace

TEST_F(MouseManagerTest, HandlersKeepTheButtonsAndTheCursorAndConsumeNothing) {
  MouseManager m;
  EXPECT_EQ(m.GetLButton(), 0);
  EXPECT_EQ(m.GetRButton(), 0);
  EXPECT_EQ(m.GetCursorX(), -1);
  EXPECT_EQ(m.GetCursorY(), -1);

  EXPECT_EQ(m.SetMousePos(300, 200), 0);
  EXPECT_EQ(m.OnLButtonDown(1, 2), 0);
  EXPECT_EQ(m.OnRButtonDown(3, 4), 0);
  EXPECT_EQ(m.GetLButton(), 1);
  EXPECT_EQ(m.GetRButton(), 1);
  // Only SetMousePos moves the cursor.
  EXPECT_EQ(m.GetCursorX(), 300);
  EXPECT_EQ(m.GetCursorY(), 200);
  EXPECT_EQ(m.OnLButtonUp(5, 6), 0);
  EXPECT_EQ(m.GetLButton(), 0);
  EXPECT_EQ(m.GetRButton(), 1);
  EXPECT_EQ(m.OnRButtonUp(7, 8), 0);
  EXPECT_EQ(m.GetRButton(), 0);
  m.OnMouseIdle(9, 9);
  EXPECT_EQ(m.DropMouseItem(), 0);
  EXPECT_EQ(m.HasMouseItem(), 0);
  EXPECT_EQ(m.GetCursorX(), 300);
}

TEST_F(MouseManagerTest, OneManagerIsRegisteredAtATime) {
  MouseManager first;
  SetMouseManager(&first);
  EXPECT_EQ(GetMouseManager(), &first);
  {
    // Making a manager clears the registration until it is registered.
    MouseManager second;
    EXPECT_EQ(GetMouseManager(), nullptr);
    SetMouseManager(&second);
    EXPECT_EQ(GetMouseManager(), &second);
    {
      MouseManager unregistered;
      SetMouseManager(&second);
    }
    EXPECT_EQ(GetMouseManager(), &second); // another manager's end leaves it
  }
  // The registered one's end removes it: nothing reads a dead manager.
  EXPECT_EQ(GetMouseManager(), nullptr);
  SetMouseManager(&first);
  SetMouseManager(nullptr);
  EXPECT_EQ(GetMouseManager(), nullptr);
}

TEST_F(MouseManagerTest, TheWorldPositionNeedsALocalPlayer) {
  MouseManager m;
  m.SetMousePos(100, 50);
  ViewCamera::Instance().MoveTo(1000, 2000, 1);
  EXPECT_EQ(WorldPos(m), std::make_pair(-1, -1)); // no scene installed

  FakeMouseScene scene;
  InstallGameSence(&scene);
  EXPECT_EQ(WorldPos(m), std::make_pair(-1, -1)); // a scene without a player

  scene.player = true;
  EXPECT_EQ(WorldPos(m), std::make_pair(100 + 1000 - 512, 50 + 2000 - 384));
  // The logical size is read each time.
  ClientStateCL::Instance().logicWidth = 1280;
  ClientStateCL::Instance().logicHeight = 720;
  EXPECT_EQ(WorldPos(m), std::make_pair(100 + 1000 - 640, 50 + 2000 - 360));
  // A cursor that never moved stays at (-1, -1) on the view.
  MouseManager fresh;
  EXPECT_EQ(WorldPos(fresh), std::make_pair(-1 + 1000 - 640, -1 + 2000 - 360));

  // A centre at the ends of the range wraps as the 32-bit sum would.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  ViewCamera::Instance().MoveTo(kMax, kMin, 1);
  m.SetMousePos(1279, 0);
  EXPECT_EQ(WorldPos(m), std::make_pair(kMin + (1279 - 640 - 1), kMax - 360 + 1));

  scene.player = false;
  EXPECT_EQ(WorldPos(m), std::make_pair(-1, -1));
}
