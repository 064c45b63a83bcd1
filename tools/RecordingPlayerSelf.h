#pragma once
// The local player with every hook recorded, standing in for the game
// shell's own subclass in the tests and in the `scene` command: each hook
// call adds one line "hook NAME ARGS..." (ids and cells in decimal) in call
// order, and hands it to the sink when one is set. Not recorded: the
// questions IsItemOnRole (which answers whether the item is the one
// `equipped`) and CheckJuJuOnRole (answers `talismanOk`), and
// DOSelectAttacRole, which the update calls every frame. The skill
// operations CastSkill, UseSkill and CastSkillNow are recorded too and then
// run as the player's own.
//
// A role target prints as its id and server cell, a target point as id 0
// and its cell. Game thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameBaseLib/Scene/CPlayerSelf.h"

namespace GameTools {

class RecordingPlayerSelf : public CPlayerSelf {
public:
  explicit RecordingPlayerSelf(ICanvas* canvas) : CPlayerSelf(canvas) {}

  std::vector<std::string> hooks;
  std::function<void(const std::string&)> sink;
  int32_t equipped = 0;
  int32_t talismanOk = 1;

  // The recorded lines that start with "hook NAME", in order.
  std::vector<std::string> Calls(const std::string& name) const;

  void SendTrunDir2Sever(int32_t dir) override;
  void SetAutoMove(int32_t id, int32_t x, int32_t y) override;
  void SpellOnGrid(int32_t skill, int32_t x, int32_t y, uint64_t targetId) override;
  void SpellOnRole(int32_t skill, uint64_t roleId) override;
  void SwithSkill(int32_t skill, int32_t on) override;
  void DOSelectRole() override;
  void CancleSelectRole() override;
  int CheckJuJuOnRole(int32_t talismanType) override { return talismanOk; }
  void OnQueryPlayerStall(uint64_t ownerId) override;
  int IsItemOnRole(int32_t itemId) override { return equipped != 0 && itemId == equipped ? 1 : 0; }
  void SelfOnAttack() override;
  void OnRoleSpellAck(int32_t a, int32_t b) override;
  void RideHorse() override;
  void SendAttacObj2Sever(RDSmartPtr<AttacAbleObject> target, int32_t kind) override;
  void SendMoveReqToServer(int32_t x, int32_t y, int32_t walk) override;
  void DoPickUpItem(int32_t value) override;
  void SelectNPC(RDSmartPtr<RoleCL> npc) override;
  void OnSkillCostFail() override;
  void ShowOtherRoleEquimentReq(RDSmartPtr<CPlayer> player) override;
  void ClearMoveReqList() override;
  void SkillOnCD(int32_t skill) override;
  int CastSkill(int32_t skill, int32_t atOwnCell) override;
  void UseSkill(int32_t skill, const std::vector<RDSmartPtr<AttacAbleObject>>& targets, int32_t flag) override;
  int CastSkillNow(int32_t skill) override;

private:
  void Record(const std::string& line);
};

} // namespace GameTools
