/*
 * Lets the player rebind hot keys in a scrolling grid of two columns. The edits go to working_, a
 * copy of the manager's records, while saved_ holds the list that Cancel returns to; a pressed
 * chord changes working_ alone, and OK, Cancel and Reset write it out. The cells are fixed windows
 * numbered row by row, and firstRow_ decides which record each one shows. Every scroll therefore
 * has to drop the active cell and refresh the grid.
 */
#include "Game/GUI/Settings/HotKeySet.h"

#include <algorithm>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditExCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Settings/SettingSaveNotice.h"
#include "Game/Input/HotKeyManager.h"
#include "Platform/Window/InputMessage.h"

namespace {

constexpr uint32_t kHotKeyTellColour = 0xFFFFFFFF;
constexpr uint32_t kHotKeyTellColour2 = 0xFFD10108;

// Cell 3 with "HotKeyStr" is "3HotKeyStr". The number stands in front, so cell names never collide
// with layout templates such as "HotKeyStrBK0".
std::string CellWindowName(int32_t cell, const char* word) { return std::to_string(cell) + word; }

// For display only: a text such as "Ctrl + A" shows as "Ctrl+A". The records keep their spaces,
// and chords are compared in that form.
std::string WithoutSpaces(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

} // namespace

// Loads the records, sizes the scroll bar, takes pictures and measures from hidden template
// images, and then builds the cells from them. hitTest_ is set on both ways out, because
// PtInWindowM refuses every point while it is false.
HotKeySet::HotKeySet(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  LoadLayout("HotKeySet");
  CalSize();
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  if (auto* ok = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("OK")))
    ok->AddLButtonUpCB(WndEventCB(this, &HotKeySet::OK_OnLButtonUp));
  if (auto* cancel = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Cancel")))
    cancel->AddLButtonUpCB(WndEventCB(this, &HotKeySet::Cancel_OnLButtonUp));
  if (auto* reset = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Reset")))
    reset->AddLButtonUpCB(WndEventCB(this, &HotKeySet::Reset_OnLButtonUp));

  HotKeyManager::GetInstance()->Load(working_, false);
  // Until the first successful OK or Reset, Cancel goes back to the list as loaded.
  saved_ = working_;
  const int32_t records = int32_t(working_.size());
  // Two records share a row, rounded up: 15 records need 8 rows, and the last one has an empty
  // right cell.
  rowCount_ = records / 2 + records % 2;
  firstRow_ = 0;
  if (auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("ScrollBar"))) {
    // With seven rows or fewer the bar still moves by one row.
    bar->SetRange(0, rowCount_ > kVisibleRows ? rowCount_ - kVisibleRows : 1);
    bar->SetStep(1);
    bar->SetEventHandler2100(WndEventCB(this, &HotKeySet::HotKeyList_OnScrollChange));
  }

  const char* const templateNames[] = {"HotKeyNameBK0", "HotKeyStrBK0",  "HotKeyNameBK1", "HotKeyStrBK1",
                                       "HotKeyStrHLBK", "HotKeyStrOnBK", "HotKeyStrDisBK"};
  RDWnd2DImageCL* templates[7] = {};
  bool complete = true;
  // A missing template does not end the loop, so the others are still hidden and their pictures
  // still read.
  for (int i = 0; i < 7; ++i) {
    templates[i] = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(templateNames[i]));
    if (templates[i] == nullptr) {
      complete = false;
      continue;
    }
    templates[i]->SetVisibleM(false);
  }
  RDWnd2DImageCL* const nameBK0 = templates[0];
  RDWnd2DImageCL* const strBK0 = templates[1];
  RDWnd2DImageCL* const nameBK1 = templates[2];
  RDWnd2DImageCL* const strBK1 = templates[3];
  if (strBK0 != nullptr)
    normalImage_ = strBK0->GetImageID();
  // Both columns use one normal picture; where both templates exist, the right one's replaces the
  // left one's.
  if (strBK1 != nullptr)
    normalImage_ = strBK1->GetImageID();
  if (templates[4] != nullptr)
    highlightImage_ = templates[4]->GetImageID();
  if (templates[5] != nullptr)
    hoverImage_ = templates[5]->GetImageID();
  if (templates[6] != nullptr)
    disabledImage_ = templates[6]->GetImageID();
  // Without records or with a template missing no cells are made. Later calls then find no cell
  // windows and skip them, while the buttons stay connected. Past this point all seven templates
  // are known to exist.
  if (rowCount_ == 0 || !complete) {
    hitTest_ = true;
    return;
  }

