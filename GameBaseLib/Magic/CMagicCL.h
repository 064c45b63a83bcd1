#pragma once
// One live magic effect: a sprite animation of a magic template, placed at
// a point or on a role, perhaps moving along a track and colliding, with a
// sound, sub-magics and a successor. The magic effect manager
// (CMagicManagerCL) makes it, sets it up from a request, files it under its
// instance id and calls Update once per frame until it answers false; the
// manager's passes, the role manager's rows and the roles it is attached to
// call Draw.
//
// States: 0 new (set up, not yet updated), 1 running, 2 finishing (the next
// Update ends it), 3 ending (end-time sub-magics and the successor start;
// not drawn), 4 dead (removed; not drawn), 5 stopped (a collision stopped
// it: it animates but neither follows nor moves). An effect in state 2 lives
// exactly three more updates.
//
// Pictures: m_ImageBase + direction x 100 + frame, m_ImageBase being the
// template's m_AniID rounded down to a multiple of 100. When the template
// gives no usable counts they are counted on the canvas from the base
// B = ((AniID / 100000000) x 1000 + (AniID / 100000) mod 10000) x 100000.
// A missing picture leaves the effect invisible but alive (the draw asks
// again every frame). An animation type outside 0 to 3 shows frame 0.
//
// Time: the animation, the lifetime and sub-magic times run on the system
// tick (Os::GetTickCount); the track runs on the logic clock. The scene
// (IGameSence) gives the terrain (map bounds, blocked cells), the roles on
// cells and by id, the local player and the roles' avatars; without a
// scene or a terrain the map is empty and a set-up effect ends at its
// first update.
//
// Ownership: held through RDSmartPtr; pooled (`new` yields null when the
// pool has no room). The effect keeps its template (and so the sub-magic
// entries it borrows) alive, even across a template reload. The canvas is
// borrowed. The destructor stops the effect's sound as its end would.
//
// Game thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AttacAbleObject.h"
#include "GameBaseLib/Magic/IMagicStyle.h"
#include "GameBaseLib/Magic/MagicGlobalDef.h"
#include "GameBaseLib/Magic/MagicRequest.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/TerrainRenderItemCL.h"

class ICanvas;

class CMagicCL : public TerrainRenderItemCL {
public:
  using RoleHandle = RDSmartPtr<AttacAbleObject>;

  // Takes the template of the id (SetTemplate).
  explicit CMagicCL(int32_t templateId);
  ~CMagicCL() override;
  CMagicCL(const CMagicCL&) = delete;
  CMagicCL& operator=(const CMagicCL&) = delete;

  // Drawable item. Draw shows the current frame moved by (x, y); the
  // colour is the template's (the argument is ignored).
  void Draw(int x, int y, uint32_t colour) override;
  void GetPos(float& x, float& y) override;
  int IsPointIn(int x, int y) override { return 0; }
  int HitTestAvatar(int x, int y) override { return 0; }
  int IsRole() override { return 0; }

  // Once per frame; false asks the manager to remove the effect.
  virtual bool Update();
  virtual void GetPixelPos(float& x, float& y);
  virtual void UpdateFrame();
  // Follows the source or target role (by the template's m_FollowType) and
  // recomputes the position; 1.
  virtual int UpdateFollow();
  // One motion step of an effect that follows no role.
  virtual bool UpdateMove();
  // 0 -> 1, 2 -> 3, 3 -> 4 (true); false in state 4; 1 and 5 stay.
  virtual bool AdvanceState();

  // Takes the template of the id: arms its sub-magics (none when it has 32
  // or more). Nothing, false, while the effect's id is -1; id 0 is taken at
  // once (true); an id without a template leaves the effect without one
  // (id 0) and answers false.
  bool SetTemplate(int32_t id);
  // Once, from the manager. False (the effect is dropped) for an id of -1,
  // a missing template, a template with id or m_AniID 0, or when the motion
  // set-up ends the effect (a role position without the role, a blocked
  // cell the template may not start on). An effect without a template only
  // starts what follows it and ends.
  bool Setup(MagicRequest& request);

