// The big map's content of the shown map: its exits and NPCs listed and
// marked, the exit labels, the monster-area icons, the nearby players and
// the name menu (BigMapWindow.h).
#include <algorithm>
#include <list>
#include <optional>
#include <set>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/SaturatingCast.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Hud/OtherRoleHeadInfo.h"
#include "Game/GUI/Map/BigMapWindow.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"

namespace {

// Gathers the exits, NPCs, exit labels and monster-area icons of the shown map from the game's
// tables and the placement store, and answers clicks on the list beside the view. RebuildContent
// fills and sorts exits_ and npcs_, settles the marks and labels the view draws, then refills the
// list and the icons. The Render methods draw from those settled vectors, so a frame needs no
// table lookup. List rows carry no link to their records: a double click finds its record by row
// number, so the order of exits_ and npcs_ must not change without a refill of the list.
const CMonsterNPCDataMgr* g_placementStore = nullptr;

// A map's shown name by its key; empty when the Map table lacks it.
std::optional<std::string_view> DestinationName(DBTable* maps, const JumpRecord& exit) {
  // A missing table and a missing row both give nullopt, which callers keep apart from a row whose
  // name is empty.
  const MapRecord* row = maps != nullptr ? maps->FindByKeyName<MapRecord>(RecordFieldText(exit.to_map)) : nullptr;
  if (row == nullptr)
    return std::nullopt;
  return RecordFieldText(row->Name);
}

// The records in the order of their names: the exchange sort, which never
// swaps equal names. A record without a name (nullopt) is never swapped.
// Names compare as unsigned bytes, the order of the GB2312 codes.
template <class R>
void ExchangeSortByName(std::vector<R>& records, std::vector<std::optional<std::string_view>>& names) {
  // Both vectors need one entry per record. C, A, B becomes A, C, B in the first pass and A, B, C
  // in the second. Equal names are not exchanged with each other, yet can still trade places
  // through a third: B1, B2, A ends as A, B2, B1. A stable sort would therefore give another
  // order.
  for (size_t i = 0; i < records.size(); ++i)
    for (size_t j = i + 1; j < records.size(); ++j)
      if (names[i] && names[j] && names[i]->compare(*names[j]) > 0) {
        std::swap(records[i], records[j]);
        std::swap(names[i], names[j]);
      }
}

// Takes sums made in 64 bits, so 2147483647 + 10 becomes 2147483647 instead of wrapping to a
// negative cell.
int32_t ClampedInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

void BigMapWindow::SetPlacementStore(const CMonsterNPCDataMgr* store) { g_placementStore = store; }

// The choice is made anew on each call, so setting null switches back to the process's own store
// at once. Marks already built keep their old cells until the next rebuild.
const CMonsterNPCDataMgr& BigMapWindow::Placements() {
  return g_placementStore != nullptr ? *g_placementStore : *CMonsterNPCDataMgr::GetInstance();
}

// The window may have been destroyed while menu_ still holds its address. The handle is looked up
// and the result compared with the pointer, so menu_ is not dereferenced before it is known to be
// alive.
OtherHeaderMenu* BigMapWindow::GetMenu() const {
  return menu_ != nullptr && RDWndBaseCL::FromHandle(menuHandle_) == menu_ ? menu_ : nullptr;
}

// ---- the rebuild ----

void BigMapWindow::RebuildContent() {
  // The order matters: both vectors are complete and sorted before the list is filled, because the
  // rows are written in their order and later read back by index.
  RD_TRY
  CDBManager* db = CDBManager::Instance();
  DBTable* maps = db->GetMapTable();
  // One exit per destination name: the first in the table's order.
  exits_.clear();
  if (DBTable* jumps = db->GetJumpTable()) {
    // The views refer to names in the Map table's rows, not to exits_, whose elements move as it
    // grows.
    std::set<std::string_view> destinations;
    for (const void* record : jumps->Records()) {
      const auto* exit = static_cast<const JumpRecord*>(record);
      if (RecordFieldText(exit->from_map) != shownMap_)
        continue;
      const std::optional<std::string_view> name = DestinationName(maps, *exit);
      // An exit whose destination has no Map row is dropped here. That keeps one list row for each
      // element of exits_, which the double click depends on.
      if (name && destinations.insert(*name).second)
        exits_.push_back(*exit);
    }
  }
  // Each NPC of the map once, with its first placement in key order.
  npcs_.clear();
  placements_.clear();
  if (DBTable* npcTable = db->GetNpcTable()) {
    std::set<const NpcRecord*> listed;
    for (auto& [key, placement] : Placements().CopyAll()) {
      if (placement.Kind != 1 || placement.MapName != shownMap_ || placement.AddToMap == 0)
        continue;
      const NpcRecord* npc = npcTable->FindByKeyName<NpcRecord>(placement.KeyName);
      // Several placements with the same KeyName lead to the same NPC record, so its address is
      // enough to recognise a repeat.
      if (npc == nullptr || !listed.insert(npc).second)
        continue;
      npcs_.push_back(*npc);
      // Moving the placement comes last, since its KeyName is still needed for the lookup above.
      placements_.emplace(key, std::move(placement));
    }
  }
  SortListByName();
  // What the view draws: each placement with its NPC's name, the map's exit
  // labels.
  npcMarks_.clear();
  // placements_ stays in key order while npcs_ has been sorted, so the two are joined by KeyName
  // and not by position.
  for (const auto& [key, placement] : placements_)
    for (const NpcRecord& npc : npcs_)
      if (RecordFieldText(npc.KeyName) == placement.KeyName) {
        npcMarks_.push_back({placement.X, placement.Y, std::string(RecordFieldText(npc.Name))});
        break;
      }
  exitLabels_.clear();
  if (DBTable* icons = db->GetMapiconTable())
    for (const void* record : icons->Records()) {
      const auto* icon = static_cast<const MapiconRecord*>(record);
      const std::string_view text = RecordFieldText(icon->JumpName);
      // The cells pass through uint32_t, so a label's cell is never negative. An icon without text
      // gets no label.
      if (RecordFieldText(icon->KeyName) == shownMap_ && !text.empty())
        exitLabels_.push_back({uint32_t(icon->MapX), uint32_t(icon->MapY), std::string(text)});
    }
  // A rebuild also brings the list back to the exits and NPCs when it was showing nearby players.
  DoNPCFilterBtn_OnLButtonUp();
  UpdateMonsInfo();
  RD_CATCH("BigMapWindow::RebuildContent")
}

void BigMapWindow::SortListByName() {
  RD_TRY
  DBTable* maps = CDBManager::Instance()->GetMapTable();
  // Without the Map table the NPCs stay unsorted too, not just the exits.
  if (maps == nullptr)
    return;
  std::vector<std::optional<std::string_view>> names;
  for (const JumpRecord& exit : exits_)
    names.push_back(DestinationName(maps, exit));
  ExchangeSortByName(exits_, names);
  names.clear();
  // Subname is the text the list shows for an NPC; the mark on the view shows Name instead.
  for (const NpcRecord& npc : npcs_)
    names.push_back(RecordFieldText(npc.Subname));
  ExchangeSortByName(npcs_, names);
  RD_CATCH("BigMapWindow::SortListByName")
}

// ---- the list ----

void BigMapWindow::SetTabPushed() {
  if (auto* npcs = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("NPCFilterBtn")))
    npcs->SetIsActivePageBtn(listTab_ == kExitsAndNpcs);
  if (auto* players = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("NearbyPlayerFilterBtn")))
    players->SetIsActivePageBtn(listTab_ == kNearbyPlayers);
}

