/*
 * Turns requests for magic effects into live effects, then updates, draws and removes them. A
 * request reaches CreateMagic, waits in m_DelayQueue if its template has a start delay, is spread
 * by CreateByStyle into one request per point pair, and each of those comes back to CreateMagic to
 * be admitted and set up. Update walks m_LiveMagics first and then feeds the due queue entries
 * back into CreateMagic. The draw passes read raw pointers cached from m_LiveMagics, so code that
 * changes that list must set m_PassListsStale. RenderGround has to be the first pass of a frame,
 * as it empties the cells the passes share.
 */
#include "GameBaseLib/Magic/CMagicManagerCL.h"

#include <algorithm>
#include <cmath>

#include "Core/Base/FileHelpers.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/TextLogWriter.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Magic/MagicGlobalDef.h"
#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/MagicStyleTable.h"
#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Terrain/ITerrain.h"
#include "Platform/Os/Tick.h"

namespace {

// Effects lie apart in the pool and a frame meets them with cold caches:
// the walks ask for the lines an effect's frame reads a few effects ahead.
constexpr size_t kPrefetchAhead = 8;
// Asks for the first 256 bytes of the object, four lines of 64. A prefetch is only a hint, so it
// changes no state.
void PrefetchMagicObject(const CMagicCL* magic) {
  if (!magic)
    return;
  const char* p = reinterpret_cast<const char*>(magic);
  for (size_t line = 0; line < 4; ++line)
    __builtin_prefetch(p + line * 64);
}
// An index past the end is ignored, so the draw loops can pass i + kPrefetchAhead without a check
// of their own.
void PrefetchMagic(const std::vector<CMagicCL*>& list, size_t i) {
  if (i < list.size())
    PrefetchMagicObject(list[i]);
}

// Order for std::lower_bound; it finds the right place only while the list stays ascending by id.
bool LiveIdBelow(const std::pair<int32_t, RDSmartPtr<CMagicCL>>& entry, int32_t id) { return entry.first < id; }

void LoadMagicTemplates(int attempts) { CMagicTemplateManagerCL::EnsureLoadedTries(attempts); }

} // namespace

CMagicManagerCL CMagicManagerCL::s_Manager;

CMagicManagerCL& CMagicManagerCL::Instance() {
  CMagicManagerCL& manager = GetManager();
  LoadMagicTemplates(3);
  return manager;
}

RDSmartPtr<CMagicCL> CMagicManagerCL::NewMagic(int32_t templateId) const {
  // Either source may yield null, so callers test the handle before they use it.
  return RDSmartPtr<CMagicCL>(m_Factory ? m_Factory(templateId) : new CMagicCL(templateId));
}

int32_t CMagicManagerCL::StartDelay(const CMagicTemplateCL& tpl, bool isSelf) {
  return isSelf ? tpl.m_SelfTimeDelay : tpl.m_NotSelfTimeDelay;
}

bool CMagicManagerCL::Admit(MagicRequest& request) {
  // Live effects and queued requests count together: 4000 live and 96 waiting make 4096, and the
  // next request is refused.
  if (m_LiveMagics.size() + m_DelayQueue.size() >= kMaxMagics) {
    if (!m_CapReported) {
      m_CapReported = true;
      RDLogCL::Instance()->LogF("magic %d: %zu effects live or waiting; no more are made", request.m_MagicID,
                                kMaxMagics);
    }
    return false;
  }
  // Read without a null test: CreateMagic gives the request a budget before it gets here.
  MagicBudget& budget = *request.m_Budget;
  if (budget.left <= 0) {
    // Keyed by the template of the outside request that opened the budget, not by the one refused
    // now, so a long chain of sub-magics is logged under its origin.
    if (m_SpentReported.insert(budget.magicId).second)
      RDLogCL::Instance()->LogF("magic %d: one request has %d effects at once; none more until some end",
                                budget.magicId, kRequestBudget);
    return false;
  }
  // A queued request that now makes its effect gives its own count back.
  request.m_Hold = std::make_shared<MagicBudgetHold>(request.m_Budget);
  return true;
}

