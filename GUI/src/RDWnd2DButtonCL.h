#pragma once
// The push button: a 2D window drawn from a group of up to four images that
// follow its state (normal, mouse over, pressed, disabled), with an optional
// caption centred on it, three looks callers switch on (active page tab,
// highlighted, selected), a pulsing additive shine, a pixel-exact hit test
// through its current image and a press sound. It raises no event of its
// own: 1001-1003 come from the window base's mouse dispatch.
//
// Image group: a button made with image id N uses N (normal), N + 1 (mouse
// over), N + 2 (pressed) and N + 3 (disabled); each the canvas does not have
// is 0 and stands in as N. The size always comes from image N (the
// constructor's size is not used). Images are resolved lazily: while N is
// in no loaded pack, every draw asks the canvas to fetch its pack
// (RequestImagePack) and the button draws as a white rectangle of its size
// that takes every point; once N arrives the button sizes itself to it.
//
// Operations that do not draw consult the UI manager's canvas; drawing uses
// the canvas handed to DrawM. Game thread only. Failures: the toolkit's
// catch-all convention ("RDWnd2DButtonCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DButtonCL : public RDWnd2DBaseCL {
public:
  enum State : int32_t { kNormal = 0, kOver = 1, kPressed = 2, kDisabled = 3 };
  // A width or height of this value means: the image's.
  static constexpr int32_t kImageSize = 4095;
  static constexpr const char* kPressSound = "Sound/UI/anxiaanniu";
  static constexpr int32_t kPressSoundKind = 5;
  static constexpr int32_t kShineStep = 7;

  // Width and height are accepted and not used.
  RDWnd2DButtonCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t style);
  ~RDWnd2DButtonCL() override = default;

  // Stores the id and sizes the button to it again (when it is there).
  void SetImageID(uint32_t id) override;
  // Sizes to the image, drawing one of the state images, the marks' images
  // or the shine, and the caption.
  bool DrawM(ICanvas* canvas) override;
  // In the window and on an opaque enough pixel of the current image; every
  // point of the window when there is no image.
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool LButtonDownM(uintptr_t wparam, RDPoint* point) override; // pressed, and the press sound
  bool LButtonUpM(uintptr_t wparam, RDPoint* point) override;
  bool LButtonClickM(uintptr_t wparam, RDPoint* point) override { return false; }
  bool MouseMoveM(uintptr_t wparam, RDPoint* point) override;
  bool MouseInM(uintptr_t wparam, RDPoint* point) override;
  bool MouseOutM(uintptr_t wparam, RDPoint* point) override;
  // Enabled: normal; disabled: the only way into the disabled state.
  bool OnEnableM(bool enable) override;
  // While the image is in no loaded pack: asks for its pack and keeps
  // waiting. Otherwise the group and the size from image N.
  void SetSizeToImageM() override;

  // One state's image (index 0-3; others are ignored).
  virtual void SetStateImageM(int32_t index, uint32_t id);
  // The group from a new base id; the size follows image N only when it is
  // a loaded device texture.
  virtual void SetImageGroupM(uint32_t baseId);

  // The group from `baseId`; the size (kImageSize: the image's) from image
  // N, or (width, height) when N is missing.
  void SetImages(uint32_t baseId, int32_t width, int32_t height);
  void SetIsActivePageBtn(bool on) { activePage_ = on; }
  bool GetIsActivePageBtn() const { return activePage_; }
  void SetHighlighted(bool on) { highlighted_ = on; }
  bool IsHighlighted() const { return highlighted_; }
  void SetSelected(bool on) { selected_ = on; }
  bool IsSelected() const { return selected_; }
  // Non-zero: the pulsing shine. 0 turns it off; it resumes rising from the
  // alpha it had.
  void SetShine(int32_t on);

  int32_t GetState() const { return state_; }
  uint32_t GetStateImage(int32_t index) const { return index >= 0 && index < 4 ? stateImages_[index] : 0; }
  int32_t GetShineAlpha() const { return shineAlpha_; }
  uint32_t GetImageID() const { return imageId_; }

private:
  // The state's image, else image N.
  uint32_t CurrentImage() const;
  void BuildGroup(ICanvas* canvas, uint32_t baseId);
  void DrawShine(ICanvas* canvas, uint32_t image);
  bool PressHeld() const { return leftAnchor_.x != kNoAnchor; }

  int32_t state_ = kNormal;
  uint32_t stateImages_[4] = {};
  bool activePage_ = false;
  bool highlighted_ = false;
  bool selected_ = false;
  int32_t shineOn_ = 0;
  int32_t shineAlpha_ = 0;
  bool shineRising_ = true;
};
