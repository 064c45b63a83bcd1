/*
 * Shows the worn items and header of an inspected player and turns the buttons into requests about
 * that player. SetPlayerInfo stores the id and name which the friend, trade and whisper handlers
 * later pass on; SetEquiement replaces the items. An item is kept in three places: slots_, which
 * the numbered panel cells point at; the store's viewed records, which the figure cell points at;
 * and the item store, where shown_ remembers the temporary entries to remove. ClearItem undoes the
 * first and the last, EmptyViewedRecords the second, so a refill and the destructor both call the
 * two.
 */
#include "Game/GUI/Role/OtherRoleEquiment.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr uint32_t kInspectWindowStyle = 256;
constexpr int32_t kInspectSexAttribute = 181;
// Cells below this number take clicks and carry their number.
constexpr int32_t kNumberedCells = 15;

ItemGUIDataCL* ViewedRecords() { return ItemGUIDataStore::GetInstance()->GetOtherEquipSlots(); }

// Goes over the store's full kEquipCount, while a fill writes only the positions 1 to kCellCount.
void EmptyViewedRecords() {
  ItemGUIDataCL* viewed = ViewedRecords();
  for (int32_t i = 0; i < ItemGUIDataStore::kEquipCount; ++i)
    viewed[i].Clear();
}

} // namespace

// LoadLayout has to run before the child lookups, which search what it made. A button or cell the
// layout lacks is skipped, and the window opens without it.
OtherRoleEquiment::OtherRoleEquiment(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetDragable();
  SetCloseByESCM(true);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  SetStyleM(kInspectWindowStyle);
  // In hundredths of the main window: 35 % across, 20 % down by default.
  WindowPattern::PlaceFromStore(this, 35, 20, 1);

  const auto button = [this](const char* child, void (OtherRoleEquiment::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &OtherRoleEquiment::Close_OnLButtonUp);
  button("Friend", &OtherRoleEquiment::Friend_OnLButtonUp);
  button("Trade", &OtherRoleEquiment::Trade_OnLButtonUp);
  button("PrivateTalk", &OtherRoleEquiment::PrivateTalk_OnLButtonUp);

  // The cells are about to get pointers into slots_, so the records are emptied and opened first.
  ClearSlots();
  for (int32_t k = 0; k < kCellCount; ++k) {
    RDItemCtrlCL* cell = GetCell(k);
    if (cell == nullptr)
      continue;
    // kPanelOrder turns a cell number into a worn position counted from 1, and Slot takes the 1
    // off again: position 5 is slots_[4]. The array is a member and never moves, so the pointer
    // holds as long as the window does.
    cell->SetItem(&Slot(EquipmentPanel::kPanelOrder[size_t(k)]));
    cell->SetRBtnUse(0);
    if (k < kNumberedCells)
      cell->SetCellIndex(k);
  }
  EquipmentPanel::PrepareHeader(this, WndEventCB(this, &OtherRoleEquiment::RichEdit_OnLButtonUp),
                                WndEventCB(this, &OtherRoleEquiment::OnInitTip));
  EquipmentPanel::ShapeCells(this);
  playerId_ = 0;
  playerName_.clear();
  RD_CATCH("OtherRoleEquiment::OtherRoleEquiment")
}

OtherRoleEquiment::~OtherRoleEquiment() {
  RD_TRY
  ClearItem();
  // The cells go with the base window, after the records they point at.
  for (int32_t k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, EquipmentPanel::kFigureCell})
    if (RDItemCtrlCL* cell = GetCell(k))
      cell->SetItem(nullptr);
  // Comes after the figure cell has let go of its record, because that one lies in the store's
  // viewed records and not in slots_.
  EmptyViewedRecords();
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseOtherRoleEquiment(this);
  RD_CATCH_IN_DESTRUCTOR("OtherRoleEquiment::~OtherRoleEquiment")
}

void OtherRoleEquiment::SetPlayerInfo(uint64_t playerId, const std::string& name, uint32_t level,
                                      const std::string& familyName, const std::string& familyTitle) {
  RD_TRY
  // The answer names whom it is about: the header and the buttons follow
  // it even when the player has left the scene.
  playerId_ = playerId;
  playerName_ = name;
  EquipmentPanel::ShowHeader(this, int32_t(level), name, familyName, familyTitle);
  // Stays 0 when there is no scene, no player of that name in it or no property; SetFigure then
  // gets 0.
  int32_t sex = 0;
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<CPlayer> player = scene->GetPlayerByName(name))
      if (CRoleProperty* property = player->GetProperty())
        sex = property->GetProp().attributes[kInspectSexAttribute];
  EquipmentPanel::SetFigure(this, sex);
  RD_CATCH("OtherRoleEquiment::SetPlayerInfo")
}