// ---- creation ----

int32_t CMagicManagerCL::AddMagicToPoint(ICanvas* canvas, int32_t magicId, int32_t x, int32_t y, int32_t aniSpeed,
                                         int32_t lifeCycle, bool isSelf) {
  MagicRequest request;
  request.m_Canvas = canvas;
  request.m_MagicID = magicId;
  request.m_Points = {{x, y}, {x, y}};
  // Two empty handles fill the source and target slots, which later code reads by index.
  request.m_Roles.resize(2);
  request.m_AniSpeed = aniSpeed;
  request.m_LifeCycle = lifeCycle;
  request.m_IsSelf = isSelf;
  // Up to three tries here, while CreateMagic on its own makes just one.
  LoadMagicTemplates(3);
  return CreateMagic(request);
}

int32_t CMagicManagerCL::AddMagicToRole(ICanvas* canvas, int32_t magicId, const RDSmartPtr<AttacAbleObject>& role,
                                        int32_t aniSpeed, int32_t lifeCycle, bool isSelf) {
  if (!role)
    return 0;
  float x = 0, y = 0;
  role->GetPos(x, y);
  // The position is taken now. A request that waits out a delay keeps these points even if the
  // role moves meanwhile.
  const Point at = {MagicTrunc(x), MagicTrunc(y)};
  MagicRequest request;
  request.m_Canvas = canvas;
  request.m_MagicID = magicId;
  request.m_Points = {at, at};
  request.m_Roles = {role, role};
  request.m_AniSpeed = aniSpeed;
  request.m_LifeCycle = lifeCycle;
  request.m_IsSelf = isSelf;
  LoadMagicTemplates(3);
  return CreateMagic(request);
}

// Runs in stages chosen by two flags. With neither set, a delayed template queues the request;
// with m_NoDelay the style lays it out; with m_Direct as well, one effect is set up. The request
// is changed on the way: budget, group and effect object are filled in.
int32_t CMagicManagerCL::CreateMagic(MagicRequest& request) {
  const int32_t id = request.m_MagicID;
  // A request from outside: what it leads to draws on a budget of its own.
  if (!request.m_Budget)
    request.m_Budget = std::make_shared<MagicBudget>(MagicBudget{id, kRequestBudget});
  // Id 0 sets up an effect object without going through Admit, so it takes no count. The result is
  // 0 even on success; the object is left in request.m_Magic.
  if (id == 0) {
    if (request.m_Magic)
      request.m_Magic->SetTemplate(0);
    else
      request.m_Magic = NewMagic(0);
    if (request.m_Magic)
      request.m_Magic->Setup(request);
    return 0;
  }
  LoadMagicTemplates(1);
  const CMagicTemplateCL* tpl = CMagicTemplateManagerCL::Instance().GetTemplateByID(id);

  // Id -1 does not wait out a delay. If it has no template, it gets further only with m_Direct
  // set.
  if (!request.m_NoDelay && id != -1) {
    if (!tpl)
      return 0;
    const int32_t delay = StartDelay(*tpl, request.m_IsSelf);
    if (delay > 0) {
      // Asked before a group id is drawn, so a refused request uses up no id.
      if (!Admit(request))
        return 0;
      // -1 means no group yet. The new id lets the caller remove the waiting request, and later
      // its effects, through DelMagic; a group already given is kept and returned.
      if (request.m_GroupID == -1)
        request.m_GroupID = NextInstanceID();
      // The effect object is dropped below, so its successor id is saved in the request; Update
      // puts it on a fresh object when the delay is over.
      request.m_NextMagicID = request.m_Magic ? request.m_Magic->GetNextMagicID() : 0;
      request.m_DelaySeq = m_nDelayCounter++;
      request.m_QueueTick = Now();
      request.m_Delay = delay;
      request.m_Magic = nullptr;
      // The queue takes a copy, so every field it needs must be set before this line.
      m_DelayQueue.push_back(request);
      request.m_Hold.reset(); // the queued copy holds the count
      return request.m_GroupID;
    }
  }

  if (!request.m_Direct) {
    if (!tpl)
      return 0;
    MagicStyleContext context;
    context.m_MagicID = tpl->m_MagicID;
    context.m_CreateStyle = tpl->m_CreateStyle;
    context.m_CreateParam = tpl->m_CreateParam;
    context.m_Points = request.m_Points;
    context.m_Roles = request.m_Roles;
    return CreateByStyle(request, context);
  }

  // Only a queued request or a single effect takes a count. The layout stage takes none, or a
  // style with five pairs would cost six.
  if (!Admit(request))
    return 0;
  if (request.m_Magic)
    request.m_Magic->SetTemplate(id);
  else
    request.m_Magic = NewMagic(id);
  const bool made = request.m_Magic && request.m_Magic->Setup(request);
  // The effect holds the count now; one that could not be set up gives it back.
  request.m_Hold.reset();
  if (!made)
    return 0;
  return request.m_Magic->GetInstanceID();
}