void BigMapWindow::NPCFilterBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    DoNPCFilterBtn_OnLButtonUp();
  RD_CATCH("BigMapWindow::NPCFilterBtn_OnLButtonUp")
}

// Shared by the tab button and the rebuild. Exits come first and NPCs follow without a gap: with 3
// exits, rows 0 to 2 are exits and row 3 is npcs_[0]. The double click reverses this arithmetic,
// so no other row may be put in between.
void BigMapWindow::DoNPCFilterBtn_OnLButtonUp() {
  RD_TRY
  listTab_ = kExitsAndNpcs;
  SetTabPushed();
  if (list_ == nullptr)
    return;
  list_->ClearM();
  list_->SetDefaultTextColor(kExitRowColour);
  if (DBTable* maps = CDBManager::Instance()->GetMapTable())
    for (const JumpRecord& exit : exits_)
      if (const std::optional<std::string_view> name = DestinationName(maps, exit)) {
        char row[64];
        // data() can be passed as a C string only because kExitSuffix views a whole literal,
        // terminator included.
        FormatBounded(row, sizeof row, "%s%s", std::string(*name).c_str(), kExitSuffix.data());
        list_->AddStringM(row);
      }
  // White remains the default afterwards; the fill with nearby players sets no colour of its own.
  list_->SetDefaultTextColor(kWhite);
  for (const NpcRecord& npc : npcs_)
    list_->AddStringM(std::string(RecordFieldText(npc.Subname)));
  RD_CATCH("BigMapWindow::DoNPCFilterBtn_OnLButtonUp")
}

