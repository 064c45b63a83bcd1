// Roles entering, moving, turning, talking and leaving the scene as the
// game server's messages say.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/GameToServer/GameSence2Server.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "Platform/Os/TextCodec.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// Sends the handlers one server record at a time and checks what becomes of the role it names:
// appearing, moving, turning, talking, dying or leaving. The kind of a role or item sits in the
// top four bits of its id, as with the 4 for ground items here, and several tests expect one
// message to treat the kinds differently. Tests that need a local player call Me() first, which
// puts player 1 on a cell. Tests that replace the seam sink or the item tip flags put them back at
// their end.
constexpr uint64_t kItemIdBase = uint64_t(4) << 60;

class SceneRoleHandlerTest : public PlayerSelfTest {
protected:
  // The local player is released first, while the scene and canvas of the base fixture still
  // exist.
  void TearDown() override {
    me.Reset();
    PlayerSelfTest::TearDown();
  }
  // Makes the local player and runs it through the scene's own appear, which gives it id 1 and its
  // cell. The reference returned lasts as long as the fixture's pointer holds this player, so a
  // second call would replace it.
  CPlayerSelfCL& Me(int32_t cellX = 10, int32_t cellY = 10) {
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, cellX, cellY));
    scene->SetPlayerSelfID(1);
    return *me;
  }
  // Reads the cell the server last gave, which is not the same as the position drawn on the screen
  // while a role walks.
  static void ServerCell(RoleCL& role, int32_t& x, int32_t& y) { role.GetMoveTrack()->GetServerCell(x, y); }

  GameSence2Server handlers;
  RDSmartPtr<CPlayerSelfCL> me;
};

TEST_F(SceneRoleHandlerTest, MonstersAndNpcsAppearWithTheirBuffsAndNames) {
  CClientGS::MonsterAppearNtf monster{};
  monster.roleId = kMonsterIdBase | 5;
  monster.templateId = 1;
  monster.cellX = 12;
  monster.cellY = 13;
  monster.direction = 0xFA; // only the low three bits count
  monster.f6 = monster.f7 = 100;
  monster.f10 = 440;
  monster.buffCount = 2;
  monster.buffs[0].buffId = 71;
  monster.buffs[1].buffId = 5;
  // In a monster's record this field names the owner, whereas in an NPC's record below it is the
  // NPC's own name.
  std::strcpy(monster.name, "owner");
  handlers.OnRecv_MonsterAppearNtf(&monster);
  RDSmartPtr<CMonster> m = scene->GetMonster(monster.roleId);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->HasBuff(71)); // monsters filter nothing
  EXPECT_TRUE(m->HasBuff(5));
  EXPECT_EQ(m->GetOwnerName(), "owner");
  int32_t x = 0, y = 0;
  ServerCell(*m, x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 13);

  // A count beyond the records carried walks only those carried.
  monster.roleId = kMonsterIdBase | 6;
  monster.buffCount = 60000;
  handlers.OnRecv_MonsterAppearNtf(&monster);
  ASSERT_TRUE(scene->GetMonster(monster.roleId));
  // This is an upper bound, not an exact count: only the first two records are filled and the rest
  // are zero.
  EXPECT_LE(scene->GetMonster(monster.roleId)->GetBuffs().size(), 50u);

  CClientGS::NPCAppearNtf npc{};
  npc.roleId = kNpcIdBase | 7;
  npc.templateId = 1;
  npc.cellX = 14;
  npc.cellY = 15;
  std::strcpy(npc.name, "Keeper");
  handlers.OnRecv_NPCAppearNtf(&npc);
  ASSERT_TRUE(scene->GetNpc(npc.roleId));
  EXPECT_EQ(scene->GetNpc(npc.roleId)->GetNpcName(), "Keeper");
}

