/*
 * Runs the guide bubbles through one pointer to the shown bubble and one queue of waiting ids.
 * AddGuide either makes a bubble or queues the id; Close and the destructor clear the pointer and
 * hand over to ShowNextQueued. Script code runs inside several of these steps and can call back
 * in, so the pointer and the queue are brought up to date before such a step or checked again
 * after it. Placement by timer and sibling order at draw time work on the single bubble.
 */
#include "Game/GUI/Notices/GuideDlg.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/SaturatingCast.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/WindowPath.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaHelp.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

GuideDlg* g_shownGuide = nullptr;
std::vector<int32_t> g_guideQueue;

// Half the logical screen in cells: the player's cell stands there.
constexpr int32_t kGuideCellWidth = 64, kGuideCellHeight = 32;
// 8 x 64 = 512 and 12 x 32 = 384 pixels, half of 1024 x 768.
constexpr int32_t kGuideHalfCellsX = 8, kGuideHalfCellsY = 12;
// Account flags of a player past the monster guide.
constexpr int kGuideDoneFlag = 1023, kFirstKillFlag = 10, kSecondKillFlag = 500;

// Lets "name | path" split like "name|path". Spaces inside a name go too, so window names with
// spaces cannot be matched; tabs are kept.
std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != ' ')
      out.push_back(c);
  return out;
}

} // namespace

// The window becomes the shown guide before the script event runs, so the script can already reach
// it through GetShown or FindWindowFromGuide, and a guide it adds meanwhile is queued.
GuideDlg::GuideDlg(int32_t guideId, const std::string& name, RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0), guideId_(guideId) {
  RD_TRY
  g_shownGuide = this;
  SetPosM(0, 0);
  SetSizeM(0, 0);
  // The script builds the bubble's contents.
  Tools::CallGameLuaEvent(LuaEvent::kGuideCreated, guideId);
  RD_CATCH("GuideDlg::GuideDlg")
}

// A bubble that Close or DelAllGuideDlg has already unset no longer matches g_shownGuide, so its
// later destruction does not advance the queue a second time.
GuideDlg::~GuideDlg() {
  RD_TRY
  // Gone with its parent, or closed past Close: the next guide shows.
  if (g_shownGuide == this) {
    // Cleared first, since ShowNextQueued does nothing while a guide counts as shown.
    g_shownGuide = nullptr;
    ShowNextQueued();
  }
  RD_CATCH_IN_DESTRUCTOR("GuideDlg::~GuideDlg")
}

GuideDlg* GuideDlg::GetShown() { return g_shownGuide; }

const std::vector<int32_t>& GuideDlg::GetQueue() { return g_guideQueue; }

// The two output parameters are written only on success. "Tip" gives the name "Tip" under the
// desktop, "Tip|Main" puts it under the window found for "Main", and "a|b|c" is refused.
bool GuideDlg::GetGuideInfo(int32_t guideId, std::string& name, RDWndBaseCL*& parent) {
  RD_TRY
  const std::string text = WithoutSpaces(LuaHelp::GetGuideInfo(guideId));
  if (text.empty())
    return false;
  const size_t bar = text.find('|');
  if (bar != std::string::npos && text.find('|', bar + 1) != std::string::npos)
    return false;
  RDWndBaseCL* under = RDGetDeskTop();
  if (bar != std::string::npos) {
    under = FindWindowFromDesktop(std::string_view(text).substr(bar + 1));
    // A window already closing takes no new bubble.
    if (under == nullptr || !under->IsAliveM())
      return false;
  }
  if (under == nullptr)
    return false;
  // Without a bar the position is npos, and substr then takes the whole text.
  name = text.substr(0, bar);
  parent = under;
  return true;
  RD_CATCH("GuideDlg::GetGuideInfo")
}

void GuideDlg::AddGuide(int32_t guideId) {
  RD_TRY
  if (g_shownGuide != nullptr) {
    // Queued unchecked and with duplicates kept; name and parent are looked up only when the id's
    // turn comes.
    g_guideQueue.push_back(guideId);
    return;
  }
  std::string name;
  RDWndBaseCL* parent = nullptr;
  if (GetGuideInfo(guideId, name, parent))
    new GuideDlg(guideId, name, parent);
  RD_CATCH("GuideDlg::AddGuide")
}