int32_t CMagicManagerCL::CreateByStyle(MagicRequest& request, MagicStyleContext& context) {
  // An unknown style adds no pairs, so a context from CreateMagic stays empty and the result is
  // -1.
  if (IMagicStyle* style = MagicStyleTable::Instance().Find(context.m_CreateStyle))
    style->BuildPoints(context);
  if (context.m_PointPairs.empty())
    return -1;
  // The request's effect only lends its successor id to the effects made.
  if (request.m_Magic)
    request.m_Magic->SetTemplate(context.m_MagicID);
  else
    request.m_Magic = NewMagic(context.m_MagicID);
  if (!request.m_Magic)
    return 0;
  const CMagicCL& prototype = *request.m_Magic;
  // A request that comes here with m_NoDelay and no group, for a template that has a delay, gets
  // one id shared by all effects of the layout. Requests from the queue already carry theirs.
  if (prototype.GetTemplate() && StartDelay(*prototype.GetTemplate(), request.m_IsSelf) > 0 && request.m_GroupID == -1)
    request.m_GroupID = NextInstanceID();

  // Holds the result of the last pair only: if two pairs make effects 10 and 11 and a third is
  // refused, the caller gets 0 while both effects live.
  int32_t result = 0;
  for (const std::vector<Point>& pair : context.m_PointPairs) {
    MagicRequest one;
    one.m_Magic = NewMagic(context.m_MagicID);
    if (!one.m_Magic) {
      result = 0;
      continue;
    }
    one.m_Magic->SetNextMagicID(prototype.GetNextMagicID());
    one.m_Canvas = request.m_Canvas;
    one.m_MagicID = context.m_MagicID;
    one.m_Points = pair;
    one.m_Roles = context.m_Roles;
    one.m_GroupID = request.m_GroupID;
    one.m_AniSpeed = request.m_AniSpeed;
    one.m_LifeCycle = request.m_LifeCycle;
    one.m_IsSelf = request.m_IsSelf;
    // Both flags are needed: without m_NoDelay each pair could be queued again, and without
    // m_Direct it would be laid out again and recurse.
    one.m_NoDelay = true;
    one.m_Direct = true;
    // Shared, not new: with an empty budget CreateMagic would open a fresh one of 1024 for each
    // pair.
    one.m_Budget = request.m_Budget;
    LoadMagicTemplates(3);
    result = CreateMagic(one);
  }
  return result;
}

