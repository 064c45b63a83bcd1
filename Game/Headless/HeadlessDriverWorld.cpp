// The headless driver's words on the scene: clicks on map cells and roles,
// and the lines that tell what the scene, the bag and the quest trace hold.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Headless/HeadlessDriver.h"
#include "Game/Shell/GameMain.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CNpc.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/SyntheticInput.h"

namespace {

// How long "walk-cell" goes on without the player changing cell, and at
// most; and how long the player must have stood still since the last press
// (and since his last step) before it presses again. A press while he walks
// is not needed, and on a loaded machine one every few hundred milliseconds
// kept restarting a walk whose steps came slowly.
constexpr uint32_t kWalkLimitMs = 20000;
constexpr uint32_t kWalkTotalMs = 120000;
constexpr uint32_t kWalkStallMs = 1500;

// How long "dead", "fallen", "hurt", "fading" and "left" wait without a limit of their
// own.
constexpr int64_t kDefaultDeadMs = 5000;
// How long "at-cell", "traced", "bag-cell" and "worn" wait without a limit
// of their own.
constexpr int64_t kDefaultAtCellMs = 30000;
constexpr int64_t kDefaultTracedMs = 10000;
constexpr int64_t kDefaultBagCellMs = 10000;
// How long "stall" waits without a limit of its own.
constexpr int64_t kDefaultStallMs = 30000;

// Where a role's body is pointed at: this far above its feet.
// Points of a standing role's body, from its feet: the chest first.
struct BodyPoint {
  int32_t dx, lift;
};
constexpr BodyPoint kBodyPoints[] = {{0, 24}, {0, 40}, {-10, 30}, {10, 30}, {0, 12}, {0, 56}};
// How long "click-role" aims before it gives up on the role.
constexpr uint32_t kAimLimitMs = 20000;

bool ReadWorldNumber(const std::string& word, int64_t& out) {
  if (word.empty())
    return false;
  char* end = nullptr;
  out = std::strtoll(word.c_str(), &end, 10);
  return end && *end == '\0';
}

bool ReadWorldId(const std::string& word, uint64_t& out) {
  if (word.empty() || word[0] == '-')
    return false;
  char* end = nullptr;
  out = std::strtoull(word.c_str(), &end, 10);
  return end && *end == '\0';
}

// The logical screen point of a map pixel under the camera.
void MapToScreen(int32_t mapX, int32_t mapY, int32_t& x, int32_t& y) {
  const ViewCamera& camera = ViewCamera::Instance();
  ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
  const int32_t w = canvas ? canvas->GetLogicWidth() : 1024;
  const int32_t h = canvas ? canvas->GetLogicHeight() : 768;
  x = mapX - camera.GetX() + w / 2;
  y = mapY - camera.GetY() + h / 2;
}

template <class List>
int CountDead(List& roles, int& dead) {
  int count = 0;
  for (auto& role : roles) {
    if (!role)
      continue;
    ++count;
    if (!role->IsAlive())
      ++dead;
  }
  return count;
}

} // namespace

