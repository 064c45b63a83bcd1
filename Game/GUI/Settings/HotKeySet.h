#pragma once
// The settings dialog's hot-key page: every action of the hot-key file in a
// grid of two columns and seven rows (14 cells), scrolled by its bar or the
// wheel. A click on a rebindable cell makes it take the next key chord;
// the chord moves from any rebindable action that held it, and a chord
// held by a fixed action is refused without changing anything. Changes
// stay on a working list until OK (save and apply), Cancel (back to the
// last saved list, saved and applied again) or Reset (the defaults, saved
// and applied); closing the dialog keeps the manager and the file as they
// were. A save that cannot be written says so in a system line naming the
// file instead of its success line, and keeps the last saved list.
//
// An action's edit mode is its binding's group: 0 or 1 rebindable, 2 fixed
// (nobody else may take its chord), any other not editable; an action
// without a binding is shown disabled and cannot be chosen.
//
// Made by GameSettingDlg; a missing layout throws (int 0). Game thread
// only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Input/HotKeySettingFile.h"

class RDWnd2DEditCL;
class RDWnd2DImageCL;

class HotKeySet : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kVisibleRows = 7;
  static constexpr int32_t kCellCount = 14;
  static constexpr uint32_t kCellStyle = 0x500000;
  static constexpr uint32_t kTextColour = 0xFFFEE24E;

  HotKeySet(const std::string& name, RDWndBaseCL* parent);
  ~HotKeySet() override;

  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;
  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;

  // The 14 cells from the working list, starting at that row.
  void Refresh(int32_t firstRow);
  // Frees the chord for a new owner: false for "" or a chord of a fixed
  // action (nothing changed then); else every rebindable holder loses it.
  bool HotKeyListRemoveUsedKey(const std::string& keyText);
  // Highlights the cell and lets its key edit take keys; -1 clears all.
  void ActiveHotKeyItem(int32_t cell);

  void OK_OnLButtonUp(EventDataD event);
  void Cancel_OnLButtonUp(EventDataD event);
  void Reset_OnLButtonUp(EventDataD event);
  void HotKeyList_OnScrollChange(EventDataD event);
  void HotKeyList_OnKeyDown(EventDataD event);
  void HotKeyList_OnEditMouseIn(EventDataD event);
  void HotKeyList_OnEditMouseOut(EventDataD event);
  void HotKeyList_OnEditLBtn(EventDataD event);

  const std::vector<HotKeyRecord>& GetWorkingList() const { return working_; }
  const std::vector<HotKeyRecord>& GetSavedList() const { return saved_; }
  int32_t GetRowCount() const { return rowCount_; }
  int32_t GetFirstRow() const { return firstRow_; }
  uint32_t GetNormalImage() const { return normalImage_; }
  uint32_t GetHighlightImage() const { return highlightImage_; }
  uint32_t GetHoverImage() const { return hoverImage_; }
  uint32_t GetDisabledImage() const { return disabledImage_; }

  // The cell's four windows; null when missing.
  RDWnd2DImageCL* CellBackground(int32_t cell);
  // The row's background as the mouse enters or leaves its key cell.
  void ShowCellBackground(const EventDataD& event, bool hovered);
  RDWnd2DImageCL* CellHighlight(int32_t cell);
  RDWnd2DEditCL* CellName(int32_t cell);
  RDWnd2DEditCL* CellKey(int32_t cell);

private:
  // Edit mode of the action: its binding's group, -1 without a binding.
  static int32_t EditMode(const std::string& action);
  static bool Rebindable(int32_t mode) { return mode == 0 || mode == 1; }
  // The record shown in the cell, null when none.
  HotKeyRecord* RecordOfCell(int32_t cell);
  // The working list saved and applied; false (and said) when the file
  // could not be written.
  bool SaveAndApply();
  static void Tell(const std::string& text);

  std::vector<HotKeyRecord> working_;
  std::vector<HotKeyRecord> saved_;
  int32_t rowCount_ = 0;
  int32_t firstRow_ = 0;
  uint32_t pageImage_ = 0;
  uint32_t normalImage_ = 0;
  uint32_t highlightImage_ = 0;
  uint32_t hoverImage_ = 0;
  uint32_t disabledImage_ = 0;
  bool hitTest_ = true;
};