// A successful construction sets g_shownGuide, which ends the loop. With 3, 5, 7 queued and no
// text for 3, the 3 is dropped, 5 shows and 7 waits.
void GuideDlg::ShowNextQueued() {
  RD_TRY
  while (g_shownGuide == nullptr && !g_guideQueue.empty()) {
    const int32_t next = g_guideQueue.front();
    // Taken off before the lookup and the construction, because script code run there may change
    // the queue.
    g_guideQueue.erase(g_guideQueue.begin());
    std::string name;
    RDWndBaseCL* parent = nullptr;
    if (GetGuideInfo(next, name, parent))
      new GuideDlg(next, name, parent);
  }
  RD_CATCH("GuideDlg::ShowNextQueued")
}

void GuideDlg::Close(RDWnd2DBaseCL* bubble) {
  RD_TRY
  if (bubble == nullptr || !bubble->IsAliveM())
    return;
  // Closing may itself move on to another guide. The pointer is cleared and the queue advanced
  // below only if it still holds this value.
  GuideDlg* before = g_shownGuide;
  bubble->CloseM();
  if (g_shownGuide == before) {
    g_shownGuide = nullptr;
    ShowNextQueued();
  }
  RD_CATCH("GuideDlg::Close")
}

// Removes one occurrence at most: the shown bubble if it has the id, otherwise the first match in
// the queue. Deleting 4 from 4, 7, 4 leaves 7, 4.
void GuideDlg::DelGuide(int32_t guideId) {
  RD_TRY
  if (g_shownGuide != nullptr && g_shownGuide->guideId_ == guideId) {
    Close(g_shownGuide);
    return;
  }
  const auto it = std::find(g_guideQueue.begin(), g_guideQueue.end(), guideId);
  if (it != g_guideQueue.end())
    g_guideQueue.erase(it);
  RD_CATCH("GuideDlg::DelGuide")
}

void GuideDlg::DelAllGuideDlg() {
  RD_TRY
  g_guideQueue.clear();
  if (GuideDlg* bubble = g_shownGuide) {
    bubble->PurgeScriptEvent(kClosedEvent);
    // Cleared before CloseM, so that the bubble's destructor finds nothing to hand over.
    g_shownGuide = nullptr;
    bubble->CloseM();
  }
  RD_CATCH("GuideDlg::DelAllGuideDlg")
}

// ---- one bubble ----

void GuideDlg::BindGrid(GuideDlg* bubble, int32_t cellX, int32_t cellY) {
  RD_TRY
  if (bubble == nullptr)
    return;
  // Only stored here; the window moves at the next timer tick.
  bubble->cell_ = {cellX, cellY};
  // A second binding moves the cell; the timer already runs.
  bubble->AddTimer(kBindTimer, kBindPeriodMs, [bubble](uint32_t timer) { bubble->OnTimer_BindGrid(timer); });
  RD_CATCH("GuideDlg::BindGrid")
}

void GuideDlg::SetBindOffset(GuideDlg* bubble, int32_t x, int32_t y) {
  if (bubble != nullptr)
    bubble->offset_ = {x, y};
}

void GuideDlg::OnTimer_BindGrid(uint32_t) {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  if (!self)
    return;
  float px = 0, py = 0;
  self->GetPos(px, py);
  // Each truncated to whole pixels; in double, so that a cell near 2^31
  // saturates instead of wrapping.
  const double sx = (double(cell_.x) + kGuideHalfCellsX) * kGuideCellWidth - double(px);
  // For cell (10, 20) and a player at (640, 640), sx is 18 x 64 - 640 = 512 and sy is 32 x 32 -
  // 640 = 384, the middle of the screen.
  const double sy = (double(cell_.y) + kGuideHalfCellsY) * kGuideCellHeight - double(py);
  SetPosM(SaturatingInt32(double(offset_.x) + double(int64_t(sx))),
          SaturatingInt32(double(offset_.y) + double(int64_t(sy))));
  RD_CATCH("GuideDlg::OnTimer_BindGrid")
}