HeadlessDriver::Outcome HeadlessDriver::RunWorld(const Line& line, Wnd::MainWindow& window) {
  GameSence* scene = GameSence::Instance();
  std::string reason;
  if (line.verb == "click-cell") {
    int64_t cx = 0, cy = 0;
    if (line.words.size() != 2 || !ReadWorldNumber(line.words[0], cx) || !ReadWorldNumber(line.words[1], cy) ||
        cx < 0 || cy < 0 || cx > 0xFFFF || cy > 0xFFFF)
      return Fail(line, "expected X Y");
    int32_t x = 0, y = 0;
    MapToScreen(CellCenterX(int(cx)), CellCenterY(int(cy)), x, y);
    return ClickAt(window, x, y, false, 1, reason) ? Outcome::Done : Fail(line, reason);
  }
  if (line.verb == "walk-cell") {
    int64_t cx = 0, cy = 0;
    if (line.words.size() != 2 || !ReadWorldNumber(line.words[0], cx) || !ReadWorldNumber(line.words[1], cy) ||
        cx < 0 || cy < 0 || cx > 0xFFFF || cy > 0xFFFF)
      return Fail(line, "expected X Y");
    RDSmartPtr<CPlayerSelf> self = scene ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
    if (!self)
      return Fail(line, "no local player");
    GameMain* game = GameMain::GetInstance();
    const uint32_t now = Os::GetTickCount();
    if (!waiting_) {
      waiting_ = true;
      waitStart_ = now;
      walkPressed_ = false;
      walkLastPress_ = walkMoved_ = now - kWalkStallMs;
      walkProgress_ = now;
      self->GetGrid(walkX_, walkY_);
    }
    int32_t x = 0, y = 0, wx = 0, wy = 0;
    MapToScreen(CellCenterX(int(cx)), CellCenterY(int(cy)), x, y);
    if (!ToWindowPoint(x, y, wx, wy))
      return Fail(line, "the cell is not in view");
    if (walkPressed_) {
      // Held for two frames: the player has taken the press.
      if (game->GetFrameCount() - shotFrames_ < 2)
        return now - waitStart_ > kWalkLimitMs ? Fail(line, "no frame was drawn") : Outcome::Wait;
      walkPressed_ = false;
      return Wnd::InjectMouseButton(window, Wnd::MouseButton::Left, false, wx, wy) ? Outcome::Wait
                                                                                   : Fail(line, "input refused");
    }
    int32_t ox = 0, oy = 0;
    self->GetGrid(ox, oy);
    if (ox == int32_t(cx) && oy == int32_t(cy))
      return Outcome::Done;
    if (ox != walkX_ || oy != walkY_) {
      walkX_ = ox;
      walkY_ = oy;
      walkMoved_ = walkProgress_ = now;
    }
    if (now - walkProgress_ > kWalkLimitMs || now - waitStart_ > kWalkTotalMs)
      return Fail(line, "the player stands on " + std::to_string(ox) + "," + std::to_string(oy));
    if (now - walkLastPress_ < kWalkStallMs || now - walkMoved_ < kWalkStallMs)
      return Outcome::Wait;
    // A press on the cell where it is now (the view follows the player).
    if (!Wnd::InjectMouseMove(window, wx, wy) || !Wnd::InjectMouseButton(window, Wnd::MouseButton::Left, true, wx, wy))
      return Fail(line, "input refused");
    walkPressed_ = true;
    walkLastPress_ = now;
    shotFrames_ = game->GetFrameCount();
    return Outcome::Wait;
  }
  if (line.verb == "click-role" || line.verb == "point-role") {
    uint64_t id = 0;
    int64_t comeMs = 0;
    if (line.words.empty() || line.words.size() > 2 || !ReadWorldId(line.words[0], id) ||
        (line.words.size() == 2 && (!ReadWorldNumber(line.words[1], comeMs) || comeMs < 0)))
      return Fail(line, "expected ID [MS]");
    RDSmartPtr<RoleCL> role = scene ? scene->GetRoleByID(id) : RDSmartPtr<RoleCL>();
    if (!role) {
      aiming_ = false;
      // Another player's game may bring its role in later.
      if (WaitedMs() < uint64_t(comeMs))
        return Outcome::Wait;
      return Fail(line, "no role " + line.words[0]);
    }
    if (!aiming_)
      waiting_ = false; // the wait for the role is over; the aim begins
    // The pointer first, onto the body where it is drawn; the scene picks
    // the role under it as it draws. The click goes where the pointer is,
    // once the scene has picked this role there: another passing in front,
    // or the role walking on, gets an aim at the next point of its body.
    const uint32_t now = Os::GetTickCount();
    if (!waiting_) {
      if (!aiming_) {
        aiming_ = true;
        aimStart_ = now;
        aimTry_ = 0;
      }
      float fx = 0, fy = 0;
      role->GetMoveTrack()->GetCurPos(fx, fy);
      const BodyPoint& at = kBodyPoints[aimTry_ % std::size(kBodyPoints)];
      MapToScreen(int32_t(fx) + at.dx, int32_t(fy) - at.lift, pointX_, pointY_);
      // A role beyond the screen's edge may walk into view: aimed at again
      // until the aim's limit.
      const ClientStateCL& state = ClientStateCL::Instance();
      if (pointX_ < 0 || pointY_ < 0 || pointX_ >= state.logicWidth || pointY_ >= state.logicHeight) {
        if (now - aimStart_ > kAimLimitMs) {
          aiming_ = false;
          return Fail(line, "role " + line.words[0] + " is not on the screen");
        }
        ++aimTry_;
        return Outcome::Wait;
      }
    }
    if (const Outcome pointer = PointerOnto(line, window, pointX_, pointY_); pointer != Outcome::Done) {
      aiming_ = pointer == Outcome::Wait;
      return pointer;
    }
    if (scene->GetMouseOverRole().get() != role.get()) {
      if (now - aimStart_ > kAimLimitMs) {
        aiming_ = false;
        return Fail(line, "role " + line.words[0] + " is not under the pointer");
      }
      ++aimTry_;
      waiting_ = false;
      return Outcome::Wait;
    }
    aiming_ = false;
    if (line.verb == "point-role")
      return Outcome::Done;
    return ClickAt(window, pointX_, pointY_, false, 1, reason) ? Outcome::Done : Fail(line, reason);
  }
  if (line.verb == "dead" || line.verb == "fallen" || line.verb == "hurt" || line.verb == "fading" ||
      line.verb == "left") {
    uint64_t id = 0;
    int64_t limit = kDefaultDeadMs;
    // "hurt" may name the number it waits for: another still rising (an
    // earlier blow's) does not count then.
    int64_t value = 0;
    const bool hurt = line.verb == "hurt";
    const size_t most = hurt ? 3 : 2;
    if (line.words.empty() || line.words.size() > most || !ReadWorldId(line.words[0], id) ||
        (line.words.size() >= 2 && (!ReadWorldNumber(line.words[1], limit) || limit < 0)) ||
        (line.words.size() == 3 && (!ReadWorldNumber(line.words[2], value) || value < INT32_MIN || value > INT32_MAX)))
      return Fail(line, hurt ? "expected ID [MS [VALUE]]" : "expected ID [MS]");
    const uint32_t waited = WaitedMs();
    RDSmartPtr<RoleCL> role = scene ? scene->GetRoleByID(id) : RDSmartPtr<RoleCL>();
    const std::string& name = line.words[0];
    std::string still;
    if (line.verb == "dead") {
      if (!role || !role->IsAlive())
        return Outcome::Done;
      still = "role " + name + " still alive";
    } else if (line.verb == "fallen") {
      // A killed monster stands until its corpse time is over and only then
      // falls; only a fallen one fades out on its removal.
      if (!role || role->GetState() == kStateDie)
        return Outcome::Done;
      still = "role " + name + " not fallen";
    } else if (line.verb == "left") {
      if (!role)
        return Outcome::Done;
      still = "role " + name + " still in the scene";
    } else if (!role) {
      // Gone without the number or the fade it waits for.
      return Fail(line, "role " + name + " has left the scene");
    } else if (line.verb == "fading") {
      if (role->GetFadeStart() != 0)
        return Outcome::Done;
      still = "role " + name + " not fading";
    } else {
      const uint32_t clock = GetLogicClock();
      for (const RoleHurtNum& number : role->GetHurtNums())
        if (number.start != 0 && int32_t(clock - number.start) >= 0 &&
            (line.words.size() < 3 || number.value == int32_t(value)))
          return Outcome::Done;
      still =
          line.words.size() < 3 ? "no number over role " + name : "no number " + line.words[2] + " over role " + name;
    }
    return waited >= uint32_t(limit) ? Fail(line, still) : Outcome::Wait;
  }
  if (line.verb == "stall") {
    uint64_t id = 0;
    int64_t limit = kDefaultStallMs;
    if (line.words.empty() || line.words.size() > 2 || !ReadWorldId(line.words[0], id) ||
        (line.words.size() == 2 && (!ReadWorldNumber(line.words[1], limit) || limit < 0)))
      return Fail(line, "expected ID [MS]");
    const uint32_t waited = WaitedMs();
    RDSmartPtr<CPlayer> player = scene ? scene->GetPlayer(id) : RDSmartPtr<CPlayer>();
    if (player && player->GetStallState() != 0)
      return Outcome::Done;
    return waited >= uint32_t(limit) ? Fail(line, "no open stall of player " + line.words[0]) : Outcome::Wait;
  }
  if (line.verb == "at-cell") {
    int64_t cx = 0, cy = 0, limit = kDefaultAtCellMs;
    if (line.words.size() < 2 || line.words.size() > 3 || !ReadWorldNumber(line.words[0], cx) ||
        !ReadWorldNumber(line.words[1], cy) ||
        (line.words.size() == 3 && (!ReadWorldNumber(line.words[2], limit) || limit < 0)))
      return Fail(line, "expected X Y [MS]");
    RDSmartPtr<CPlayerSelf> self = scene ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
    if (!self)
      return Fail(line, "no local player");
    const uint32_t waited = WaitedMs();
    int32_t ox = 0, oy = 0;
    self->GetGrid(ox, oy);
    // Still: the view has stopped following him, so roles stay where a
    // click aims.
    if (ox == cx && oy == cy && self->GetMoving() == 0)
      return Outcome::Done;
    return waited >= uint32_t(limit)
               ? Fail(line, "the player stands on " + std::to_string(ox) + "," + std::to_string(oy))
               : Outcome::Wait;
  }
  if (line.verb == "traced") {
    int64_t quest = 0, limit = kDefaultTracedMs;
    if (line.words.empty() || line.words.size() > 2 || !ReadWorldNumber(line.words[0], quest) ||
        (line.words.size() == 2 && (!ReadWorldNumber(line.words[1], limit) || limit < 0)))
      return Fail(line, "expected QUEST [MS]");
    const uint32_t waited = WaitedMs();
    for (const QuestTraceRecord& r : QuestData::GetInstance()->GetQuestTraceList())
      if (r.questId == quest)
        return Outcome::Done;
    return waited >= uint32_t(limit) ? Fail(line, "quest " + line.words[0] + " not traced") : Outcome::Wait;
  }
  if (line.verb == "bag-cell") {
    int64_t cell = 0, item = 0, limit = kDefaultBagCellMs;
    if (line.words.size() < 2 || line.words.size() > 3 || !ReadWorldNumber(line.words[0], cell) || cell < 0 ||
        cell >= ItemGUIDataStore::kPackageCount || !ReadWorldNumber(line.words[1], item) || item < 0 ||
        item > UINT16_MAX || (line.words.size() == 3 && (!ReadWorldNumber(line.words[2], limit) || limit < 0)))
      return Fail(line, "expected CELL TEMPLATE [MS]");
    const uint32_t waited = WaitedMs();
    // As the bag window draws the cell: after the item store's refresh.
    const ItemGUIDataCL& slot = ItemGUIDataStore::GetInstance()->GetPackageSlots()[cell];
    const int64_t holds = slot.HasItemGUID() ? slot.ObjID : 0;
    if (holds == item)
      return Outcome::Done;
    return waited >= uint32_t(limit) ? Fail(line, "bag cell " + line.words[0] + " holds " + std::to_string(holds))
                                     : Outcome::Wait;
  }
  if (line.verb == "worn") {
    int64_t site = 0, item = 0, limit = kDefaultBagCellMs;
    if (line.words.size() < 2 || line.words.size() > 3 || !ReadWorldNumber(line.words[0], site) || site < 1 ||
        site > ItemGUIDataStore::kEquipCount || !ReadWorldNumber(line.words[1], item) || item < 0 ||
        item > UINT16_MAX || (line.words.size() == 3 && (!ReadWorldNumber(line.words[2], limit) || limit < 0)))
      return Fail(line, "expected SLOT TEMPLATE [MS]");
    const uint32_t waited = WaitedMs();
    // As the server placed it: the item store's own items, not the cells a
    // window may have filled ahead of the answer.
    int64_t holds = 0;
    for (const ItemEntity& entity : GameItemData::GetInstance()->GetItemList())
      if (entity.Pos == site)
        holds = entity.TemplateID;
    if (holds == item)
      return Outcome::Done;
    return waited >= uint32_t(limit) ? Fail(line, "slot " + line.words[0] + " holds " + std::to_string(holds))
                                     : Outcome::Wait;
  }
  if (!line.words.empty())
    return Fail(line, "takes nothing");
  if (line.verb == "bag") {
    std::string text = "bag";
    const ItemGUIDataCL* cells = ItemGUIDataStore::GetInstance()->GetPackageSlots();
    for (int i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      if (cells[i].HasItemGUID())
        text += " " + std::to_string(i) + "=" + std::to_string(cells[i].ObjID) + "x" + std::to_string(cells[i].Count);
    Print(text);
    return Outcome::Done;
  }
  if (line.verb == "quests") {
    PrintQuests();
    return Outcome::Done;
  }
  // scene
  if (!scene)
    return Fail(line, "no scene");
  RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
  int dead = 0;
  const int players = CountDead(scene->GetPlayerList(), dead);
  const int monsters = CountDead(scene->GetMonsterList(), dead);
  const int npcs = CountDead(scene->GetNpcList(), dead);
  int cx = 0, cy = 0;
  std::string name;
  if (self) {
    self->GetGrid(cx, cy);
    name = Os::Utf8FromGbk(self->GetRoleName());
    if (!self->IsAlive())
      ++dead;
  }
  Print("scene map=" + Os::Utf8FromGbk(scene->GetCurMapName()) + " self=" + std::to_string(scene->GetPlayerSelfID()) +
        " name=" + name + " cell=" + std::to_string(cx) + "," + std::to_string(cy) + " players=" +
        std::to_string(players) + " monsters=" + std::to_string(monsters) + " npcs=" + std::to_string(npcs) +
        " items=" + std::to_string(scene->GetGroundItems().size()) + " dead=" + std::to_string(dead));
  return Outcome::Done;
}

void HeadlessDriver::PrintQuests() {
  QuestData* quests = QuestData::GetInstance();
  const std::vector<QuestTraceRecord>& trace = quests->GetQuestTraceList();
  Print("quests " + std::to_string(trace.size()));
  for (const QuestTraceRecord& r : trace) {
    std::string text = "quest " + std::to_string(r.questId) + " \"" + Os::Utf8FromGbk(r.name) +
                       "\" ready=" + (quests->IsQuestReady(uint16_t(r.questId)) ? "1" : "0");
    const auto counts = [&text](const char* kind, const auto& entries) {
      for (const auto& e : entries)
        text += std::string(" ") + kind + "=" + std::to_string(e.current) + "/" + std::to_string(e.required);
    };
    counts("group-hunting", r.groupHuntings);
    counts("hunting", r.huntings);
    counts("huntlevel", r.huntLevels);
    counts("group-item", r.groupItems);
    counts("item", r.items);
    counts("apply-item", r.applyItems);
    for (const TraceNpcEntry& npc : r.npcs)
      text += " npc=" + std::to_string(npc.state);
    Print(text);
  }
}