void CMagicManagerCL::FileMagic(const RDSmartPtr<CMagicCL>& magic) {
  if (!magic)
    return;
  // Ids come from a rising counter: a new effect goes to the end as a rule.
  const int32_t id = magic->GetInstanceID();
  // The search keeps the list sorted even when the id is not the highest, which FindLiveMagic
  // depends on.
  const auto at = std::lower_bound(m_LiveMagics.begin(), m_LiveMagics.end(), id, LiveIdBelow);
  if (at == m_LiveMagics.end() || at->first != id) {
    m_LiveMagics.insert(at, {id, magic});
    m_PassListsStale = true;
  }
  const CMagicTemplateCL* tpl = magic->GetTemplate();
  if (!tpl)
    return;
  // The range test relies on the four role sorts being consecutive, from source front to target
  // behind.
  const int32_t sort = tpl->m_AniSortType;
  if (sort < MagicDef::kSortSourceFront || sort > MagicDef::kSortTargetBehind)
    return;
  const bool onSource = sort == MagicDef::kSortSourceFront || sort == MagicDef::kSortSourceBehind;
  const RDSmartPtr<AttacAbleObject>& role = magic->GetRoles()[onSource ? 0 : 1];
  IGameSence* scene = GetGameSence();
  // The effect stays filed and updated, but no pass draws it, because RefreshPassLists leaves
  // these sorts out.
  if (!role || role->GetRoleType() == kRoleTypeTargetPoint || !scene)
    return;
  if (sort == MagicDef::kSortSourceFront || sort == MagicDef::kSortTargetFront)
    scene->AttachMagicInFront(*role, magic->GetInstanceID());
  else
    scene->AttachMagicBehind(*role, magic->GetInstanceID());
}

// ---- per frame ----

void CMagicManagerCL::SceneMapSize(int64_t& width, int64_t& height) {
  IGameSence* scene = GetGameSence();
  ITerrain* terrain = scene ? scene->GetTerrain() : nullptr;
  // Cells are 64 by 32 pixels, so 100 by 200 cells give 6400 by 6400. Widening before the
  // multiplication keeps large maps from overflowing 32 bits.
  width = terrain ? int64_t(terrain->GetWidth()) * 64 : 0;
  height = terrain ? int64_t(terrain->GetHeight()) * 32 : 0;
}

int32_t CMagicManagerCL::Update() {
  const uint32_t now = Os::GetTickCount();
  m_WalkTick = now;
  SceneMapSize(m_WalkMapWidth, m_WalkMapHeight);
  // Raised after the tick and map size are stored, because Now and MapSize switch to the stored
  // values as soon as it is not 0.
  ++m_Walking;
  // An effect's update can only add effects (sub-magics and successors,
  // with higher ids, at the end), which the walk then reaches too: walked
  // by index, as the list may grow under it.
  for (size_t i = 0; i < m_LiveMagics.size();) {
    if (i + kPrefetchAhead < m_LiveMagics.size())
      PrefetchMagicObject(m_LiveMagics[i + kPrefetchAhead].second.get());
    // A pointer to the effect, not a reference to the entry: a creation inside Update may
    // reallocate the list, while the effect itself stays where it is.
    CMagicCL* magic = m_LiveMagics[i].second.get();
    if (magic && magic->GetTemplate() && magic->Update()) {
      ++i;
    } else {
      // New effects go in behind i, so i still names the finished one. It is not advanced, as the
      // next entry moves into its place.
      m_LiveMagics.erase(m_LiveMagics.begin() + ptrdiff_t(i));
      m_PassListsStale = true;
    }
  }
  --m_Walking;

  // Requests the walk's own creations queue are not due in it.
  size_t waiting = m_DelayQueue.size();
  // The count taken beforehand leaves out requests queued by this loop. Their tick is read anew
  // and may be later than `now`, so the subtraction below would wrap and make them look due at
  // once. Adding to a std::list leaves `it` valid.
  for (auto it = m_DelayQueue.begin(); waiting > 0 && it != m_DelayQueue.end(); --waiting) {
    // Unsigned subtraction survives the tick's wrap: queued at 0xFFFFFFF0 and seen at 0x10, the
    // wait is 32. The test is strict, so a delay of 32 is not over yet.
    if (!(now - it->m_QueueTick > uint32_t(it->m_Delay))) {
      ++it;
      continue;
    }
    MagicRequest request = std::move(*it);
    it = m_DelayQueue.erase(it);
    // Out of the queue: its count goes back before the effects it makes
    // take theirs.
    request.m_Hold.reset();
    request.m_NoDelay = true;
    // The delay is done but the layout is not, so the request still has to go through its create
    // style.
    request.m_Direct = false;
    // This object only carries the successor id; CreateByStyle copies that id to each effect it
    // makes. Without an object the request is dropped, being already out of the queue.
    request.m_Magic = NewMagic(0);
    if (!request.m_Magic)
      continue;
    request.m_Magic->SetNextMagicID(request.m_NextMagicID);
    CreateMagic(request);
  }
  return 1;
}

