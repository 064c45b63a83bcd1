#pragma once
// The base of every role on the map: other players, the local player,
// monsters and NPCs. It keeps what all of them share: the 64-bit id (its top
// four bits give the kind), the role type, the state number the derived
// classes' updates dispatch on, the movement track, the composed sprite, the
// property record, the buffs, the state sounds, the attack timing and the
// fade-out after removal.
//
// What a player sees and hears of a role is here too: the drawing (target
// ring, grey drawing, the magics behind and in front, the stall sign), the
// numbers that rise over a hit, the talk bubble, the buffs and their looks,
// the shared actions (skills, skill waits, battle stand, knock-back, rush,
// following, the walk back to the server's cell) and the item and attack
// sounds. The sections below say what each part does with bad input.
//
// A role is counted (RDSmartPtr) and comes from the small-object pool: the
// scene makes roles with NewPooledRole, which takes a block of the class that
// holds the role's type (checked at compile time) and yields null when the
// pool has none. The avatar and the property record come from the pool as
// well; a role whose avatar could not be had skips every avatar step.
//
// Game thread only. The operations follow the catch-all convention: an
// unexpected failure is logged as "RoleCL::<name>" and thrown on as int 0.
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/AutoLock.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AttacAbleObject.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/RoleHurtImages.h"
#include "GameBaseLib/Scene/SceneRolePlace.h"

class ICanvas;
class AvatarDrawOrder;
struct ItemRecord;
struct BuffRecord;
struct RoleTalkFace;

// Kinds in the top four bits of a role id.
constexpr uint32_t kRoleKindPlayer = 0;
constexpr uint32_t kRoleKindMonster = 2;
constexpr uint32_t kRoleKindNpc = 3;
constexpr uint32_t kRoleKindGroundItem = 4;
constexpr uint32_t RoleKindOf(uint64_t id) { return uint32_t(id >> 60); }

// State numbers of the role state machine.
enum RoleState : int32_t {
  kStateIdle = 0,
  kStateNpcAction = 2,
  kStateBattleIdle = 3,
  kStateWalk = 4,
  kStateRun = 5,
  kStateAttack = 7,
  kStateDamage = 8,
  kStateDie = 9,
  kStateSkill = 10,
  kStateRush = 11,
  kStateAttackBack = 12,
  kStateFollow = 13,
  kStateSkillWait = 14,
  kStateCast = 15,
  kStateRelease = 16,
  kStateCastHold = 17,
  kStateMoveWait = 18,
  kStateAim = 19,
  kStateWork = 20,
  kStateStall = 21,
};

// One active buff: the buff message as the server's buff handler passes it.
// Word 0 is the buff id (its low 16 bits key the Buff table), word 3 the
// tick of the last add, words 6 and 7 the source's id.
struct RoleBuffEntry {
  uint32_t words[8] = {};
};

// A buff end that runs after a delay.
struct RoleDelayedBuffEnd {
  uint32_t buffId = 0;
  uint32_t kind = 0; // 138 knock-back, 137 rush
  uint32_t delay = 0;
  uint32_t stamp = 0;
};

// One number (or hint picture) rising over the role. x and y are screen
// pixels, set while it is drawn; start is 0 until it first shows.
struct RoleHurtNum {
  int32_t kind = 0;
  int32_t value = 0; // 0: a hint picture only
  int32_t x = 0;
  int32_t y = 0;
  uint32_t start = 0;
  float scale = 1.0f;
  uint32_t colour = 0xFFFFFFFFu; // the alpha byte fades
};

// One piece of the talk bubble's layout: a run of text or an emoticon, with
// its line (from 1) and place in pixels (y is its top in the text block).
struct RoleTalkItem {
  std::string text; // empty for a picture
  uint32_t imageId = 0;
  int32_t line = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// An HP value stored into the property record once its delay has passed.
struct RoleDelayedHp {
  int32_t value = 0;
  uint32_t stamp = 0; // GetTickCount when queued
  uint32_t delay = 0;
};

class RoleCL : public AttacAbleObject {
public:
  static constexpr uint32_t kFadeDuration = 2000;
  static constexpr int32_t kDefaultAttackTime = 100;
  static constexpr int kStateSounds = 4;

