/*
 * Builds and runs a nested pop-up menu out of item records, each tying an id and text to a button
 * and perhaps a sub-menu. Adding or removing items ends in a layout pass, which works down from a
 * menu into its sub-menus. Mouse moves set a hover flag on the button and make the top menu work
 * out afresh which menus show. A press goes from the button by name to its menu, which raises the
 * choice on the top menu. That top menu also counts running choices, so that closed children and a
 * waiting release are dealt with only after the handlers return.
 */
#include "GUI/src/RDWnd2DPopupMenuCL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/GuiTextures.h"
#include "GUI/src/RDUIManagerCL.h"

namespace {
constexpr const char* kArrow = "->";
constexpr uint32_t kArrowFormat = 4;
constexpr uint32_t kIconStripColour = 0xFF969696u;
// By button state: normal, over, pressed, disabled.
constexpr uint32_t kImageTextColours[4] = {0xFFA6926Au, 0xFFCEC69Cu, 0xFFA6926Au, 0xFFC8C8C8u};
// Used for buttons without state images, indexed by the same button state as kImageTextColours.
constexpr uint32_t kFillColours[4] = {0xFF3E2415u, 0xFFD3783Cu, 0xFF1F1510u, 0xFF646464u};
constexpr uint32_t kFillTextColours[4] = {0xFFBAA67Eu, 0xFFECDABAu, 0xFFCEB29Cu, 0xFFC8C8C8u};

// At most size - 1 bytes of the text, never ending inside a two-byte
// character.
void CopyItemText(const std::string& text, char* out, size_t size) {
  // With a size of 255 up to 254 bytes fit. After 253 plain bytes a two-byte character would need
  // 255, so the loop stops and the zero goes to out[253]. A high byte that ends the text has no
  // partner and counts as one byte.
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = static_cast<uint8_t>(text[n]) >= 0x80 && n + 1 < text.size() ? 2 : 1;
    if (n + step > size - 1)
      break;
    n += step;
  }
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}
} // namespace

// ---- item button ----------------------------------------------------------------

RDWnd2DPupupMenuBtnCL::RDWnd2DPupupMenuBtnCL(const std::string& name, RDWnd2DBaseCL* parent, int32_t iconId, int32_t x,
                                             int32_t y, int32_t width, int32_t height, uint32_t style)
    : RDWnd2DButtonCL(name, parent, 0, x, y, width, height, style), icon(iconId), centreText(iconId == 0) {}

void RDWnd2DPupupMenuBtnCL::SetStateImages(int32_t image) {
  RD_TRY
  RDSmartPtr<ITexture> texture = TextureOfImage(RDGetUICanvas(), image);
  // Without a texture stateImages stays as it was, all 0 on a new button, and DrawM then uses the
  // fill colours.
  if (!texture)
    return;
  // The offset is the button state DrawM indexes with: image 500 gives 500 normal, 501 over, 502
  // pressed and 503 disabled.
  for (int32_t k = 0; k < 4; ++k)
    stateImages[k] = image + k;
  SetSizeM(int32_t(texture->GetWidth()), int32_t(texture->GetHeight()));
  RD_CATCH("RDWnd2DPupupMenuBtnCL::SetStateImages")
}

bool RDWnd2DPupupMenuBtnCL::PtInWindowM(int32_t x, int32_t y) {
  RD_TRY
  return RDWnd2DBaseCL::PtInWindowM(x, y);
  RD_CATCH("RDWnd2DPupupMenuBtnCL::PtInWindowM")
}

bool RDWnd2DPupupMenuBtnCL::MouseInM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  const uint32_t self = GetHandle();
  RDWnd2DButtonCL::MouseInM(wparam, point);
  // The base call may end in this button's release, so the handle taken before it is looked up
  // again before any member is touched.
  if (FromHandle(self) != this)
    return false;
  // Must be set before FlushMenu, which reads it through ShowHovered to decide which sub-menus
  // open.
  hovered = true;
  if (auto* menu = dynamic_cast<RDWnd2DPopupMenuCL*>(GetParentM()))
    menu->FlushMenu();
  return false;
  RD_CATCH("RDWnd2DPupupMenuBtnCL::MouseInM")
}