// An unchanged level costs no walk. The level is stored as given but handed on as at least 1, so
// after 0 GetCrowdLevel returns 0 while the effects get 1.
void CMagicManagerCL::SetCrowdLevel(int32_t level) {
  if (level == m_CrowdLevel)
    return;
  m_CrowdLevel = level;
  for (auto& [id, magic] : m_LiveMagics)
    if (magic)
      magic->SetCrowdLevel(std::max(level, 1));
}

// A true result also claims the cell, so ask once per effect and pass, right before drawing. The
// first to ask wins, which within a pass is the lowest instance id.
bool CMagicManagerCL::PassesOncePerCell(const CMagicCL& magic) {
  if (!magic.DrawsOncePerCell())
    return true;
  const Point pos = magic.GetPosPoint();
  // Position 130, 70 falls in cell 2, 2, and so does 190, 95; two effects of one template there
  // share a single drawing.
  const DrawnCell cell = {magic.GetMagicID(), pos.x / 64, pos.y / 32};
  for (const DrawnCell& drawn : m_DrawnCells)
    if (drawn.magicId == cell.magicId && drawn.cellX == cell.cellX && drawn.cellY == cell.cellY)
      return false;
  m_DrawnCells.push_back(cell);
  return true;
}

// Must run before a pass list is read: after a removal the old lists may point to effects that no
// longer exist.
void CMagicManagerCL::RefreshPassLists() {
  if (!m_PassListsStale)
    return;
  for (std::vector<CMagicCL*>& list : m_PassLists)
    list.clear();
  for (const auto& [id, magic] : m_LiveMagics) {
    if (!magic || !magic->GetTemplate())
      continue;
    switch (magic->GetTemplate()->m_AniSortType) {
    case MagicDef::kSortGround: m_PassLists[kGroundPass].push_back(magic.get()); break;
    case MagicDef::kSortAmongRoles:
    case MagicDef::kSortAmongRoles2: m_PassLists[kSortedPass].push_back(magic.get()); break;
    case MagicDef::kSortTop: m_PassLists[kTopPass].push_back(magic.get()); break;
    default: break; // drawn by their role, or by nobody
    }
  }
  m_PassListsStale = false;
}

void CMagicManagerCL::DrawPass(size_t pass) {
  RefreshPassLists();
  const std::vector<CMagicCL*>& list = m_PassLists[pass];
  for (size_t i = 0; i < list.size(); ++i) {
    PrefetchMagic(list, i + kPrefetchAhead);
    if (PassesOncePerCell(*list[i]))
      list[i]->Draw(0, 0, 0xFFFFFFFFu);
  }
}

void CMagicManagerCL::RenderGround() {
  // Without this, cells claimed in the last frame would keep their effects from being drawn in
  // this one.
  m_DrawnCells.clear();
  DrawPass(kGroundPass);
}