  RoleCL(ICanvas* canvas, const AvatarDrawOrder* order);
  ~RoleCL() override;
  RoleCL(const RoleCL&) = delete;
  RoleCL& operator=(const RoleCL&) = delete;

  // ---- drawable and targetable ----
  // Draws the role with its feet at the map position moved by the offset.
  // Colour 0xFFFFFFFF draws in the role's own colour; any other value
  // replaces it.
  void Draw(int offsetX, int offsetY, uint32_t colour) override;
  void GetPos(float& x, float& y) override;
  // The pixel tests against the avatar, the point in map pixels: false when
  // the avatar is hidden or missing.
  int IsPointIn(int x, int y) override;
  int HitTestAvatar(int x, int y) override;
  int IsRole() override { return 1; }
  int IsAlive() override { return m_nAlive; }
  void GetPixelPos(int& x, int& y) override;
  // The cell the server reported last.
  void GetGrid(int& cellX, int& cellY) override;
  int GetRoleType() override { return m_nRoleType; }
  uint64_t GetID() override { return m_id; }

  // ---- the role's own slots ----
  virtual RDSmartPtr<RoleCL> GetEmptyRef() { return {}; }
  virtual uint64_t SetID(uint64_t id);
  // Refuses 4 to 8 while dead (state 9); stores anything else.
  virtual bool SetState(int32_t state);
  // Lets the hurt (3) and attack (6) actions play to their last frame.
  virtual void SetCurAction(int32_t action);
  virtual int32_t GetCurAction();
  virtual int IsDeleted() { return m_nDeleted; }
  // Stores the cell and marks it taken on the scene's terrain when it lies
  // on the map; ClearTakeGrid releases it there (the stored cell stays).
  virtual void TakeGrid(int x, int y);
  virtual void ClearTakeGrid();
  virtual void SetSkillAction(int32_t action) { m_nSkillAction = action; }
  virtual void SetSkillActionCount(int32_t count) { m_nSkillActionCount = count; }
  virtual void ResetSkillAction() {
    m_nSkillActionCount = 0;
    m_nSkillAction = -1;
  }
  // Draw draws nothing while it answers 0.
  virtual int CanDraw() { return 1; }
  virtual void ClearAlive() { SetAlive(0); }
  // Faces d mod 8 (signed remainder, normalised to 0..7).
  virtual void SetDir(int32_t d);
  // The same while turning is allowed (ability flag 3).
  virtual void TurnTo(int32_t d);
  // Magic instance ids drawn behind / in front of the avatar; ids whose
  // magic has ended leave the lists when they are next drawn.
  virtual void AddBackMagic(uint32_t instanceId) { m_backMagics.push_back(instanceId); }
  virtual void AddFrontMagic(uint32_t instanceId) { m_frontMagics.push_back(instanceId); }
  // Move duration d (ms per cell) against the base: the property's move
  // interval, the track's cell time and the avatar's speed rate follow.
  // Nothing changes for d <= 0 or a base of 0.
  virtual void SetRunSpeed(int32_t d);
  // Plays the state sound of kind 0 (stand), 7 (attack), 8 (damage) or 9
  // (death) at the role; a damage by one of the physical attack skills
  // also plays the attacker's hit sound (PlayItemSound kind 8). Answers
  // true.
  virtual bool PlayStateSound(int32_t kind, uint32_t attackerLo, uint32_t attackerHi, int32_t skillId);
  // Forgets (and with stop, stops) every state sound but the given kind's.
  virtual bool StopStateSounds(int32_t kind, bool stop);
  virtual void OnRideHorseNtf(int32_t state) { m_nRideState = state; }
  // Dresses the avatar for appearance buffs; players and monsters do it.
  virtual void UpdateAvatarBuffProperty() {}
  // The per-frame update after the state proc: attack timing, fade-out,
  // delayed buff ends, the avatar's frame, delayed HP.
  virtual void OnUpdate();
  // The owner of a summoned monster; empty for every other role.
  virtual const std::string& GetOwnerName();

  // ---- drawing (Draw above) ----
  // Called by Draw just before the back magics; nothing in any role here.
  virtual void OnPreDraw() {}
  virtual void DrawBackMagics() { DrawMagicList(m_backMagics); }
  virtual void DrawFrontMagics() { DrawMagicList(m_frontMagics); }
  // "HP/max" in white, centred 106 pixels over the feet (scene pixels).
  // Nothing without the body's picture 400 (body part id x 100000 + 400)
  // or without a font.
  virtual void ShowHPText();

