#pragma once
// The window with a place on the screen: the desktop, every control and
// every game window. It keeps its position (in the parent's content) and
// size, a view (a shifted, optionally clipped content area: children appear
// moved by the view offset, mouse points are moved back by it), the drag
// anchors and drag mode, its own font id, the wrapped hint lines, the
// tooltip fields, a cached background image and the opening and closing
// fade. It turns the main window's mouse and key messages into the virtual
// handlers and events of the window tree.
//
// Coordinates are canvas pixels; the "screen" is the client area of the main
// window, the space of a mouse message's point. Layouts are designed for
// 1024 x 768; AdjustPosToScreen rescales a window to the canvas's size.
//
// Background image (style 0x40, or the fade on): made at the window's first
// update on the UI manager's canvas (a DXCanvas; on any other canvas the
// window is simply drawn each frame), made again when the size changes and
// redrawn at the next update after an Invalidate of the window or anything
// below it; while it exists the frame draws the image and not the children.
// All images are released when the manager's canvas goes
// (ReleaseAllBkBuffers), since an image cannot outlive its canvas.
//
// Threads: game thread only. Failures: the toolkit's catch-all convention
// ("RDWnd2DBaseCL::<operation>", int 0 thrown on); handlers may delete the
// window they run on, which ends its dispatch there.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Canvas/CanvasRect.h"
#include "GUI/src/RDPoint.h"
#include "GUI/src/RDWndBaseCL.h"

class DXCanvas;
class GUITip;
class IRDFont;
class RenderTargetImage;

class RDWnd2DBaseCL : public RDWndBaseCL {
public:
  static constexpr int32_t kNoAnchor = 4095;
  static constexpr float kFadeStep = 0.1f;
  // Hints wrap at this width, in the canvas's "system" font.
  static constexpr int32_t kHintWidth = 100;
  // The hint box's frame: the first image gives the tile size; the others
  // are the edges and corners.
  static constexpr uint32_t kHintFrameImage = 1900190000u;

  // At (0, 0), size 0, font "system" (style 0x20 is added to `style`).
  RDWnd2DBaseCL(const std::string& name, RDWndBaseCL* parent, uint32_t style);
  ~RDWnd2DBaseCL() override;

  // Overrides of the tree base.
  void RestartShowEffectM() override;
  // Steps the fade (one step per drawn frame), then draws the window moved
  // to its position: from the background image when it has one, scaled by
  // the fade while the fade runs, else the window and its children.
  void RenderM(ICanvas* canvas) override;
  // The window's tooltips, else its hint lines in a framed box beside it.
  void RenderHintM(ICanvas* canvas) override;
  // The name and position over a box of the colour, and a frame of it
  // around the window.
  void DrawDebugInfoM(ICanvas* canvas, uint32_t colour) override;
  // Ends a finished closing fade (the window dies), updates the tree, then
  // makes or redraws the background image.
  void UpDatedataM() override;
  // Marks the background image for redrawing, and every ancestor's.
  void Invalidate() override;
  // Without the fade the window dies at once; with it, it fades out first.
  // Nothing for a window that is closing or closed already.
  void CloseM() override;
  // In the view (when both view sizes are set) or the size.
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool MouseInM(uintptr_t wparam, RDPoint* point) override;
  bool MouseOutM(uintptr_t wparam, RDPoint* point) override;
  bool OnLostDeviceM() override;
  bool OnResetDeviceM() override;
  // Keys go to OnKeyDownM / OnKeyUpM (events 1019 / 1020) and then to the
  // children; mouse messages to MouseMessageM; the wheel to the window
  // under its point, which then posts a mouse move to `hwnd` so that hover
  // states follow the scrolled content. false = consumed.
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
  // Loads a layout file into this window: the window element's image, then
  // its position, then one control per child element (LayoutDocument), then
  // the bridge's OnLoadLayOut(path, this). A file that does not load logs
  // "<path> 加载失败", an element of UIType -1 "<path> 参数错误"; both then
  // throw (int 0 after the catch-all line). True otherwise.
  bool LoadLayOut(const std::string& path) override;
  // Unless the record's ImageID is 0: SetPosM, then SetImageID; then the
  // hint in every case.
  void SetPropertyM(UIWndProperty* property) override;