TEST_F(SceneRoleHandlerTest, DisappearByKind) {
  CPlayerSelfCL& p = Me();
  AddPlayer(2, 12, 10);
  AddMonster(kMonsterIdBase | 1, 13, 10);
  AddMonster(kMonsterIdBase | 2, 14, 10, /*dead=*/true);
  AddNpc(kNpcIdBase | 3, 15, 10);
  // This reference keeps the player object alive after the scene has dropped it.
  RDSmartPtr<CPlayer> other = scene->GetPlayer(2);
  p.SetSelectedRole(RDSmartPtr<RoleCL>(other.get()));

  struct Case {
    uint64_t id;
    bool stays;
  };
  // The last two ids name nobody in the scene, so the handler must pass over an unknown NPC and a
  // zero id without harm. Only the dead monster is expected to stay.
  for (const Case& c : {Case{2, false}, Case{kMonsterIdBase | 1, false}, Case{kMonsterIdBase | 2, true},
                        Case{kNpcIdBase | 3, false}, Case{kNpcIdBase | 99, false}, Case{0, false}}) {
    SCOPED_TRACE(c.id);
    CClientGS::ObjDisappearNtf msg{};
    msg.roleId = c.id;
    handlers.OnRecv_ObjDisappearNtf(&msg);
    EXPECT_EQ(bool(scene->GetRoleByID(c.id)), c.stays);
  }
  // A dead monster is left to fade out.
  EXPECT_EQ(scene->GetMonster(kMonsterIdBase | 2)->GetState(), kStateDie);

  // The local player stays, lets go of its targets and its cell.
  CClientGS::ObjDisappearNtf own{};
  own.roleId = 1;
  handlers.OnRecv_ObjDisappearNtf(&own);
  EXPECT_EQ(scene->GetPlayerSelf().get(), &p);
  EXPECT_FALSE(p.GetSelectedRole());
}

TEST_F(SceneRoleHandlerTest, GroundItemsLeave) {
  GroundItemRecord item;
  // Items leave by the same message as roles; the 4 in the top bits of the id is what sets them
  // apart.
  item.id = kItemIdBase | 9;
  item.itemId = 1;
  item.cellX = 11;
  item.cellY = 11;
  scene->ItemAppear(item);
  ASSERT_EQ(scene->GetGroundItems().size(), 1u);
  CClientGS::ObjDisappearNtf msg{};
  msg.roleId = item.id;
  handlers.OnRecv_ObjDisappearNtf(&msg);
  EXPECT_TRUE(scene->GetGroundItems().empty());
}

TEST_F(SceneRoleHandlerTest, ValuableItemsAreAnnouncedWithTheirDirection) {
  std::vector<std::string> calls;
  // The sink holds a reference to a local list, so it has to be taken off before the test ends.
  SetSeamCallSink([&](const std::string& line, bool quiet) {
    if (!quiet)
      calls.push_back(line);
  });
  Me(10, 10);
  // The result is not used. The call stands before the copy, so anything it does to the flags is
  // done before they are saved and changed.
  CGameSettingMgr::Instance()->GetItemSetting();
  // The flags are shared by the whole process, so they are copied here and put back at the end, or
  // later tests would see these two changes.
  const std::map<int32_t, int32_t> savedTips = ItemTipFlagMap;
  ItemTipFlagMap[1] = 1;
  ItemTipFlagMap[4] = 0;
  const ItemRecord* row = CDBManager::Instance()->FindItem(1);
  ASSERT_TRUE(row);
  // The name may fill its field without a NUL, so its length is bounded by the field size. It is
  // stored in GBK and the announced line is UTF-8.
  const std::string name = Os::Utf8FromGbk(std::string(row->Name, strnlen(row->Name, sizeof row->Name)));

  CClientGS::ItemAppearNtf item{};
  item.itemId = kItemIdBase | 1;
  item.templateId = 4; // not valuable: lies there, nothing said
  item.cellX = 12;
  item.cellY = 8;
  handlers.OnRecv_ItemAppearNtf(&item);
  EXPECT_EQ(scene->GetGroundItems().size(), 1u);
  EXPECT_TRUE(calls.empty());

  item.itemId = kItemIdBase | 2;
  item.templateId = 1; // up and right of the player: direction 1
  handlers.OnRecv_ItemAppearNtf(&item);
  ASSERT_EQ(calls.size(), 1u);
  // The item lies at 12,8 and the player at 10,10, so it is 2 cells right and 2 up, as rows count
  // downwards. That picks the arrow to the upper right.
  EXPECT_EQ(calls[0], "call Tools::AddTempSystemInfo \"" + name + Os::Utf8FromGbk("出现在坐标（12，8）↗") +
                          "\" 4294967295 4278198015");

  // Without a local player the line has no arrow.
  calls.clear();
  // Only the scene forgets the player; the fixture still holds it. The item's cell is unchanged,
  // so the missing arrow is the only difference in the line.
  scene->SetPlayerSelf(nullptr);
  item.itemId = kItemIdBase | 3;
  handlers.OnRecv_ItemAppearNtf(&item);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "call Tools::AddTempSystemInfo \"" + name + Os::Utf8FromGbk("出现在坐标（12，8）") +
                          "\" 4294967295 4278198015");
  ItemTipFlagMap = savedTips;
  SetSeamCallSink(nullptr);
}