bool RDWnd2DPupupMenuBtnCL::MouseOutM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  const uint32_t self = GetHandle();
  RDWnd2DButtonCL::MouseOutM(wparam, point);
  if (FromHandle(self) != this)
    return false;
  // Cleared before the flush, so this item's sub-menu closes unless an item inside it is hovered.
  hovered = false;
  if (auto* menu = dynamic_cast<RDWnd2DPopupMenuCL*>(GetParentM()))
    menu->FlushMenu();
  return false;
  RD_CATCH("RDWnd2DPupupMenuBtnCL::MouseOutM")
}

bool RDWnd2DPupupMenuBtnCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  if (!shown)
    return RDWnd2DBaseCL::DrawM(canvas);
  // The state indexes four-entry tables, so it is forced into 0 to 3.
  const int32_t state = std::clamp(GetState(), 0, 3);
  const bool imageMode = stateImages[0] != 0;
  const int32_t w = width_, h = height_;
  uint32_t textColour = 0;
  if (imageMode) {
    canvas->DrawImage(0, 0, uint32_t(itemImage), 0);
    // A state whose image id is 0 falls back to the normal image.
    canvas->DrawImage(0, 0, uint32_t(stateImages[state] != 0 ? stateImages[state] : stateImages[0]), 0);
    canvas->SpriteFlush();
    textColour = kImageTextColours[state];
  } else {
    canvas->FillRect(0, 0, w, h, kFillColours[state]);
    textColour = kFillTextColours[state];
    // LayoutItems sets 25 when some item of the menu has an icon and 5 when none has, so the strip
    // runs down every item of such a menu, including those without an icon of their own.
    if (textOffset > 20)
      canvas->FillRect(0, 0, 20, h, kIconStripColour);
    if (icon != 0)
      canvas->DrawImageEx(3, 0, uint32_t(icon), kGuiWhite, 0);
  }
  if (!text_.empty()) {
    // Items made without an icon are centred: a width of 100 and a text of 40 give x = 30. Items
    // with an icon start at textOffset.
    const int32_t x = centreText ? (w - canvas->GetTextWidth(text_.c_str())) / 2 : textOffset;
    const int32_t y = (h - canvas->GetFontHeight()) / 2;
    canvas->DrawText(x, y, text_.c_str(), textColour);
  }
  const CanvasRect arrowBox{0, 0, 20, 20};
  if (imageMode) {
    if (hasSubMenu)
      canvas->DrawTextRect(w - 28, 0, &arrowBox, kArrow, kGuiWhite, kArrowFormat);
    if (icon != 0) {
      canvas->DrawImage(6, 0, uint32_t(icon), 0);
      canvas->SpriteFlush();
    }
  } else if (hasSubMenu) {
    canvas->DrawTextRect(w - 20, 0, &arrowBox, kArrow, textColour, kArrowFormat);
  }
  // The window base, not the button: the item has drawn itself.
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DPupupMenuBtnCL::DrawM")
}

// ---- menu -------------------------------------------------------------------------

RDWnd2DPopupMenuCL::RDWnd2DPopupMenuCL(const std::string& name, RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0), parentMenu_(dynamic_cast<RDWnd2DPopupMenuCL*>(parent)) {
  DeclareToolkitUpdate(typeid(RDWnd2DPopupMenuCL));
}

RDWnd2DPopupMenuCL::~RDWnd2DPopupMenuCL() { ReleaseItems(); }

// Buttons copy the item image when AddItem makes them, so a later call changes only items added
// after it.
void RDWnd2DPopupMenuCL::SetMenuImages(int32_t top, int32_t item, int32_t bottom) {
  topImage_ = top;
  itemImage_ = item;
  bottomImage_ = bottom;
}

// Counts the steps up parentMenu_: 0 for a top menu, 1 for a menu opened from it. A parent window
// that is not a menu leaves parentMenu_ null and does not count.
int32_t RDWnd2DPopupMenuCL::GetMenuLevel() const {
  int32_t level = 0;
  for (const RDWnd2DPopupMenuCL* menu = parentMenu_; menu != nullptr; menu = menu->parentMenu_)
    ++level;
  return level;
}