  // The name template's height is the row step for names and keys alike, so the two stay level
  // even if the key template has another height.
  const int32_t rowHeight = nameBK0->GetSizeM().height;
  const RDSize nameSize = nameBK0->GetSizeM();
  const RDSize keySize = strBK0->GetSizeM();
  for (int32_t r = 0, y = strBK0->GetPosM().y; r < kVisibleRows; ++r, y += rowHeight) {
    const int32_t xs[2] = {strBK0->GetPosM().x, strBK1->GetPosM().x};
    for (int32_t side = 0; side < 2; ++side) {
      // The left cells are even and the right ones odd: row 3 has cells 6 and 7.
      auto* background = new RDWnd2DImageCL(CellWindowName(2 * r + side, "HotKeyStrBK"), this, normalImage_, 0,
                                            xs[side], y, keySize.width, keySize.height, 0);
      background->SetColor(0xFFFFFFFF);
      background->SetVisibleM(true);
    }
    for (int32_t side = 0; side < 2; ++side) {
      auto* highlight = new RDWnd2DImageCL(CellWindowName(2 * r + side, "HotKeyStrHLBK"), this, highlightImage_, 0,
                                           xs[side], y, keySize.width, keySize.height, 0);
      highlight->SetVisibleM(false);
    }
  }
  for (int32_t r = 0, y1 = nameBK0->GetPosM().y, y2 = strBK0->GetPosM().y; r < kVisibleRows;
       ++r, y1 += rowHeight, y2 += rowHeight) {
    const int32_t nameXs[2] = {nameBK0->GetPosM().x, nameBK1->GetPosM().x};
    for (int32_t side = 0; side < 2; ++side) {
      auto* nameEdit = new RDWnd2DEditExCL(CellWindowName(2 * r + side, "HotKeyName"), this, nameXs[side], y1,
                                           nameSize.width, nameSize.height, 0);
      // Names are labels and take no input.
      nameEdit->SetEnableM(false);
      nameEdit->SetStyleM(kCellStyle);
      nameEdit->SetTextColorM(kTextColour);
    }
    const int32_t keyXs[2] = {strBK0->GetPosM().x, strBK1->GetPosM().x};
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t cell = 2 * r + side;
      auto* keyEdit = new RDWnd2DEditExCL(CellWindowName(cell, "HotKeyStr"), this, keyXs[side], y2, keySize.width,
                                          keySize.height, 0);
      keyEdit->SetEnableM(true);
      // The key box stays enabled to receive the key and mouse events below but cannot be typed
      // into; its text comes from HotKeyList_OnKeyDown and Refresh.
      keyEdit->SetCanEdit(0);
      keyEdit->SetStyleM(kCellStyle);
      keyEdit->SetTextColorM(kTextColour);
      keyEdit->RegistEventM(GuiEvent::kKeyDown, WndEventCB(this, &HotKeySet::HotKeyList_OnKeyDown));
      keyEdit->RegistEventM(GuiEvent::kEditMouseIn, WndEventCB(this, &HotKeySet::HotKeyList_OnEditMouseIn));
      keyEdit->RegistEventM(GuiEvent::kEditMouseOut, WndEventCB(this, &HotKeySet::HotKeyList_OnEditMouseOut));
      keyEdit->RegistEventM(GuiEvent::kEditReadOnlyDown, WndEventCB(this, &HotKeySet::HotKeyList_OnEditLBtn));
      // The parameter is the cell, not the record. RecordOfCell adds the scroll offset at the time
      // of the event, so it stays right after scrolling.
      keyEdit->SetParam(uint32_t(cell));
    }
  }
  Refresh(0);
  hitTest_ = true;
  RD_CATCH("HotKeySet::HotKeySet")
}

// The game's keys are paused and resumed by the dialog that showed this
// page, and by nobody else: a page going with an old dialog must not
// resume the keys a newer dialog's page is taking.
HotKeySet::~HotKeySet() = default;

RDWnd2DImageCL* HotKeySet::CellBackground(int32_t cell) {
  return dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(CellWindowName(cell, "HotKeyStrBK")));
}
RDWnd2DImageCL* HotKeySet::CellHighlight(int32_t cell) {
  return dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(CellWindowName(cell, "HotKeyStrHLBK")));
}
RDWnd2DEditCL* HotKeySet::CellName(int32_t cell) {
  return dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(CellWindowName(cell, "HotKeyName")));
}
RDWnd2DEditCL* HotKeySet::CellKey(int32_t cell) {
  return dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(CellWindowName(cell, "HotKeyStr")));
}

