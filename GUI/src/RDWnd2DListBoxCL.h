#pragma once
// The multi-column list: rows of text cells drawn row by row, a hovered and
// a selected cell, wheel scrolling, and a vertical scroll bar "scrollV" it
// makes itself as a child once the rows no longer fit (unless its scroll
// images are all 0). Cells keep a colour, a pointer-sized user value and an
// icon; rows keep a hover and a selection background image; a fill image can
// fix the list's height to whole rows. Columns with the format bit
// 0x80000000 or 0x20000000 show check marks ("1" checked, "0" unchecked).
//
// Events: 1700 {list, 0, column, row} when a selection is made (click, right
// click, SetCurSelM); 1701 {list, 0, 0, 0} when the top row changes through
// the wheel or SetCurSelM.
//
// Limits: a row keeps the cells it was made with; when the column count
// grows later, its missing cells read as empty (text colour, data 0), take
// no writes and draw nothing. Every row and column argument is checked:
// out of range means "nothing" for setters and the stated default for
// getters. Selection and hover may name a row deleted since; it draws no
// highlight.
//
// Operations that do not draw consult the UI manager's canvas (row height,
// image sizes); drawing uses the canvas handed to DrawM. Game thread only.
// Failures: the toolkit's catch-all convention
// ("RDWnd2DListBoxCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Core/Canvas/CanvasRect.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DScrollBarVCL;

// One cell of a list row.
struct ListCell {
  std::string text;
  uint32_t colour = 0xFFFFFFFFu;
  uintptr_t data = 0;
  int32_t image = 0;
};

// One row: its cells and the images drawn behind it while hovered or
// selected (0 = none).
struct ListRow {
  std::vector<ListCell> cells;
  int32_t hoverImage = 0;
  int32_t selectImage = 0;
};

