#pragma once
// The drop-down field: an edit "comboBox_edit" showing the chosen row's
// text, a button "comboBox_button" at its right end and a list box
// "comboBox_dragDown" that is no child but a window of its own, shown by
// the UI manager as its drag-down box just below the field. A click on the
// button (or, on a field that cannot be typed in, on the text) opens the
// list; picking a row copies its text into the edit, closes the list and
// raises 1300 {combo, 0, 0, 0} when the chosen index changed. The wheel
// moves the choice by one row.
//
// Style bit 0x100000 makes the field editable; without it typing does
// nothing. Rows carry a pointer-sized user value (AddString), read back for
// the chosen row with GetCurSelectID. The current index starts at 0 and is
// kept by ResetContent.
//
// Ownership: the combo box owns the list and deletes it (clearing the UI
// manager's drag-down box first when it is shown); edit and button are
// children, known by handle. Game thread only. Failures: the toolkit's
// catch-all convention ("RDWnd2DComboBoxCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>
#include <utility>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DButtonCL;
class RDWnd2DEditCL;
class RDWnd2DListBoxCL;

class RDWnd2DComboBoxCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 1300 (the selection changed), replacing an earlier one.
  void SetOnSelChange(EventCallback callback) { RegistEventM(GuiEvent::kComboSelect, std::move(callback)); }
  static constexpr uint32_t kStyleEditable = 0x100000;
  static constexpr const char* kEditName = "comboBox_edit";
  static constexpr const char* kButtonName = "comboBox_button";
  static constexpr const char* kListName = "comboBox_dragDown";

  // The button type is accepted and not kept.
  RDWnd2DComboBoxCL(const std::string& name, RDWndBaseCL* parent, uint32_t buttonImage, int32_t x, int32_t y,
                    int32_t editWidth, int32_t height, int32_t listLength, int32_t buttonType, uint32_t style);
  ~RDWnd2DComboBoxCL() override;

  // Rebuilds edit, button and list with the new button image.
  void SetImageID(uint32_t id) override;
  void SetTextM(const std::string& text) override;
  std::string GetTextM() override;
  // The list's width follows; then SetEditSize.
  bool SetSizeM(int32_t width, int32_t height) override;
  // The list goes just below the field's left edge, on the screen.
  bool OnMovedM() override;
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;
  bool LButtonDownM(uintptr_t wparam, RDPoint* point) override { return false; }

  void SetEditSize(int32_t width, int32_t height);
  void SetListLength(int32_t length);
  void AddString(const std::string& text, uintptr_t value);
  void AddColorString(const std::string& text, uintptr_t value, uint32_t colour);
  // Nothing for an index outside the rows.
  void SetCurSelect(int32_t index);
  int32_t GetCurSelect() const { return curIndex_; }
  // The chosen row's user value; 0 when the index names no row.
  uintptr_t GetCurSelectID();
  // Empties the edit and the list; the current index stays.
  void ResetContent();
  void SetScrollBarImage(int32_t up, int32_t thumb, int32_t down, int32_t track);
  void SetListFillImage(int32_t image, bool autoHeight);

  RDWnd2DEditCL* GetEdit() const;
  RDWnd2DButtonCL* GetButton() const;
  RDWnd2DListBoxCL* GetList() const { return list_; }
  // Whether the list is the UI manager's drag-down box.
  bool IsListOpen() const;

private:
  void CreateChildren(uint32_t buttonImage);
  // Drops the list, clearing the manager's drag-down box when it is shown.
  void ReleaseList();
  void OnButtonDown();
  void ToggleDropDown();
  void OnListSelect();

  uint32_t editHandle_ = 0;
  uint32_t buttonHandle_ = 0;
  RDWnd2DListBoxCL* list_ = nullptr; // owned, no parent
  std::string textCache_;
  uint32_t buttonImage_ = 0;
  int32_t editWidth_ = 0;
  int32_t editHeight_ = 0;
  int32_t listLength_ = 0;
  int32_t curIndex_ = 0;
  int32_t openOnClick_ = 1;
  bool inListSelect_ = false;
};
