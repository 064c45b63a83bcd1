#pragma once
// The local player's equipment page (layout "RoleEquiment"): the sixteen
// worn cells "Equiment0" to "Equiment15" round the figure, "Equiment17"
// (the wings' slot shown a second time over the figure, taking no clicks),
// the level, name and family lines, the refine medal ("EnhanceMagic" with
// the level's picture "EnhanceLv" centred on it) and the buttons that open
// the role window ("ShowRoleGUI") and the attribute points ("RoleProperty")
// beside it, overlapping its right edge by 23 pixels.
//
// Cell k shows the equipment record of slot kCellSlots[k] (slot n is record
// n - 1 of the slot store). Cells 0 to 14 take the mouse: a left click
// picks the worn item up onto the mouse or drops the carried item there
// (3:36 {item, slot}); a right press and release on the same cell takes the
// item off into the first open empty bag cell (3:36 {item, 22 + index}),
// or says "包裹空间不足" when the bag is full. Cell 15 keeps the cell's own
// defaults. The server decides; its item notices bring the true state.
//
// Opening asks the server about the player (3:119 with the own name); the
// answer stores the family title and redraws the family line
// "<family>→<title>", which a click copies to the clipboard. The page
// observes the local role's properties; it is held by the form manager
// (Lua event 29 on opening, 45 when it goes) and gives its slot up when it
// goes. Game thread only; every method logs "File:%s Function:%s Line:%d"
// on a failure and throws on.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"
#include "Game/GUI/Role/EquipmentPanel.h"

class RDItemCtrlCL;
class RoleGUI;

class RoleEquiment : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  static constexpr int32_t kCellCount = EquipmentPanel::kCellCount;
  // Cells 0 to 14 take clicks; cell 15 only shows its slot.
  static constexpr int32_t kClickCells = 15;
  static constexpr std::array<int32_t, kCellCount> kCellSlots = EquipmentPanel::kPanelOrder;
  // "Equiment17" shows this slot again.
  static constexpr int32_t kFigureSlot = EquipmentPanel::kFigureSlot;
  static constexpr int32_t kFirstBagSite = 22;
  // Without a local player the bag counts this many usable cells.
  static constexpr int32_t kDefaultBagSize = 40;
  // The role and attribute windows stand this far over the right edge.
  static constexpr int32_t kChildOverlap = 23;
  static constexpr uint32_t kMaleFigure = EquipmentPanel::kMaleFigure;
  static constexpr uint32_t kFemaleFigure = EquipmentPanel::kFemaleFigure;
  static constexpr uint32_t kOutlineColour = 0x1EFFFFFFu;
  static constexpr uint32_t kPlainOutline = 0xFF000000u;
  static constexpr uint32_t kNoticeColour = 0xFFD10108u;

  explicit RoleEquiment(const std::string& name);
  ~RoleEquiment() override;

  bool DrawM(ICanvas* canvas) override;
  void DrawPostM(ICanvas* canvas) override;
  // Opens the role window beside the page once the page has faded in,
  // while the page wants it.
  void UpDatedataM() override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }

  // The sixteen equipment records in the cells and the refine medal.
  void UpdateDataTOGUI();
  // Level, name and family line from the local player (nothing without one).
  void UpdataRoleProperty();
  // The child "RoleGUI" (the role window), null when none.
  RoleGUI* GetRoleGUI();
  // The cell "Equiment<k>" (k 0 to 15, 17), null when the layout lacks it.
  RDItemCtrlCL* GetCell(int32_t k);
  // The equipment record's slot number (1 to 16) a cell shows, 0 for none.
  static int32_t SlotOfCell(int32_t k);

  void OnLBtnUp(RDItemCtrlCL* cell);
  void OnRBtnUp(RDItemCtrlCL* cell);

  // Whether the page opens the role window beside itself.
  int32_t GetShowRoleGUIFlag() const { return showRoleGui_; }
  void SetShowRoleGUIFlag(int32_t flag) { showRoleGui_ = flag; }
  int32_t GetRightPressedCell() const { return rightPressed_; }

  // Handlers.
  void Close_OnLButtonUp(EventDataD event);
  void ShowRoleGUI_OnLButtonUp(EventDataD event);
  void RoleEnhanceProperty_OnLButtonUp(EventDataD event);
  void RichEdit_OnLButtonUp(EventDataD event);
  void Equiment_OnLButtonUp(EventDataD event);
  void Equiment_OnRButtonDown(EventDataD event);
  void Equiment_OnRButtonUp(EventDataD event);
  void OnInitTip(EventDataD event);

private:
  void ShapeCells();
  void PlaceChild(RDWnd2DBaseCL* child);
  void MakeRoleGUI();

  int32_t rightPressed_ = -1;
  int32_t showRoleGui_ = 0;
};
