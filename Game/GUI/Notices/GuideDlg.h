#pragma once
// The tutorial's guide bubbles. A bubble is an empty window that the scripts
// fill when it is made (Lua game event 55 with its guide id); the script
// function "GetGuideInfo" names it and the window it hangs under
// ("name|path", the path as WindowPath.h walks it from the desktop). One
// bubble shows at a time; guide ids asked for meanwhile wait in a queue and
// show in order as bubbles close (ids without a bubble name or parent are
// skipped). A bubble can follow a map cell on the screen (BindGrid), and can
// keep itself on top of its siblings or move once to their bottom (the
// z-order mode). The client starts one guide itself: the death of monster
// 104 shows guide 10 at its body, until that monster leaves the scene.
//
// The shown bubble is process-wide; the bubble's destructor forgets it and
// shows the next queued guide, so a bubble that goes with its parent never
// leaves a dangling pointer. Game thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"

class GuideDlg : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kMonsterGuide = 10;
  static constexpr uint32_t kGuideMonster = 104;
  static constexpr uint32_t kBindTimer = 4213;
  static constexpr int32_t kBindPeriodMs = 20;
  // Z-order modes: kept last among the siblings; moved once to the front,
  // after which the mode reads kZOrderMoved.
  static constexpr int32_t kZOrderLast = 2;
  static constexpr int32_t kZOrderFirst = 1;
  static constexpr int32_t kZOrderMoved = int32_t(0x80000001u);
  // The script event the bubble's close runs (dropped when all go at once).
  static constexpr int32_t kClosedEvent = 1022;
  static constexpr const char* kMonsterGlobal = "MonsterDeadGUID";

  GuideDlg(int32_t guideId, const std::string& name, RDWndBaseCL* parent);
  ~GuideDlg() override;
  bool DrawM(ICanvas* canvas) override;

  // ---- the bubble and the queue ----
  static GuideDlg* GetShown();
  static const std::vector<int32_t>& GetQueue();
  static void AddGuide(int32_t guideId);
  // Closes the bubble (nothing when it is no longer alive) and shows the
  // next queued guide.
  static void Close(RDWnd2DBaseCL* bubble);
  static void DelGuide(int32_t guideId);
  // The queue emptied, the shown bubble closed without its close script.
  static void DelAllGuideDlg();
  // The bubble's name and parent window from "GetGuideInfo"; false for an
  // empty text, more than two parts or a path that finds no live window.
  static bool GetGuideInfo(int32_t guideId, std::string& name, RDWndBaseCL*& parent);

  // ---- one bubble ----
  int32_t GetGuideId() const { return guideId_; }
  int32_t GetZOrderMode() const { return zOrder_; }
  void SetZOrderMode(int32_t mode) { zOrder_ = mode; }
  RDPoint GetBoundCell() const { return cell_; }
  // Follows the cell: placed every kBindPeriodMs from the local player's
  // position (the cell at the middle of the 1024 x 768 screen).
  static void BindGrid(GuideDlg* bubble, int32_t cellX, int32_t cellY);
  static void SetBindOffset(GuideDlg* bubble, int32_t x, int32_t y);
  void OnTimer_BindGrid(uint32_t timer);
  // Before the bubble draws: true to draw it this frame.
  static bool RectifyZOrder(GuideDlg* bubble, ICanvas* canvas);

  // ---- window paths ----
  static RDWndBaseCL* FindWindowFromDesktop(std::string_view path);
  static RDWndBaseCL* FindWindowFrom(RDWndBaseCL* start, std::string_view path);
  // From the shown bubble; null when none shows.
  static RDWndBaseCL* FindWindowFromGuide(std::string_view path);

  // ---- the monster guide ----
  // A role died: a monster of table id kGuideMonster shows the monster guide
  // at its body (unless the account's flags say the player is past it).
  static void OnMonsterDead(uint64_t roleId, uint32_t monsterTableId);
  // The monster guide's monster left the scene (its id already matched and
  // cleared by the scene): its bubble closes.
  static void OnMonsterLeave();

private:
  // Takes ids off the queue's front until one makes a bubble.
  static void ShowNextQueued();

  int32_t guideId_ = 0;
  int32_t zOrder_ = kZOrderLast;
  RDPoint cell_{0, 0};
  RDPoint offset_{0, 0};
};