  // ---- numbers over a hit ----
  // Kinds and their looks: 0 and 3 plain (prefix P), 1 and 4 with prefix
  // Q, 6 with prefix T, 7 with prefixes R and S, each with its own digits;
  // 8 to 11 are hint pictures without a number. A value of 0 shows a hint
  // only. A kind whose pictures are missing is not drawn but still ages.
  // Hint 1 shows picture 8, hint 2 picture 10; other hints nothing. The
  // basic switch that hides the numbers hides the hints too.
  virtual void AddHurtHint(int32_t kind);
  // One frame of the numbers, the role's feet at the map position moved by
  // the offset: at most five are kept (the oldest go first); each shows
  // 200 ms after the one before it, rises 150 pixels and fades out over a
  // second, then goes.
  virtual void DrawHurtNumImg(int offsetX, int offsetY);

  // ---- talk bubble ----
  // One frame of the bubble standing on (x, y), screen pixels over the
  // head; the layout is made again only when the text changed. The text
  // goes 10 s after it was said.
  virtual void RenderTalkBubule(int x, int y);

  // ---- buffs ----
  // The appearance-buff bookkeeping of an add (before the buff list
  // changes) and of an end (while the buff is still listed); they answer
  // the buff's table row, null without one.
  virtual const BuffRecord* OnAddMessageBuffState(const RoleBuffEntry& message);
  virtual const BuffRecord* OnDestoryMessageBuffState(uint32_t buffId);
  // Called when a buff with a shield ends; nothing in any role here.
  virtual void OnShieldEnd() {}
  // The local player's update calls these when no buff of set A (33, 34,
  // 35, 102) / set B (36, 37, 38, 103) is on it; nothing here.
  virtual void OnBuffSetAAbsent() {}
  virtual void OnBuffSetBAbsent() {}

  // ---- actions ----
  // Keeps the skill and its targets and enters state 10: the skill proc
  // releases it on its next step.
  virtual void ReadyToSpellSkill(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets);
  // State 10: releases a pending skill, then plays its cast action its
  // number of times (or ends at once without one) and returns to state 0.
  virtual void SkillProc();
  // Plays the Skill row's skill (its SkillId template) from the role at the
  // targets; nothing without the row.
  virtual void DoSkillRelease(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>>& targets);
  // Enters state 14 with the wait kind: 1 plays action 6, 2 action 7, 3 and
  // 4 action 10, any other but 0 action 8 (0 stops at once).
  virtual void StartSkillWait(int32_t kind);
  // State 14: the wait action until its play time or its last frame, then
  // the stand; after 2000 ms action 0. A speed rate that is not positive
  // counts as 1.
  virtual void SkillWaitProc();
  // The battle stand, held on its first frame; nothing while rushing or
  // knocked back.
  virtual void RoleStopAction();
  // State 3: the battle stand for 200 ms, then state 0.
  virtual void BattleIdleProc();
  // The knock-back of a living role: pose, run action, 200 ms a cell,
  // speed rate 1.5, turning and ability flags 1, 2 and 5 off; the move
  // duration is saved.
  virtual void SetAttackBackState();
  // The rush of a living role: 200 ms a cell, speed rate 1.5, ability
  // flags 1, 2 and 5 off; the move duration is saved.
  virtual void SetRushState();
  // Walks back to the centre of the server's cell when the role stands
  // more than 10 pixels across or 5 down or up from it (state 5 set
  // directly); 1 when a walk started, 0 otherwise (also while moving).
  virtual int BackToServerPos();
  // State 13 asks this for a target more than one cell away; nothing in any
  // role here (the local player follows by its own proc).
  virtual void OnFollowStep(int cellX, int cellY) {}
  // State 13: stands still beside the target; back to 0 without one.
  virtual void FollowProc();