void BigMapWindow::NearbyPlayerFilterBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The tab changes before the list and the scene are checked, so without a scene the tab is shown
  // with an empty list.
  listTab_ = kNearbyPlayers;
  SetTabPushed();
  if (list_ == nullptr)
    return;
  list_->ClearM();
  GameSence* scene = GameSence::Instance();
  if (scene == nullptr)
    return;
  // A snapshot of the moment of the click.
  const std::list<RDSmartPtr<CPlayer>> players = scene->GetPlayerList();
  size_t added = 0;
  for (const RDSmartPtr<CPlayer>& player : players) {
    if (!player)
      continue;
    // Tested before adding, so the list ends at 31 rows; null entries are skipped and do not
    // count.
    if (added == kMaxNearbyPlayers)
      break;
    list_->AddStringM(player->GetRoleName());
    ++added;
  }
  RD_CATCH("BigMapWindow::NearbyPlayerFilterBtn_OnLButtonUp")
}

// Tells an exit's row from an NPC's by its text: the suffix is cut off and the rest must equal the
// destination name of a listed exit. A text that is the suffix alone is refused, and an NPC whose
// text merely ends in the suffix does not pass.
bool BigMapWindow::LBDbClick_IsJumpPoint(const std::string& text) const {
  RD_TRY
  if (text.size() <= kExitSuffix.size())
    return false;
  const std::string_view all(text);
  if (all.substr(all.size() - kExitSuffix.size()) != kExitSuffix)
    return false;
  const std::string_view prefix = all.substr(0, all.size() - kExitSuffix.size());
  DBTable* maps = CDBManager::Instance()->GetMapTable();
  if (maps == nullptr)
    return false;
  for (const JumpRecord& exit : exits_)
    if (const std::optional<std::string_view> name = DestinationName(maps, exit); name && *name == prefix)
      return true;
  return false;
  RD_CATCH("BigMapWindow::LBDbClick_IsJumpPoint")
}

void BigMapWindow::NPCListBox_OnLButtonDbClick(EventDataD event) {
  RD_TRY
  if (list_ == nullptr || !ReleasedInsideSender(event))
    return;
  const int32_t row = list_->GetCurSelM().y;
  if (row == -1 || listTab_ != kExitsAndNpcs || !currentMap_)
    return;
  const std::string text = list_->GetRowTextM(row);
  if (text.empty())
    return;
  if (LBDbClick_IsJumpPoint(text)) {
    if (row < 0 || size_t(row) >= exits_.size())
      return;
    const JumpRecord& exit = exits_[size_t(row)];
    // Aims at the middle of the exit's box: left 100 and width 5 give 100 + 2 = 102. The given
    // cell is used, so the leading zeros for the view point do not matter, and the -1 stands where
    // an NPC's walk passes its Id.
    MoveToHandler(0, 0, ClampedInt(int64_t(exit.from_left) + exit.from_width / 2),
                  ClampedInt(int64_t(exit.from_top) + exit.from_height / 2), -1);
    return;
  }
  // With 3 exits, row 5 is npcs_[2]. The result is negative when a row in the exits' range was not
  // recognised as an exit, and the click is then ignored.
  const int64_t index = int64_t(row) - int64_t(exits_.size());
  if (index < 0 || index >= int64_t(npcs_.size()))
    return;
  const NpcRecord& npc = npcs_[size_t(index)];
  const MapMarker* placement = Placements().FindByKeyName(std::string(RecordFieldText(npc.KeyName)));
  if (placement == nullptr)
    return;
  MoveToHandler(0, 0, placement->X, placement->Y, npc.Id);
  RD_CATCH("BigMapWindow::NPCListBox_OnLButtonDbClick")
}

// The menu is hidden before anything else is checked, so a right click that finds no suitable
// player still closes the one that was open.
void BigMapWindow::MonsNPCListBox_OnRButtonUP(EventDataD event) {
  RD_TRY
  OtherHeaderMenu* menu = GetMenu();
  if (menu != nullptr)
    menu->SetVisibleM(false);
  if (list_ == nullptr || menu == nullptr)
    return;
  const int32_t row = list_->GetCurSelM().y;
  if (row == -1)
    return;
  GameSence* scene = GameSence::Instance();
  if (scene == nullptr)
    return;
  // The row holds just a name, and the player may have left since the list was filled; the lookup
  // then gives null and no menu appears. In the test below, an id of 0x1000000000000001 shifts
  // down to 1 and is refused.
  RDSmartPtr<CPlayer> role = scene->GetPlayerByName(list_->GetItemTextM(row, 0));
  // A player (kind 0 in the id's top bits), and not the player itself: the
  // menu's items act on another player.
  if (!role || role->GetID() == 0 || (role->GetID() >> 60) != 0 || scene->IsPlayerSelf(role.get()))
    return;
  // The target is set before the menu is shown, so it never opens with the previous player's id.
  menu->targetId = role->GetID();
  menu->ShowPopupMenu(true);
  RD_CATCH("BigMapWindow::MonsNPCListBox_OnRButtonUP")
}

// ---- the view's marks and labels ----

