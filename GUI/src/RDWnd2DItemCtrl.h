#pragma once
// The item slot: an image control that shows one entry of the game's item
// and skill grids (an ItemGUIData record it points at and does not own). It
// keeps the slot's settings for the game's cell, which derives from it and
// overrides the three hooks (SetItem, ShowTip, SetFrameImages) and draws by
// them (the grey look is the image control's SetGray); the toolkit
// class itself: builds no tooltip of the window base on mouse in (ShowTip
// does, for the game's cell) and drops every tooltip on mouse out whatever
// the auto-remove setting; raises 1600 {slot, 0, 0, 0} on a double click
// unless double clicks are left to the game (SetDblClkUse); uses the record
// (Refresh) on a right-button release when it holds something; draws an
// overlay image at a place given in the parent's coordinates; and is the UI
// manager's active item control while active and enabled. It is hit
// anywhere in its rectangle.
//
// Made 33 x 32 when its image is not available. Game thread only.
// Failures: the toolkit's catch-all convention ("RDWnd2DItemCtrl::<op>").
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DImageCL.h"

class ItemGUIData;

class RDWnd2DItemCtrl : public RDWnd2DImageCL {
public:
  static constexpr int32_t kDefaultWidth = 33;
  static constexpr int32_t kDefaultHeight = 32;
  static constexpr uint32_t kDefaultHoverImage = 1900110036u;

  RDWnd2DItemCtrl(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t ignored, int32_t x,
                  int32_t y, uint32_t style);
  ~RDWnd2DItemCtrl() override;

  // Hooks of the game's cell; nothing here.
  virtual void SetItem(ItemGUIData* data) {}
  virtual void ShowTip() {}
  virtual void SetFrameImages(uint32_t topLeft, uint32_t top, uint32_t topRight, uint32_t left, uint32_t centre,
                              uint32_t right, uint32_t bottomLeft, uint32_t bottom, uint32_t bottomRight,
                              int32_t extra) {}

  void RenderHintM(ICanvas* canvas) override;
  bool DrawM(ICanvas* canvas) override;
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool LButtonDblClkM(uintptr_t wparam, RDPoint* point) override;
  bool RButtonUpM(uintptr_t wparam, RDPoint* point) override;
  bool MouseInM(uintptr_t wparam, RDPoint* point) override;
  bool MouseOutM(uintptr_t wparam, RDPoint* point) override;
  bool OnActiveM(bool active) override;
  void SetUserFlagM(bool on) override { userFlag_ = on ? 1 : 0; }
  bool GetUserFlagM() override { return userFlag_ != 0; }

  ItemGUIData* GetGUIData() const { return data_; }
  // Binds the record (not owned; null unbinds).
  void SetGUIData(ItemGUIData* data) { data_ = data; }
  // A record is bound and its lock flag is set.
  bool IsGUIDataLocked() const;
  // The record's Refresh, when one is bound and holds something.
  void UseGUIData();

  // The image lit over the slot while the mouse is in it.
  void SetHoverImageID(int32_t id) { hoverImage_ = id; }
  int32_t GetHoverImageID() const { return hoverImage_; }
  // The image drawn behind the item (0: none).
  void SetBackImageID(int32_t id) { backImage_ = id; }
  int32_t GetBackImageID() const { return backImage_; }
  bool IsSlotMouseIn() const { return slotMouseIn_ != 0; }
  void SetRBtnUse(int32_t on) { rightClickUse_ = on; }
  int32_t GetRBtnUse() const { return rightClickUse_; }
  void SetDblClkUse(int32_t on) { doubleClickUse_ = on; }
  int32_t GetDblClkUse() const { return doubleClickUse_; }
  // Whether the game's cell writes a stack's count over it.
  void SetShowCount(int32_t on) { showCount_ = on; }
  int32_t GetShowCount() const { return showCount_; }
  // Whether the hover image is lit while the mouse is in.
  void SetHoverLight(int32_t on) { hoverLight_ = on; }
  int32_t GetHoverLight() const { return hoverLight_; }
  // The share of the running cool-down that has passed, 0-99; -1 none.
  void SetCoolDownPercent(int32_t v) { coolDownPercent_ = v; }
  int32_t GetCoolDownPercent() const { return coolDownPercent_; }
  // Whether the cool-down sweep is drawn.
  void SetShowCoolDown(int32_t on) { showCoolDown_ = on; }
  int32_t GetShowCoolDown() const { return showCoolDown_; }
  // The bound item stacks (the game's cell sets it from the template).
  void SetStackable(bool on) { stackable_ = on; }
  bool IsStackable() const { return stackable_; }
  void SetOverlayMode(int32_t mode) { overlayMode_ = mode; }
  int32_t GetOverlayMode() const { return overlayMode_; }
  // The overlay actually drawn (the game's cell derives it from the source).
  void SetOverlayImage(int32_t id) { overlayImage_ = id; }
  int32_t GetOverlayImage() const { return overlayImage_; }
  void SetOverlayImageID(int32_t id) { overlaySourceImage_ = id; }
  int32_t GetOverlayImageID() const { return overlaySourceImage_; }
  void SetActionFlag(int32_t v) { actionFlag_ = v; }
  int32_t GetActionFlag() const { return actionFlag_; }
  // Where the overlay goes, in the parent's coordinates.
  void SetOverlayPos(int32_t x, int32_t y) {
    overlayX_ = x;
    overlayY_ = y;
  }
  void SetMarkImageID(int32_t id) { markImage_ = id; }
  int32_t GetMarkImageID() const { return markImage_; }

protected:
  ItemGUIData* data_ = nullptr;
  int32_t hoverImage_ = static_cast<int32_t>(kDefaultHoverImage);
  int32_t backImage_ = 0;
  int32_t slotMouseIn_ = 0;
  int32_t rightClickUse_ = 1;
  int32_t doubleClickUse_ = 0;
  int32_t showCount_ = 1;
  int32_t hoverLight_ = 1;
  int32_t coolDownPercent_ = -1;
  int32_t overlayMode_ = 0;
  int32_t overlayImage_ = 0;
  int32_t overlaySourceImage_ = 0;
  int32_t actionFlag_ = 1;
  int32_t overlayX_ = 0;
  int32_t overlayY_ = 0;
  int32_t userFlag_ = 0;
  int32_t markImage_ = 0;
  int32_t showCoolDown_ = 1;
  bool stackable_ = false;
};