  // ---- sounds ----
  // Plays the item sound of the kind at the role (3-D, effects volume): 0
  // the sale sound; 1, 2 and others up to 8 the pick-up sound, 3 put down,
  // 4 use, 5 drop (all of the item; no item, no sound); 6 and 7 the
  // swing of the item, or the fist's without one; 8 the hit sound of the
  // attacker's weapon (a player's only; the fist's without a weapon).
  // Names that are empty or "0" play nothing; kinds above 8 nothing.
  virtual void PlayItemSound(int32_t kind, const ItemRecord* item, uint32_t attackerLo, uint32_t attackerHi);
  // The swing sound of the role's own weapon, or the fist's.
  virtual void PlayPhyAttacSound();

  // ---- non-virtual ----
  RDSmartPtr<AvatarCL> GetAvatar() const { return m_avatar; }
  AvatarCL* Avatar() const { return m_avatar.get(); }
  RoleMoveTrack* GetMoveTrack() { return &m_track; }
  CRoleProperty* GetProperty() const { return m_property.get(); }
  // One step of the fade-out after removal (the first call stamps its
  // start); ends the magics to end.
  void OnDeleteRole();
  // Ends the magics of the buffs and empties the buff list and its map;
  // flags and tints stay.
  void ClearBuff();
  // A buff added or refreshed by the server (the message as its handler
  // passes it; word 3 is stamped here). A buff id without a table row is
  // listed but has no effect on the role.
  void AddBuffState(RoleBuffEntry message);
  // The server ended the buff: its row's effects are undone (knock-back and
  // rush 200 ms later); buff 71 stays listed until ClearBuff.
  void EndBuffState(const RoleBuffEntry& message);
  // Runs the delayed ends whose 200 ms have passed (OnUpdate calls it).
  void UpdataDelayDestoryBuff();
  // Takes every entry of the id out and undoes its row; kind 138 cancels a
  // knock-back first, 137 a rush. Tints and flags of the buffs that remain
  // are applied again.
  void DoDestoryBuff(uint32_t buffId, uint32_t kind);
  // Whether one of the row's ten pairs has the attribute with value 1.
  static bool CheckIsOneTypeBuff(const BuffRecord* row, int32_t attribute);
  // Sets the ability flags of the row's -1 attributes (126, 127, 128, 130:
  // flags 1, 2, 3, 5) to (not adding).
  void CheckBuffState(bool adding, const BuffRecord* row);
  bool IsMagicShieldOnRole();
  bool HasAvatarBuff() const { return m_nAvatarBuffCount > 0; }
  uint16_t GetAvatarBuffID() const { return m_wAvatarBuffId; }
  const std::vector<RoleBuffEntry>& GetBuffList() const { return m_buffs; }
  bool HasBuff(uint32_t buffId) const;
  bool HasBuffOfSetA() const;
  bool HasBuffOfSetB() const;
  int32_t GetGrey() const { return m_nGrey; }
  int32_t GetTranslucentA() const { return m_nTranslucentA; }
  int32_t GetTranslucentB() const { return m_nTranslucentB; }
  const std::vector<RoleDelayedBuffEnd>& GetDelayedBuffEnds() const { return m_delayedBuffEnds; }

  // ---- numbers over a hit ----
  // Queues a number of the kind (see DrawHurtNumImg), unless the basic
  // settings switch the numbers off (switch 3 clear).
  void AddHurtNum(int32_t value, int32_t kind);
  const std::vector<RoleHurtNum>& GetHurtNums() const { return m_hurtNums; }

  // ---- talk bubble ----
  // The said text without its markup (every stretch between two '#' goes
  // with them; a lone lead byte at the end is dropped); a text that leaves
  // something restarts the 10 s.
  void SetRoleTalkString(std::string_view text);
  const std::string& GetTalkString() const { return m_strTalk; }
  uint32_t GetTalkStamp() const { return m_dwTalkStamp; }
  // The layout steps: lines of 100 pixels in the canvas's current font,
  // emoticons from the face table (RoleTalkFaceTable) in place of their
  // codes, the shortest code first. A character wider than a whole line is
  // left out.
  void ParseTalkItem(const std::string& text);
  void CutTalkStr(const std::string& run, int32_t& cursor);
  void AddTalkFaceItem(uint32_t imageId, int32_t& cursor);
  void TidyTalkItem();
  // The face whose code starts the text at `pos` (the shortest of up to 20
  // bytes), or null.
  const RoleTalkFace* MatchTalkFace(const std::string& text, size_t pos) const;
  static const RoleTalkFace* FindTalkFace(std::string_view code);
  const std::vector<RoleTalkItem>& GetTalkItems() const { return m_talkItems; }
  const std::vector<int32_t>& GetLineExtents() const { return m_lineExtents; }
  int32_t GetTalkHeight() const { return m_nTalkHeight; }

