#pragma once
// The game's own local player with the steps the shell hands it reported as
// seam calls before each runs as the game's: "call CPlayerSelf::OnChar 97",
// "call CPlayerSelf::OnLBtnDown <x> <cell x> <cell y>", likewise OnLBtnUp,
// "call CPlayerSelf::OnRBtnDown", "call CPlayerSelf::ReleaseButtons" and
// "call CPlayerSelf::UseSkill <skill> <flag>". The suites count what reached
// the player through their call sink.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Core/Canvas/CoreGlobal.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/GameSence.h"

class ReportingPlayerSelf : public CPlayerSelfCL {
public:
  using CPlayerSelfCL::CPlayerSelfCL;

  void OnChar(int32_t code) override {
    SeamCall<void>("CPlayerSelf::OnChar", false, code);
    CPlayerSelfCL::OnChar(code);
  }
  void OnLBtnDown(int32_t x, int32_t cellX, int32_t cellY) override {
    SeamCall<void>("CPlayerSelf::OnLBtnDown", false, x, cellX, cellY);
    CPlayerSelfCL::OnLBtnDown(x, cellX, cellY);
  }
  void OnLBtnUp(int32_t x, int32_t cellX, int32_t cellY) override {
    SeamCall<void>("CPlayerSelf::OnLBtnUp", false, x, cellX, cellY);
    CPlayerSelfCL::OnLBtnUp(x, cellX, cellY);
  }
  void OnRBtnDown() override {
    SeamCall<void>("CPlayerSelf::OnRBtnDown", false);
    CPlayerSelfCL::OnRBtnDown();
  }
  void ReleaseButtons() override {
    SeamCall<void>("CPlayerSelf::ReleaseButtons", false);
    CPlayerSelfCL::ReleaseButtons();
  }
  void UseSkill(int32_t skill, const std::vector<RDSmartPtr<AttacAbleObject>>& targets, int32_t flag) override {
    SeamCall<void>("CPlayerSelf::UseSkill", false, skill, flag);
    CPlayerSelfCL::UseSkill(skill, targets, flag);
  }

  // Puts one in the scene in place of the local player the game made, where
  // that one stood.
  static void TakeThePlace() {
    GameSence* scene = GameSence::Instance();
    RDSmartPtr<CPlayerSelf> old = scene->GetPlayerSelf();
    ASSERT_TRUE(old);
    RDSmartPtr<CPlayerSelf> player(NewPooledRole<ReportingPlayerSelf>(CoreGlobal::Instance().GetCanvas()));
    ASSERT_TRUE(player);
    float x = 0.0f, y = 0.0f;
    old->GetMoveTrack()->GetCurPos(x, y);
    player->GetMoveTrack()->SetPixelPos(int(x), int(y));
    scene->SetPlayerSelf(player.get());
  }
};