// Gives the group of the binding with that name, or -1 when there is none. Rebindable judges this
// value, and group 2 marks an action that keeps its chord against any other.
int32_t HotKeySet::EditMode(const std::string& action) {
  const HotKeyBinding* binding = HotKeyManager::GetInstance()->FindByName(action);
  return binding != nullptr ? binding->group : -1;
}

// Each row scrolled away skips two records: with firstRow_ at 3, cell 4 shows record 10. Null for
// a negative cell or past the end, such as the last right cell of an odd list. The pointer leads
// into working_, so don't hold it across a change of that list.
HotKeyRecord* HotKeySet::RecordOfCell(int32_t cell) {
  const int64_t index = int64_t(cell) + 2 * int64_t(firstRow_);
  if (cell < 0 || index < 0 || index >= int64_t(working_.size()))
    return nullptr;
  return &working_[size_t(index)];
}

void HotKeySet::Tell(const std::string& text) { Tools::AddTempSystemInfo(text, kHotKeyTellColour, kHotKeyTellColour2); }

// Without an id, canvas or texture the page has no picture of its own and keeps its size;
// otherwise it takes the size of the picture.
void HotKeySet::SetImageID(uint32_t id) {
  RD_TRY
  ICanvas* canvas = RDGetUICanvas();
  RDSmartPtr<ITexture> texture = canvas != nullptr && id != 0 ? canvas->GetTexture(id) : RDSmartPtr<ITexture>();
  if (!texture) {
    pageImage_ = 0;
    return;
  }
  pageImage_ = id;
  SetSizeM(texture->GetImageWidth(), texture->GetImageHeight());
  RD_CATCH("HotKeySet::SetImageID")
}

bool HotKeySet::DrawM(ICanvas* canvas) {
  RD_TRY
  if (pageImage_ != 0 && canvas != nullptr) {
    // Drawn and flushed before the base class draws, so the page's own picture lies beneath.
    canvas->DrawImage(0, 0, pageImage_, 0);
    canvas->SpriteFlush();
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("HotKeySet::DrawM")
}

// Lets MouseMessageM make the page untouchable for a moment without hiding it.
bool HotKeySet::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  return hitTest_ && RDWnd2DBaseCL::PtInWindowM(x, y);
  RD_CATCH("HotKeySet::PtInWindowM")
}

bool HotKeySet::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  // The page itself never takes a press: one on its empty parts reaches
  // the dialog below, so the dialog drags.
  if (msg == Wnd::kMsgLButtonDown)
    hitTest_ = false;
  // The base class runs while hitTest_ is false for a press, so the page's own PtInWindowM denies
  // the hit; the flag is set again as soon as the call returns.
  const bool result = RDWnd2DBaseCL::MouseMessageM(hwnd, msg, wparam, lparam);
  hitTest_ = true;
  return result;
  RD_CATCH("HotKeySet::MouseMessageM")
}

bool HotKeySet::MouseWheelM(uintptr_t wparam, RDPoint*) {
  RD_TRY
  if (rowCount_ <= kVisibleRows)
    return false;
  // One row per wheel message, whatever the size of the turn; a negative delta goes down the list.
  int32_t row = Wnd::WheelDelta(wparam) < 0 ? firstRow_ + 1 : firstRow_ - 1;
  // Ten rows allow first rows 0 to 3. The early return above guarantees that the upper limit is at
  // least 1, as clamp needs limits in order.
  row = std::clamp(row, 0, rowCount_ - kVisibleRows);
  if (row != firstRow_) {
    firstRow_ = row;
    // Must run before Refresh. ActiveHotKeyItem skips cells with an empty name, so a cell emptied
    // by the refresh would keep its highlight.
    ActiveHotKeyItem(-1);
    Refresh(firstRow_);
    if (auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("ScrollBar")))
      bar->SetPos(firstRow_);
  }
  return false;
  RD_CATCH("HotKeySet::MouseWheelM")
}

