#pragma once
// Another player's equipment (layout "OtherRoleEquiment"), opened by the
// answer to a player query (3:121 about another id): the sixteen worn items
// in the own page's panel order round the figure, "Equiment17" showing the
// wings again over it, the player's level, name and "<family>→<title>" (a
// click copies it), the refine medal of the worn set with its tip, and
// buttons that ask the player to be a friend, to trade and to whisper.
//
// The items are not the local player's: each fill adds them to the item
// store as temporary items (so tips and glows find them) and copies the
// records into the store's viewed-equipment records (the scripts read
// those); a new fill or the window's end takes them out again.
//
// Who is shown comes from the answer itself, so the buttons act on the
// player asked about even when he is not in the scene; only his figure's
// sex needs the scene. Held by the form manager; gives its slot up when it
// goes. Game thread only; every method logs "File:%s Function:%s Line:%d"
// on a failure and throws on.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Role/EquipmentPanel.h"
#include "Game/GameToServer/SharedRecords.h"

class RDItemCtrlCL;

class OtherRoleEquiment : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kCellCount = EquipmentPanel::kCellCount;

  explicit OtherRoleEquiment(const std::string& name);
  ~OtherRoleEquiment() override;

  // The header of the player shown: id, name, level and family line; the
  // figure of his sex when the scene knows him (a woman's otherwise).
  void SetPlayerInfo(uint64_t playerId, const std::string& name, uint32_t level, const std::string& familyName,
                     const std::string& familyTitle);
  // The worn items (positions 1 to 16; others are skipped, a later record
  // of a position wins) replacing the shown ones, and the medal.
  void SetEquiement(const ItemEntity* records, int32_t count);
  // Takes the shown items out of the item store and empties the cells.
  void ClearItem();

  uint64_t GetPlayerGUID() const { return playerId_; }
  const std::string& GetPlayerName() const { return playerName_; }
  // The cell "Equiment<k>" (k 0 to 15, 17), null when the layout lacks it.
  RDItemCtrlCL* GetCell(int32_t k) { return EquipmentPanel::Cell(this, k); }
  // The record of worn position `position` (1 to 16).
  ItemGUIDataCL& Slot(int32_t position) { return slots_[size_t(position - 1)]; }
  // The item-store ids the window holds as temporary items.
  size_t HeldItemCount() const { return shown_.size(); }

  // Handlers.
  void Close_OnLButtonUp(EventDataD event);
  void Friend_OnLButtonUp(EventDataD event);
  void Trade_OnLButtonUp(EventDataD event);
  void PrivateTalk_OnLButtonUp(EventDataD event);
  void RichEdit_OnLButtonUp(EventDataD event);
  void OnInitTip(EventDataD event);

private:
  void ClearSlots();

  uint64_t playerId_ = 0;
  std::string playerName_;
  std::array<ItemGUIDataCL, kCellCount> slots_;
  std::vector<ItemEntity> shown_;
};
