#pragma once
// What the effect suites share: a small world for live effects. A real
// terrain built from a map description by the tools' writer, role stand-ins
// with real avatars, a scene stand-in that answers the effects' questions
// (IGameSence) and draws nothing itself, the role manager, the recording
// canvas of the avatar suites (which also notes SetScaleEnabled), a fake
// system tick and logic clock, and templates built in memory and stored in
// the template manager after a load of the test's empty game folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Terrain/TerrainTestSupport.h"
#include "GameBaseLib/ViewCamera.h"
#include "MagicTestSupport.h"
#include "Platform/Os/Tick.h"

namespace magictest {

inline uint32_t g_tick = 0;
inline uint32_t FakeTick() { return g_tick; }

// A player or monster as the effects see it: a position, a kind, an id, the
// alive flag, an avatar, and the two lists of attached effect ids.
class StandInRole : public AttacAbleObject {
public:
  StandInRole(int kind, uint64_t id, float x, float y) : kind_(kind), id_(id), x_(x), y_(y) {}
  void GetPos(float& x, float& y) override {
    x = x_;
    y = y_;
  }
  void MoveTo(float x, float y) {
    x_ = x;
    y_ = y;
  }
  int IsRole() override { return 1; }
  int IsAlive() override { return alive ? 1 : 0; }
  int GetRoleType() override { return kind_; }
  uint64_t GetID() override { return id_; }
  // Draws the attached effects around its own (empty) picture, as roles do.
  void Draw(int x, int y, uint32_t) override {
    for (int32_t id : behind)
      if (auto magic = CMagicManagerCL::GetManager().FindLiveMagic(id))
        magic->Draw(x, y, 0xFFFFFFFFu);
    for (int32_t id : front)
      if (auto magic = CMagicManagerCL::GetManager().FindLiveMagic(id))
        magic->Draw(x, y, 0xFFFFFFFFu);
  }

  bool alive = true;
  RDSmartPtr<AvatarCL> avatar;
  std::vector<int32_t> behind, front;

private:
  int kind_;
  uint64_t id_;
  float x_, y_;
};

// The scene: the local player first, then the other roles in order.
class StandInScene : public IGameSence {
public:
  bool HasPlayerSelf() override { return self != nullptr; }
  ITerrain* GetTerrain() override { return terrain.get(); }
  RDSmartPtr<AttacAbleObject> GetRoleOnGrid(int32_t cellX, int32_t cellY) override {
    const auto on = [&](StandInRole* r) {
      float x = 0, y = 0;
      r->GetPos(x, y);
      return int32_t(x) / 64 == cellX && int32_t(y) / 32 == cellY;
    };
    if (self && on(self.get()))
      return RDSmartPtr<AttacAbleObject>(self.get());
    for (int kind : {kRoleTypePlayer, kRoleTypeMonster})
      for (auto it = roles.rbegin(); it != roles.rend(); ++it)
        if ((*it)->GetRoleType() == kind && on(it->get()))
          return RDSmartPtr<AttacAbleObject>(it->get());
    return {};
  }
  RDSmartPtr<AttacAbleObject> GetRoleByID(uint64_t id) override {
    if (self && self->GetID() == id)
      return RDSmartPtr<AttacAbleObject>(self.get());
    for (const auto& r : roles)
      if (id != 0 && r->GetID() == id)
        return RDSmartPtr<AttacAbleObject>(r.get());
    return {};
  }
  RDSmartPtr<AttacAbleObject> GetPlayerSelf() override { return RDSmartPtr<AttacAbleObject>(self.get()); }
  RDSmartPtr<AvatarCL> GetRoleAvatar(AttacAbleObject& role) override {
    auto* r = dynamic_cast<StandInRole*>(&role);
    return r ? r->avatar : RDSmartPtr<AvatarCL>();
  }
  void AttachMagicBehind(AttacAbleObject& role, int32_t id) override {
    if (auto* r = dynamic_cast<StandInRole*>(&role))
      r->behind.push_back(id);
  }
  void AttachMagicInFront(AttacAbleObject& role, int32_t id) override {
    if (auto* r = dynamic_cast<StandInRole*>(&role))
      r->front.push_back(id);
  }
  RoleManagerCL* GetRoleManager() override { return &rows; }