// Writes the records from the given row on into the cells. It leaves firstRow_ alone, so callers
// set that first to keep RecordOfCell in agreement.
void HotKeySet::Refresh(int32_t firstRow) {
  RD_TRY
  for (int32_t cell = 0; cell < kCellCount; ++cell) {
    RDWnd2DEditCL* name = CellName(cell);
    RDWnd2DEditCL* key = CellKey(cell);
    RDWnd2DImageCL* background = CellBackground(cell);
    if (name == nullptr || key == nullptr || background == nullptr)
      continue;
    const int64_t index = int64_t(cell) + 2 * int64_t(firstRow);
    if (index >= 0 && index < int64_t(working_.size())) {
      const HotKeyRecord& record = working_[size_t(index)];
      background->SetVisibleM(true);
      name->SetTextM(record.name);
      // Shows at a glance which actions can be changed, and also replaces a hover picture left
      // from before the scroll.
      background->SetImageID(Rebindable(EditMode(record.name)) ? normalImage_ : disabledImage_);
      key->SetTextM(WithoutSpaces(record.keyText));
    } else {
      // Past the end of the list the cell is blanked. The empty name matters: ActiveHotKeyItem
      // uses it to recognise an unused cell.
      background->SetVisibleM(false);
      name->SetTextM(std::string());
      key->SetTextM(std::string());
    }
  }
  RD_CATCH("HotKeySet::Refresh")
}

// Frees a chord for a new owner; true means the caller may take it. An empty text or a chord held
// by a fixed action gives false, and nothing has changed then. The record being edited is never
// among the holders, since the caller has already returned if its own text is the same.
bool HotKeySet::HotKeyListRemoveUsedKey(const std::string& keyText) {
  RD_TRY
  if (keyText.empty())
    return false;
  // A fixed holder refuses the chord before anyone loses it: clearing the
  // rebindable holders first would drop their keys for a refused change.
  for (const HotKeyRecord& record : working_)
    if (record.keyText == keyText && EditMode(record.name) == 2) {
      Tell("此快捷键被[" + record.name + "]占用，并且不能修改。");
      return false;
    }
  bool cleared = false;
  // Clears every holder, not just the first, and tells the player about each one.
  for (HotKeyRecord& record : working_)
    if (record.keyText == keyText) {
      Tell("此快捷键被[" + record.name + "]占用，[" + record.name + "]的快捷键被清除。");
      record.keyText.clear();
      cleared = true;
    }
  if (cleared)
    Refresh(firstRow_);
  return true;
  RD_CATCH("HotKeySet::HotKeyListRemoveUsedKey")
}

void HotKeySet::HotKeyList_OnKeyDown(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr)
    return;
  const int32_t cell = int32_t(event.sender->GetParam());
  if (RecordOfCell(cell) == nullptr)
    return;
  const std::string text = HotKeyManager::GetInstance()->GetPressedKeyText();
  HotKeyRecord* record = RecordOfCell(cell);
  // Without this test, pressing the chord a record already has would report the record as its own
  // holder and clear it.
  if (text == record->keyText)
    return;
  // Tested before the chord is freed, so a key press on a fixed action takes nothing away from the
  // others.
  if (!Rebindable(EditMode(record->name)))
    return;
  if (!HotKeyListRemoveUsedKey(text))
    return;
  // The refresh above may not have touched this record: look it up again.
  record = RecordOfCell(cell);
  if (record == nullptr)
    return;
  // Changes the working list only; the new chord is saved with OK, and Cancel can still undo it.
  record->keyText = text;
  // Repainting this one cell is enough, as records that lost the chord were already refreshed.
  if (RDWnd2DEditCL* key = CellKey(cell))
    key->SetTextM(WithoutSpaces(text));
  RD_CATCH("HotKeySet::HotKeyList_OnKeyDown")
}

void HotKeySet::HotKeyList_OnEditMouseIn(EventDataD event) {
  RD_TRY
  ShowCellBackground(event, true);
  RD_CATCH("HotKeySet::HotKeyList_OnEditMouseIn")
}

void HotKeySet::HotKeyList_OnEditMouseOut(EventDataD event) {
  RD_TRY
  ShowCellBackground(event, false);
  RD_CATCH("HotKeySet::HotKeyList_OnEditMouseOut")
}

// Serves both mouse events. It looks the record up afresh, since the cell may show another one
// after a scroll, and hides the background of a cell without a record.
void HotKeySet::ShowCellBackground(const EventDataD& event, bool hovered) {
  if (event.sender == nullptr)
    return;
  const int32_t cell = int32_t(event.sender->GetParam());
  RDWnd2DImageCL* background = CellBackground(cell);
  if (background == nullptr)
    return;
  const HotKeyRecord* record = RecordOfCell(cell);
  if (record == nullptr) {
    background->SetVisibleM(false);
    return;
  }
  background->SetVisibleM(true);
  const bool rebindable = Rebindable(EditMode(record->name));
  // Under the mouse a fixed row keeps whatever picture it had.
  if (hovered && rebindable)
    background->SetImageID(hoverImage_);
  else if (!hovered)
    background->SetImageID(rebindable ? normalImage_ : disabledImage_);
}