// Replaces the whole set. With null records or a count of 0 the loop does not run, which leaves
// empty cells and a refreshed medal.
void OtherRoleEquiment::SetEquiement(const ItemEntity* records, int32_t count) {
  RD_TRY
  ClearItem();
  EmptyViewedRecords();
  GameItemData* items = GameItemData::GetInstance();
  ItemGUIDataCL* viewed = ViewedRecords();
  for (int32_t i = 0; records != nullptr && i < count; ++i) {
    const ItemEntity& entity = records[i];
    const int32_t position = entity.Pos;
    // Positions count from 1 and are used less 1 as an index, so 0 or kCellCount + 1 would fall
    // outside slots_.
    if (position < 1 || position > kCellCount)
      continue;
    // Each accepted entity is kept, even when a later record takes its position. With two records
    // for position 3 the cell shows the second, but both ids stand in shown_ and ClearItem removes
    // both.
    shown_.push_back(entity);
    items->AddTempItem(entity);
    ItemGUIDataCL& slot = Slot(position);
    slot.Clear();
    slot.Kind = 1;
    slot.Pos = position;
    slot.ItemGUID = entity.ItemGUID;
    slot.ObjID = entity.TemplateID;
    slot.Count = entity.Count;
    slot.IconID = ItemGUIDataCL::kMissingIcon; // until its picture is there
    Tools::UpdateItemGUIDataIconArray(&slot, 1);
    // Copied after the icon update, so that the viewed record is taken from the finished slot.
    ItemGUIDataCL::CopyFrom(viewed[position - 1], slot);
  }
  for (int32_t k = 0; k < kCellCount; ++k) {
    // The fill cleared its slots after ClearSlots had opened them, so Open is set once more for
    // all.
    slots_[size_t(k)].Open = 1;
    if (RDItemCtrlCL* cell = GetCell(k)) {
      cell->SetItem(&Slot(EquipmentPanel::kPanelOrder[size_t(k)]));
      cell->SetRBtnUse(0);
      // The refine glow depends on the record in the cell, so it is updated after the binding, and
      // for cells that became empty too.
      Tools::UpdateRefineAnimate(cell);
    }
  }
  if (RDItemCtrlCL* wings = GetCell(EquipmentPanel::kFigureCell))
    wings->SetItem(&viewed[EquipmentPanel::kFigureSlot - 1]);
  EquipmentPanel::ShowMedal(this, false);
  RD_CATCH("OtherRoleEquiment::SetEquiement")
}

// Reads the ids from shown_ before emptying it; a second call in a row therefore deletes nothing.
// The cells keep their pointers into slots_ and find empty records there.
void OtherRoleEquiment::ClearItem() {
  RD_TRY
  GameItemData* items = GameItemData::GetInstance();
  for (const ItemEntity& entity : shown_)
    items->DelTempItem(entity.ItemGUID);
  shown_.clear();
  ClearSlots();
  RD_CATCH("OtherRoleEquiment::ClearItem")
}

void OtherRoleEquiment::ClearSlots() {
  for (ItemGUIDataCL& slot : slots_) {
    slot.Clear();
    slot.Open = 1;
  }
}

// ---- buttons ----

void OtherRoleEquiment::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseOtherRoleEquiment();
  RD_CATCH("OtherRoleEquiment::Close_OnLButtonUp")
}

void OtherRoleEquiment::Friend_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    Seams::State().CFriendDataMgr_AddFriend(playerName_);
  RD_CATCH("OtherRoleEquiment::Friend_OnLButtonUp")
}

// Goes by the player's id, where the friend and whisper buttons go by name.
void OtherRoleEquiment::Trade_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    Seams::State().CTradeP2PDataMgr_RequestTrade(playerId_);
  RD_CATCH("OtherRoleEquiment::Trade_OnLButtonUp")
}

void OtherRoleEquiment::PrivateTalk_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Without a chat window the click does nothing.
  WindowManagerSeam& windows = Seams::WindowManager();
  if (ChatWindow* chat = windows.GameMainInterface_GetChatWindow(windows.GUIFormManager_GetGameMainInterface()))
    windows.ChatWindow_StartPrivateChat(chat, playerName_);
  RD_CATCH("OtherRoleEquiment::PrivateTalk_OnLButtonUp")
}

void OtherRoleEquiment::RichEdit_OnLButtonUp(EventDataD event) {
  RD_TRY
  EquipmentPanel::CopyFamilyLine(event);
  RD_CATCH("OtherRoleEquiment::RichEdit_OnLButtonUp")
}

void OtherRoleEquiment::OnInitTip(EventDataD event) {
  RD_TRY
  EquipmentPanel::FillMedalTip(this, event, false);
  RD_CATCH("OtherRoleEquiment::OnInitTip")
}
