/*
 * Chooses the mouse cursor's shape and keeps the item carried on the mouse, from pick-up to use,
 * placing, cancel or drop. LoadCursors fills a table of shapes in which, from row 3 on, an odd row
 * is the resting shape and the even row after it the pressed one. The button and move handlers
 * call the base class, pick a row with UseRow and show it with ApplyCursor. SetMouseGUIItemData
 * starts a carry and notes its time and place, which the next left press uses to recognize a
 * double click. The carried item is drawn separately by DrawMouseItem.
 */
#include "Game/Input/MouseManagerCL.h"

#include <cstdlib>
#include <map>
#include <string>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemStoreHost.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/Cursor.h"

namespace {

MouseManagerCL* g_mouseManagerCL = nullptr;

// Both ends belong to the bag, which makes 200 positions (22 to 221).
constexpr int32_t kBagFirst = 22;
constexpr int32_t kBagLast = 221;
// The row of "split.ani" in kCursorFiles; it must follow if rows are inserted before it.
constexpr int32_t kSplitCursor = 35;
constexpr int32_t kSkillBarClass = 2;
constexpr int32_t kBagClass = 1;

} // namespace

// clang-format off
const char* const MouseManagerCL::kCursorFiles[kCursorCount] = {
    "normal.ani", "normal_down.ani", "normal_random.ani", "attack.ani", "attack_down.ani",
    "automove.ani", nullptr, "bow.ani", "bow_down.ani", "bow_select.ani",
    "bow_down.ani", "catch.ani", "catch_down.ani", "catchhorse.ani", "catchhorse_down.ani",
    "dialog.ani", "dialog_down.ani", "enchant.ani", "enchant_down.ani", "enter.ani",
    nullptr, "gather.ani", "gather_down.ani", "lumber.ani", "lumber_down.ani",
    "mine.ani", "mine_down.ani", "pickup.ani", "pickup_down.ani", "repair.ani",
    "repair_down.ani", "repair_select.ani", "repair_down.ani", "search.ani", "search_down.ani",
    "split.ani", "split_down.ani", "trade.ani", "trade_down.ani", "enhance.ani",
    "enhance_down.ani", "normal.ani", "normal_down.ani",
};
// clang-format on

MouseManagerCL::MouseManagerCL() {
  // The instance built last is the one GetInstance returns. The destructor clears the pointer only
  // if it is still its own, so a newer manager stays reachable.
  g_mouseManagerCL = this;
  LoadCursors();
}

MouseManagerCL::~MouseManagerCL() {
  if (g_mouseManagerCL == this)
    g_mouseManagerCL = nullptr;
}

MouseManagerCL* MouseManagerCL::GetInstance() { return g_mouseManagerCL; }

// Gives the resting row of a pair: 35 and 36 both give 35, while rows 0 to 2 share the normal
// cursor, row 0. A negative index means no row and stays -1.
int32_t MouseManagerCL::BaseType(int32_t index) {
  if (index < 0)
    return -1;
  if (index <= 2)
    return 0;
  return index % 2 == 1 ? index : index - 1;
}

// The counterpart of BaseType: 35 and 36 both give 36, and rows 0 to 2 give 1. The row may have no
// file, as 6 and 20 do, so callers check cursors_ before using it.
int32_t MouseManagerCL::PressedType(int32_t index) {
  if (index < 0)
    return -1;
  if (index <= 2)
    return 1;
  return index % 2 == 1 ? index + 1 : index;
}

void MouseManagerCL::LoadCursors() {
  if (cursorsLoaded_)
    return;
  // A file named by several rows is read once. Without the folder every
  // row with a file shows the arrow (one log line, not one per file).
  const std::string folder = GetExePath() + "\\Cursor";
  const bool haveFolder = Os::QueryPath(folder).isDirectory;
  if (!haveFolder)
    RDLogCL::Instance()->LogF("Cursor folder missing: %s", folder.c_str());
  // Holds plain pointers only; loaded_ owns the cursors read from files, so it must live as long
  // as cursors_ is used. A refused file is remembered with the arrow, so it is tried and logged
  // once even if several rows name it.
  std::map<std::string, Wnd::Cursor*> byName;
  for (int32_t i = 0; i < kCursorCount; ++i) {
    const char* name = kCursorFiles[i];
    if (!name)
      continue;
    auto found = byName.find(name);
    if (found == byName.end()) {
      Wnd::Cursor* row = Wnd::Cursor::SystemArrow();
      if (haveFolder) {
        std::string why;
        std::unique_ptr<Wnd::Cursor> cursor = Wnd::Cursor::LoadFromFile(folder + "\\" + name, &why);
        if (cursor) {
          row = cursor.get();
          loaded_.push_back(std::move(cursor));
        } else {
          RDLogCL::Instance()->LogF("Cursor file %s refused: %s", name, why.c_str());
        }
      }
      found = byName.emplace(name, row).first;
    }
    cursors_[i] = found->second;
  }
  cursorsLoaded_ = true;
}

