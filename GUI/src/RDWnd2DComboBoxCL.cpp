/*
 * Keeps an edit, a button and a parentless list box working as one drop-down field. A press on the
 * button notes whether the list is showing, and the click that follows goes by that note. When the
 * list's selection event arrives, OnListSelect closes the list, copies the row's text into the
 * edit, stores the index and raises the combo box's own event. Selections made by the wheel or by
 * SetCurSelect run through the same event, so handlers may run in the middle of those calls, and
 * they check afterwards that the combo box still exists.
 */
#include "GUI/src/RDWnd2DComboBoxCL.h"

#include <algorithm>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Platform/Window/InputMessage.h"

namespace {
// A handler bound to a part of the combo box reaches the combo box through
// its handle, so a part that outlives it calls nothing.
template <class Member>
EventCallback ComboHandler(uint32_t handle, Member member) {
  return [handle, member](const EventDataD&) {
    // The cast gives null both for a handle that finds no window and for one that names a window
    // of another type, so either way the event is dropped.
    if (auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(RDWndBaseCL::FromHandle(handle)))
      (combo->*member)();
  };
}
} // namespace

RDWnd2DComboBoxCL::RDWnd2DComboBoxCL(const std::string& name, RDWndBaseCL* parent, uint32_t buttonImage, int32_t x,
                                     int32_t y, int32_t editWidth, int32_t height, int32_t listLength, int32_t,
                                     uint32_t style)
    : RDWnd2DBaseCL(name, parent, style),
      buttonImage_(buttonImage),
      editWidth_(editWidth),
      editHeight_(height),
      listLength_(listLength) {
  // The order matters: CreateChildren asks for the screen position to place the list, and
  // SetEditSize can only lay out parts that already exist.
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DComboBoxCL));
  SetPosM(x, y);
  CreateChildren(buttonImage);
  SetEditSize(editWidth, height);
  RD_CATCH("RDWnd2DComboBoxCL::RDWnd2DComboBoxCL")
}

RDWnd2DComboBoxCL::~RDWnd2DComboBoxCL() { ReleaseList(); }

RDWnd2DEditCL* RDWnd2DComboBoxCL::GetEdit() const { return dynamic_cast<RDWnd2DEditCL*>(FromHandle(editHandle_)); }

RDWnd2DButtonCL* RDWnd2DComboBoxCL::GetButton() const {
  return dynamic_cast<RDWnd2DButtonCL*>(FromHandle(buttonHandle_));
}

bool RDWnd2DComboBoxCL::IsListOpen() const {
  RDUIManagerCL* manager = RDGetUIManager();
  // The manager is asked each time instead of a flag being kept here, so a list the manager has
  // stopped showing counts as closed at once.
  return list_ != nullptr && manager != nullptr && manager->GetDragDownBox() == list_;
}

void RDWnd2DComboBoxCL::ReleaseList() {
  if (list_ == nullptr)
    return;
  if (IsListOpen())
    RDGetUIManager()->SetDragDownBox(nullptr, false);
  // The member is cleared before the release, so code that runs during it finds no list instead of
  // a dying one.
  RDWnd2DListBoxCL* list = list_;
  list_ = nullptr;
  list->Release();
}

// Also serves as a rebuild: the rows and the edit's text go with the old parts, while curIndex_
// stays. The sizes in editWidth_, editHeight_ and listLength_ must be set before the call.
void RDWnd2DComboBoxCL::CreateChildren(uint32_t buttonImage) {
  RD_TRY
  if (RDWnd2DEditCL* edit = GetEdit())
    edit->CloseM();
  if (RDWnd2DButtonCL* button = GetButton())
    button->CloseM();
  // The old list has no parent to release it, and may be the shown box.
  ReleaseList();
  editHandle_ = buttonHandle_ = 0;
  UpDatedataM();

  const uint32_t self = GetHandle();
  auto* edit = new RDWnd2DEditCL(kEditName, this, 0, 0, editWidth_, editHeight_, 0);
  editHandle_ = edit->GetHandle();
  edit->SetTextColorM(0xFFFFFFFFu);
  if (!HasStyleM(kStyleEditable)) {
    // The field only opens the list. It stays enabled, since a disabled edit
    // takes no click: its read-only press acts as the button's press, its
    // click as the button's click.
    edit->SetCanEdit(0);
    edit->SetEventHandler1502(ComboHandler(self, &RDWnd2DComboBoxCL::OnButtonDown));
    edit->AddLButtonClickCB(ComboHandler(self, &RDWnd2DComboBoxCL::ToggleDropDown));
  }
  // The wheel over the field is the combo box's.
  edit->RegistEventM(GuiEvent::kMouseWheel, [self](const EventDataD& event) {
    // ComboHandler passes no event data on, hence the separate lambda. The step through uint32_t
    // keeps a negative p1 from filling the upper half of a 64-bit wparam with ones.
    if (auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(FromHandle(self)))
      combo->MouseWheelM(uintptr_t(uint32_t(event.p1)), nullptr);
  });

  auto* button = new RDWnd2DButtonCL(kButtonName, this, buttonImage, 0, 0, 0, 0, 0);
  buttonHandle_ = button->GetHandle();
  button->SetOnLButtonDown(ComboHandler(self, &RDWnd2DComboBoxCL::OnButtonDown));
  button->AddLButtonClickCB(ComboHandler(self, &RDWnd2DComboBoxCL::ToggleDropDown));

  // Without a parent the list is placed in screen coordinates, so the point below the field has to
  // be converted first.
  const RDPoint at = GetPosInScreenM(0, editHeight_);
  list_ = new RDWnd2DListBoxCL(kListName, nullptr, at.x, at.y, editWidth_, listLength_, 0);
  list_->SetOnItemClick(ComboHandler(self, &RDWnd2DComboBoxCL::OnListSelect));
  openOnClick_ = 1;
  RD_CATCH("RDWnd2DComboBoxCL::CreateChildren")
}

