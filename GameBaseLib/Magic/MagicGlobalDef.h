#pragma once
// The numbers of the magic enumerations that the live effects act on. The
// enumeration file ("MagicEnumHelp.xml") names them for the template files;
// the code compares with these.
#include <cstdint>

namespace MagicDef {

// m_AniType
constexpr int32_t kAniOnceHold = 0;    // play once, hold the last frame
constexpr int32_t kAniLoop = 1;        // loop
constexpr int32_t kAniOnceFinish = 2;  // play once, then finish
constexpr int32_t kAniOnceFadeOut = 3; // as 2, the finishing frame half transparent

// m_AniSortType: which drawing pass draws the effect.
constexpr int32_t kSortAmongRoles = 0;
constexpr int32_t kSortSourceFront = 1;
constexpr int32_t kSortSourceBehind = 2;
constexpr int32_t kSortTargetFront = 3;
constexpr int32_t kSortTargetBehind = 4;
constexpr int32_t kSortAmongRoles2 = 5;
constexpr int32_t kSortTop = 6;
constexpr int32_t kSortGround = 7;

// m_CreateStyle
constexpr int32_t kStyleOneCircle = 1;
constexpr int32_t kStyleOneLine = 2;
constexpr int32_t kStyleOnePoint = 3;
constexpr int32_t kStyleRegion = 4;
constexpr int32_t kStyleFanShape = 5;
constexpr int32_t kStyleOffsetPoint = 7;

// m_DestroyOccasion bits; 1 (the default) sets none of them.
constexpr int32_t kDestroyNone = 1;
constexpr int32_t kDestroyLifeEnd = 2;
constexpr int32_t kDestroyArrive = 4;
constexpr int32_t kDestroyOutOfView = 8;

// m_SourcePosition, m_TargetPosition
constexpr int32_t kPosRequestPoint = 0; // the request's point that matches the member
constexpr int32_t kPosTargetPoint = 1;
constexpr int32_t kPosSourcePoint = 2;
constexpr int32_t kPosSourceRole = 3;
constexpr int32_t kPosTargetRole = 4;
constexpr int32_t kPosCellCentre5 = 5; // read as 6
constexpr int32_t kPosTargetCell = 6;

// m_FollowType
constexpr int32_t kFollowNone = 0;
constexpr int32_t kFollowSource = 1;
constexpr int32_t kFollowTarget = 2;

// m_MoveType
constexpr int32_t kMoveNone = 0;
constexpr int32_t kMoveStay = 1;
constexpr int32_t kMoveToTarget = 2;
constexpr int32_t kMoveStraight = 3;
constexpr int32_t kMoveHoming = 4;

// m_CollideType
constexpr int32_t kCollideNone = 0;
constexpr int32_t kCollideRole = 1;         // the target, else a role in the cell but the caster
constexpr int32_t kCollideFlyBlock = 2;     // cells that block flying magic
constexpr int32_t kCollideFlyBlockRole = 3; // 2, else 1
constexpr int32_t kCollideLocalPlayer = 4;
constexpr int32_t kCollideAnyRole = 6; // as 1, the caster included
constexpr int32_t kCollideScope = 7;   // the target or the destination within the scope

// m_CollideResult
constexpr int32_t kResultNone = 0;
constexpr int32_t kResultFinish = 1;
constexpr int32_t kResultStop = 2;
constexpr int32_t kResultNoMoreTests = 4;

// Sub-magic create occasions (elements of m_CreateOccasions).
constexpr int32_t kOccasionAfterTime = 2;
constexpr int32_t kOccasionCreate = 3;
constexpr int32_t kOccasionEnd = 4;
constexpr int32_t kOccasionHitRoleOnce = 7;
constexpr int32_t kOccasionHitPointOnce = 8;
constexpr int32_t kOccasionCreateAndEnd = 9;
constexpr int32_t kOccasionPeriodic = 10;
constexpr int32_t kOccasionHitRole = 13;
constexpr int32_t kOccasionHitPoint = 14;

// A live effect takes a template's sub-magics only when it has fewer.
constexpr int32_t kMaxSubMagics = 32;
// Directions of a template's offset lists.
constexpr int32_t kOffsetDirections = 16;

} // namespace MagicDef