  // Sub-magics and the successor (SubMagicInfo.h, MagicGlobalDef.h for the
  // occasions). ProcessSubMagics tries every armed entry with the effect's
  // own points, roles and group, and disarms for good those that are done.
  // Sub-magics join the group passed in; a successor gets a group of its
  // own. Both are made through CMagicManagerCL::CreateMagic, so their start
  // delays and create styles apply, and both draw on the effect's budget
  // (MagicBudget: what the outside request that led to it may still make).
  // An effect made by an effect's sub-magic or successor is one generation
  // younger; one of generation kMaxSubMagicGenerations makes none (the
  // entry is disarmed, with one log line per template), so a template that
  // starts itself (at its set-up, or at each collision of its copies within
  // one update walk) cannot recurse until the stack ends or walk without
  // end. A request that waits out a start delay starts a lineage afresh,
  // but on the same budget.
  void ProcessSubMagics(const std::vector<Point>& points, const std::vector<RoleHandle>& roles, int32_t groupId);
  // True when the entry is done: created on a once-only occasion (a style
  // that lays out no effect counts as created), fired on a collision
  // occasion that disarms, or refused because the role it starts from has
  // left its point. False keeps it armed: its template is missing (tried
  // again later), its occasion is not now, or it fires again later.
  bool TryCreateSubMagic(const SubMagicInfo& entry, const std::vector<Point>& points,
                         const std::vector<RoleHandle>& roles, int32_t groupId);
  // The successor (m_NextMagicID, neither 0 nor -1) in the ending frame
  // (state 3) only, so once; nothing while its template is missing. A
  // colliding effect that ends before it arrived starts it where it is
  // (PlaceInPlace); one that follows its target only while the target
  // still stands on the target point.
  void SpawnSuccessor(int32_t ownTemplateId);
  // Rewrites copies of the points and roles so that a new magic aims at the
  // player or monster under the effect (or at the effect's anchor when it
  // has arrived or nobody is there) and starts from the effect's source
  // role when there is one.
  void PlaceInPlace(std::vector<Point>& points, std::vector<RoleHandle>& roles);
  // Where a skill's effects aim at a target: its position truncated; for a
  // plain target point the centre of its cell; (0, 0) without a target.
  static Point GetTargetPosition(const RoleHandle& target);
  static constexpr int32_t kMaxSubMagicGenerations = 16;
  // The generation a set-up effect takes: 0 unless an effect is making it.
  static int32_t CreatingGeneration();
  int32_t GetGeneration() const { return m_Generation; }

  // Motion and collision.
  void SetupMotion();
  // Where a position kind (template member, low byte) puts the effect; a
  // role kind without the role ends the effect (state 4) and gives (0, 0).
  MagicPointF GetPosition(int32_t kind, bool forSource);
  // A fresh track from start to the centre of the destination's cell,
  // `speed` ms per cell, started at once.
  void SetMoveTarget(MagicPointF destination, int32_t speed, MagicPointF start);
  bool CheckArrival(const RoleHandle& target, bool trackEndCounts, bool targetIsRole, MagicPointF current,
                    Point destination);
  void CheckCollision();
  void OnCollide(bool hitRole);
  // Never the same role twice in a row; only the role standing on the
  // effect's cell; not a dead role whose death animation has ended.
  bool TryHitRole(const RoleHandle& role);
  // The player or monster on the cell of the pixel, or null.
  RoleHandle RoleAtPoint(int32_t x, int32_t y);
  bool WithinCollideScope(MagicPointF a, MagicPointF b) const;
  bool IsOnFlyBlock();
  // The point `length` pixels further on from b, away from a, measured
  // horizontally (vertically when a and b share their x).
  static MagicPointF ExtendLine(float length, MagicPointF a, MagicPointF b);
  // How far straight flights go: the larger of the current map's width and
  // height in pixels (0 without a terrain).
  static float FlightLength();

  void SetCrowdLevel(int32_t level) { m_CrowdLevel = level; }

  int32_t GetMagicID() const { return m_MagicID; }
  const CMagicTemplateCL* GetTemplate() const { return m_Template; }
  int32_t GetInstanceID() const { return m_InstanceID; }
  int32_t GetGroupID() const { return m_GroupID; }
  int32_t GetNextMagicID() const { return m_NextMagicID; }
  void SetNextMagicID(int32_t id) { m_NextMagicID = id; }
  int32_t GetState() const { return m_State; }
  int32_t GetFrame() const { return m_Frame; }
  int32_t GetFrameCount() const { return m_FrameCount; }
  int32_t GetDirCount() const { return m_DirCount; }
  int32_t GetImageBase() const { return m_ImageBase; }
  int32_t GetDir() const { return m_Dir; }
  int32_t GetMoveType() const { return m_MoveType; }
  int32_t GetTargetPosKind() const { return m_TargetPosKind; }
  int32_t GetDestroyFlags() const { return m_DestroyFlags; }
  int32_t GetAniType() const { return m_AniType; }
  int32_t GetCrowdLevel() const { return m_CrowdLevel; }
  int32_t GetSoundHandle() const { return m_SoundHandle; }
  int32_t GetSubMagicCount() const { return m_SubMagicCount; }
  bool IsSelf() const { return m_IsSelf; }
  bool HasArrived() const { return m_Arrived; }
  bool IsCollisionOff() const { return m_NoCollide; }
  // Collisions handled so far (arrivals that collide included).
  uint32_t GetCollideCount() const { return m_CollideCount; }
  Point GetAnchor() const { return m_Anchor; }
  Point GetPosPoint() const { return m_Pos; }
  MagicPointF GetSource() const { return m_Src; }
  MagicPointF GetDestination() const { return m_Dst; }
  Point GetDrawOffset(int32_t dir) const { return m_DrawOffsets[size_t(dir & 15)]; }
  Point GetCenterOffset(int32_t dir) const { return m_CenterOffsets[size_t(dir & 15)]; }
  const std::vector<Point>& GetPoints() const { return m_Points; }
  const std::vector<RoleHandle>& GetRoles() const { return m_Roles; }
  const RoleHandle& GetLastHitRole() const { return m_LastHitRole; }
  const RoleMoveTrack& GetTrack() const { return m_Track; }
  ICanvas* GetCanvas() const { return m_Canvas; }
  bool DrawsOncePerCell() const { return m_OncePerCell; }
  // The budget of the outside request that led to the effect (from its
  // request); what it starts draws on it.
  const std::shared_ptr<MagicBudget>& GetBudget() const { return m_Budget; }

private:
  void InitAnimation();
  // The part of Update for an effect that is not ending: lifetime,
  // animation, map bounds, following, motion and the view; false when the
  // effect ends now.
  bool UpdateLiving(uint32_t now);
  // Consecutive pictures B, B + step, ... that exist, at most 100.
  int32_t CountImages(uint32_t step) const;
  void StartMagicSound();
  void StopMagicSound();
  // The scene's terrain size in pixels (0 x 0 without one).
  static void MapSize(int64_t& width, int64_t& height);
  // The position of the track and the anchor and position that go with it.
  MagicPointF TakeTrackPosition();

