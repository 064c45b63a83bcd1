#pragma once
// The one owner of every live magic effect of the scene. A caller fills a
// request (or calls a shortcut that fills one) and gets back an id: the
// manager looks the template up, holds the request back for the template's
// start delay, lays it out through the template's create style, sets up
// each effect and files it under its instance id. Once per frame the scene
// calls SetCrowdLevel and Update (last), and while it draws, RenderGround,
// RenderSorted and RenderTop.
//
// Ids: instance ids and group ids come from one counter that starts at 1
// and starts again at 1 with Clear. Results: an instance id (one effect), a
// group id (a queued request), 0 when nothing was made (no template, a
// failed set-up, no room in the pool for the effect object, or a bound
// below), -1 when the create style gave no points.
//
// Drawing passes (instance-id order): RenderGround draws sort type 7,
// RenderSorted files sort types 0 and 5 into the role manager's rows
// (IGameSence::GetRoleManager), RenderTop draws sort type 6. Sort types 1 to
// 4 are handed to their role when set up (the role draws them through
// FindLiveMagic); 8 and up are never drawn. A template that draws once per
// cell has at most one effect drawn per cell and frame, over all passes.
//
// Statistics: DumpStatistics appends the counts per template to
// "magic_log.txt" in the user folder (GetUserPath).
//
// Bounds: templates come from outside, and one can name itself. Everything
// one outside request leads to (its style's effects, what waits out a start
// delay, the sub-magics, periodic ones included, and successors of all of
// them) draws on one budget of kRequestBudget effects and queued requests
// live or waiting at once (each gives its count back when it ends); and at
// most kMaxMagics effects are live or waiting at once. A creation
// beyond either is refused (result 0); each kind of refusal is logged once
// (the budget once per template of an outside request, the cap once until
// Clear).
//
// The manager is made on first use and lives until the process ends. It
// throws nothing of its own. Game thread only.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/IMagicStyle.h"
#include "GameBaseLib/Magic/MagicRequest.h"
#include "Platform/Os/Tick.h"

class ICanvas;

class CMagicManagerCL {
public:
  // Makes the object of an effect, or yields null; the manager's own
  // source takes a block of the small-object pool.
  using MagicFactory = CMagicCL* (*)(int32_t templateId);

  // Effects and queued requests one outside request may lead to.
  static constexpr int32_t kRequestBudget = 1024;
  // Effects live or waiting at once.
  static constexpr size_t kMaxMagics = 4096;

  // The manager; first makes sure the templates are loaded (up to three
  // tries while they stay unloaded).
  static CMagicManagerCL& Instance();
  // The same object without the template check, for the effects' calls.
  static CMagicManagerCL& GetManager() { return s_Manager; }

  CMagicManagerCL(const CMagicManagerCL&) = delete;
  CMagicManagerCL& operator=(const CMagicManagerCL&) = delete;
  virtual ~CMagicManagerCL() = default;

  // Shortcuts: one point (both request points), or one role (both roles,
  // both points its position).
  int32_t AddMagicToPoint(ICanvas* canvas, int32_t magicId, int32_t x, int32_t y, int32_t aniSpeed, int32_t lifeCycle,
                          bool isSelf);
  int32_t AddMagicToRole(ICanvas* canvas, int32_t magicId, const RDSmartPtr<AttacAbleObject>& role, int32_t aniSpeed,
                         int32_t lifeCycle, bool isSelf);
  int32_t CreateMagic(MagicRequest& request);
  int32_t CreateByStyle(MagicRequest& request, MagicStyleContext& context);

  // Removes the live effects of the group and its queued requests.
  void DelMagic(int32_t groupId);
  void DelLiveMagic(int32_t groupId);
  void DelDelayedMagic(int32_t groupId);
  // The first live effect of the template anchored at the point (with its
  // whole group when asked), else the first queued request of the id aimed
  // at the point. True when something went.
  bool DelMagicFromPoint(int32_t magicId, int32_t x, int32_t y, bool wholeGroup);
  // The same for the first effect or request whose target role is `role`.
  bool DelMagicFromRole(int32_t magicId, const RDSmartPtr<AttacAbleObject>& role, bool wholeGroup);
  int32_t DelLiveMagicAtPoint(int32_t magicId, bool wholeGroup, int32_t x, int32_t y);
  int32_t DelLiveMagicFromRole(int32_t magicId, const RDSmartPtr<AttacAbleObject>& role, bool wholeGroup);
  bool DelDelayedMagicAtPoint(int32_t magicId, int32_t x, int32_t y);
  bool DelDelayedMagicFromRole(int32_t magicId, const RDSmartPtr<AttacAbleObject>& role);