TEST_F(SceneRoleHandlerTest, MovesPlaceWalkAndReviveRoles) {
  Me();
  RDSmartPtr<CPlayer> dead = AddPlayer(2, 12, 10, /*dead=*/true);
  ASSERT_FALSE(dead->IsAlive());
  CClientGS::MoveNtf place{};
  place.roleId = 2;
  // Kind 2 sets the role down on the cell at once and brings a dead one back to life, while kind 1
  // further down is a step.
  place.moveKind = 2;
  place.cellX = 16;
  place.cellY = 12;
  handlers.OnRecv_MoveNtf(&place);
  EXPECT_TRUE(dead->IsAlive());
  EXPECT_EQ(dead->GetState(), kStateIdle);
  int32_t x = 0, y = 0;
  ServerCell(*dead, x, y);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(y, 12);
  float fx = 0, fy = 0;
  dead->GetMoveTrack()->GetCurPos(fx, fy);
  // A cell is 64 wide and 32 high, so column 16 covers 1024 to 1087 and row 12 covers 384 to 415.
  // The drawn position is already there, which shows that no walk was started.
  EXPECT_EQ(int32_t(fx) / 64, 16);
  EXPECT_EQ(int32_t(fy) / 32, 12);

  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 13, 10);
  CClientGS::MoveNtf step{};
  step.roleId = monster->GetID();
  step.moveKind = 1;
  step.cellX = 14;
  step.cellY = 10;
  handlers.OnRecv_MoveNtf(&step);
  // The server cell changes as soon as the step is handled. The drawn position is left unchecked,
  // since a step is walked over time.
  ServerCell(*monster, x, y);
  EXPECT_EQ(x, 14);

  // The local player's own move from the server only retakes the cell.
  CClientGS::MoveNtf own{};
  own.roleId = 1;
  own.moveKind = 1;
  own.cellX = 11;
  own.cellY = 10;
  handlers.OnRecv_MoveNtf(&own);
  ServerCell(*me, x, y);
  EXPECT_EQ(x, 11);
}

TEST_F(SceneRoleHandlerTest, TurnsTurnPlayersAndMonstersNotNpcs) {
  Me();
  RDSmartPtr<CPlayer> other = AddPlayer(2, 12, 10);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 3, 15, 10);
  const int32_t npcDir = npc->GetAvatar()->GetDir();
  for (uint64_t id : {uint64_t(1), uint64_t(2), kNpcIdBase | 3}) {
    CClientGS::TurnNtf turn{};
    turn.roleId = id;
    // Two steps on from the NPC's direction, wrapped into 0 to 7: 7 becomes 1. The result always
    // differs from the old direction, so an NPC that did turn would be noticed.
    turn.direction = uint8_t((npcDir + 2) % 8);
    handlers.OnRecv_TurnNtf(&turn);
  }
  EXPECT_EQ(me->GetAvatar()->GetDir(), (npcDir + 2) % 8);
  EXPECT_EQ(npc->GetAvatar()->GetDir(), npcDir);
}