void RDWnd2DComboBoxCL::SetImageID(uint32_t id) {
  RD_TRY
  CreateChildren(id);
  // The new parts were created at 0, 0, so they need laying out again.
  SetEditSize(editWidth_, editHeight_);
  if (RDWnd2DButtonCL* button = GetButton())
    button->SetImageID(id);
  buttonImage_ = id;
  RD_CATCH("RDWnd2DComboBoxCL::SetImageID")
}

// The text goes into the edit only; neither the list's selection nor the current index follows it.
void RDWnd2DComboBoxCL::SetTextM(const std::string& text) {
  RD_TRY
  if (RDWnd2DEditCL* edit = GetEdit())
    edit->SetTextM(text);
  RD_CATCH("RDWnd2DComboBoxCL::SetTextM")
}

std::string RDWnd2DComboBoxCL::GetTextM() {
  RD_TRY
  RDWnd2DEditCL* edit = GetEdit();
  textCache_ = edit != nullptr ? edit->GetTextM() : std::string();
  return textCache_;
  RD_CATCH("RDWnd2DComboBoxCL::GetTextM")
}

bool RDWnd2DComboBoxCL::SetSizeM(int32_t width, int32_t height) {
  // The height given is the field's alone; the list keeps listLength_ as its height.
  RD_TRY
  if (list_ != nullptr)
    list_->SetSizeM(width, listLength_);
  SetEditSize(width, height);
  return true;
  RD_CATCH("RDWnd2DComboBoxCL::SetSizeM")
}

// The button keeps its own size at the right end, centred in height, and the edit gets the rest.
// With a field of 120 by 20 and a button of 16 by 16, the button goes to 104, 2 and the edit is
// 104 wide.
void RDWnd2DComboBoxCL::SetEditSize(int32_t width, int32_t height) {
  RD_TRY
  editWidth_ = width;
  editHeight_ = height;
  // The call names the base class because this class's SetSizeM calls SetEditSize, which would
  // recurse without end.
  RDWnd2DBaseCL::SetSizeM(width, height);
  if (RDWnd2DButtonCL* button = GetButton()) {
    const RDSize size = button->GetSizeM();
    button->SetPosM(width - size.width, (height - size.height) / 2);
    if (RDWnd2DEditCL* edit = GetEdit())
      edit->SetSizeM(width - size.width, height);
  }
  OnMovedM();
  RD_CATCH("RDWnd2DComboBoxCL::SetEditSize")
}

bool RDWnd2DComboBoxCL::OnMovedM() {
  RD_TRY
  if (list_ != nullptr) {
    const RDPoint at = GetPosInScreenM(0, editHeight_);
    list_->SetPosM(at.x, at.y);
  }
  return false;
  RD_CATCH("RDWnd2DComboBoxCL::OnMovedM")
}

void RDWnd2DComboBoxCL::SetListLength(int32_t length) {
  RD_TRY
  listLength_ = length;
  if (list_ != nullptr)
    list_->SetSizeM(editWidth_, length);
  Invalidate();
  RD_CATCH("RDWnd2DComboBoxCL::SetListLength")
}

void RDWnd2DComboBoxCL::AddString(const std::string& text, uintptr_t value) {
  RD_TRY
  if (list_ == nullptr)
    return;
  list_->AddStringM(text);
  // The value is put on the last row, which relies on AddStringM having appended the text there.
  list_->SetRowData(list_->GetRowCountM() - 1, value);
  Invalidate();
  RD_CATCH("RDWnd2DComboBoxCL::AddString")
}

void RDWnd2DComboBoxCL::AddColorString(const std::string& text, uintptr_t value, uint32_t colour) {
  RD_TRY
  if (list_ == nullptr)
    return;
  list_->AddColorStringM(text, colour);
  list_->SetRowData(list_->GetRowCountM() - 1, value);
  Invalidate();
  RD_CATCH("RDWnd2DComboBoxCL::AddColorString")
}

