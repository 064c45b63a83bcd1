#pragma once
// The content of a tooltip: a box at a screen position with a size, the
// drawing items placed in it (texts, images, separator lines, positions
// relative to the box), the nine-part frame behind them, the script function
// that lays it out or a fixed description, and named parameters for that
// function. It draws itself and holds no layout logic: items are added with
// explicit positions by the tooltip's layout (GUITip), by its owner window or
// by scripts.
//
// Memory: tooltips live in blocks of the global small-object pool
// (MemoryNewBase): `new` yields null when the pool has no room.
// Identity: every tooltip registers in the process's handle registry
// (HandleKind::Tooltip) and leaves it when destroyed; scripts and event 1100
// carry that number, so a script still holding it afterwards finds "none".
//
// Items carry no clipping. Game thread only; nothing fails (a canvas without
// the frame images or a font simply draws less).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Memory/MemoryNewBase.h"
#include "Core/Util/HandleRegistry.h"

class ICanvas;
class RDWnd2DBaseCL;

struct TipItem {
  enum Kind : int32_t { kLine = 0, kText = 1, kImage = 2 };
  Kind kind = kLine;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t colour = 0;
  int32_t length = 0;   // line
  int32_t lineArg = 0;  // line: the caller's fourth value, kept only
  std::string text;     // text, GB2312
  std::string font;     // text: empty = the canvas's current font
  uint32_t imageId = 0; // image
  bool gray = false;    // image: through the grey-out shader
  int32_t width = 0;    // image: both 0 = the image's own size
  int32_t height = 0;
};

class GUITipBase : public MemoryNewBase {
public:
  // The frame behind the items, in the order top-left, top, top-right, left,
  // centre, right, bottom-left, bottom, bottom-right; drawn in white, or in
  // the highlight tint.
  static constexpr uint32_t kFrameIds[9] = {1900190004u, 1900190000u, 1900190006u, 1900190002u, 1900190008u,
                                            1900190003u, 1900190005u, 1900190001u, 1900190007u};
  // The frame's tint when the tooltip is the highlighted one of several
  // (the hovered item's beside the items it is compared with).
  static constexpr uint32_t kHighlightFrameColour = 0xFFFFD860u;
  // Colour of the separators the layout adds.
  static constexpr uint32_t kSeparatorColour = 0x96636363u;

  explicit GUITipBase(RDWnd2DBaseCL* owner);
  ~GUITipBase() override;
  GUITipBase(const GUITipBase&) = delete;
  GUITipBase& operator=(const GUITipBase&) = delete;

  // BeforeRender, the frame, the items, a sprite flush.
  virtual void Render(ICanvas* canvas);
  // The fixed description; the layout function is cleared.
  virtual void SetStaticInfo(const std::string& text);
  // The layout function; the fixed description is cleared.
  virtual void SetLayoutFunction(const std::string& name);
  virtual void LayoutText() {}
  virtual void OnBuild() {}
  // A refresh timer of the tooltip; the base keeps none and answers true.
  virtual bool SetLayoutTimer(uint32_t id, int32_t interval) { return true; }
  virtual void BeforeRender() {}
  // The frame over the box (flushed), only when both sizes are above 0.
  virtual void DrawFrame(ICanvas* canvas);
  // The items in order, at the box position plus their own; the canvas's
  // font is put back afterwards.
  virtual void DrawItems(ICanvas* canvas);

  // A line of `length` pixels to the right; nothing when length <= 0.
  void AddLine(int32_t x, int32_t y, int32_t length, int32_t fourth, uint32_t colour);
  // Nothing for an empty text.
  void AddText(const std::string& text, int32_t x, int32_t y, uint32_t colour, const std::string& font);
  // Nothing for image id 0. A width other than 0 stretches the image to
  // width x height (a height of 0 then draws nothing).
  void AddImage(uint32_t imageId, int32_t x, int32_t y, uint32_t colour, bool gray, int32_t width, int32_t height);
  void ClearItems() { items_.clear(); }

  void SetParam(const std::string& key, const std::string& text) { params_[key] = text; }
  void SetParamInt(const std::string& key, int32_t value);
  void SetParamUInt(const std::string& key, uint32_t value);
  void SetParamUInt64(const std::string& key, uint64_t value);
  // The value; a key never set is added with an empty value and "" answered.
  std::string GetParam(const std::string& key) { return params_[key]; }
  const std::map<std::string, std::string>& GetParams() const { return params_; }

  void SetPos(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
  }
  void SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  void SetHighlighted(bool on) { highlighted_ = on; }
  bool IsHighlighted() const { return highlighted_; }
  void SetMargin(int32_t x, int32_t y) {
    marginX_ = x;
    marginY_ = y;
  }
  void SetLineSpacing(int32_t pixels) { lineSpacing_ = pixels; }
  const std::vector<TipItem>& GetItems() const { return items_; }
  const std::string& GetLayoutFunction() const { return layoutFunction_; }
  const std::string& GetStaticInfo() const { return staticInfo_; }
  RDWnd2DBaseCL* GetOwner() const { return owner_; }

  // The tooltip's number for scripts and events (HandleKind::Tooltip).
  uint32_t GetHandle() const noexcept { return handle_.Get(); }
  // The live tooltip of that number, else null.
  static GUITipBase* FromHandle(uint32_t handle) noexcept {
    return HandleRegistry::Instance().Find<GUITipBase>(handle, HandleKind::Tooltip);
  }

protected:
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<TipItem> items_;
  std::string layoutFunction_;
  std::string staticInfo_;
  RDWnd2DBaseCL* owner_;
  std::map<std::string, std::string> params_;
  int32_t marginX_ = 8;
  int32_t marginY_ = 8;
  int32_t lineSpacing_ = 2;
  bool highlighted_ = false;

private:
  ScopedHandle handle_;
};
