#pragma once
// The rich edit: formatted text laid out in lines that wrap at the layout
// width and scroll vertically: coloured runs, images, emoticons, clickable
// links, struck-through text and spacing changes. Text arrives as display
// markup (AppendString) or as plain text
// (AddString, AddTextItem). It keeps every laid-out piece (a RenderItem) in
// insertion order, the pen (where the next piece goes), the number of the
// current line and the top of every line still kept. Pieces and pen live in
// running layout coordinates that never move when a first line is dropped:
// the kept text starts at the top of its first line, so dropping a line
// costs only its own pieces (the coordinates are brought back near 0 now and
// then, never while a caller holds a position).
//
// Limits: before anything is added, first lines are dropped while more than
// maxLines (100) lines are closed, as in a chat log; one plain-text add
// stops making lines once lineLimitPerAdd (200) are closed. A character
// too wide for an empty line gets that line to itself, so every add ends.
// Pen positions saturate at the 32-bit range.
//
// In its editable mode (the default) it also takes typed characters (a
// GB2312 pair arrives as two WM_CHAR and is appended whole), Backspace
// (drops the last character of the last piece) and Enter (event 2000).
// Events: 2000 Enter; 2002 the scroll position changed by the wheel or the
// keys; 1019 / 1020 key down / up. Clicks raise none of their own: the
// owner listens to the window's mouse events and asks GetClickItem or
// GetSelectItem, then reads the item's text, kind and code.
//
// Item numbers come from one counter shared by every rich edit; the colour
// table of the markup is shared too. Measuring and layout use the UI
// manager's canvas and its fonts (none: nothing is laid out); drawing uses
// the canvas given to DrawM and leaves its font spacing as it found it.
//
// Threads: game thread only; nothing is locked. Failures: the toolkit's
// catch-all convention ("RDWnd2DRichEditCL::<operation>", int 0 thrown on).
// Markup never fails: what is not understood is text or is skipped.
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GUI/GUIStringParse.h"
#include "GUI/src/FrameDrawing.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDUIManagerCL;