  // ---- actions ----
  // Plays the skill template from the role at the targets (nothing for an
  // empty list) and stamps the last skill tick; answers 0.
  int ReleaseSkill(int32_t templateId, std::vector<RDSmartPtr<AttacAbleObject>>& targets, int32_t noStartMagic,
                   int32_t isSelf);
  // Ends a knock-back: pose off, the saved move duration back, flags on.
  void CancleAttackBackState();
  // The knock-back slide to the cell's centre (state 12), facing away from
  // it.
  void DoRoleBack(int cellX, int cellY);
  // State 12: the run action until the slide ends, then state 0.
  void AttactBackProc();
  // Ends a rush: flags on, the saved move duration back.
  void CancleRushState();
  // The duration a rush or knock-back end restores.
  void SetSavedMoveDuration(int32_t ms) { m_nSavedMoveDuration = ms; }
  int32_t GetSavedMoveDuration() const { return m_nSavedMoveDuration; }
  // Follows the player, monster or NPC of the id (state 13 when it is in
  // the scene); 0 or an id of another kind forgets the target.
  void SetFollowPlayerID(uint64_t id);
  uint64_t GetFollowPlayerID() const { return m_followTarget; }
  // Turns to the direction the server gave (kept in the track) while
  // turning is allowed.
  void FaceServerDir();
  int32_t GetKnockedBack() const { return m_nKnockedBack; }
  int32_t GetRushing() const { return m_nRushing; }
  int32_t GetSkillWaitKind() const { return m_nSkillWaitKind; }
  uint32_t GetPendingSkill() const { return m_dwPendingSkill; }
  uint32_t GetLastSkillTick() const { return m_dwLastSkillTick; }
  void QueueDelayedHp(int32_t value, uint32_t delay);
  void SetAlive(int32_t alive) {
    m_nAlive = alive;
    if (TrackPlace* place = m_track.GetPlaceCopy())
      place->alive = alive != 0;
  }
  // The place of this role in a scene list's array (null while unlisted):
  // set by the list, which moves places around; kept current from here on.
  // The track holds it (a role has no room for another pointer): a role's
  // track copies into no place but this one.
  void SetScenePlace(SceneRolePlace* place) {
    m_track.SetPlaceCopy(place);
    if (place) {
      place->role = this;
      place->alive = m_nAlive != 0;
    }
  }
  const SceneRolePlace* GetScenePlace() const { return static_cast<const SceneRolePlace*>(m_track.GetPlaceCopy()); }
  // Ends every magic of the magics-to-end list and empties it.
  void DelRoleMagics();
  // Lets go of the roles held for what the role was about to do (the
  // pending skill and its targets, and what the kinds of role add): a role
  // leaving the scene may hold itself or another leaving role, and would
  // never be freed.
  virtual void DropHeldRoles();
  void AddMagicToEnd(uint32_t instanceId) { m_magicsToEnd.push_back(instanceId); }
  // Whether the avatar is shown: not for other players, nor monsters that
  // the local player does not own, while the scene hides others.
  bool GetShowAvater();
  // Draws the avatar with its feet at the map position moved by the offset,
  // at the draw level of the role's kind, glowing while under the mouse.
  void DrawAvatar(int offsetX, int offsetY, uint32_t colour);
  // The avatar draw level: 1 for the local player and NPCs, the run state's
  // levels for other players and monsters.
  virtual int32_t GetAvatarDrawLevel();

  // The role's entry in the pass's avatar draws (SceneAvatarDraws).
  void SetDrawEntry(uint32_t pass, int32_t index) {
    m_dwDrawPass = pass;
    m_nDrawEntry = index;
  }