TEST_F(SceneRoleHandlerTest, TalkQuestMarksAndServants) {
  Me();
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 3, 15, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 13, 10);

  CClientGS::RoleTalkNtf talk{};
  talk.roleId = npc->GetID();
  std::memset(talk.text, 'a', sizeof(talk.text)); // no NUL: the field's end ends it
  handlers.OnRecv_RoleTalkNtf(&talk);
  EXPECT_FALSE(npc->GetTalkString().empty());
  EXPECT_LE(npc->GetTalkString().size(), sizeof(talk.text));

  CClientGS::QuestNpcStateNtf mark{};
  // The mark names an NPC template and not a role id, so it reaches the NPC in the scene through
  // its template 1.
  mark.npcTemplateId = 1;
  mark.state = 2;
  handlers.OnRecv_QuestNpcStateNtf(&mark);
  EXPECT_EQ(npc->GetQuestState(), 2);

  CClientGS::BeServantNtf servant{};
  servant.monsterId = monster->GetID();
  servant.level = 3;
  std::strcpy(servant.masterName, "p1");
  // The servant message sets the owner's name and the servant word on a monster that is already in
  // the scene.
  handlers.OnRecv_BeServantNtf(&servant);
  EXPECT_EQ(monster->GetOwnerName(), "p1");
  EXPECT_EQ(monster->GetServantWord(), 3);
}

TEST_F(SceneRoleHandlerTest, DeathsLayRolesDownAndOfferTheReviveToTheLocalPlayer) {
  std::vector<std::string> calls;
  SetSeamCallSink([&](const std::string& line, bool quiet) {
    if (!quiet)
      calls.push_back(line);
  });
  Me();
  RDSmartPtr<CPlayer> other = AddPlayer(2, 12, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase | 1, 13, 10);
  RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase | 3, 15, 10);

  CClientGS::ObjDieNtf die{};
  die.roleId = 2;
  // The local player stays the killer for the next two deaths as well, as only the role id is
  // changed between them.
  die.killerId = 1;
  handlers.OnRecv_ObjDieNtf(&die);
  EXPECT_EQ(other->GetState(), kStateDie);
  EXPECT_FALSE(other->IsAlive());
  EXPECT_TRUE(calls.empty()); // another player's death opens nothing

  die.roleId = monster->GetID();
  handlers.OnRecv_ObjDieNtf(&die);
  EXPECT_FALSE(monster->IsAlive());
  ASSERT_EQ(calls.size(), 1u); // killed by the local player: the guide hears of it
  EXPECT_EQ(calls[0], "call OnGuideMonsterDead " + std::to_string(monster->GetID()) + " 1");

  die.roleId = npc->GetID();
  handlers.OnRecv_ObjDieNtf(&die);
  // An NPC is not laid down by a death message, even when its id is known to the scene.
  EXPECT_TRUE(npc->IsAlive());

  // The guide's line from the monster's death is dropped, so that the list compared below holds
  // only what the local player's death causes.
  calls.clear();
  die.roleId = 1;
  die.killerId = monster->GetID();
  std::strcpy(die.killerName, "Wolf");
  handlers.OnRecv_ObjDieNtf(&die);
  EXPECT_EQ(me->GetState(), kStateDie);
  EXPECT_FALSE(me->IsAlive());
  // The order is part of the check: the dialog is shown first and is then given the killer's name.
  EXPECT_EQ(calls, (std::vector<std::string>{"call GUIFormManager::ShowRelifeDialog",
                                             // the killer's name alone: the dialog words the line
                                             "call RelifeDialog::SetKillerName obj \"Wolf\""}));
  SetSeamCallSink(nullptr);
  Seams::InstallWindowManager(nullptr); // forget the dialog shown
}

} // namespace