class RDWnd2DRichEditCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 2002 (the content scrolled), replacing an earlier one.
  void SetEventHandler2002(EventCallback callback) { RegistEventM(GuiEvent::kRichScroll, std::move(callback)); }
  // Style bits of the control.
  static constexpr uint32_t kStyleTipFrame = 0x100000;    // the tip frame, not the back image, behind the text
  static constexpr uint32_t kStyleCentreItems = 0x200000; // single text items centred on the control
  static constexpr int32_t kDefaultLineSpacing = 2;
  static constexpr int32_t kDefaultMaxLines = 100;
  static constexpr int32_t kDefaultLineLimitPerAdd = 200;
  static constexpr int32_t kMaxFaceKey = 20; // bytes
  static constexpr uint32_t kHoverColour = 0xFFF04140;
  static constexpr uint32_t kClickedImageTextColour = 0xFFFCE441;
  static constexpr int32_t kItemGap = 2; // pixels after every single item
  static constexpr int32_t kWheelDivisor = 10;
  static constexpr int32_t kArrowStep = 12; // plus the line spacing
  static constexpr int32_t kPenLimit = 1 << 24;

  // Item styles and kinds.
  enum Style : int32_t { kStylePlain = 0, kStyleUnderlined = 1, kStyleImage = 3, kStyleFace = 4 };
  enum Kind : int32_t {
    kKindPlain = 0, // plain text, names, titles, selectable runs
    kKindLink = 1,
    kKindItemLink = 2,
    kKindUiLink = 3,
    kKindNpcLink = 4,
    kKindClose = 5,
    kKindDelLine = 6, // struck-through text
  };

  // One laid-out piece. x, GetY and GetLineTop are in the kept text (before
  // the content offset and the scroll); GetLine counts the kept lines.
  class RenderItem {
  public:
    enum Type : int32_t { kText = 0, kImage = 1, kSpacing = 2 };
    explicit RenderItem(Type type) : pieceType(type) {}
    virtual ~RenderItem() = default;
    virtual void Draw(ICanvas* canvas) = 0;
    virtual int32_t GetType() const = 0;
    virtual void GetText(std::string& out) const = 0;
    int32_t GetY() const { return layoutY - owner->TopY(); }
    int32_t GetLineTop() const { return layoutLineTop - owner->TopY(); }
    int32_t GetLine() const { return layoutLine - owner->firstLine_; }

    const std::string& FontName() const { return *font; }

    RDWnd2DRichEditCL* owner = nullptr;
    const std::string* font = nullptr; // one shared copy per name
    // GetType without a virtual call: the control draws its text pieces in
    // its own loop, the other pieces through Draw.
    const Type pieceType;
    bool isSingle = false; // made as one piece: links, titles, images
    bool isHot = false;    // clickable
    bool isSelected = false;
    bool isClicked = false;
    int32_t x = 0;
    int32_t layoutY = 0; // running layout coordinates
    int32_t layoutLineTop = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t itemNumber = 0;
    int32_t layoutLine = 0; // running line number
    int32_t style = kStylePlain;
    int32_t kind = kKindPlain;
    // The link's parsed code (kinds 1 to 6; the first piece of a struck
    // text); null for the rest.
    std::unique_ptr<GUIStringParse::ControlCode> data;
  };

  class TextItem : public RenderItem {
  public:
    TextItem() : RenderItem(kText) {}
    // Alone (not from the control's drawing): the font compared with the
    // canvas's, and the hot word passed to the UI manager at once.
    void Draw(ICanvas* canvas) override;
    int32_t GetType() const override { return kText; }
    void GetText(std::string& out) const override { out = text; }

    // Beside the fields above, read for every piece of every frame.
    uint32_t colour = 0xFFFFFFFF;
    uint32_t backColour = 0; // 0: none
    std::string text;
  };

  class ImageItem : public RenderItem {
  public:
    ImageItem() : RenderItem(kImage) {}
    void Draw(ICanvas* canvas) override;
    int32_t GetType() const override { return kImage; }
    void GetText(std::string& out) const override { out.clear(); }

    uint32_t imageId = 0;
    bool isFace = false; // an emoticon: drawn scaled to its record's size
  };

  class FONTDisItem : public RenderItem {
  public:
    FONTDisItem() : RenderItem(kSpacing) {}
    void Draw(ICanvas* canvas) override;
    int32_t GetType() const override { return kSpacing; }
    void GetText(std::string& out) const override { out.clear(); }

    int32_t spacing = 0;
  };

  // An emoticon: the key is the text it replaces.
  struct Face {
    std::string key;
    std::string text;
    uint32_t imageId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };

  // At (x, y), sized (width, height); the layout height is rounded down to
  // whole lines. `unused` is not read.
  RDWnd2DRichEditCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t style, int32_t unused);
  ~RDWnd2DRichEditCL() override;

  // Reads the markup and lays it out after what is there; the text is not
  // changed. A null text adds nothing.
  void AppendString(const char* markup);
  // Plain text in the current colour and font, wrapped (pieces share one
  // item number); nothing for an empty text, a layout width of 0 or less,
  // an unknown font, or when the line limit of one add is reached.
  void AddString(const char* text);
  // One hot piece, not wrapped: moved whole to the next line when it does
  // not fit the rest of this one.
  void AddTextItem(std::string text, int32_t style, std::unique_ptr<GUIStringParse::ControlCode> data, uint32_t colour,
                   int32_t kind);
  // The markup's pending text laid out as plain text.
  void FlushAnalyseString();
  // Every item goes; pen, line index, scroll and widest line back to 0.
  void Clear();
  // Closes the current line: when there are items or with force; otherwise
  // everything starts again at the top.
  void EndLine(bool force);

  // Cut into 0 .. laid-out height - control height, not below 0.
  void SetScrollPos(int32_t pos);
  int32_t GetScrollPos() const { return scrollPos_; }
  int32_t GetViewHeight() const { return textViewHeight_; }
  int32_t GetViewWidth() const { return textViewWidth_; }
  int32_t GetContentHeight() const { return penY_ - TopY(); }
  // Closed lines kept.
  int32_t GetLineCount() const { return lineNumber_ - firstLine_; }
  int32_t GetLineHeight() const { return lineHeight_; }
  int32_t GetWidestLine() const { return widestLine_; }
  RDPoint GetPen() const { return {penX_, penY_ - TopY()}; }
  // Where the item's middle is drawn, in the control's own coordinates
  // (content offset and scroll applied): the point that hits it.
  RDPoint GetItemCentre(const RenderItem& item) const;
  // Line height + spacing, layout height rounded down to it, size applied.
  void SetLineSpacing(int32_t spacing);
  void SetLineSpacingRaw(int32_t spacing) { lineSpacing_ = spacing; }
  // The closed lines' height: a line with images counts its tallest image
  // and the spacing, every other line the line height.
  int32_t GetTextHeight() const;
  void SetContentRect(int32_t top, int32_t left, int32_t bottom, int32_t right);
  // The layout size, then the window's size (hides the 2D window's view).
  void SetViewSize(int32_t width, int32_t height);
  // Where every line starts; 0 when negative or wider than the layout.
  void SetTextLeftBorder(int32_t border);
  void SetMaxLines(int32_t lines) { maxLines_ = lines; }
  int32_t GetMaxLines() const { return maxLines_; }
  void SetLineLimitPerAdd(int32_t lines) { lineLimitPerAdd_ = lines; }
  void SetCurFont(const std::string& name);
  void ResetCurFont();
  // The colour of unknown colour names and of text from now on.
  void SetDefaultTextColor(uint32_t colour);
  uint32_t GetCurrentColour() const { return currentColour_; }
  // Keyboard input on or off.
  void SetEnable(bool editable) { isEditable_ = editable ? 1 : 0; }
  bool IsEditable() const { return isEditable_ != 0; }
  // Ignored for an empty key or image 0; replaces a face of the same key.
  void AddFace(const std::string& key, const std::string& text, uint32_t imageId, int32_t x, int32_t y, int32_t width,
               int32_t height);
  // The nine images (top-left, top, top-right, left, centre, right,
  // bottom-left, bottom, bottom-right) of the frame behind the text, drawn
  // in white when the control has style 0x100000 or no back image.
  void SetTipFrame(uint32_t topLeft, uint32_t top, uint32_t topRight, uint32_t left, uint32_t centre, uint32_t right,
                   uint32_t bottomLeft, uint32_t bottom, uint32_t bottomRight);
  int32_t GetTextItemCount() const { return int32_t(items_.size()); }
  // The item at the index; null when out of range.
  const RenderItem* GetItem(int32_t index) const;
  // A text item's colour; 0 for other items and out of range.
  uint32_t GetTextItemColor(int32_t index) const;
  void SetTextItemColor(int32_t index, uint32_t colour);
  // The first selected item's number; 0 when none.
  int32_t GetSelectItemID() const;
  // Items stay valid until the text changes (an append, a dropped line,
  // Backspace, Clear).
  RenderItem* GetSelectItem() const;
  RenderItem* GetClickItem() const;
  // Every item's text, joined in order.
  void GetAllText(std::string& out) const;

  // Plain settings of the control.
  void SetItemBackColour(uint32_t colour) { itemBackColour_ = colour; }
  uint32_t GetItemBackColour() const { return itemBackColour_; }
  void SetFacesEnabled(bool on);
  void SetImagesClickable(bool on) { imagesClickable_ = on ? 1 : 0; }
  void SetBackImage(uint32_t id) { backImageId_ = id; }
  void SetFitToParent(bool on) { fitToParent_ = on ? 1 : 0; }
  void SetStickySelect(bool on) { stickySelect_ = on ? 1 : 0; }
  void SetHoverColour(uint32_t colour) { hoverColour_ = colour; }
  uint32_t GetHoverColour() const { return hoverColour_; }
  // Off: the fonts' outline is off while the control draws.
  void SetFontGrow(bool on) { fontGrow_ = on ? 1 : 0; }

  // Overrides.
  void RenderHintM(ICanvas* canvas) override;
  bool DrawM(ICanvas* canvas) override;
  bool OnParentSizeChangeM(RDWndBaseCL* wnd) override;
  bool LButtonDownM(uintptr_t wparam, RDPoint* point) override;
  bool MouseMoveM(uintptr_t wparam, RDPoint* point) override;
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;
  bool MouseOutM(uintptr_t wparam, RDPoint* point) override;
  bool OnActiveM(bool active) override;
  bool OnKeyDownM(uintptr_t key, intptr_t lparam) override;
  bool OnKeyUpM(uintptr_t key, intptr_t lparam) override;
  bool IsShowCursor() override;
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
  bool SetSizeM(int32_t width, int32_t height) override;