  // Mouse dispatch: the children first (topmost first), then mouse in and
  // out, dragging, the handlers and events 1001-1009. false = consumed.
  virtual bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
  virtual void OnInitTipM(GUITip* tip) {}
  virtual RDSize GetSizeM() { return {width_, height_}; }
  virtual CanvasRect GetClientRectM() { return {0, 0, height_, width_}; }
  virtual CanvasRect GetWindowRectM();
  // Select the window's font (style 0x20) and put the previous one back.
  virtual void SetSelfFontM(ICanvas* canvas);
  virtual void ResumeSelfFontM(ICanvas* canvas);
  virtual void SetPosM(int32_t x, int32_t y);
  // Stores the size, invalidates, and answers OnSizeChangeM(this).
  virtual bool SetSizeM(int32_t width, int32_t height);
  // The first child (then pending child) whose PtInWindowM holds at the
  // point given in this window's client coordinates; null when none.
  virtual RDWndBaseCL* GetChildFromPointM(int32_t x, int32_t y);
  virtual RDPoint GetPosM() { return {x_, y_}; }
  // (dx, dy) in this window's client coordinates, in screen pixels.
  virtual RDPoint GetPosInScreenM(int32_t dx, int32_t dy);
  virtual RDPoint ChangeScreenToClientM(int32_t x, int32_t y);
  virtual void SetDragable() { dragMode_ = 1; }
  virtual void SetRDragable() { dragMode_ = 2; }
  virtual void SetUnDragable() { dragMode_ = 0; }
  virtual bool IsMouseInM() { return mouseIn_ != 0; }
  virtual void SetFontIDM(const std::string& name);
  virtual std::string GetFontIDM() { return fontId_; }
  // The canvas's font of the window's font id; null when none.
  virtual IRDFont* GetFontM();
  // Makes the background image in the size of the view or the window (style
  // 0x40 or the fade on, both sizes above 0), then invalidates.
  virtual void CreateBkBuffer();
  // The text wrapped at kHintWidth in the "system" font: SetHint replaces
  // the hint lines, AddHint appends. A character wider than the box gets a
  // line of its own.
  virtual void SetHint(const std::string& text);
  virtual void AddHint(const std::string& text);
  virtual void SetHintColorM(uint32_t colour) { hintColour_ = colour; }
  virtual void SetSizeToImageM() {}
  virtual void OnReservedBM() {}

  // The window's text colour, then Invalidate.
  void SetTextColor(uint32_t colour);
  // The binders: each binds a callback to one event id of this window,
  // replacing the callback bound to that id before (RegistEventM is their
  // general form). Left button down 1001, click 1003, up 1002 (raised on
  // every release, inside the window or not), double click 1004; right
  // button up 1006 and click 1007; mouse move 1009; moved 1017; the message
  // box's confirming and cancelling buttons 4001 and 4002.
  void SetOnLButtonDown(EventCallback callback) { RegistEventM(GuiEvent::kLButtonDown, std::move(callback)); }
  void AddLButtonClickCB(EventCallback callback) { RegistEventM(GuiEvent::kLButtonClick, std::move(callback)); }
  void AddLButtonUpCB(EventCallback callback) { RegistEventM(GuiEvent::kLButtonUp, std::move(callback)); }
  void AddLButtonDblClkCB(EventCallback callback) { RegistEventM(GuiEvent::kLButtonDblClk, std::move(callback)); }
  void AddRButtonUpCB(EventCallback callback) { RegistEventM(GuiEvent::kRButtonUp, std::move(callback)); }
  void AddRButtonClickCB(EventCallback callback) { RegistEventM(GuiEvent::kRButtonClick, std::move(callback)); }
  void SetEventHandler1009(EventCallback callback) { RegistEventM(GuiEvent::kMouseMove, std::move(callback)); }
  void AddWndMovedCB(EventCallback callback) { RegistEventM(GuiEvent::kMoved, std::move(callback)); }
  void AddMsgBoxOKCB(EventCallback callback) { RegistEventM(GuiEvent::kMsgBoxOK, std::move(callback)); }
  void AddMsgBoxCancelCB(EventCallback callback) { RegistEventM(GuiEvent::kMsgBoxCancel, std::move(callback)); }

  // The layout "<name>.lay", looked for in the bridge's layout folder and
  // then in the program's "\GUILayout\" folder (a layout in the bridge's
  // folder wins). When neither has it, a message box (no owner, OK button,
  // caption "Warnning") and the log say "<path> 文件不存在，请确保更新到最新
  // 版本或者尝试资源修复" (cut to 255 bytes, never inside a character) and the
  // load throws int 0.
  void LoadLayout(const std::string& name);
  // Loads a layout text (a script's), with an XML declaration put before it
  // when it lacks one, as LoadLayOut does, then the bridge's
  // OnLoadLayOut(window name, this). An empty text, a text that is not XML
  // or an element of UIType -1 throws (int 0 after the catch-all line).
  bool LoadLayOutString(const std::string& text);