bool GuideDlg::RectifyZOrder(GuideDlg* bubble, ICanvas* canvas) {
  RD_TRY
  if (bubble == nullptr)
    return true;
  RDWndBaseCL* parent = bubble->GetParentM();
  if (parent == nullptr)
    return true;
  if (bubble->zOrder_ == kZOrderLast) {
    std::vector<RDWndBaseCL*>& children = parent->GetChildListM();
    const auto it = std::find(children.begin(), children.end(), bubble);
    if (it == children.end() || it + 1 == children.end())
      return true;
    // Read before the rotation, after which the last child is the bubble itself.
    RDWndBaseCL* formerLast = children.back();
    // Children A, bubble, B, C become A, B, C, bubble; the others keep their order.
    std::rotate(it, it + 1, children.end());
    // The sibling that was drawn after the bubble this frame is not drawn
    // again: draw it now, from the parent's origin.
    if (canvas != nullptr && formerLast != nullptr) {
      const RDPoint at = bubble->GetPosM();
      canvas->MoveOrigin(-at.x, -at.y);
      formerLast->RenderM(canvas);
      canvas->MoveOrigin(at.x, at.y);
    }
    return false;
  }
  if (bubble->zOrder_ == kZOrderFirst) {
    // Set before the search, so the move is tried once even if the bubble is not among the
    // children.
    bubble->zOrder_ = kZOrderMoved;
    std::vector<RDWndBaseCL*>& children = parent->GetChildListM();
    const auto it = std::find(children.begin(), children.end(), bubble);
    if (it == children.end())
      return true;
    // A, B, bubble, C become bubble, A, B, C. The bubble skips this draw and is drawn normally
    // once the mode reads kZOrderMoved.
    std::rotate(children.begin(), it, it + 1);
    return false;
  }
  return true;
  RD_CATCH("GuideDlg::RectifyZOrder")
}

bool GuideDlg::DrawM(ICanvas* canvas) {
  RD_TRY
  if (!RectifyZOrder(this, canvas))
    return false;
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("GuideDlg::DrawM")
}

// ---- window paths ----

RDWndBaseCL* GuideDlg::FindWindowFromDesktop(std::string_view path) { return GetWindowByPath(path); }

RDWndBaseCL* GuideDlg::FindWindowFrom(RDWndBaseCL* start, std::string_view path) {
  return FindWindowByPath(start, path);
}

RDWndBaseCL* GuideDlg::FindWindowFromGuide(std::string_view path) {
  return g_shownGuide != nullptr ? FindWindowByPath(g_shownGuide, path) : nullptr;
}

// ---- the monster guide ----

void GuideDlg::OnMonsterDead(uint64_t roleId, uint32_t monsterTableId) {
  RD_TRY
  if (monsterTableId != kGuideMonster)
    return;
  // Past the guide means the done flag alone, or both kill flags together; a single kill flag
  // still shows it.
  if (LuaHelp::GetGameEventFlag(kGuideDoneFlag) != 0 ||
      (LuaHelp::GetGameEventFlag(kFirstKillFlag) != 0 && LuaHelp::GetGameEventFlag(kSecondKillFlag) != 0))
    return;
  // Stored before the guide is made, because the script that fills the bubble runs inside
  // AddGuide.
  LuaHelp::SetTextValue(kMonsterGlobal, std::to_string(roleId));
  // With a bubble still showing, AddGuide would only queue the monster guide, and the binding
  // below would move the wrong bubble.
  DelAllGuideDlg();
  AddGuide(kMonsterGuide);
  GameSence* scene = GameSence::Instance();
  CMonster* body = scene != nullptr ? scene->FindMonster(roleId) : nullptr;
  // The guide may have no text or parent, and the body may be gone already; a bubble without a
  // body stays unbound.
  if (g_shownGuide != nullptr && body != nullptr) {
    int x = 0, y = 0;
    body->GetPixelPos(x, y);
    // Pixels to cells by whole division: (650, 650) becomes cell (10, 20).
    BindGrid(g_shownGuide, x / kGuideCellWidth, y / kGuideCellHeight);
  }
  RD_CATCH("GuideDlg::OnMonsterDead")
}

void GuideDlg::OnMonsterLeave() {
  // The id is compared so that another guide showing by now stays open.
  RD_TRY
  if (g_shownGuide != nullptr && g_shownGuide->guideId_ == kMonsterGuide)
    Close(g_shownGuide);
  RD_CATCH("GuideDlg::OnMonsterLeave")
}