bool MouseManagerCL::SetCursorType(int32_t n) {
  if (n < 0 || n >= kCursorCount)
    return false;
  UseRow(n);
  ApplyCursor();
  return true;
}

bool MouseManagerCL::ApplyCursor() {
  if (!cursor_)
    return false;
  // A web box under the cursor shows its own.
  if (Seams::WebView().GWebBoxMgr_IsWebBoxAtPoint(m_nCursorX, m_nCursorY))
    return false;
  // The idle time starts when row 0 newly comes into effect, not on each call. Under a web box
  // this point is not reached, so the change is noted by the first call after the mouse has left
  // the box.
  if (cursorIndex_ != appliedIndex_) {
    appliedIndex_ = cursorIndex_;
    if (cursorIndex_ == 0)
      normalSince_ = Os::GetTickCount();
  }
  Wnd::SetCursor(cursor_);
  return true;
}

bool MouseManagerCL::CursorIdleCheck() {
  if (!cursor_)
    return false;
  // Row 2 is the idle variant of the normal cursor. The next mouse move puts row 0 back, and
  // ApplyCursor then starts the wait anew.
  if (cursorIndex_ == 0 && normalSince_ != 0 && Os::GetTickCount() - normalSince_ >= kIdleMs) {
    if (kCursorCount > 2) {
      UseRow(2);
      ApplyCursor();
    }
  }
  return true;
}

int MouseManagerCL::SetMousePos(int32_t x, int32_t y) {
  MouseManager::SetMousePos(x, y);
  if (cursorIndex_ == 2)
    UseRow(0);
  ApplyCursor();
  return 0;
}

int MouseManagerCL::OnLButtonDown(int32_t x, int32_t y) {
  MouseManager::OnLButtonDown(x, y);
  leftHeld_ = true;
  int result = 0;
  if (cursorIndex_ == 0 || cursorIndex_ == 2) {
    UseRow(1);
    if (IsDoubleClickUse(x, y)) {
      GameItemData* items = GameItemData::GetInstance();
      // The GUID is read from carried_, so the item must be used before the carry is emptied.
      // Result 1 tells the caller that the press used an item.
      items->UseItemByItemGUIID(carried_.ItemGUID);
      items->SetNeedUpdate();
      EmptyCarried();
      result = 1;
    }
  } else if (cursorIndex_ != -1) {
    const int32_t pressed = PressedType(cursorIndex_);
    if (cursors_[pressed])
      UseRow(pressed);
  }
  ApplyCursor();
  return result;
}

bool MouseManagerCL::IsDoubleClickUse(int32_t x, int32_t y) {
  // The first click picked the item up, so the time since the pick is the time between the clicks.
  // Zero means the pick happened at this very clock value, and such a press is not taken as a
  // second click.
  const uint32_t sincePick = GetLogicClock() - pickTime_;
  if (sincePick == 0 || sincePick >= kDoubleClickMs)
    return false;
  if (!carried_.IsValid() || carried_.Kind != 1 || carried_.Pos < kBagFirst || carried_.Pos > kBagLast)
    return false;
  // The distance is checked per axis, so the second click may land anywhere in a square around the
  // pick-up point.
  if (std::abs(x - pickX_) > kDoubleClickSlop || std::abs(y - pickY_) > kDoubleClickSlop)
    return false;
  RDUIManagerCL* ui = RDGetUIManager();
  auto* cell = dynamic_cast<RDWnd2DItemCtrl*>(ui ? ui->GetCurMouseInWndM() : nullptr);
  if (!cell)
    return false;
  auto* record = dynamic_cast<ItemGUIDataCL*>(cell->GetGUIData());
  // The cell under the mouse must show the same bag position the item came from, and must itself
  // be enabled, allow use by double click and not be locked.
  return record && record->Pos == carried_.Pos && cell->IsEnableM() && cell->GetDblClkUse() != 0 &&
         !cell->IsGUIDataLocked();
}

int MouseManagerCL::OnLButtonUp(int32_t x, int32_t y) {
  MouseManager::OnLButtonUp(x, y);
  leftHeld_ = false;
  if (cursorIndex_ == 1 && !rightHeld_) {
    UseRow(0);
  } else if (cursorIndex_ != -1) {
    // Leads a pressed row back to its resting one, such as 36 to 35; a resting row set while the
    // button was down stays as it is.
    const int32_t released = cursorIndex_ <= 2 ? 0 : BaseType(cursorIndex_);
    if (cursors_[released])
      UseRow(released);
  }
  ApplyCursor();
  return 0;
}