void BigMapWindow::DrawNpcMark(int64_t cellX, int64_t cellY, const std::string& name) {
  // One truncation at the end: cells to view pixels in floating point.
  const int32_t x = SaturatingInt32(double(scaleX_ * float(cellX) * zoomX_));
  // Truncating once can differ from the stepwise conversions: cell 101 at scale 0.5 and zoom 2
  // gives 101 here, but 50 and then 100 when each step truncates.
  const int32_t y = SaturatingInt32(double(scaleY_ * float(cellY) * zoomY_));
  // Besides skipping distant marks, this keeps a saturated coordinate away from the additions and
  // subtractions of 2 below, which could overflow.
  if (x < -kViewWidth || y < -kViewHeight || x > 2 * kViewWidth || y > 2 * kViewHeight)
    return; // nowhere near the view
  // canvas_ is not checked here; both callers return on null first.
  canvas_->FillRect(x - 2, y - 2, x + 2, y + 2, kNpcMarkColour);
  canvas_->SpriteFlush();
  // The mouse inside the square, its borders included (once it has moved
  // over the view).
  if (mouseCellX_ != -1 && mouseX_ >= x - 2 && mouseX_ <= x + 2 && mouseY_ >= y - 2 && mouseY_ <= y + 2)
    canvas_->DrawText(mouseX_ - 20, mouseY_ - 20, name.c_str(), kLabelColour);
}

void BigMapWindow::RenderNPC() {
  RD_TRY
  if (canvas_ == nullptr)
    return;
  for (const Label& mark : npcMarks_)
    DrawNpcMark(mark.x, mark.y, mark.text);
  RD_CATCH("BigMapWindow::RenderNPC")
}

// Draws a single placement by searching npcs_ for its KeyName, without using npcMarks_. A
// placement whose NPC is not listed draws nothing.
void BigMapWindow::RenderNPCItem(const MapMarker& placement) {
  RD_TRY
  if (canvas_ == nullptr)
    return;
  for (const NpcRecord& npc : npcs_)
    if (RecordFieldText(npc.KeyName) == placement.KeyName) {
      DrawNpcMark(placement.X, placement.Y, std::string(RecordFieldText(npc.Name)));
      return;
    }
  RD_CATCH("BigMapWindow::RenderNPCItem")
}

void BigMapWindow::RenderJumpName() {
  RD_TRY
  if (canvas_ == nullptr || exitLabels_.empty())
    return;
  // The font is shared canvas state, so its name is copied before the change and selected again
  // after the last label.
  const std::string font = canvas_->GetFontName();
  canvas_->SelectFont(kExitLabelFont);
  for (const Label& label : exitLabels_) {
    const int32_t x = SaturatingInt32(double(float(label.x) * scaleX_ * zoomX_));
    const int32_t y = SaturatingInt32(double(float(label.y) * scaleY_ * zoomY_));
    canvas_->DrawText(x, y, label.text.c_str(), kLabelColour);
    canvas_->SpriteFlush();
  }
  canvas_->SelectFont(font.c_str());
  RD_CATCH("BigMapWindow::RenderJumpName")
}

// ---- the monster-area icons ----

void BigMapWindow::UpdateMonsInfo() {
  RD_TRY
  if (mapCtrl_ == nullptr)
    return;
  // Works on a copy of the child list, so closing a child cannot disturb the loop. All children of
  // mapCtrl_ are closed, so a control of another kind placed there would vanish at the next
  // rebuild. This happens before the table is checked: without it the old icons still go.
  const std::vector<RDWndBaseCL*> old = mapCtrl_->GetChildListM();
  for (RDWndBaseCL* child : old)
    if (child != nullptr)
      child->CloseM();
  DBTable* table = CDBManager::Instance()->GetMonsInfoTable();
  if (table == nullptr)
    return;
  // The index counts every record, those of other maps and without an icon
  // too.
  int32_t index = 0;
  for (const void* record : table->Records()) {
    const auto* area = static_cast<const MonsInfoRecord*>(record);
    // Taken before the filter, so an icon's name depends on its record's place in the table and
    // not on the shown map: key "a" in the second record is "a_1". The number also keeps records
    // with equal keys apart.
    const int32_t i = index++;
    if (RecordFieldText(area->map_name) != shownMap_ || area->image == 0)
      continue;
    char name[64];
    FormatBounded(name, sizeof name, "%s_%d", std::string(RecordFieldText(area->KeyName)).c_str(), i);
    // The pointer is not kept; the next rebuild finds the icon again through the children of
    // mapCtrl_. The position is passed as the table gives it, without zoom or scale.
    auto* icon = new RDWnd2DImageCL(name, mapCtrl_, uint32_t(area->image), -1, area->x, area->y, 0, 0, 0);
    icon->SetTipInfo(std::string(RecordFieldText(area->Text)));
  }
  RD_CATCH("BigMapWindow::UpdateMonsInfo")
}