RDWnd2DPopupMenuCL* RDWnd2DPopupMenuCL::GetTopMenu() {
  RDWnd2DPopupMenuCL* menu = this;
  while (menu->parentMenu_ != nullptr)
    menu = menu->parentMenu_;
  return menu;
}

// Tests each item before going into its sub-menu, so the first match in depth-first order wins.
// The pointer put into found points into the owner's items_ and is valid only until that vector
// changes; without a match found is left untouched.
RDWnd2DPopupMenuCL* RDWnd2DPopupMenuCL::FindOwner(int32_t id, MenuItem** found) {
  for (MenuItem& item : items_) {
    if (item.id == id) {
      *found = &item;
      return this;
    }
    if (item.subMenu != nullptr)
      if (RDWnd2DPopupMenuCL* owner = item.subMenu->FindOwner(id, found))
        return owner;
  }
  return nullptr;
}

MenuItem* RDWnd2DPopupMenuCL::FindItem(int32_t id) {
  MenuItem* item = nullptr;
  FindOwner(id, &item);
  return item;
}

void RDWnd2DPopupMenuCL::AddItem(int32_t id, const std::string& text, int32_t icon, int32_t parentId,
                                 int32_t stateImage) {
  RD_TRY
  MenuItem record;
  record.id = id;
  CopyItemText(text, record.text, MenuItem::kTextSize);
  record.icon = icon;
  MenuItem* parentItem = nullptr;
  if (RDWnd2DPopupMenuCL* owner = FindOwner(parentId, &parentItem)) {
    if (parentItem->subMenu == nullptr) {
      // An owner at level 62 may still open a menu at level 63, the 64th counting the top one; an
      // owner at level 63 is refused.
      if (owner->GetMenuLevel() + 1 >= kMaxLevels) {
        RDLogCL::Instance()->LogF("Menu item %d refused: menus nest at most %d levels", static_cast<int>(id),
                                  static_cast<int>(kMaxLevels));
        return;
      }
      // The sub-menu belongs to the menu that holds its item, so it lies
      // beside that item.
      char name[32];
      std::snprintf(name, sizeof name, "menu_%d", parentId);
      auto* sub = new RDWnd2DPopupMenuCL(name, owner);
      if (!sub->IsAliveM()) {
        // Refused by the tree (too deep below a parent window): it is ours.
        sub->Release();
        return;
      }
      // Without a top image LayoutItems sizes the sub-menu by its texts.
      sub->SetMenuImages(0, 0, 0);
      parentItem->subMenu = sub;
    }
    // The sub-menu searches for parentId again among its own items and makes the button itself
    // only when it finds none. An item in there with the same id would therefore take the new one
    // a level deeper.
    parentItem->subMenu->AddItem(id, record.text, icon, parentId, stateImage);
    // The owner needs a new layout because its item now has a sub-menu: this sets the arrow flag,
    // adds room for the arrow and places the sub-menu.
    owner->LayoutItems();
    LayoutItems();
    return;
  }
  // The name is also the key by which OnItemPressed finds the record: id 7 gives "btn_7".
  std::snprintf(record.buttonName, sizeof record.buttonName, "btn_%d", id);
  auto* button = new RDWnd2DPupupMenuBtnCL(record.buttonName, this, icon, 0, 0, RDWnd2DButtonCL::kImageSize,
                                           RDWnd2DButtonCL::kImageSize, 0);
  record.button = button;
  button->itemId = id;
  const uint32_t self = GetHandle();
  const std::string buttonName = record.buttonName;
  // The callback keeps the menu's handle and a copy of the name, not pointers: the menu may be
  // gone by the time of a press, and records move when items_ grows.
  button->SetOnLButtonDown([self, buttonName](const EventDataD&) {
    if (auto* menu = dynamic_cast<RDWnd2DPopupMenuCL*>(FromHandle(self)))
      menu->OnItemPressed(buttonName);
  });
  button->RDWndBaseCL::SetTextM(record.text);
  button->SetStateImages(stateImage);
  button->itemImage = itemImage_;
  // The record must be in items_ before the layout, which places only the buttons it finds there.
  items_.push_back(record);
  LayoutItems();
  RD_CATCH("RDWnd2DPopupMenuCL::AddItem")
}

