#pragma once
// The scroll bar (both orientations despite its name): a position between
// a minimum and a maximum, shown by a thumb button that slides along a track
// between an up (left) arrow button and a down (right) arrow button, over a
// tiled track image. Arrow clicks move the position by the step, dragging
// the thumb sets it in proportion, and every change not made silently is
// reported as event 2100 {bar, position, thumb x, thumb y} (thumb position
// in the bar's coordinates).
//
// The three buttons are children of the bar ("upButton", "downButton",
// "thumbButton"), built from the images the canvas has: no up image, no up
// button and no thumb; without a thumb nothing is placed and nothing is
// reported (arrow clicks and MoveTo still change the position). The bar
// keeps the buttons' handles, not their addresses, so a button released
// from elsewhere is simply gone for it.
//
// The position lies in [minimum, maximum] after MoveTo, SetPos, an arrow
// click or a drag; SetRange only raises it to a new minimum. A bar shorter
// than its buttons leaves the position alone while the thumb is dragged.
//
// Operations that do not draw consult the UI manager's canvas; drawing uses
// the canvas handed to DrawM. Game thread only. Failures: the toolkit's
// catch-all convention ("RDWnd2DScrollBarVCL::<operation>", int 0 thrown
// on).
#include <cstdint>
#include <string>
#include <utility>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DButtonCL;

class RDWnd2DScrollBarVCL : public RDWnd2DBaseCL {
public:
  static constexpr const char* kUpButton = "upButton";
  static constexpr const char* kDownButton = "downButton";
  static constexpr const char* kThumbButton = "thumbButton";

  RDWnd2DScrollBarVCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t upImage, uint32_t downImage,
                      uint32_t thumbImage, uint32_t trackImage, int32_t x, int32_t y, int32_t length, uint32_t style,
                      bool vertical);
  ~RDWnd2DScrollBarVCL() override = default;

  // The track image tiled along the bar from the end of the up button to
  // the full length; the buttons are drawn as children.
  bool DrawM(ICanvas* canvas) override;
  // A scroll bar record whose four images are all set rebuilds the buttons
  // when an image or the length differs; anything else is ignored.
  void SetPropertyM(UIWndProperty* property) override;
  // Across: the up button's size (the thumb's without one); along: the
  // track length. {0, 0} without either.
  RDSize GetSizeM() override;

  // Deletes the buttons and makes them again from the images the canvas
  // has.
  void CreateButtons(uint32_t upImage, uint32_t downImage, uint32_t thumbImage, uint32_t trackImage);
  // The thumb does not move and nothing is reported.
  void SetRange(int32_t minimum, int32_t maximum);
  void GetRange(int32_t* minimum, int32_t* maximum) const;
  void SetStep(int32_t step);
  // The new length; the down button moves to the end (the thumb waits for
  // its next placing).
  void SetLength(int32_t length);
  // Clamped, placed and reported.
  void MoveTo(int32_t value);
  // Clamped and placed without a report. A vertical bar keeps the value as
  // given as the last reported one, a horizontal bar the clamped position.
  void SetPos(int32_t value);
  int32_t GetPos() const { return position_; }
  void SetTrackImage(uint32_t id) { trackImage_ = id; }
  uint32_t GetTrackImage() const { return trackImage_; }
  // Deletes the arrow buttons; the thumb travels over the whole bar.
  void RemoveArrowButtons();
  // Binds a callback to 2100 (the position changed).
  void SetEventHandler2100(EventCallback callback) { RegistEventM(GuiEvent::kScrollPos, std::move(callback)); }

  bool IsVertical() const { return vertical_; }
  int32_t GetStep() const { return step_; }
  int32_t GetFullLength() const { return fullLength_; }
  int32_t GetTrackLength() const { return trackLength_; }
  bool IsDragging() const { return dragging_; }
  // The bar's buttons; null when there is none.
  RDWnd2DButtonCL* GetUpButton() const { return Button(upHandle_); }
  RDWnd2DButtonCL* GetDownButton() const { return Button(downHandle_); }
  RDWnd2DButtonCL* GetThumbButton() const { return Button(thumbHandle_); }

private:
  static RDWnd2DButtonCL* Button(uint32_t handle);
  // Along-axis size of a button; 0 for none.
  int32_t Along(RDWnd2DButtonCL* button) const;
  int32_t Across(RDWnd2DButtonCL* button) const;
  int32_t Clamp(int64_t value) const;
  // Thumb placement: nothing without a thumb. Reporting raises 2100 when
  // the position differs from the last reported one.
  void PlaceThumb();
  void PlaceAndReport();
  void PlaceSilently();
  void OnArrowClick(const EventDataD& event);
  void OnThumbPress(const EventDataD& event);
  void OnThumbRelease(const EventDataD& event);
  void OnThumbDrag(const EventDataD& event);

  uint32_t upHandle_ = 0;
  uint32_t downHandle_ = 0;
  uint32_t thumbHandle_ = 0;
  int32_t trackLength_ = 0;
  int32_t minimum_ = 0;
  int32_t maximum_ = 100;
  int32_t position_ = 0;
  int32_t lastReported_ = 0;
  int32_t step_ = 1;
  bool dragging_ = false;
  int32_t anchorX_ = 0;
  int32_t anchorY_ = 0;
  uint32_t upImage_ = 0;
  uint32_t downImage_ = 0;
  uint32_t thumbImage_ = 0;
  bool vertical_ = true;
  int32_t fullLength_ = 0;
  uint32_t trackImage_ = 0;
};