void CMagicManagerCL::RenderSorted() {
  RefreshPassLists();
  IGameSence* scene = GetGameSence();
  RoleManagerCL* rows = scene ? scene->GetRoleManager() : nullptr;
  const std::vector<CMagicCL*>& list = m_PassLists[kSortedPass];
  for (size_t i = 0; i < list.size(); ++i) {
    PrefetchMagic(list, i + kPrefetchAhead);
    // The cell is claimed even when there is no role manager to take the effect.
    if (PassesOncePerCell(*list[i]) && rows)
      rows->AddRole(RoleManagerCL::ItemHandle(list[i]));
  }
}

void CMagicManagerCL::RenderTop() { DrawPass(kTopPass); }

// ---- removal ----

void CMagicManagerCL::DelMagic(int32_t groupId) {
  DelLiveMagic(groupId);
  DelDelayedMagic(groupId);
}

// Has no exception for -1, so that value removes every live effect whose group id is -1. Entries
// without an effect are swept out as well.
void CMagicManagerCL::DelLiveMagic(int32_t groupId) {
  m_PassListsStale = true;
  std::erase_if(m_LiveMagics,
                [groupId](const auto& entry) { return !entry.second || entry.second->GetGroupID() == groupId; });
}

void CMagicManagerCL::DelDelayedMagic(int32_t groupId) {
  // Queued requests were given a group by CreateMagic, so -1 names none of them.
  if (groupId == -1)
    return;
  m_DelayQueue.remove_if([groupId](const MagicRequest& request) { return request.m_GroupID == groupId; });
}

// Compares the anchor, not the current position, so an effect that has moved is found by the
// anchor it keeps. Returns the group id of what was removed.
int32_t CMagicManagerCL::DelLiveMagicAtPoint(int32_t magicId, bool wholeGroup, int32_t x, int32_t y) {
  for (auto it = m_LiveMagics.begin(); it != m_LiveMagics.end(); ++it) {
    const RDSmartPtr<CMagicCL> magic = it->second;
    if (!magic || magic->GetMagicID() != magicId || !(magic->GetAnchor() == Point{x, y}))
      continue;
    const int32_t group = magic->GetGroupID();
    if (wholeGroup && group != 0) {
      // This erases from the list being walked and makes `it` invalid, so the function returns
      // without another step.
      DelLiveMagic(group);
      DelDelayedMagic(group);
    } else {
      m_LiveMagics.erase(it);
      m_PassListsStale = true;
    }
    return group;
  }
  return 0;
}

int32_t CMagicManagerCL::DelLiveMagicFromRole(int32_t magicId, const RDSmartPtr<AttacAbleObject>& role,
                                              bool wholeGroup) {
  for (auto it = m_LiveMagics.begin(); it != m_LiveMagics.end(); ++it) {
    const RDSmartPtr<CMagicCL> magic = it->second;
    // Role slot 1 is the target; an effect that merely starts from this role does not match.
    if (!magic || magic->GetMagicID() != magicId || magic->GetRoles()[1] != role)
      continue;
    const int32_t group = magic->GetGroupID();
    if (wholeGroup && group != 0) {
      DelLiveMagic(group);
      DelDelayedMagic(group);
    } else {
      m_LiveMagics.erase(it);
      m_PassListsStale = true;
    }
    return group;
  }
  return 0;
}

// Takes the first match in queue order and compares point 1, the target. The size is tested first,
// as a request may hold fewer points.
bool CMagicManagerCL::DelDelayedMagicAtPoint(int32_t magicId, int32_t x, int32_t y) {
  for (auto it = m_DelayQueue.begin(); it != m_DelayQueue.end(); ++it)
    if (it->m_MagicID == magicId && it->m_Points.size() >= 2 && it->m_Points[1] == Point{x, y}) {
      m_DelayQueue.erase(it);
      return true;
    }
  return false;
}