  int32_t GetState() const { return m_nState; }
  uint32_t GetColour() const { return m_dwColour; }
  void SetColour(uint32_t colour) { m_dwColour = colour; }
  int32_t GetDeadHandling() const { return m_nDeadHandling; }
  void SetDeadHandling(int32_t value) { m_nDeadHandling = value; }
  void SetDeleted(int32_t value) { m_nDeleted = value; }
  // Clicking a role with the interaction flag talks to it (NPCs set it).
  int32_t GetInteraction() const { return m_nInteraction; }
  void SetInteraction(int32_t on) { m_nInteraction = on; }
  // Set when the local player selects the role by a Ctrl click.
  int32_t GetSelectedFlag() const { return m_nSelectedFlag; }
  void SetSelectedFlag(int32_t on) { m_nSelectedFlag = on; }
  int32_t GetTargetMark() const { return m_nTargetMark; }
  void SetTargetMark(int32_t value) { m_nTargetMark = value; }
  int32_t GetStallStateWord() const { return m_nStallState; }
  void GetTakenCell(int& x, int& y) const {
    x = m_nTakenX;
    y = m_nTakenY;
  }
  int32_t GetAttackFrameTime() const { return m_nAttackFrameTime; }
  int32_t GetAttackPause() const { return m_nAttackPause; }
  int32_t GetEffectiveAttackPause() const { return m_nEffectiveAttackPause; }
  void SetAttackTiming(int32_t frameTime, int32_t pause) {
    m_nAttackFrameTime = frameTime;
    m_nAttackPause = pause;
  }
  int32_t GetBaseMoveDuration() const { return m_nBaseMoveDuration; }
  void SetBaseMoveDuration(int32_t ms) { m_nBaseMoveDuration = ms; }
  int32_t GetAbilityFlag(int index) const { return index >= 1 && index <= 5 ? m_abilityFlags[index - 1] : 0; }
  void SetAbilityFlag(int index, int32_t value) {
    if (index >= 1 && index <= 5)
      m_abilityFlags[index - 1] = value;
  }
  uint32_t GetFadeStart() const { return m_dwFadeStart; }
  const std::string& GetStateSoundName(int index) const { return m_soundNames[index & 3]; }
  void SetStateSoundName(int index, std::string name) { m_soundNames[index & 3] = std::move(name); }
  uint32_t GetStateSoundHandle(int index) const { return m_soundHandles[index & 3]; }
  const std::vector<RoleBuffEntry>& GetBuffs() const { return m_buffs; }
  std::vector<RoleBuffEntry>& Buffs() { return m_buffs; }
  std::map<uint32_t, uint32_t>& BuffMagics() { return m_buffMagics; }
  const std::vector<uint32_t>& GetMagicsToEnd() const { return m_magicsToEnd; }
  const std::vector<uint32_t>& GetBackMagics() const { return m_backMagics; }
  const std::vector<uint32_t>& GetFrontMagics() const { return m_frontMagics; }
  int32_t GetAvatarBuffCount() const { return m_nAvatarBuffCount; }
  int32_t GetRideState() const { return m_nRideState; }
  int32_t GetSkillAction() const { return m_nSkillAction; }
  int32_t GetSkillActionCount() const { return m_nSkillActionCount; }

protected:
  // The text shown beside the role changed: its place takes a new stamp.
  void RestampScenePlace() {
    if (TrackPlace* place = m_track.GetPlaceCopy())
      place->stamp = SceneRolePlace::NextStamp();
  }
  // The skill proc's start, shared by every role: releases a pending skill
  // and takes its template's cast action (count -1 without one). True when
  // the template gave a cast action.
  bool ReleasePendingSkill();
  // Then: a count of -1 ends the skill at once (state 0), none left does
  // nothing, otherwise the cast action shows. True when it shows.
  bool ShowSkillAction();
  // The per-frame update's five steps, for derived updates that run them.
  void UpdateAttackTiming();
  void UpdateFade();
  // Plays a 3-D effect sound at the role; the handle, 0 when none plays.
  uint32_t PlayRoleSound(const std::string& path);
  // Walks the magics of a list: each live one draws itself, the ended ones
  // leave the list.
  void DrawMagicList(std::vector<uint32_t>& list);
  // The avatar's speed rate, and the run interval with it.
  void SetAvatarSpeedRate(float rate);
  // The translucent drawing of the avatar from flags A and B.
  void UpdateTranslucent();