  // Rescales the position (and with scaleSize the size) from the 1024 x 768
  // layout to the canvas's logic size; with keepCentre the window's centre
  // keeps its scaled distance from the screen's centre.
  void AdjustPosToScreen(bool keepCentre, bool scaleSize);
  // The size becomes the extent of the visible children.
  void CalSize();
  // A non-empty name (text) makes the window show a tooltip from the script
  // function (the text); an empty one switches tooltips off.
  void SetTipFunction(const std::string& name);
  void SetTipInfo(const std::string& text);
  void SetTipAutoRemove(bool on) { tipAutoRemove_ = on; }
  void SetShowEffect(bool on) {
    showEffect_ = on ? 1 : 0;
    MarkFrameWork();
  }
  void SetViewOffset(int32_t x, int32_t y);
  RDPoint GetViewOffset() const { return {viewOffsetX_, viewOffsetY_}; }
  // The hit-test area and background image size when both are non-zero.
  void SetViewSize(int32_t width, int32_t height);

  const std::vector<std::string>& GetHintLines() const { return hintLines_; }
  uint32_t GetHintColor() const { return hintColour_; }
  bool IsTipEnabled() const { return tipEnabled_; }
  bool IsTipAutoRemove() const { return tipAutoRemove_; }
  const std::string& GetTipFunction() const { return tipFunction_; }
  const std::string& GetTipInfo() const { return tipInfo_; }
  const std::vector<std::shared_ptr<GUITip>>& GetTooltips() const { return tooltips_; }
  float GetEffectAlpha() const { return effectAlpha_; }
  bool IsShowEffect() const { return showEffect_ != 0; }
  // Fading out after CloseM (still alive until the fade ends).
  bool IsClosingM() const { return closing_ != 0; }
  // The opening fade has run its course (at once without the effect).
  bool IsOpenEffectDone() const { return showEffect_ == 0 || (opening_ != 0 && effectDone_ != 0); }
  int32_t GetDragMode() const { return dragMode_; }
  RDPoint GetLeftAnchor() const { return leftAnchor_; }
  RDPoint GetRightAnchor() const { return rightAnchor_; }
  // The background image; null while there is none.
  RenderTargetImage* GetBkImage() const { return bkImage_.get(); }

  // Releases the background image of every 2D window (the canvas they were
  // made on goes); they are made again at the next update on a new canvas.
  // Windows that hold images of their own are told as well.
  static void ReleaseAllBkBuffers();

protected:
  // A window that keeps images of its own on the canvas registers here; when
  // the canvas goes, ReleaseCanvasImagesM drops them (and the registration).
  void SetHoldsCanvasImages(bool on);
  virtual void ReleaseCanvasImagesM() {}
  // True when the UI manager's IME caret lies inside this window's client
  // area (the edit controls show their cursor only then).
  bool IsImeCaretInside();

  int32_t x_ = 0;
  int32_t y_ = 0;
  RDPoint leftAnchor_{kNoAnchor, kNoAnchor};
  RDPoint rightAnchor_{kNoAnchor, kNoAnchor};
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t dragMode_ = 0;
  int32_t mouseIn_ = 0;
  std::string fontId_ = "system";
  std::string savedFont_;
  int32_t viewOffsetX_ = 0;
  int32_t viewOffsetY_ = 0;
  int32_t viewWidth_ = 0;
  int32_t viewHeight_ = 0;
  int32_t showEffect_ = 0;
  float effectAlpha_ = 0.0f;
  int32_t closing_ = 0;
  int32_t effectDone_ = 0;
  int32_t opening_ = 1;
  int32_t bkDirty_ = 1;
  int32_t bkResized_ = 0;
  uint32_t hintColour_ = 0xFFFFFFFF;
  std::vector<std::string> hintLines_;
  std::unique_ptr<RenderTargetImage> bkImage_;
  bool tipEnabled_ = false;
  bool tipAutoRemove_ = true;
  std::string tipFunction_;
  std::string tipInfo_;
  std::vector<std::shared_ptr<GUITip>> tooltips_;
  // The image controls' image id, and whether their size has been taken
  // from that image yet.
  uint32_t imageId_ = 0;
  bool imageSized_ = false;

private:
  // The parent as a 2D window; null for none or another kind.
  RDWnd2DBaseCL* Parent2D();
  RDSize BkImageSize() const;
  // Draws the window and its children into the background image.
  void DrawIntoBkImage(DXCanvas* canvas);
  void ReleaseBkImage();
  // The dispatch of one mouse message after the hit test (steps after the
  // children). false = consumed.
  bool DispatchMouse(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, int32_t sx, int32_t sy, int32_t cx,
                     int32_t cy);
  // WM_KEYDOWN / WM_KEYUP after the window's own handler: the children from
  // the first, until one answers true.
  void OfferKeyToChildren(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam);
};
