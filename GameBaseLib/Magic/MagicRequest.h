#pragma once
// What a caller fills to start a magic effect (CMagicManagerCL::CreateMagic):
// the template, the two points and the two roles it is made for, and how it
// is made. Built on the caller's stack; a queued request is a copy.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AttacAbleObject.h"

class CMagicCL;
class ICanvas;

// A position in scene pixels.
struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// What one request from outside the magic system may have at once.
// Everything it makes, by its create style, after its start delay, and
// through the sub-magics (periodic ones included) and successors of what it
// made, draws on this one budget while it lives or waits: the request's
// effects and queued requests carry it, and each gives its count back when
// it ends, so an effect that makes itself anew for ever never runs dry.
struct MagicBudget {
  int32_t magicId = 0; // the template the outside request asked for
  int32_t left = 0;    // effects and queued requests it may still add now
};

// One effect's or queued request's count on its budget, given back when the
// last holder lets go (the effect is gone, the request left the queue).
struct MagicBudgetHold {
  explicit MagicBudgetHold(std::shared_ptr<MagicBudget> of) : budget(std::move(of)) { --budget->left; }
  ~MagicBudgetHold() { ++budget->left; }
  MagicBudgetHold(const MagicBudgetHold&) = delete;
  MagicBudgetHold& operator=(const MagicBudgetHold&) = delete;
  std::shared_ptr<MagicBudget> budget;
};

struct MagicRequest {
  // An effect object to set up instead of a new one (a skill's effect with
  // its successor id); none in a queued request.
  RDSmartPtr<CMagicCL> m_Magic;
  // Where the effect draws and counts its pictures.
  ICanvas* m_Canvas = nullptr;
  // Given when the request is queued; nothing reads it back.
  int32_t m_DelaySeq = -1;
  // The template; 0 makes an effect without one (it only starts what
  // follows it), -1 none at all.
  int32_t m_MagicID = -1;
  // The successor magic id carried through the delay queue.
  int32_t m_NextMagicID = -1;
  uint32_t m_QueueTick = 0; // system tick when queued
  int32_t m_Delay = 0;      // ms the queued request waits
  // [0] the source point, [1] the target point.
  std::vector<Point> m_Points;
  // [0] the source role, [1] the target role; either may be null.
  std::vector<RDSmartPtr<AttacAbleObject>> m_Roles;
  // Shared by every effect of one request; -1 until one is given.
  int32_t m_GroupID = -1;
  int32_t m_AniSpeed = 0;  // ms per frame; 0: the template's
  int32_t m_LifeCycle = 0; // above 0: replaces the template's and makes it count
  // The local player's own effect: the template's self delay applies, else
  // its delay for others.
  bool m_IsSelf = true;
  bool m_NoDelay = false; // ignore the template's start delay
  bool m_Direct = false;  // exactly one effect, without the create style
  // The budget it draws on; none for a request from outside, which
  // CreateMagic gives a budget of its own.
  std::shared_ptr<MagicBudget> m_Budget;
  // Its count on the budget once admitted (as a queued request, then as
  // the effect it makes).
  std::shared_ptr<MagicBudgetHold> m_Hold;
};