private:
  // The markup reader: the text (NUL at text[length]) laid out piece by
  // piece; what it cannot read is text.
  void AnalyseStr(const char* text, size_t length);
  // The tag, emoticon or struck text at `at` (NUL at at[available]); the
  // bytes it took, 0 when none is there.
  size_t ReadMarkupAt(const char* at, size_t available);
  // Whether a byte may start a line feed, a tag or an emoticon (never a
  // lead byte: its character is text before anything else).
  bool StopsText(uint8_t c) const { return stopBytes_[c]; }
  // Tags read by their raw name (selection, title, colour, image id).
  size_t ReadPlainTag(std::string_view name, size_t tagLength);
  // Coded tags up to the spacing tag; false when the name is none of them.
  bool ReadCodedTag(GUIStringParse::ControlCode& code);
  // OFFSET (relative) and POS: X, then Y; a bad number ends the tag.
  void ApplyPen(const GUIStringParse::ControlCode& code, bool relative);
  // The font of new items on the UI manager's canvas; null when none.
  IRDFont* ItemFont() const;
  int32_t FontHeight() const;
  // Wrapped text: pieces share one number; hot and kind as given; `data`
  // goes with the first piece.
  void AddWrapped(const std::string& text, uint32_t colour, bool hot, int32_t kind,
                  std::unique_ptr<GUIStringParse::ControlCode> data);
  // Places a single item (measured already) at the pen and aligns the line
  // (at least the font's height).
  void PlaceSingle(std::unique_ptr<RenderItem> item, int32_t fontHeight);
  // An image item for the id (nothing when the canvas has no texture).
  void AddImage(uint32_t imageId);
  void AddFaceItem(const Face& face);
  void AddSpacing(int32_t spacing);
  // The markup's pen moves (y in the kept text); the pen stays within
  // +-kPenLimit of the text's top.
  void MovePen(int64_t dx, int64_t dy);
  void SetPen(int64_t x, int64_t y);
  void SetPenY(int64_t y);
  // Where the kept text starts in running layout coordinates.
  int32_t TopY() const { return lineTops_.front(); }
  // Brings the running coordinates back near 0 once they have come far.
  void Rebase();
  // Emoticon whose key is the shortest prefix of the text; null when none.
  const Face* MatchFace(std::string_view text) const;
  bool CurrentLineEmpty() const { return currentLineFirst_ >= items_.size(); }
  // Every item of the current line sits on the line's common bottom.
  void AlignLine();
  void AlignLine(int32_t fontHeight);
  void UpdateStopBytes();
  void DropExcessLines();
  void DropFirstLine();
  // The item under a point of the control; null when none.
  RenderItem* HitItem(const RDPoint& point) const;
  // The caret of the input method at the end of the text.
  void PlaceImeCaret();
  // SetScrollPos; whether the position changed.
  bool ChangeScroll(int64_t pos);
  void RemoveLastItem();
  static int32_t NextItemNumber();
  // Text pieces of dropped lines are kept for the next ones (a chat log
  // drops and makes one line per message).
  std::unique_ptr<TextItem> NewTextItem();
  void Recycle(std::unique_ptr<RenderItem> item);

  uint32_t itemBackColour_ = 0;
  std::map<std::string, Face, std::less<>> faceTable_;
  std::bitset<256> faceFirstBytes_;
  std::array<bool, 256> stopBytes_{};             // StopsText of every byte
  std::deque<std::unique_ptr<RenderItem>> items_; // the first line's pieces leave from the front
  std::vector<std::unique_ptr<TextItem>> spareTextItems_;
  static constexpr size_t kSpareTextItems = 64;
  size_t currentLineFirst_ = 0;     // the current line's first item
  std::deque<int32_t> lineTops_{0}; // the running top of every kept line, the current one last
  int32_t textViewWidth_ = 0;
  int32_t textViewHeight_ = 0;
  int32_t contentLeft_ = 0;
  int32_t contentTop_ = 0;
  int32_t lineSpacing_ = kDefaultLineSpacing;
  uint32_t currentColour_ = 0xFFFFFFFF;
  int32_t penY_ = 0; // running layout coordinates
  int32_t penX_ = 0;
  int32_t lineNumber_ = 0; // running number of the current line
  int32_t firstLine_ = 0;  // running number of the first kept line
  int32_t selectRegion_ = 0;
  int32_t scrollPos_ = 0;
  int32_t lineMaxHeight_ = 0;
  int32_t facesEnabled_ = 1;
  uint32_t defaultTextColour_ = 0xFF000000;
  int32_t imagesClickable_ = 0;
  uint32_t backImageId_ = 0;
  int32_t isEditable_ = 1;
  int32_t fitToParent_ = 0;
  std::string pendingBytes_;
  int32_t lineHeight_ = 12;
  int32_t maxLines_ = kDefaultMaxLines;
  int32_t widestLine_ = 0;
  std::string fontName_ = "system";
  const std::string* itemFont_ = nullptr; // fontName_ as the pieces share it
  // The canvas's font name as the pieces share it, kept from one frame to
  // the next (the name rarely changes).
  const std::string* drawFont_ = nullptr;
  std::string savedFontName_ = "system";
  int32_t stickySelect_ = 0;
  uint32_t hoverColour_ = kHoverColour;
  int32_t lineLimitPerAdd_ = kDefaultLineLimitPerAdd;
  int32_t leftBorder_ = 0;
  int32_t fontGrow_ = 1;
  std::string pendingText_;
  std::unique_ptr<FrameImages> tipFrame_;
};

// The colour of a name of the markup's colour table (COLOR_RED, ...), and
// of END: the default text colour the last SetDefaultTextColor gave (black
// until then). False for other names.
bool FindRichEditColour(std::string_view name, uint32_t* colour);
