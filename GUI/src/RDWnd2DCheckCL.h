#pragma once
// The check box: a two-image box (id N unchecked, N + 1 checked) with the
// window's text as a caption to its right. A left-button release inside it
// toggles it (unless auto check is off) and raises event 1200 either way.
// Its size covers box and caption, so the caption takes clicks too; a box
// made with image 0 has no box and no size, and takes no clicks until it is
// given one.
//
// Only a checked value of exactly 1 is drawn checked; any non-zero value
// reads as checked (GetCheckM). A caption given while the box's picture or
// the font is not yet loaded is laid out at the first draw that has both;
// until then the caption is not drawn (over the box it would hide the
// tick), nor the box while its picture is missing.
//
// Operations that do not draw consult the UI manager's canvas; drawing uses
// the canvas handed to DrawM. Game thread only. Failures: the toolkit's
// catch-all convention ("RDWnd2DCheckCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>
#include <utility>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DCheckCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 1200 (clicked, toggled or not), replacing an earlier one.
  void SetOnCheckChange(EventCallback callback) { RegistEventM(GuiEvent::kCheckToggle, std::move(callback)); }
  static constexpr int32_t kCaptionGap = 5;
  static constexpr int32_t kCaptionY = 3;

  RDWnd2DCheckCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, const std::string& caption,
                 int32_t x, int32_t y, uint32_t style);
  ~RDWnd2DCheckCL() override = default;

  // Box images (id, id + 1) for a non-zero id, and the box's size; the
  // caption is not laid out again.
  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  bool LButtonUpM(uintptr_t wparam, RDPoint* point) override;

  // The low byte of the value.
  virtual void SetCheckM(int32_t value);
  virtual bool GetCheckM();
  // The caption; with the box's image the size becomes the box's, and with
  // a caption and a font the caption goes `gap` pixels right of the box and
  // the window grows to hold it (moved up by half the height the font
  // exceeds the box by).
  virtual void SetTitleM(const std::string& caption);
  // Lays the current caption out again (the argument is not used).
  virtual void UpdateTitleM(const std::string& ignored);
  // Box image `index` (0 unchecked, 1 checked) for a non-zero id; then the
  // caption is laid out again.
  virtual void SetCheckImageM(uint32_t id, int32_t index);

  void SetAutoCheck(int32_t on) { autoCheck_ = on; }
  uint8_t GetCheckValue() const { return checked_; }
  uint32_t GetBoxImage(int32_t index) const { return index == 0 || index == 1 ? boxImages_[index] : 0; }
  int32_t GetCaptionX() const { return captionX_; }

private:
  // Places the caption right of the box (and sizes the window) when the
  // box's picture is there; otherwise marks the caption as waiting for it.
  void LayOutCaption();

  uint8_t checked_ = 0;
  bool captionWaits_ = false;
  bool boxWaits_ = false;
  uint32_t boxImages_[2] = {};
  int32_t captionX_ = 0;
  int32_t captionShift_ = 0;
  int32_t gap_ = kCaptionGap;
  int32_t autoCheck_ = 1;
};