  // What every frame reads comes first, in as few cache lines as will do.
  const CMagicTemplateCL* m_Template = nullptr;
  ICanvas* m_Canvas = nullptr;
  int32_t m_MagicID;
  uint8_t m_State = 0;
  bool m_NoCollide = false;
  bool m_Arrived = false;
  bool m_IsSelf = true;
  int32_t m_AniType = 0;
  int32_t m_AniSpeed = 0;
  int32_t m_FrameCount = 0;
  int32_t m_Frame = 0;
  int32_t m_Dir = 0;
  int32_t m_CrowdLevel = 1;
  int32_t m_DestroyFlags = 0;
  int32_t m_LifeCycle = 0;
  int32_t m_MoveType = 0;
  uint32_t m_StartTick = 0;
  uint32_t m_Elapsed = 0;
  uint32_t m_LastTick = 0;
  Point m_Anchor;
  Point m_Pos;
  // The centre and drawing offsets of m_Dir.
  Point m_PosOffset;
  Point m_DrawOffset;
  int32_t m_ImageBase = 0;
  // Half the kept texture's width and height, read once with it.
  int32_t m_TextureHalfW = 0;
  int32_t m_TextureHalfH = 0;
  int32_t m_SoundHandle = 0;
  // Copied from the template at set-up: what each frame asks of it.
  int32_t m_FollowType = 0;
  int32_t m_BlendType = 0;
  uint32_t m_Argb = 0xFFFFFFFFu; // m_AniColor, ABGR turned into ARGB
  bool m_OncePerCell = false;
  // The template's drawing scale as factors.
  double m_DrawScaleX = 1.0;
  double m_DrawScaleY = 1.0;
  RDSmartPtr<ITexture> m_Texture;
  int32_t m_GroupID = -1;
  int32_t m_InstanceID = -1;
  // How many sub-magics and successors lie between the effect and a caller.
  int32_t m_Generation = 0;
  std::shared_ptr<MagicBudget> m_Budget;
  // Its count on the budget, given back when the effect is gone.
  std::shared_ptr<MagicBudgetHold> m_BudgetHold;
  RoleMoveTrack m_Track;

  // Set up once, or read now and then.
  int32_t m_TargetPosKind = 0;
  int32_t m_DirCount = 0;
  int32_t m_NextMagicID = 0;
  int32_t m_FixedDir = -1;
  bool m_HitRole = false;
  bool m_HitPoint = false;
  uint32_t m_NextPeriodic = 0;
  uint32_t m_CollideCount = 0;
  MagicPointF m_Src;
  MagicPointF m_Dst;
  std::vector<Point> m_Points = std::vector<Point>(2);
  std::vector<RoleHandle> m_Roles = std::vector<RoleHandle>(2);
  RoleHandle m_LastHitRole;
  // Keeps m_Template and its sub-magic entries alive.
  CMagicTemplateManagerCL::TemplateHandle m_TemplateHold;
  int32_t m_SubMagicCount = 0;
  std::array<const SubMagicInfo*, MagicDef::kMaxSubMagics> m_SubMagics{};
  std::array<Point, MagicDef::kOffsetDirections> m_DrawOffsets{};
  std::array<Point, MagicDef::kOffsetDirections> m_CenterOffsets{};
};
