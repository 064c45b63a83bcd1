#pragma once
// The context menu: a column of item buttons (RDWnd2DPupupMenuBtnCL) with
// optional icons; an item may own a sub-menu, a child menu at the item's
// right edge that shows while the mouse rests on the item or inside the
// sub-menu. Pressing a leaf item raises 1800 {top menu, item id, 0, 0} on
// the top menu and drops the menu from the UI manager; pressing an item
// with a sub-menu does nothing. A top menu (made without parent) is drawn
// in image mode when its top image exists (top, item and bottom images),
// else in colour mode; sub-menus always in colour mode or their items'
// state images.
//
// Items are records kept in order; ids need not be unique (FindItem gives
// the first, depth first, DelItem removes all). Item texts keep at most
// 254 bytes, cut before a two-byte character that would not fit. Hidden
// items keep their place and take no room at the next layout.
//
// Buttons and sub-menus are children of their menu; the menu deletes them
// with its items. A handler of 1800 may delete or empty the menu whose
// button is being pressed: removals asked while the tree raises a choice
// (DelItem, ClearItems, ReleaseWhenIdle) take effect when the choice
// returns. Measuring uses the UI manager's canvas and its current
// font. Game thread only. Failures: the toolkit's catch-all convention
// ("RDWnd2DPopupMenuCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"

class RDWnd2DPopupMenuCL;

class RDWnd2DPupupMenuBtnCL : public RDWnd2DButtonCL {
public:
  RDWnd2DPupupMenuBtnCL(const std::string& name, RDWnd2DBaseCL* parent, int32_t icon, int32_t x, int32_t y,
                        int32_t width, int32_t height, uint32_t style);

  // Only while shown: the item in image or colour mode, then the window
  // base.
  bool DrawM(ICanvas* canvas) override;
  // The plain rectangle of the window.
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool MouseInM(uintptr_t wparam, RDPoint* point) override;
  bool MouseOutM(uintptr_t wparam, RDPoint* point) override;

  // image .. image + 3 as the state images, and the size of image, when it
  // exists.
  void SetStateImages(int32_t image);

  int32_t icon = 0;
  int32_t textOffset = 0;
  int32_t itemId = 0;
  bool hovered = false;
  bool hasSubMenu = false;
  int32_t stateImages[4] = {};
  int32_t itemImage = 840100001;
  bool centreText = true;
  bool shown = true;
};

// One item of a menu.
struct MenuItem {
  static constexpr size_t kTextSize = 255;
  int32_t id = 0;
  char text[kTextSize] = {};
  char buttonName[32] = {};
  int32_t icon = 0;
  RDWnd2DPupupMenuBtnCL* button = nullptr; // child of the menu
  RDWnd2DPopupMenuCL* subMenu = nullptr;   // child of the menu; null when none
};

class RDWnd2DPopupMenuCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 1800 (an item was chosen; first value: its id), replacing an earlier one.
  void SetEventHandler1800(EventCallback callback) { RegistEventM(GuiEvent::kMenuChoose, std::move(callback)); }
  static constexpr int32_t kTopImage = 840100000;
  static constexpr int32_t kItemImage = 840100001;
  static constexpr int32_t kBottomImage = 840100002;

  // A top menu has no parent; a sub-menu's parent is the menu it opens from.
  RDWnd2DPopupMenuCL(const std::string& name, RDWndBaseCL* parent);
  ~RDWnd2DPopupMenuCL() override;

  // Top and bottom images (image mode), then the window base.
  void DrawPostM(ICanvas* canvas) override;

  // Menus nest at most this many levels, the top menu included.
  static constexpr int32_t kMaxLevels = 64;

  // Under the item parentId when there is one (anywhere below this menu, in
  // its own sub-menu), else in this menu; then lays the menu out. An item
  // whose sub-menu would be a level past kMaxLevels is refused with one log
  // line.
  void AddItem(int32_t id, const std::string& text, int32_t icon, int32_t parentId, int32_t stateImage);
  // Every item with that id, here and in the sub-menus, with its button
  // and sub-menu; then lays the menu out.
  void DelItem(int32_t id);
  // Every item of this menu with its button and sub-menu; the menu stays.
  void ClearItems();
  MenuItem* FindItem(int32_t id);
  void SetItemVisible(int32_t id, bool flag);
  void SetAllItemVisible(bool flag);
  void ShowPopupMenu(bool place);
  // From the top menu: shows the menus on the way to the hovered item and
  // its sub-menu, hides the others; the top menu always shows.
  void FlushMenu();
  // Releases the menu now, or when the choice its tree is raising returns.
  void ReleaseWhenIdle();
  // Whether the tree is raising a choice.
  bool InChoice();
  void LayoutItems();

  const std::vector<MenuItem>& GetItems() const { return items_; }
  RDWnd2DPopupMenuCL* GetParentMenu() const { return parentMenu_; }
  RDWnd2DPopupMenuCL* GetTopMenu();
  // 0 for a top menu, else the levels above it.
  int32_t GetMenuLevel() const;
  int32_t GetItemHeight() const { return itemHeight_; }
  void SetMenuImages(int32_t top, int32_t item, int32_t bottom);

private:
  // The menu holding the first item with that id (this one or below).
  RDWnd2DPopupMenuCL* FindOwner(int32_t id, MenuItem** item);
  void OnItemPressed(const std::string& buttonName);
  void HideAll();
  // Shows the menus that hold the hovered item; true when this one does.
  bool ShowHovered();
  static void DropItem(MenuItem& item);
  // Releases every item's button and sub-menu at once (the menu goes).
  void ReleaseItems();
  // Closed buttons and sub-menus leave now, or with the running choice.
  void ReapClosed();

  std::vector<MenuItem> items_;
  int32_t menuWidth_ = 0;  // computed by LayoutItems
  int32_t menuHeight_ = 0; // the bottom edge of the last shown item
  RDWnd2DPopupMenuCL* parentMenu_ = nullptr;
  int32_t topImage_ = kTopImage;
  int32_t bottomImage_ = kBottomImage;
  int32_t itemImage_ = kItemImage;
  int32_t itemHeight_ = 20;
  // Kept on the top menu.
  int32_t choiceDepth_ = 0;
  bool reapAfterChoice_ = false;
  bool releaseAfterChoice_ = false;
};