int MouseManagerCL::OnRButtonDown(int32_t x, int32_t y) {
  MouseManager::OnRButtonDown(x, y);
  rightHeld_ = true;
  if (cursorIndex_ == 0 || cursorIndex_ == 2)
    UseRow(1);
  ApplyCursor();
  if (!carried_.IsValid())
    return 0;
  // The right button cancels the carry: the item shows in its cell again.
  if (carried_.GetItemClass() != kSkillBarClass)
    GameItemData::GetInstance()->SetNeedUpdate();
  EmptyCarried();
  m_nRButton = 0;
  return 1;
}

int MouseManagerCL::OnRButtonUp(int32_t x, int32_t y) {
  MouseManager::OnRButtonUp(x, y);
  // With the left button still down the pressed shape stays until that one is released too.
  if (cursorIndex_ == 1 && !leftHeld_)
    UseRow(0);
  rightHeld_ = false;
  ApplyCursor();
  moneyOnMouse_ = 0;
  return 0;
}

void MouseManagerCL::AfterRButtonUp(int32_t, int32_t) {
  if (cursorIndex_ == kSplitCursor && kCursorCount > 0)
    SetCursorType(0);
}

int MouseManagerCL::HasMouseItem() { return carried_.IsValid() ? 1 : 0; }

void MouseManagerCL::EmptyCarried() { carried_.Clear(); }

// Stays silent for a record without an object ID or while there is no local player. Kind 2 is
// passed when an item is taken, 3 when it is placed.
void MouseManagerCL::PlayCarriedSound(const ItemGUIDataCL& record, int32_t kind) {
  ItemStoreHost* host = ItemStoreHost::Get();
  if (host && record.ObjID != 0 && host->HasLocalPlayer())
    host->PlayItemSound(kind, record.ObjID);
}

void MouseManagerCL::SetMouseGUIItemData(const ItemGUIDataCL* record) {
  if (!record) {
    EmptyCarried();
    return;
  }
  PlayCarriedSound(*record, 2);
  carried_.Assign(*record);
  // Time and place of the pick are what IsDoubleClickUse measures the next press against, so they
  // are set on every pick-up.
  pickTime_ = GetLogicClock();
  pickX_ = m_nCursorX;
  pickY_ = m_nCursorY;
}

// Unlike ClearMouseItem, this does not ask for an item refresh. A null record ends the carry
// without a sound.
void MouseManagerCL::PlaceMouseItem(const ItemGUIDataCL* record) {
  EmptyCarried();
  if (record)
    PlayCarriedSound(*record, 3);
}

bool MouseManagerCL::ClearMouseItem() {
  if (!carried_.IsValid())
    return false;
  if (carried_.GetItemClass() != kSkillBarClass)
    GameItemData::GetInstance()->SetNeedUpdate();
  EmptyCarried();
  return true;
}

int MouseManagerCL::DropMouseItem() {
  if (!carried_.IsValid())
    return 0;
  const int32_t itemClass = carried_.GetItemClass();
  if (itemClass != kSkillBarClass) {
    // Only a record of kind 1 whose class is not the bag's is refused with the message; the others
    // are passed on by GUID. Either way the carry ends and the result is 1.
    if (carried_.Kind != 1 || itemClass == kBagClass) {
      GameItemData::GetInstance()->OnReqItem(carried_.ItemGUID);
    } else {
      // Only what the bag holds can be dropped; the cells show it again.
      WindowManagerSeam& screens = Seams::WindowManager();
      if (MessageBoxCL* box = screens.MessageBoxCL_MessageBoxCL("MessageBox", 0, 1))
        screens.MessageBoxCL_SetMessageText(box, "只有背包中的物品才能丢弃");
      GameItemData::GetInstance()->SetNeedUpdate();
    }
  }
  EmptyCarried();
  return 1;
}

void MouseManagerCL::DrawMouseItem(ICanvas* canvas) {
  if (!canvas)
    return;
  const int32_t x = m_nCursorX - kIconSide / 2, y = m_nCursorY - kIconSide / 2;
  if (moneyOnMouse_) {
    canvas->DrawImage(x, y, kMoneyImage, 0);
    canvas->SpriteFlush();
    return;
  }
  if (!carried_.IsValid() || carried_.IconID == 0)
    return;
  RDSmartPtr<ITexture> icon = canvas->GetTexture(carried_.IconID);
  // The width is the divisor below, so a texture without one is not drawn.
  if (!icon || icon->GetWidth() <= 0)
    return;
  // The width sets the scale for both axes, which keeps the icon's proportions: one twice as wide
  // as kIconSide is drawn at 0.5.
  const float scale = float(kIconSide) / float(icon->GetWidth());
  canvas->SetScaleEnabled(1);
  canvas->SetScale(scale, scale);
  canvas->DrawImage(x, y, carried_.IconID, 0);
  // The icon is flushed while its scale is still set; then the scale goes back to 1 and off, so
  // that later drawing on this canvas is not resized.
  canvas->SpriteFlush();
  canvas->SetScale(1.0f, 1.0f);
  canvas->SetScaleEnabled(0);
}
