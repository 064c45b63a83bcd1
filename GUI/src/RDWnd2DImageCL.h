#pragma once
// The image control: one image by id, drawn in one of four modes:
//   0 plain: the image (or the part chosen by SetShowRate, its lower edge on
//     the window's lower edge), optionally stretched to the window, through
//     the grey-out shader, or blended additively;
//   1 frame: a nine-part frame over the window (SetAroundImage);
//   2 animation: consecutive ids N, N + 1, ... stepped on the logic clock
//     (SetAnimateEnable);
//   3 tiled: the image tiled over the window (SetTileMode).
// Its hit test goes by hit mode: 0 the window's rectangle, 1 the image's
// pixels, 2 the image's bounds; a disabled image control takes no mouse.
//
// An image that is in no loaded pack is not drawn and the control keeps the
// size it was given; the first draw after it arrives sizes the control to it
// (unless fit size is on) and resets the part to the whole image.
//
// Operations that do not draw consult the UI manager's canvas; drawing uses
// the canvas handed to DrawM. Game thread only. Failures: the toolkit's
// catch-all convention ("RDWnd2DImageCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>
#include <utility>

#include "Core/Canvas/CanvasRect.h"
#include "GUI/src/FrameDrawing.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DImageCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 1100 (a tooltip of the image is about to be built), replacing an earlier one.
  void SetOnShowTip(EventCallback callback) { RegistEventM(GuiEvent::kTipInit, std::move(callback)); }
  enum DrawMode : uint8_t { kPlain = 0, kFrame = 1, kAnimation = 2, kTiled = 3 };
  enum HitMode : int32_t { kHitRectangle = 0, kHitPixels = 1, kHitBounds = 2 };
  // The grey-out pixel shader's kind, and the strength it is drawn with.
  static constexpr int32_t kGrayShaderKind = 4;
  static constexpr const char* kGrayRate = "GrayRate";
  // Animations count at most this many frames.
  static constexpr int32_t kMaxFrames = 99;

  // Sized to the image when the canvas has it, else to (width, height).
  RDWnd2DImageCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t ignored, int32_t x,
                 int32_t y, int32_t width, int32_t height, uint32_t style);
  ~RDWnd2DImageCL() override = default;

  // Stores the id and ends any frame, animation or tile mode; sizes to the
  // image when the canvas has it.
  void SetImageID(uint32_t id) override;
  // Unless fit size is on: the size of the image (when the canvas gives
  // its texture) and the whole image as the part.
  void SetSizeToImageM() override;
  bool DrawM(ICanvas* canvas) override;
  bool PtInWindowM(int32_t x, int32_t y) override;

  // Fractions of the current size: the part of the image plain drawing
  // shows, placed so that its lower edge meets the window's.
  void SetShowRate(float left, float right, float top, float bottom);
  void SetColor(uint32_t argb) { colour_ = argb; }
  uint32_t GetColor() const { return colour_; }
  void SetFitSize(int32_t on) { fitSize_ = on; }
  void SetAddBlend(int32_t on) { additive_ = on; }
  void SetGray(bool on) { gray_ = on; }
  int32_t GetAddBlend() const { return additive_; }
  bool IsGray() const { return gray_; }
  // A value the control only keeps for its owner (not the window's own
  // parameter, which it hides).
  void SetParam(int32_t value) { userParam_ = value; }
  int32_t GetParam() const { return userParam_; }
  void SetCheckPoint(int32_t hitMode) { hitMode_ = hitMode; }
  uint32_t GetImageID() const { return imageId_; }
  // Draw mode 1 with these nine images (argument order as callers give
  // them); image id 0 and hit mode 0.
  void SetAroundImage(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight, uint32_t centre,
                      uint32_t top, uint32_t bottom, uint32_t left, uint32_t right);
  // Draw mode 3 and hit mode 0.
  void SetTileMode();
  // Draw mode 2 stepping every `interval` ms of logic time, unless the
  // image animates by itself; otherwise (and when off) draw mode 0.
  void SetAnimateEnable(bool on, uint32_t interval);

  uint8_t GetDrawMode() const { return drawMode_; }
  int32_t GetHitMode() const { return hitMode_; }
  const CanvasRect& GetPart() const { return part_; }
  RDPoint GetDrawPos() const { return {drawX_, drawY_}; }
  int32_t GetCurrentFrame() const { return currentFrame_; }
  // The animation starts again at its first frame, stepping from now.
  void RewindAnimation();
  // Whether an animation stands on its last frame (false before its frames
  // have been counted at its first draw).
  bool IsOnLastFrame() const { return drawMode_ == kAnimation && frameCount_ > 0 && currentFrame_ == frameCount_ - 1; }
  const FrameImages& GetFrameImages() const { return frame_; }

private:
  void DrawPlain(ICanvas* canvas);
  void DrawAnimation(ICanvas* canvas);

  uint8_t drawMode_ = kPlain;
  int32_t drawX_ = 0;
  int32_t drawY_ = 0;
  int32_t userParam_ = -1;
  CanvasRect part_;
  uint32_t colour_ = 0xFFFFFFFFu;
  int32_t fitSize_ = 0;
  int32_t additive_ = 0;
  bool gray_ = false;
  FrameImages frame_;
  int32_t frameCount_ = 0;
  int32_t currentFrame_ = 0;
  uint32_t lastStep_ = 0;
  uint32_t interval_ = 0;
  int32_t hitMode_ = kHitPixels;
};