// Leaves the record in place with null pointers; the caller takes it out of its list.
void RDWnd2DPopupMenuCL::DropItem(MenuItem& item) {
  // A button refused for a clashing name (an id used twice) lies in no child
  // list and goes at once; the others die and leave at the next update.
  for (RDWnd2DBaseCL* wnd : {static_cast<RDWnd2DBaseCL*>(item.button), static_cast<RDWnd2DBaseCL*>(item.subMenu)}) {
    if (wnd == nullptr)
      continue;
    if (wnd->IsAliveM())
      wnd->CloseM();
    else
      wnd->Release();
  }
  item.button = nullptr;
  item.subMenu = nullptr;
}

void RDWnd2DPopupMenuCL::DelItem(int32_t id) {
  // Sub-menus are searched first, while they are all still attached; after that this menu's own
  // matches go, each with its whole sub-menu.
  RD_TRY
  for (MenuItem& item : items_)
    if (item.subMenu != nullptr)
      item.subMenu->DelItem(id);
  for (auto it = items_.begin(); it != items_.end();) {
    if (it->id == id) {
      DropItem(*it);
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  ReapClosed();
  LayoutItems();
  RD_CATCH("RDWnd2DPopupMenuCL::DelItem")
}

void RDWnd2DPopupMenuCL::ClearItems() {
  RD_TRY
  std::vector<MenuItem> taken;
  // The list is emptied before the children are closed, so code reached from closing them finds no
  // record that points to a dying button.
  taken.swap(items_);
  for (MenuItem& item : taken)
    DropItem(item);
  ReapClosed();
  LayoutItems();
  RD_CATCH("RDWnd2DPopupMenuCL::ClearItems")
}

// Called from the destructor, after which no update of this menu could collect closed children, so
// they are released directly instead of closed.
void RDWnd2DPopupMenuCL::ReleaseItems() {
  RD_TRY
  std::vector<MenuItem> taken;
  taken.swap(items_);
  for (MenuItem& item : taken) {
    if (item.button != nullptr)
      item.button->Release();
    if (item.subMenu != nullptr)
      item.subMenu->Release();
  }
  RD_CATCH("RDWnd2DPopupMenuCL::ReleaseItems")
}

void RDWnd2DPopupMenuCL::ReapClosed() {
  // While a choice runs, the pressed button's callback is still on the call stack, and an update
  // now could delete that button. The flag goes to the top menu, where OnItemPressed looks for it
  // when the last choice ends.
  RDWnd2DPopupMenuCL* top = GetTopMenu();
  if (top->choiceDepth_ > 0)
    top->reapAfterChoice_ = true;
  else
    UpDatedataM();
}

bool RDWnd2DPopupMenuCL::InChoice() { return GetTopMenu()->choiceDepth_ > 0; }

// To be called on the top menu, since choiceDepth_ is counted only there. After a direct Release
// no member may be used.
void RDWnd2DPopupMenuCL::ReleaseWhenIdle() {
  RD_TRY
  if (choiceDepth_ > 0) {
    releaseAfterChoice_ = true;
    // Gone for the manager already: it neither draws nor asks it again.
    if (RDUIManagerCL* manager = RDGetUIManager(); manager != nullptr && manager->GetPopupMenu() == this)
      manager->SetPopupMenu(nullptr, false);
    return;
  }
  Release();
  RD_CATCH("RDWnd2DPopupMenuCL::ReleaseWhenIdle")
}

// Only sets the flag. The item stops drawing itself at once, but the items below it close the gap
// at the next LayoutItems.
void RDWnd2DPopupMenuCL::SetItemVisible(int32_t id, bool flag) {
  if (MenuItem* item = FindItem(id); item != nullptr && item->button != nullptr)
    item->button->shown = flag;
}

// Covers this menu's own items, not those of its sub-menus.
void RDWnd2DPopupMenuCL::SetAllItemVisible(bool flag) {
  for (MenuItem& item : items_)
    if (item.button != nullptr)
      item.button->shown = flag;
}

void RDWnd2DPopupMenuCL::ShowPopupMenu(bool place) {
  RD_TRY
  FlushMenu();
  // Laid out before the manager receives the menu, so that its size and item positions are current
  // by then.
  LayoutItems();
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetPopupMenu(this, place);
  RD_CATCH("RDWnd2DPopupMenuCL::ShowPopupMenu")
}

void RDWnd2DPopupMenuCL::HideAll() {
  SetVisibleM(false);
  for (MenuItem& item : items_)
    if (item.subMenu != nullptr)
      item.subMenu->HideAll();
}

// Works from the deepest menus upwards: a hovered item makes its menu return true, and each menu
// above then shows itself and the sub-menu on the way. It only ever shows, so HideAll has to run
// first.
bool RDWnd2DPopupMenuCL::ShowHovered() {
  bool holds = false;
  for (MenuItem& item : items_) {
    const bool hovered = item.button != nullptr && item.button->hovered;
    const bool below = item.subMenu != nullptr && item.subMenu->ShowHovered();
    if ((hovered || below) && item.subMenu != nullptr)
      item.subMenu->SetVisibleM(true);
    holds = holds || hovered || below;
  }
  if (holds)
    SetVisibleM(true);
  return holds;
}

void RDWnd2DPopupMenuCL::FlushMenu() {
  RD_TRY
  RDWnd2DPopupMenuCL* top = GetTopMenu();
  // Visibility is rebuilt from nothing at each call: hide the whole tree, open the hovered path,
  // then show the top menu, which stays up even when nothing is hovered.
  top->HideAll();
  top->ShowHovered();
  top->SetVisibleM(true);
  RD_CATCH("RDWnd2DPopupMenuCL::FlushMenu")
}

void RDWnd2DPopupMenuCL::LayoutItems() {
  RD_TRY
  // A menu lies outside the window tree, whose updates would let new items
  // join it: they join here, so a menu takes the mouse as soon as it shows.
  MoveTempChildLstToChildLst();
  ICanvas* canvas = RDGetUICanvas();
  int32_t y = 0;
  if (RDSmartPtr<ITexture> top = TextureOfImage(canvas, topImage_)) {
    menuWidth_ = int32_t(top->GetWidth());
    y = int32_t(top->GetHeight());
    // Both values carry over from item to item: one whose item image has no texture takes the size
    // of the item before it. The first starts with the menu's width and height 0.
    int32_t w = menuWidth_, h = 0;
    for (MenuItem& item : items_) {
      RDWnd2DPupupMenuBtnCL* button = item.button;
      if (button == nullptr)
        continue;
      if (!button->shown) {
        button->SetVisibleM(false);
        // y stays as it is, so the next shown item moves up; the sub-menu of a hidden item is not
        // laid out either.
        continue;
      }
      button->SetVisibleM(true);
      if (RDSmartPtr<ITexture> image = TextureOfImage(canvas, button->itemImage)) {
        w = int32_t(image->GetWidth());
        h = int32_t(image->GetHeight());
      }
      button->SetPosM(0, y);
      button->SetSizeM(w, h);
      button->hasSubMenu = item.subMenu != nullptr;
      if (item.subMenu != nullptr) {
        item.subMenu->SetPosM(w, y);
        item.subMenu->LayoutItems();
      }
      y += h;
    }
  } else {
    int32_t textOffset = 5;
    int32_t widest = 0;
    bool anyIcon = false, anySub = false;
    // Hidden items are measured too, so hiding one does not change the menu's width.
    for (const MenuItem& item : items_) {
      if (canvas != nullptr)
        widest = std::max(widest, canvas->GetTextWidth(item.text));
      anyIcon = anyIcon || item.icon != 0;
      anySub = anySub || item.subMenu != nullptr;
    }
    // A widest text of 60 gives 70; an icon in the menu makes it 90 and moves the texts to 25, and
    // a sub-menu adds room for the arrow, 110 in all.
    menuWidth_ = 10 + widest;
    if (anyIcon) {
      menuWidth_ += 20;
      textOffset = 25;
    }
    if (anySub)
      menuWidth_ += 20;
    // The first item's normal image sets a least size for all items. itemHeight_ starts at 20 and
    // only grows: an image 32 high raises it to 32, and it stays there in later layouts.
    if (!items_.empty() && items_[0].button != nullptr)
      if (RDSmartPtr<ITexture> normal = TextureOfImage(canvas, items_[0].button->stateImages[0])) {
        menuWidth_ = std::max(menuWidth_, int32_t(normal->GetWidth()));
        itemHeight_ = std::max(itemHeight_, int32_t(normal->GetHeight()));
      }
    for (MenuItem& item : items_) {
      RDWnd2DPupupMenuBtnCL* button = item.button;
      if (button == nullptr)
        continue;
      if (!button->shown) {
        button->SetVisibleM(false);
        continue;
      }
      button->SetVisibleM(true);
      button->SetPosM(0, y);
      button->SetSizeM(menuWidth_, itemHeight_);
      button->textOffset = textOffset;
      button->hasSubMenu = item.subMenu != nullptr;
      if (item.subMenu != nullptr) {
        item.subMenu->SetPosM(menuWidth_, y);
        item.subMenu->LayoutItems();
      }
      y += itemHeight_;
    }
  }
  // In image mode y began below the top image: a top of 10 and three shown items of 24 give 82.
  // The bottom image is drawn from there, outside the size set here.
  menuHeight_ = y;
  SetSizeM(menuWidth_, menuHeight_);
  RD_CATCH("RDWnd2DPopupMenuCL::LayoutItems")
}

void RDWnd2DPopupMenuCL::OnItemPressed(const std::string& buttonName) {
  RD_TRY
  const auto it =
      std::find_if(items_.begin(), items_.end(), [&](const MenuItem& item) { return buttonName == item.buttonName; });
  if (it == items_.end())
    return;
  const int32_t id = it->id;
  RDWnd2DPopupMenuCL* top = GetTopMenu();
  // The id is looked up again from the top menu, so when an id is used twice the first item in the
  // tree decides whether there is a sub-menu and the press is ignored.
  MenuItem* item = top->FindItem(id);
  if (item == nullptr || item->subMenu != nullptr)
    return;
  const uint32_t topHandle = top->GetHandle();
  // The choice ends the pop-up before its handler runs (the handler may show
  // a menu again).
  if (RDUIManagerCL* manager = RDGetUIManager(); manager != nullptr && manager->GetPopupMenu() == top)
    manager->SetPopupMenu(nullptr, false);
  // A count and not a flag, because a handler may lead to another choice on the same menu. The
  // inner one returns with the count at 1 and leaves the postponed work to the outer one.
  ++top->choiceDepth_;
  top->RaiseEventM(GuiEvent::kMenuChoose, EventDataD(top, id, 0, 0));
  // The handle was taken before the event, so this test touches no member of a menu that may be
  // gone.
  if (FromHandle(topHandle) != top) // released by a path that does not wait
    return;
  if (--top->choiceDepth_ > 0)
    return;
  // Release comes before reaping because it takes the children along; the menu must not be used
  // after it.
  if (std::exchange(top->releaseAfterChoice_, false)) {
    top->Release();
    return;
  }
  if (std::exchange(top->reapAfterChoice_, false))
    top->UpDatedataM();
  RD_CATCH("RDWnd2DPopupMenuCL::OnItemPressed")
}

void RDWnd2DPopupMenuCL::DrawPostM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && TextureOfImage(canvas, topImage_)) {
    canvas->DrawImage(0, 0, uint32_t(topImage_), 0);
    canvas->DrawImage(0, menuHeight_, uint32_t(bottomImage_), 0);
  }
  RDWnd2DBaseCL::DrawPostM(canvas);
  RD_CATCH("RDWnd2DPopupMenuCL::DrawPostM")
}