  // A role in the scene (the roles leave it with Remove).
  RDSmartPtr<StandInRole> Add(int kind, uint64_t id, float x, float y) {
    RDSmartPtr<StandInRole> role(new StandInRole(kind, id, x, y));
    roles.push_back(role);
    return role;
  }
  void Remove(const RDSmartPtr<StandInRole>& role) { std::erase(roles, role); }

  std::unique_ptr<TerrainCL> terrain;
  RDSmartPtr<StandInRole> self;
  std::vector<RDSmartPtr<StandInRole>> roles;
  RoleManagerCL rows;
};

// The recording canvas, also noting the position transform switch: each
// entry is the number of calls logged before it and the value.
class MagicCanvas : public RecordingCanvas {
public:
  MagicCanvas() { SetLogicSize(800, 600); }
  void SetScaleEnabled(int32_t on) override {
    transform.push_back({calls.size(), on});
    RecordingCanvas::SetScaleEnabled(on);
  }
  std::vector<std::pair<size_t, int32_t>> transform;
};

class MagicWorld : public AvatarWorld {
protected:
  void SetUp() override {
    AvatarWorld::SetUp();
    g_tick = 1000000;
    Os::SetTickSource(&FakeTick);
    SetLogicClock(500000);
    IncrementLogicFrame();
    ASSERT_TRUE(GameTools::LoadMagicEnumHelp());
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    CMagicTemplateManagerCL::Instance().Clear();
    CMagicTemplateManagerCL::EnsureLoaded(false); // an empty folder: loaded, no templates
    Magics().Clear();
    Magics().SetCrowdLevel(1);
    Magics().SetMagicFactory(nullptr);
    // 40 x 30 cells: 2560 x 960 pixels; the view (800 x 600) centred on
    // (1280, 480).
    scene.terrain = std::make_unique<TerrainCL>(&screen);
    ASSERT_TRUE(LoadTerrain(*scene.terrain, MapText()));
    InstallGameSence(&scene);
    ViewCamera::Instance().MoveTo(1280, 480, 1);
    scene.rows.CreateRoleMap(0, 0, 40, 30);
  }
  void TearDown() override {
    Magics().Clear();
    Magics().SetMagicFactory(nullptr);
    InstallGameSence(nullptr);
    scene.roles.clear();
    scene.self = nullptr;
    scene.terrain.reset();
    CMagicTemplateManagerCL::Instance().Clear();
    ClientEnvCL::ResetForTest();
    Os::SetTickSource(nullptr);
    AvatarWorld::TearDown();
  }

  // The map: open ground with the blocks the motion tests use.
  virtual std::string MapText() const {
    return "size 40 30\n"
           "cell 5 5 flags=1\n"   // a static block
           "cell 30 10 flags=2\n" // blocks flying magic
           "cell 31 10 flags=2\n";
  }

  static CMagicManagerCL& Magics() { return CMagicManagerCL::GetManager(); }
  // Stores a template built from NAME=VALUE texts.
  static void Template(const MagicMembers& members) {
    CMagicTemplateManagerCL::Instance().AddTemplate(MakeMagicTemplate(members));
  }
  // Pictures of an animation that exist: directions x frames from `base`.
  void Pictures(uint32_t base, int directions, int frames) {
    for (int d = 0; d < directions; ++d)
      for (int f = 0; f < frames; ++f)
        screen.available.insert(base + uint32_t(d) * 100u + uint32_t(f));
  }
  // Advances the system tick and the logic clock by `ms` as one new frame.
  static void Step(uint32_t ms) {
    g_tick += ms;
    SetLogicClock(GetLogicClock() + ms);
    IncrementLogicFrame();
  }
  // One frame of the scene: ms later, the manager's update.
  static void Frame(uint32_t ms) {
    Step(ms);
    Magics().Update();
  }
  static RDSmartPtr<CMagicCL> Live(int32_t id) { return Magics().FindLiveMagic(id); }

  StandInScene scene;
  AvatarDrawOrder order;
  MagicCanvas screen; // what the effects draw on
};

} // namespace magictest