class RDWnd2DListBoxCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 1701 (the wheel over the list), replacing an earlier one.
  void SetOnWheel(EventCallback callback) { RegistEventM(GuiEvent::kListTopRow, std::move(callback)); }
  static constexpr const char* kScrollBarName = "scrollV";
  // The two format bits that make a column show check marks.
  static constexpr uint32_t kCheckColumnBits = 0x80000000u | 0x20000000u;
  static constexpr uint32_t kCheckedImage = 1900112014u;
  static constexpr uint32_t kUncheckedImage = 1900112013u;
  static constexpr uint32_t kHoverImage = 1900010074u;
  static constexpr uint32_t kSelectImage = 1900010073u;
  static constexpr uint32_t kHighlightColour = 0x64FFFFFFu;

  RDWnd2DListBoxCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t style);
  ~RDWnd2DListBoxCL() override;

  // Overrides.
  // The fill image or background, then the visible rows (DrawItemM).
  bool DrawM(ICanvas* canvas) override;
  // Columns keep their positions when the size changes.
  bool OnSizeChangeM(RDWndBaseCL* wnd) override;
  bool LButtonClickM(uintptr_t wparam, RDPoint* point) override;
  bool RButtonClickM(uintptr_t wparam, RDPoint* point) override;
  bool MouseMoveM(uintptr_t wparam, RDPoint* point) override;
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;
  bool MouseOutM(uintptr_t wparam, RDPoint* point) override;

  // Virtual operations of the list.
  // One row into rect {top, left, bottom, right}; nothing for a row out of
  // range.
  virtual void DrawItemM(ICanvas* canvas, int32_t row, CanvasRect rect);
  // The next cell through the add cursor; a new row when the cursor is at
  // column 0.
  virtual void AddColorStringM(const std::string& text, uint32_t colour);
  virtual void AddStringM(const std::string& text);
  virtual void SetItemTextM(int32_t row, int32_t column, const std::string& text);
  virtual void DeleteRowM(int32_t row);
  virtual void ClearM();
  virtual int32_t GetRowCountM() { return int32_t(rows_.size()); }
  virtual int32_t GetTopRowM() { return topRow_; }
  virtual int32_t GetVisibleRowCountM();
  virtual std::string GetItemTextM(int32_t row, int32_t column);
  virtual std::string GetRowTextM(int32_t row) { return GetItemTextM(row, 0); }
  virtual int32_t GetItemHeightM(int32_t row);
  // The first row's hover image height + 1 when it exists, else the font
  // height + row spacing.
  virtual int32_t GetRowHeightM();
  // Width - text margin - the own scroll bar's width.
  virtual int32_t GetTextWidthM();
  virtual int32_t GetRowSpacingM() { return rowSpacing_; }
  virtual void SetRowSpacingM(int32_t value) { rowSpacing_ = value; }
  virtual void SetTextMarginM(int32_t value) { textMargin_ = value; }
  virtual void SetCurSelM(int32_t row, int32_t column);
  // {column, row}.
  virtual RDPoint GetCurSelM() { return {selColumn_, selRow_}; }
  // The cell at a client point as {column, row}; -1 where there is none.
  virtual RDPoint HitTestM(int32_t x, int32_t y);
  // Makes, updates or removes "scrollV" as the rows need it.
  virtual void UpdateScrollBarM();

  // Plain operations.
  void SetColumnCount(int32_t count);
  int32_t GetColumnCount() const { return columnCount_; }
  void SetColumnPos(int32_t column, int32_t x);
  int32_t GetColumnPos(int32_t column) const;
  void SetColumnFormat(int32_t column, uint32_t format);
  uint32_t GetColumnFormat(int32_t column) const;
  void SetCellColor(int32_t row, int32_t column, uint32_t colour);
  uint32_t GetCellColor(int32_t row, int32_t column) const;
  void SetCellData(int32_t row, int32_t column, uintptr_t value);
  uintptr_t GetCellData(int32_t row, int32_t column) const;
  void SetCellImage(int32_t row, int32_t column, int32_t imageId);
  void SetRowData(int32_t row, uintptr_t value);
  uintptr_t GetRowData(int32_t row) const;
  void SetRowHoverImage(int32_t row, int32_t imageId);
  void SetRowSelectImage(int32_t row, int32_t imageId);
  // Stores both; with the image's texture the height becomes whole rows of
  // it (with autoHeight no more than the rows present).
  void SetFillImage(int32_t imageId, bool autoHeight);
  // The images of the scroll bar the list makes; all four 0: none is made.
  void SetScrollBarImage(int32_t up, int32_t thumb, int32_t down, int32_t track);
  void SetReSelectNotify(bool on) { reSelectNotify_ = on ? 1 : 0; }
  void SetBackColor(uint32_t colour);
  void SetDefaultTextColor(uint32_t colour);
  // Brings an outside scroll bar in step with the list (not kept); null
  // switches the external scroll bar off.
  void AttachScrollBar(RDWnd2DScrollBarVCL* bar);
  // The scroll handler: row (first value - 1) becomes the top row.
  void OnScrollBarEvent(const EventDataD& event);
  // Binds a callback to 1700.
  void SetOnItemClick(EventCallback callback) { RegistEventM(GuiEvent::kListRowClick, std::move(callback)); }

  RDPoint GetHover() const { return {hoverColumn_, hoverRow_}; }
  uint32_t GetDefaultTextColor() const { return cellTextColour_; }
  // The own scroll bar "scrollV"; null while there is none.
  RDWnd2DScrollBarVCL* GetScrollBar() const;
  const std::vector<ListRow>& GetRows() const { return rows_; }

private:
  // The cell, or null when row or column is out of range or the row was
  // made with fewer cells.
  ListCell* Cell(int32_t row, int32_t column);
  const ListCell* Cell(int32_t row, int32_t column) const;
  // Top row from a wanted value: 0 .. rows - 1, then at most rows - visible.
  void ClampTop(int32_t wanted, int32_t visible);
  void Select(bool honourReSelect);
  void PlaceColumns();
  int32_t FontHeight();
  int32_t ImageHeight(int32_t imageId);

  uint32_t scrollHandle_ = 0; // "scrollV", by handle (it may be released from elsewhere)
  std::vector<ListRow> rows_;
  std::vector<int32_t> columnPos_{0};
  std::vector<uint32_t> columnFormat_{0};
  int32_t selColumn_ = -1;
  int32_t selRow_ = -1;
  int32_t hoverColumn_ = -1;
  int32_t hoverRow_ = -1;
  uint32_t backColour_ = 0x00000000u;
  uint32_t cellTextColour_ = 0xFFFFFFFFu;
  uint32_t selectColour_ = 0x640000FFu;
  uint32_t hoverColour_ = 0x64C8C800u;
  int32_t addCursor_ = 0;
  int32_t rowSpacing_ = 6;
  int32_t textMargin_ = 5;
  int32_t topRow_ = 0;
  int32_t columnCount_ = 1;
  int32_t scrollImages_[4] = {1900100104, 1900100100, 1900100108, 0};
  int32_t fillImage_ = 0;
  int32_t reSelectNotify_ = 0;
  int32_t externalScrollBar_ = 0;
  int32_t autoHeight_ = 0;
  int32_t drawRowHeight_ = -1; // the row height while DrawM draws the rows; -1 otherwise
};