void RDWnd2DComboBoxCL::SetCurSelect(int32_t index) {
  RD_TRY
  if (list_ == nullptr || index < 0 || index >= list_->GetRowCountM())
    return;
  const uint32_t self = GetHandle();
  list_->SetCurSelM(index, 0);
  // The selection event may have closed the combo box or dropped its list.
  if (FromHandle(self) != this || list_ == nullptr)
    return;
  // OnListSelect returns early when the index is unchanged, so the text is copied here as well.
  // The index starts at 0: choosing row 0 on a fresh list would otherwise leave the edit empty.
  if (RDWnd2DEditCL* edit = GetEdit()) {
    edit->SetTextM(list_->GetRowTextM(index));
    edit->ResetCaret();
  }
  curIndex_ = index;
  RD_CATCH("RDWnd2DComboBoxCL::SetCurSelect")
}

uintptr_t RDWnd2DComboBoxCL::GetCurSelectID() {
  RD_TRY
  return list_ != nullptr ? list_->GetRowData(curIndex_) : 0;
  RD_CATCH("RDWnd2DComboBoxCL::GetCurSelectID")
}

void RDWnd2DComboBoxCL::ResetContent() {
  RD_TRY
  if (RDWnd2DEditCL* edit = GetEdit())
    edit->SetTextM("");
  if (list_ != nullptr)
    list_->ClearM();
  RD_CATCH("RDWnd2DComboBoxCL::ResetContent")
}

void RDWnd2DComboBoxCL::SetScrollBarImage(int32_t up, int32_t thumb, int32_t down, int32_t track) {
  if (list_ != nullptr)
    list_->SetScrollBarImage(up, thumb, down, track);
}

void RDWnd2DComboBoxCL::SetListFillImage(int32_t image, bool autoHeight) {
  if (list_ != nullptr)
    list_->SetFillImage(image, autoHeight);
}

// ---- opening and choosing -----------------------------------------------------

void RDWnd2DComboBoxCL::OnButtonDown() { openOnClick_ = IsListOpen() ? 0 : 1; }

// The press has set openOnClick_ to 1 if the list was closed and to 0 if it was showing. A click
// with 1 shows the list; a click with 0 does not show it again. The flip at the end makes clicks
// that come without a press alternate.
void RDWnd2DComboBoxCL::ToggleDropDown() {
  RD_TRY
  if (!IsEnableM() || list_ == nullptr)
    return;
  // The list is placed again just before it is shown, so it opens under the field's present
  // position.
  OnMovedM();
  if (openOnClick_ != 0)
    RDGetUIManager()->SetDragDownBox(list_, false);
  openOnClick_ = openOnClick_ != 0 ? 0 : 1;
  Invalidate();
  RD_CATCH("RDWnd2DComboBoxCL::ToggleDropDown")
}

void RDWnd2DComboBoxCL::OnListSelect() {
  RD_TRY
  // Setting the list's selection back below raises 1700 again; on an empty
  // list it would never settle.
  if (inListSelect_ || list_ == nullptr)
    return;
  inListSelect_ = true;
  // Clears the flag on every way out, exceptions included. The handle is checked first because a
  // handler of the event raised below may have deleted the combo box.
  struct Reset {
    RDWnd2DComboBoxCL* combo;
    uint32_t handle;
    ~Reset() {
      if (FromHandle(handle) == combo)
        combo->inListSelect_ = false;
    }
  } reset{this, GetHandle()};
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetDragDownBox(nullptr, false);
  const int32_t row = list_->GetCurSelM().y;
  // No row is selected: the list goes back to the current index, and text, index and listeners are
  // left alone.
  if (row == -1) {
    list_->SetCurSelM(curIndex_, 0);
    return;
  }
  if (row == curIndex_)
    return;
  if (RDWnd2DEditCL* edit = GetEdit()) {
    edit->SetTextM(list_->GetRowTextM(row));
    edit->ResetCaret();
  }
  curIndex_ = row;
  Invalidate();
  // Raised last, so a handler that calls GetCurSelectID already gets the new row's value.
  RaiseEventM(GuiEvent::kComboSelect, EventDataD(this, 0, 0, 0));
  RD_CATCH("RDWnd2DComboBoxCL::OnListSelect")
}

bool RDWnd2DComboBoxCL::MouseWheelM(uintptr_t wparam, RDPoint*) {
  RD_TRY
  if (list_ == nullptr || list_->GetRowCountM() == 0)
    return false;
  const int32_t rows = list_->GetRowCountM();
  // A wheel turn up goes to the previous row, and the result is clamped to the rows. With 5 rows,
  // row 4 turned down gives 5 and stays at 4; with no selection, -1 turned either way ends at row
  // 0.
  int32_t row = list_->GetCurSelM().y + (Wnd::WheelDelta(wparam) >= 0 ? -1 : 1);
  row = std::max(std::min(row, rows - 1), 0);
  const uint32_t self = GetHandle();
  // Only the list's selection is moved here; edit text, index and event follow through
  // OnListSelect.
  list_->SetCurSelM(row, 0);
  if (FromHandle(self) != this)
    return false;
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DComboBoxCL::MouseWheelM")
}
