#pragma once
// What the team suite shares: the portrait suite's HUD (local player 1,
// Buff rows 1-12 shown, recording chat lines), Monster rows and Avatar rows
// of its own, other players and monsters placed in the scene, team records
// given to the team store, and the social requests recorded.
#include <cstring>
#include <string>
#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/Hud/Portrait/PortraitFixture.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayer.h"

namespace hudteam {

// Avatar 7 renames (both flags) and changes the face and level; 9 hides the
// name and turns the menu off; 10 keeps the own name, menu on.
inline const char* const kTeamAvatarRows = R"([
  {"ID": 7, "Name": "wolf", "NameShow": 1, "ModifyName": 1, "ModifyHead": 1, "Head": 1991000782, "ChangeLevel": 33, "RightClikMenuShow": 1},
  {"ID": 9, "Name": "ghost", "NameShow": 0, "ModifyName": 1, "ModifyHead": 0, "Head": 0, "ChangeLevel": 0, "RightClikMenuShow": 0},
  {"ID": 10, "Name": "bat", "NameShow": 1, "ModifyName": 0, "ModifyHead": 0, "Head": 0, "ChangeLevel": 0, "RightClikMenuShow": 1}
])";
inline const char* const kTeamBuffRows = R"([
  {"Id": 1, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 2, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 3, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 4, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 5, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 6, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 1},
  {"Id": 7, "Icon": 1991000788, "TimeLimit": 1, "Stack": 5, "ClientShow": 1},
  {"Id": 20, "Icon": 1991000788, "TimeLimit": 1, "Stack": 1, "ClientShow": 0},
  {"Id": 40, "Icon": 1991000788, "TimeLimit": 0, "Stack": 1, "ClientShow": 0, "Avatar": 7},
  {"Id": 41, "Icon": 1991000788, "TimeLimit": 0, "Stack": 1, "ClientShow": 0, "Avatar": 9},
  {"Id": 42, "Icon": 1991000788, "TimeLimit": 0, "Stack": 1, "ClientShow": 0, "Avatar": 10}
])";
// Monster 5 "Wolf" level 12 face 1991000790.
inline const char* const kMonsterRows = R"([
  {"Id": 5, "Name": "Wolf", "Head": 1991000790, "Level": 12, "Model": 1}
])";

// The social requests the menu and the shortcuts make.
class TeamState : public portrait::PortraitChat {
public:
  void CTradeP2PDataMgr_RequestTrade(uint64_t roleId) override { calls.push_back("trade " + std::to_string(roleId)); }
  void CTeamDataMgr_InviteToTeam(const std::string& name) override { calls.push_back("team " + name); }
  void CFriendDataMgr_AddFriend(const std::string& name) override { calls.push_back("friend " + name); }
  void CFriendDataMgr_AddToBlackList(const std::string& name) override { calls.push_back("black " + name); }
  std::vector<std::string> calls;
};

class TeamTest : public portrait::PortraitTest {
protected:
  // A player id has its top four bits 0; a monster's carry a code.
  static constexpr uint64_t kMonsterBits = 0x2000000000000000ull;

  void SetUp() override {
    PortraitTest::SetUp();
    previous_ = &Seams::State();
    Seams::InstallState(&state);
    LoadTable(TableId::Buff, kTeamBuffRows, "teambuffs");
    LoadTable(TableId::Avatar, kTeamAvatarRows, "teamavatars");
    LoadTable(TableId::Monster, kMonsterRows, "monsters");
  }
  void TearDown() override {
    CTeamDataMgr::GetInstance()->ClearTeam();
    Seams::InstallState(previous_);
    DestroyTable(TableId::Monster);
    PortraitTest::TearDown();
  }

  // Another player in sight: name, level, HP, sex and portrait number.
  CPlayer* PlacePlayer(uint64_t id, const std::string& name, int32_t level, int32_t hp = 40, int32_t maxHp = 80,
                       int32_t sex = 1, uint32_t portrait = 3) {
    SRoleProp record;
    record.roleId = id;
    CopyTextField(record.name, sizeof record.name, name);
    record.health = hp;
    record.maxHealth = maxHp;
    record.sex = sex;
    CPlayer* player = GameSence::Instance()->OnPlayerAppear(RDSmartPtr<CPlayer>(), record);
    if (player != nullptr) {
      player->GetProperty()->GetProp().attributes[0] = level;
      player->GetProperty()->GetProp().headPortrait = portrait;
      player->GetProperty()->GetProp().health = hp;
      player->GetProperty()->GetProp().maxHealth = maxHp;
    }
    return player;
  }
  CMonster* PlaceMonster(uint64_t id, uint16_t monsterId, int32_t hp = 30, int32_t maxHp = 60) {
    MonsterAppearRecord record;
    record.id = id;
    record.monsterId = monsterId;
    record.propertyWords[0] = hp;
    record.propertyWords[1] = maxHp;
    GameSence::Instance()->OnMonsterAppear(record);
    return GameSence::Instance()->FindMonster(id);
  }
  static void GiveBuff(RoleCL* role, uint32_t id) {
    RoleBuffEntry e;
    e.words[0] = id;
    e.words[1] = 1;
    e.words[2] = 600;
    role->AddBuffState(e);
  }
  // The team record: the local player first, then the others (id, name,
  // level, sex, portrait).
  struct Member {
    uint64_t id;
    const char* name;
    uint32_t level;
    uint8_t sex;
    uint16_t face;
  };
  static void GiveTeam(const std::vector<Member>& others, bool withSelf = true) {
    TeamInfo team{};
    team.teamId = 77;
    team.leaderId = kSelfId;
    auto put = [&](const Member& m) {
      TeamMemberInfo& info = team.members[team.memberCount++];
      info.playerId = m.id;
      CopyTextField(info.name, sizeof info.name, m.name);
      info.level = m.level;
      info.sex = m.sex;
      info.face = m.face;
    };
    if (withSelf)
      put({kSelfId, "hero", 10, 1, 2});
    for (const Member& m : others)
      put(m);
    CTeamDataMgr::GetInstance()->ClearTeam();
    CTeamDataMgr::GetInstance()->OnTeamInfo(team);
  }

  TeamState state;

private:
  StateSeam* previous_ = nullptr;
};

} // namespace hudteam