  RDSmartPtr<CMagicCL> FindLiveMagic(int32_t instanceId) const;
  // Drops every effect and queued request; ids start again at 1.
  void Clear();

  virtual void DoNothing() {}
  // Updates every live effect (also those made during the walk) and starts
  // the queued requests that are due; 1.
  virtual int32_t Update();
  // 1 while fewer than 41 players and monsters are in view, else 2; every
  // live effect takes it (at least 1).
  void SetCrowdLevel(int32_t level);
  int32_t GetCrowdLevel() const { return m_CrowdLevel; }

  void RenderGround();
  void RenderSorted();
  void RenderTop();

  void DumpStatistics();

  // The next instance or group id.
  int32_t NextInstanceID() { return m_nInstanceCounter++; }
  // The system tick the effects count with: read once for a whole update
  // walk (every effect of a frame, those made in it included, sees one
  // time), else read anew.
  uint32_t Now() const { return m_Walking ? m_WalkTick : Os::GetTickCount(); }
  // The scene's terrain in pixels (0 x 0 without a scene or terrain); read
  // once for a whole update walk, else anew.
  void MapSize(int64_t& width, int64_t& height) const {
    if (m_Walking) {
      width = m_WalkMapWidth;
      height = m_WalkMapHeight;
    } else {
      SceneMapSize(width, height);
    }
  }
  // Files a set-up effect under its instance id (unless the id is taken)
  // and hands it to its role by its sort type.
  void FileMagic(const RDSmartPtr<CMagicCL>& magic);

  // The live effects by instance id, ascending.
  using LiveMagics = std::vector<std::pair<int32_t, RDSmartPtr<CMagicCL>>>;
  const LiveMagics& GetLiveMagics() const { return m_LiveMagics; }
  const std::list<MagicRequest>& GetDelayedMagics() const { return m_DelayQueue; }

  // Where effect objects come from; null restores the pool. For tests.
  void SetMagicFactory(MagicFactory factory) { m_Factory = factory; }
  // A new effect object, or null when there is no room for one.
  RDSmartPtr<CMagicCL> NewMagic(int32_t templateId) const;

private:
  CMagicManagerCL() = default;

  static void SceneMapSize(int64_t& width, int64_t& height);

  // The manager, made by static initialisation (it needs nothing of
  // anyone to be made).
  static CMagicManagerCL s_Manager;

  // The once-per-cell rule: false when an effect of a once-per-cell
  // template was drawn in this cell earlier in the frame.
  bool PassesOncePerCell(const CMagicCL& magic);
  enum Pass : size_t { kGroundPass, kSortedPass, kTopPass, kPassCount };
  // The live effects of each pass in instance-id order, made again from the
  // live map after it changed.
  void RefreshPassLists();
  // Draws the live effects of the ground or the top pass.
  void DrawPass(size_t pass);
  // The start delay the request waits for with this template.
  static int32_t StartDelay(const CMagicTemplateCL& tpl, bool isSelf);
  // Whether the request may make one more effect or queued request; when
  // so, the request holds its count on the budget (m_Hold) until what it
  // made is gone. Refusals are logged once.
  bool Admit(MagicRequest& request);
  void WriteStatistics(std::string& path, const char* title, const std::map<int32_t, int32_t>& counts);

  struct DrawnCell {
    int32_t magicId;
    int32_t cellX;
    int32_t cellY;
  };

  // Sorted by id: the walks of every frame read it in one sweep.
  LiveMagics m_LiveMagics;
  std::list<MagicRequest> m_DelayQueue;
  int32_t m_CrowdLevel = 1;
  // Emptied by RenderGround; keeps its memory from frame to frame.
  std::vector<DrawnCell> m_DrawnCells;
  // Borrowed from the live map, which holds the effects while they are
  // listed: every change of the map marks the lists stale.
  std::vector<CMagicCL*> m_PassLists[kPassCount];
  bool m_PassListsStale = true;
  int32_t m_nInstanceCounter = 1;
  // The tick of the update walk under way; 0 walks at a time.
  uint32_t m_WalkTick = 0;
  int64_t m_WalkMapWidth = 0;
  int64_t m_WalkMapHeight = 0;
  int32_t m_Walking = 0;
  int32_t m_nDelayCounter = 1;
  MagicFactory m_Factory = nullptr;
  // The outside requests' templates whose budget ran out, said once each.
  std::set<int32_t> m_SpentReported;
  bool m_CapReported = false;
};