bool CMagicManagerCL::DelDelayedMagicFromRole(int32_t magicId, const RDSmartPtr<AttacAbleObject>& role) {
  for (auto it = m_DelayQueue.begin(); it != m_DelayQueue.end(); ++it)
    if (it->m_MagicID == magicId && it->m_Roles.size() >= 2 && it->m_Roles[1] == role) {
      m_DelayQueue.erase(it);
      return true;
    }
  return false;
}

bool CMagicManagerCL::DelMagicFromPoint(int32_t magicId, int32_t x, int32_t y, bool wholeGroup) {
  if (DelLiveMagicAtPoint(magicId, wholeGroup, x, y) != 0)
    return true;
  // Reached only when the live search returned 0.
  return DelDelayedMagicAtPoint(magicId, x, y);
}

bool CMagicManagerCL::DelMagicFromRole(int32_t magicId, const RDSmartPtr<AttacAbleObject>& role, bool wholeGroup) {
  if (DelLiveMagicFromRole(magicId, role, wholeGroup) != 0)
    return true;
  return DelDelayedMagicFromRole(magicId, role);
}

RDSmartPtr<CMagicCL> CMagicManagerCL::FindLiveMagic(int32_t instanceId) const {
  const auto it = std::lower_bound(m_LiveMagics.begin(), m_LiveMagics.end(), instanceId, LiveIdBelow);
  // An unknown id gives an empty handle, so a role may go on holding the id of an effect that has
  // ended.
  return it == m_LiveMagics.end() || it->first != instanceId ? RDSmartPtr<CMagicCL>() : it->second;
}

void CMagicManagerCL::Clear() {
  m_LiveMagics.clear();
  m_PassListsStale = true;
  m_DelayQueue.clear();
  // Ids are handed out again from here, so one kept from before Clear may name a different effect
  // afterwards. The crowd level and the set of reported budgets are left as they are.
  m_nInstanceCounter = 1;
  m_CapReported = false;
}

// ---- statistics ----

void CMagicManagerCL::WriteStatistics(std::string& path, const char* title, const std::map<int32_t, int32_t>& counts) {
  WriteLogFile(&path, 0, true, true, "%s", title);
  const CMagicTemplateManagerCL& templates = CMagicTemplateManagerCL::Instance();
  // Lines come in ascending id order; an id without a template is left out.
  for (const auto& [id, count] : counts)
    if (const CMagicTemplateCL* tpl = templates.GetTemplateByID(id))
      WriteLogFile(&path, 0, true, true, "特效ID: %d, 名字: [%s], 个数: %d\r\n", tpl->m_MagicID,
                   tpl->m_MagicName.c_str(), count);
}

void CMagicManagerCL::DumpStatistics() {
  // Written below the user folder: the program folder may be read-only.
  EnsureUserFolder();
  std::string path = GetUserPath() + "\\magic_log.txt";
  LoadMagicTemplates(3);
  WriteLogFile(&path, 0, true, true, "活动特效个数: %d\r\n", int32_t(m_LiveMagics.size()));
  WriteLogFile(&path, 0, true, true, "延迟特效个数: %d\r\n", int32_t(m_DelayQueue.size()));
  // Live effects without a template are not counted here, so the total written above can exceed
  // the sum of the lines. A queued request counts once, however many effects its style will make.
  std::map<int32_t, int32_t> live, delayed;
  for (const auto& [id, magic] : m_LiveMagics)
    if (magic && magic->GetTemplate())
      ++live[magic->GetMagicID()];
  for (const MagicRequest& request : m_DelayQueue)
    ++delayed[request.m_MagicID];
  WriteStatistics(path, "-------------------活动特效统计----------------------\r\n", live);
  WriteStatistics(path, "-------------------延迟特效统计----------------------\r\n", delayed);
  WriteLogFile(&path, 0, true, true, "-----------------------------------------------------\r\n\r\n");
}