  RDSmartPtr<CRoleProperty> m_property;
  ICanvas* m_pCanvas;
  std::vector<RoleBuffEntry> m_buffs;
  std::vector<RoleDelayedBuffEnd> m_delayedBuffEnds;
  std::vector<RoleDelayedHp> m_delayedHp;    // keeps its room: a hit queues without allocating
  std::map<uint32_t, uint32_t> m_buffMagics; // MagicEffect id -> instance id
  uint32_t m_dwTalkStamp = 0;
  std::string m_strTalk;
  std::string m_strParsedTalk;
  std::vector<RoleTalkItem> m_talkItems;
  std::vector<int32_t> m_lineExtents;
  int32_t m_nTalkHeight = 0;
  RDSmartPtr<AvatarCL> m_avatar;
  RoleMoveTrack m_track;
  uint32_t m_dwPendingSkill = 0;
  std::vector<RDSmartPtr<AttacAbleObject>> m_pendingTargets;
  uint64_t m_id = 0;
  int32_t m_nRoleType = kRoleTypePlayer;
  int32_t m_nState = kStateIdle;
  uint32_t m_dwColour = 0xFFFFFFFFu;
  uint32_t m_dwFadeDuration = kFadeDuration;
  uint32_t m_dwFadeStart = 0; // 0: not fading
  int32_t m_nDeleted = 0;
  int32_t m_nAlive = 1; // written through SetAlive, which keeps the place
  int32_t m_nDeadHandling = 0;
  int32_t m_nTakenX = -1;
  int32_t m_nTakenY = -1;
  int32_t m_nKnockedBack = 0;
  int32_t m_nRushing = 0;
  int32_t m_nSkillActionCount = 0;
  int32_t m_nSkillAction = -1;
  uint32_t m_dwBattleIdleStart = 0;
  uint32_t m_dwBattleIdleTime = 200;
  int32_t m_nBaseMoveDuration = 0;
  uint64_t m_followTarget = 0;
  int32_t m_abilityFlags[5] = {1, 1, 1, 1, 1};
  int32_t m_nTranslucentA = 0;
  int32_t m_nGrey = 0;
  int32_t m_nRideState = 0;
  int32_t m_nSavedMoveDuration = 0;
  int32_t m_nSkillWaitKind = 0;
  uint32_t m_dwSkillWaitStart = 0xFFFFFFFFu;
  int32_t m_nTranslucentB = 0;
  uint32_t m_dwLastSkillTick = 0;
  int32_t m_nAttackFrameTime = kDefaultAttackTime;
  int32_t m_nAttackPause = kDefaultAttackTime;
  int32_t m_nEffectiveAttackPause = kDefaultAttackTime;
  int32_t m_nStallState = 0;
  int32_t m_nTargetMark = 0;
  int32_t m_nInteraction = 0;
  int32_t m_nSelectedFlag = 0;
  std::string m_soundNames[kStateSounds]; // stand, attack, damage, death
  uint32_t m_soundHandles[kStateSounds] = {};
  std::vector<uint32_t> m_magicsToEnd;
  int32_t m_nAvatarBuffCount = 0;
  uint16_t m_wAvatarBuffId = 0;
  std::vector<RoleHurtNum> m_hurtNums;
  RDSmartPtr<RoleHurtImages> m_hurtImages; // shared by the canvas's roles
  std::vector<uint32_t> m_backMagics;
  std::vector<uint32_t> m_frontMagics;
  uint32_t m_dwDrawPass = 0;
  int32_t m_nDrawEntry = -1;
};

// A role of type T made in a block of the small-object pool class that holds
// T (the pool's lock held only around taking the block); null when the pool
// has no block. The role's delete gives the block back.
template <class T, class... Args>
T* NewPooledRole(Args&&... args) {
  constexpr uint32_t kBlock = SmallObjectPool::BlockSizeFor(sizeof(T));
  static_assert(kBlock != 0 && kBlock >= sizeof(T), "a role must fit a block of the small-object pool");
  SmallObjectPool* pool = GetGlobalSmallObjectPool();
  void* block = nullptr;
  {
    AutoLock lock(pool);
    block = pool->SizeClass<kBlock>().Alloc();
  }
  if (!block)
    return nullptr;
  try {
    return new (block) T(std::forward<Args>(args)...);
  } catch (...) {
    pool->Free(block);
    throw;
  }
}