// The event's p2 and p3 are checked as a point, and a press outside the sending box leaves the
// active cell as it is.
void HotKeySet::HotKeyList_OnEditLBtn(EventDataD event) {
  RD_TRY
  if (event.sender != nullptr && event.sender->PtInWindowM(event.p2, event.p3))
    ActiveHotKeyItem(int32_t(event.sender->GetParam()));
  RD_CATCH("HotKeySet::HotKeyList_OnEditLBtn")
}

// Makes one cell active and turns the others off. With -1 the loop spares no cell, and the lookups
// after it find no window of that number, so the call simply deactivates everything.
void HotKeySet::ActiveHotKeyItem(int32_t cell) {
  RD_TRY
  for (int32_t k = 0; k < kCellCount; ++k) {
    if (k == cell)
      continue;
    RDWnd2DImageCL* highlight = CellHighlight(k);
    RDWnd2DEditCL* name = CellName(k);
    RDWnd2DEditCL* key = CellKey(k);
    if (highlight == nullptr || name == nullptr || key == nullptr || name->GetTextM().empty())
      continue;
    highlight->SetVisibleM(false);
    key->SetActiveM(false);
  }
  RDWnd2DImageCL* highlight = CellHighlight(cell);
  RDWnd2DEditCL* name = CellName(cell);
  RDWnd2DEditCL* key = CellKey(cell);
  if (highlight == nullptr || name == nullptr || key == nullptr || name->GetTextM().empty())
    return;
  highlight->SetVisibleM(true);
  // A fixed action ends up without highlight or activation, though the previously active cell has
  // been turned off all the same.
  if (!Rebindable(EditMode(name->GetTextM()))) {
    highlight->SetVisibleM(false);
    return;
  }
  key->SetActiveM(true);
  RD_CATCH("HotKeySet::ActiveHotKeyItem")
}

bool HotKeySet::SaveAndApply() {
  // Nothing to write is no failure: the page then has no keys at all.
  if (working_.empty())
    return true;
  // Hands the complete working list to the manager. The result passes through SettingSaveNotice,
  // and the callers show their own success message only when it is true.
  return SettingSaveNotice::Check(HotKeyManager::GetInstance()->Save(working_, true), HotKeyManager::UserSettingPath());
}

void HotKeySet::OK_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // A failed save keeps the last saved list: Cancel still goes back to it.
  const bool saved = SaveAndApply();
  if (saved)
    saved_ = working_;
  // The active cell is dropped whether or not the save worked; the page itself stays open.
  ActiveHotKeyItem(-1);
  if (saved)
    Tell("已经保存快捷键配置。");
  RD_CATCH("HotKeySet::OK_OnLButtonUp")
}

// Undoes every change since the last successful save and writes the restored list out again. If
// chord A was saved with OK and B entered afterwards, Cancel brings back A.
void HotKeySet::Cancel_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  working_ = saved_;
  const bool saved = SaveAndApply();
  Refresh(firstRow_);
  ActiveHotKeyItem(-1);
  if (saved)
    Tell("已经恢复至上次保存的快捷键配置。");
  RD_CATCH("HotKeySet::Cancel_OnLButtonUp")
}

void HotKeySet::Reset_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Every record goes back to its own default chord, including those cleared because another
  // action took theirs.
  for (HotKeyRecord& record : working_)
    record.keyText = record.defaultKeyText;
  const bool saved = SaveAndApply();
  // Once written, the defaults are what Cancel returns to. After a failed save Cancel still leads
  // to the earlier list, although the page already shows the defaults.
  if (saved)
    saved_ = working_;
  Refresh(firstRow_);
  ActiveHotKeyItem(-1);
  if (saved)
    Tell("已经恢复默认的快捷键配置！");
  RD_CATCH("HotKeySet::Reset_OnLButtonUp")
}

// The row is used as it comes, since Refresh and RecordOfCell check every index themselves. With
// 14 records the bar can still move to row 1: cell 0 then shows record 2, and cells 12 and 13 fall
// past the end and are blank.
void HotKeySet::HotKeyList_OnScrollChange(EventDataD event) {
  RD_TRY
  if (auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(event.sender))
    firstRow_ = bar->GetPos();
  else
    firstRow_ = event.p1;
  // Before the refresh, as in MouseWheelM, while the cells still have their old names.
  ActiveHotKeyItem(-1);
  Refresh(firstRow_);
  RD_CATCH("HotKeySet::HotKeyList_OnScrollChange")
}
