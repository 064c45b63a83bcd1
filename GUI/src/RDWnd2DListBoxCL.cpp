/*
 * Keeps a scrolling table of text cells and draws the rows that fit. Rows enter through
 * AddColorStringM, one cell per call; the row height then gives the visible row count, the scroll
 * range and the hit test. The first row shown, topRow_, is shared by the scroll bar, the wheel,
 * SetCurSelM and DrawM. Mouse moves only record the hovered cell, and a click makes that cell the
 * selection. An event handler may destroy the list, so code that goes on after raising an event
 * first checks that the list's handle still resolves to it.
 */
#include "GUI/src/RDWnd2DListBoxCL.h"

#include <algorithm>
#include <cmath>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "GUI/GUIStringParse.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/GuiTextures.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Window/InputMessage.h"

namespace {} // namespace

RDWnd2DListBoxCL::RDWnd2DListBoxCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                                   int32_t height, uint32_t style)
    : RDWnd2DBaseCL(name, parent, style) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DListBoxCL));
  SetPosM(x, y);
  SetSizeM(width, height);
  // The column vectors must be as long as columnCount_ from the start, because HitTestM and
  // DrawItemM index them without a check.
  columnCount_ = 1;
  columnPos_.assign(1, 0);
  columnFormat_.assign(1, 0);
  RD_CATCH("RDWnd2DListBoxCL::RDWnd2DListBoxCL")
}

RDWnd2DListBoxCL::~RDWnd2DListBoxCL() = default;

// ---- cells ------------------------------------------------------------------

ListCell* RDWnd2DListBoxCL::Cell(int32_t row, int32_t column) {
  return const_cast<ListCell*>(static_cast<const RDWnd2DListBoxCL*>(this)->Cell(row, column));
}

// Null for a row or column out of range, which lets the cell setters ignore bad indexes and the
// getters fall back to a default. The pointer goes stale once rows_ changes, so it is not to be
// kept.
const ListCell* RDWnd2DListBoxCL::Cell(int32_t row, int32_t column) const {
  if (row < 0 || row >= int32_t(rows_.size()) || column < 0 || column >= columnCount_)
    return nullptr;
  const std::vector<ListCell>& cells = rows_[size_t(row)].cells;
  // A row made before the column count grew has fewer cells.
  return column < int32_t(cells.size()) ? &cells[size_t(column)] : nullptr;
}

// Fills the table cell by cell. addCursor_ is the next column to write: at 0 a new row is made,
// otherwise the text goes into the last row. With three columns, the texts a, b, c, d give one row
// a, b, c and a second row that starts with d. With one column, each call makes a row.
void RDWnd2DListBoxCL::AddColorStringM(const std::string& text, uint32_t colour) {
  RD_TRY
  if (addCursor_ >= columnCount_)
    addCursor_ = 0;
  if (addCursor_ == 0) {
    ListRow row;
    // All cells of the new row take this colour; a later call replaces it for the cell it fills.
    row.cells.assign(size_t(columnCount_), ListCell{std::string(), colour, 0, 0});
    row.cells[0].text = text;
    rows_.push_back(std::move(row));
    addCursor_ = 1;
  } else {
    // There is no such cell when the column count grew after the row was made. The text is then
    // dropped, but the cursor still advances.
    if (ListCell* cell = Cell(int32_t(rows_.size()) - 1, addCursor_)) {
      cell->text = text;
      cell->colour = colour;
    }
    ++addCursor_;
  }
  // Comes before UpdateScrollBarM, which compares the rows with height_: with auto height the list
  // first grows by the new row, and only then is the need for a bar judged.
  if (autoHeight_ != 0)
    SetFillImage(fillImage_, true);
  UpdateScrollBarM();
  Invalidate();
  RD_CATCH("RDWnd2DListBoxCL::AddColorStringM")
}

void RDWnd2DListBoxCL::AddStringM(const std::string& text) { AddColorStringM(text, cellTextColour_); }

void RDWnd2DListBoxCL::SetItemTextM(int32_t row, int32_t column, const std::string& text) {
  if (ListCell* cell = Cell(row, column)) {
    cell->text = text;
    Invalidate();
  }
}

void RDWnd2DListBoxCL::DeleteRowM(int32_t row) {
  RD_TRY
  if (row < 0 || row >= int32_t(rows_.size()))
    return;
  rows_.erase(rows_.begin() + row);
  UpdateScrollBarM();
  Invalidate();
  RD_CATCH("RDWnd2DListBoxCL::DeleteRowM")
}

void RDWnd2DListBoxCL::ClearM() {
  RD_TRY
  rows_.clear();
  // Without this, the next string would be taken for a later column of a row that is gone.
  addCursor_ = 0;
  selColumn_ = selRow_ = -1;
  hoverColumn_ = hoverRow_ = -1;
  topRow_ = 0;
  UpdateScrollBarM();
  Invalidate();
  RD_CATCH("RDWnd2DListBoxCL::ClearM")
}

std::string RDWnd2DListBoxCL::GetItemTextM(int32_t row, int32_t column) {
  const ListCell* cell = Cell(row, column);
  return cell != nullptr ? cell->text : std::string();
}

void RDWnd2DListBoxCL::SetCellColor(int32_t row, int32_t column, uint32_t colour) {
  if (ListCell* cell = Cell(row, column))
    cell->colour = colour;
}

// A cell that does not exist answers with the default text colour, the one AddStringM gives to new
// text.
uint32_t RDWnd2DListBoxCL::GetCellColor(int32_t row, int32_t column) const {
  const ListCell* cell = Cell(row, column);
  return cell != nullptr ? cell->colour : cellTextColour_;
}

void RDWnd2DListBoxCL::SetCellData(int32_t row, int32_t column, uintptr_t value) {
  if (ListCell* cell = Cell(row, column))
    cell->data = value;
}

uintptr_t RDWnd2DListBoxCL::GetCellData(int32_t row, int32_t column) const {
  const ListCell* cell = Cell(row, column);
  return cell != nullptr ? cell->data : 0;
}

void RDWnd2DListBoxCL::SetCellImage(int32_t row, int32_t column, int32_t imageId) {
  if (ListCell* cell = Cell(row, column))
    cell->image = imageId;
}

// Writes the value into each cell of the row. GetRowData reads column 0 only, so a later
// SetCellData on column 0 also changes what counts as the row's value.
void RDWnd2DListBoxCL::SetRowData(int32_t row, uintptr_t value) {
  if (row < 0 || row >= int32_t(rows_.size()))
    return;
  for (ListCell& cell : rows_[size_t(row)].cells)
    cell.data = value;
}

uintptr_t RDWnd2DListBoxCL::GetRowData(int32_t row) const { return GetCellData(row, 0); }

void RDWnd2DListBoxCL::SetRowHoverImage(int32_t row, int32_t imageId) {
  if (row >= 0 && row < int32_t(rows_.size()))
    rows_[size_t(row)].hoverImage = imageId;
}

void RDWnd2DListBoxCL::SetRowSelectImage(int32_t row, int32_t imageId) {
  if (row >= 0 && row < int32_t(rows_.size()))
    rows_[size_t(row)].selectImage = imageId;
}

// ---- columns ----------------------------------------------------------------

void RDWnd2DListBoxCL::PlaceColumns() {
  // Measured without the text margin and the scroll bar, if there is one now. A bar that appears
  // later does not move the columns.
  const int32_t textWidth = GetTextWidthM();
  columnPos_.assign(size_t(columnCount_), 0);
  columnFormat_.assign(size_t(columnCount_), 0);
  // Even shares, rounded down: a text width of 100 with three columns gives 0, 33 and 66.
  // Positions and formats set by hand before this are lost.
  for (int32_t i = 0; i < columnCount_; ++i)
    columnPos_[size_t(i)] = int32_t(std::trunc(double(i) * double(textWidth) / double(columnCount_)));
}

void RDWnd2DListBoxCL::SetColumnCount(int32_t count) {
  RD_TRY
  if (count == columnCount_)
    return;
  // At least one column is kept, as PlaceColumns divides by the count. It is stored first because
  // PlaceColumns reads it. Existing rows keep their old number of cells, which Cell and DrawItemM
  // allow for.
  columnCount_ = std::max(count, 1);
  PlaceColumns();
  Invalidate();
  RD_CATCH("RDWnd2DListBoxCL::SetColumnCount")
}

void RDWnd2DListBoxCL::SetColumnPos(int32_t column, int32_t x) {
  if (column >= 0 && column < columnCount_)
    columnPos_[size_t(column)] = x;
}

int32_t RDWnd2DListBoxCL::GetColumnPos(int32_t column) const {
  return column >= 0 && column < columnCount_ ? columnPos_[size_t(column)] : 0;
}

void RDWnd2DListBoxCL::SetColumnFormat(int32_t column, uint32_t format) {
  if (column >= 0 && column < columnCount_)
    columnFormat_[size_t(column)] = format;
}

uint32_t RDWnd2DListBoxCL::GetColumnFormat(int32_t column) const {
  return column >= 0 && column < columnCount_ ? columnFormat_[size_t(column)] : 0;
}

bool RDWnd2DListBoxCL::OnSizeChangeM(RDWndBaseCL* wnd) {
  RD_TRY
  // Asking for the same count keeps the columns where they are.
  SetColumnCount(columnCount_);
  return RDWnd2DBaseCL::OnSizeChangeM(wnd);
  RD_CATCH("RDWnd2DListBoxCL::OnSizeChangeM")
}

// ---- geometry ---------------------------------------------------------------

int32_t RDWnd2DListBoxCL::FontHeight() {
  IRDFont* font = GetFontM();
  return font != nullptr ? font->GetHeight() : 0;
}

// The height of the image, or -1 when its texture is not available, so that a missing image can be
// told from one of no height.
int32_t RDWnd2DListBoxCL::ImageHeight(int32_t imageId) {
  RDSmartPtr<ITexture> texture = TextureOfImage(RDGetUICanvas(), imageId);
  return texture ? int32_t(texture->GetHeight()) : -1;
}

// One height serves all rows. While DrawM runs it is the value held there; otherwise the first
// row's hover image decides, plus one pixel (an image 20 high gives 21), and without such an image
// or its texture it is the font height plus the spacing.
int32_t RDWnd2DListBoxCL::GetRowHeightM() {
  RD_TRY
  if (drawRowHeight_ >= 0)
    return drawRowHeight_;
  if (!rows_.empty() && rows_[0].hoverImage != 0) {
    if (const int32_t h = ImageHeight(rows_[0].hoverImage); h >= 0)
      return h + 1;
  }
  return FontHeight() + rowSpacing_;
  RD_CATCH("RDWnd2DListBoxCL::GetRowHeightM")
}

int32_t RDWnd2DListBoxCL::GetItemHeightM(int32_t row) {
  if (row < 0 || row >= int32_t(rows_.size()))
    return 0;
  return GetRowHeightM();
}

// Counts whole rows only: a height of 100 with rows of 16 gives 6, and the last 4 pixels stay
// free.
int32_t RDWnd2DListBoxCL::GetVisibleRowCountM() {
  const int32_t rowHeight = GetRowHeightM();
  // A list without font and spacing has rows of no height: none fits.
  return rowHeight > 0 ? height_ / rowHeight : 0;
}

int32_t RDWnd2DListBoxCL::GetTextWidthM() {
  int32_t width = width_ - textMargin_;
  if (RDWnd2DScrollBarVCL* bar = GetScrollBar())
    width -= bar->GetSizeM().width;
  return width;
}

// The bar is looked up by its handle at each call instead of being kept as a pointer. Null means
// that the list has no bar of its own; one passed to AttachScrollBar is not found here.
RDWnd2DScrollBarVCL* RDWnd2DListBoxCL::GetScrollBar() const {
  if (scrollHandle_ == 0)
    return nullptr;
  return dynamic_cast<RDWnd2DScrollBarVCL*>(FromHandle(scrollHandle_));
}

// Returns the column in x and the row in y, each -1 when nothing is hit. The walk starts at
// topRow_, as that row is drawn at the top of the window.
RDPoint RDWnd2DListBoxCL::HitTestM(int32_t x, int32_t y) {
  RD_TRY
  if (x < 0 || x > width_ || y < 0 || y > height_)
    return {-1, -1};
  int32_t row = -1;
  for (int32_t i = std::max(topRow_, 0), y0 = 0; i < int32_t(rows_.size()); ++i) {
    const int32_t h = GetItemHeightM(i);
    // Both edges count and the first match wins, so a point on a shared edge belongs to the upper
    // row: with rows of 16, y = 16 is still the first one.
    if (y0 <= y && y <= y0 + h) {
      row = i;
      break;
    }
    y0 += h;
  }
  int32_t column = -1;
  // A column reaches up to the start of the next one, and the last has no right limit. A point
  // left of the first column's position hits none.
  for (int32_t j = 0; j < columnCount_; ++j)
    if (columnPos_[size_t(j)] <= x && (j == columnCount_ - 1 || x < columnPos_[size_t(j) + 1])) {
      column = j;
      break;
    }
  return {column, row};
  RD_CATCH("RDWnd2DListBoxCL::HitTestM")
}

// ---- scrolling --------------------------------------------------------------

void RDWnd2DListBoxCL::ClampTop(int32_t wanted, int32_t visible) {
  const int32_t rows = int32_t(rows_.size());
  const int32_t maxTop = rows - visible;
  wanted = std::clamp(wanted, 0, std::max(rows - 1, 0));
  topRow_ = std::min(wanted, maxTop);
}

void RDWnd2DListBoxCL::OnScrollBarEvent(const EventDataD& event) {
  RD_TRY
  const int32_t visible = GetVisibleRowCountM();
  if (int32_t(rows_.size()) - visible < 1)
    return;
  // Bar positions start at 1 and rows at 0, so position 1 shows row 0.
  ClampTop(event.p1 - 1, visible);
  Invalidate();
  RD_CATCH("RDWnd2DListBoxCL::OnScrollBarEvent")
}

// Only the fact that a bar is attached is kept, not the bar itself. Its range and position are set
// once here; afterwards the owner has to keep it in step, for which the wheel's kListTopRow event
// can serve. The flag lets the wheel scroll a list without a bar of its own.
void RDWnd2DListBoxCL::AttachScrollBar(RDWnd2DScrollBarVCL* bar) {
  RD_TRY
  if (bar == nullptr) {
    externalScrollBar_ = 0;
    return;
  }
  externalScrollBar_ = 1;
  // One position for each possible first row: 10 rows with 4 visible give 1 to 7. When all rows
  // fit, the range is 1 to 1.
  bar->SetRange(1, std::max(1, int32_t(rows_.size()) - GetVisibleRowCountM() + 1));
  bar->SetPos(topRow_ + 1);
  RD_CATCH("RDWnd2DListBoxCL::AttachScrollBar")
}

// The images are only stored; UpdateScrollBarM uses them when it next makes a bar. It makes none
// while the up, thumb or down image is 0, whereas the track image may be 0.
void RDWnd2DListBoxCL::SetScrollBarImage(int32_t up, int32_t thumb, int32_t down, int32_t track) {
  scrollImages_[0] = up;
  scrollImages_[1] = thumb;
  scrollImages_[2] = down;
  scrollImages_[3] = track;
}

void RDWnd2DListBoxCL::UpdateScrollBarM() {
  RD_TRY
  const int32_t rows = int32_t(rows_.size());
  RDWnd2DScrollBarVCL* bar = GetScrollBar();
  // Decides whether the list needs a bar of its own. Ten rows of 16 take 160, so a height of 100
  // needs one, with 6 rows visible and the range 1 to 5. The product is taken in 64 bits so that a
  // long list cannot overflow it.
  if (int64_t(rows) * GetRowHeightM() > height_) {
    if (bar == nullptr && scrollImages_[0] != 0 && scrollImages_[1] != 0 && scrollImages_[2] != 0) {
      bar = new RDWnd2DScrollBarVCL(kScrollBarName, this, uint32_t(scrollImages_[0]), uint32_t(scrollImages_[2]),
                                    uint32_t(scrollImages_[1]), 0, 0, 0, height_, 0, true);
      scrollHandle_ = bar->GetHandle();
      // The width is read back from the finished bar, to set it against the right edge.
      bar->SetPosM(width_ - bar->GetSizeM().width, 0);
      bar->SetLength(height_);
      // The handler captures the handle and not the list, so an event that comes after the list is
      // gone finds nothing and does nothing.
      const uint32_t self = GetHandle();
      bar->SetEventHandler2100([self](const EventDataD& event) {
        if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(FromHandle(self)))
          list->OnScrollBarEvent(event);
      });
      bar->SetRange(1, rows - GetVisibleRowCountM() + 1);
      bar->SetTrackImage(uint32_t(scrollImages_[3]));
    } else if (bar != nullptr) {
      bar->SetRange(1, rows - GetVisibleRowCountM() + 1);
    }
  } else if (bar != nullptr) {
    // Cleared before the release, so that GetScrollBar and the text width no longer count a bar
    // that is going away.
    scrollHandle_ = 0;
    bar->Release(); // leaves the child list by itself
  }
  RD_CATCH("RDWnd2DListBoxCL::UpdateScrollBarM")
}

// Fits the list's height to whole rows of the background image. An image 200 high with rows of 16
// holds 12, so the list becomes 192 high; with auto height and only 5 rows it becomes 80. When the
// texture is not available yet, the settings are kept and DrawM calls this again once it is.
void RDWnd2DListBoxCL::SetFillImage(int32_t imageId, bool autoHeight) {
  RD_TRY
  fillImage_ = imageId;
  autoHeight_ = autoHeight ? 1 : 0;
  RDSmartPtr<ITexture> texture = TextureOfImage(RDGetUICanvas(), imageId);
  const int32_t rowHeight = GetRowHeightM();
  if (!texture || rowHeight <= 0)
    return;
  int32_t fit = int32_t(texture->GetHeight()) / rowHeight;
  if (autoHeight)
    fit = std::min(fit, int32_t(rows_.size()));
  SetSizeM(width_, fit * rowHeight);
  if (RDWnd2DScrollBarVCL* bar = GetScrollBar()) {
    bar->SetLength(height_);
    bar->SetRange(1, int32_t(rows_.size()) - GetVisibleRowCountM() + 1);
  }
  RD_CATCH("RDWnd2DListBoxCL::SetFillImage")
}

void RDWnd2DListBoxCL::SetBackColor(uint32_t colour) {
  backColour_ = colour;
  Invalidate();
}

void RDWnd2DListBoxCL::SetDefaultTextColor(uint32_t colour) {
  cellTextColour_ = colour;
  Invalidate();
}

// ---- selection and mouse ----------------------------------------------------

void RDWnd2DListBoxCL::SetCurSelM(int32_t row, int32_t column) {
  RD_TRY
  const int32_t rows = int32_t(rows_.size());
  const int32_t visible = GetVisibleRowCountM();
  const int32_t oldTop = topRow_;
  // A row within the first page scrolls to the top; a later one becomes the first row shown, as
  // far as the last page allows. With 20 rows and 6 visible, row 3 gives 0, row 10 gives 10 and
  // row 18 gives 14.
  topRow_ = rows > visible && row >= visible ? std::min(row, rows - visible) : 0;
  if (row == selRow_ && column == selColumn_ && reSelectNotify_ == 0)
    return;
  selRow_ = std::min(row, rows - 1);
  selColumn_ = column;
  // Read before any event is raised, since the list may not exist afterwards. The selection is
  // already stored, so handlers see the new one.
  const uint32_t self = GetHandle();
  if (topRow_ != oldTop) {
    RaiseEventM(GuiEvent::kListTopRow, EventDataD(this, 0, 0, 0));
    if (FromHandle(self) != this)
      return;
  }
  // Looked up only after the event, whose handler may have changed the rows and with them the bar.
  if (RDWnd2DScrollBarVCL* bar = GetScrollBar()) {
    int32_t minimum = 0, maximum = 0;
    bar->GetRange(&minimum, &maximum);
    bar->SetPos(topRow_ + minimum);
  }
  RaiseEventM(GuiEvent::kListRowClick, EventDataD(this, 0, selColumn_, selRow_));
  if (FromHandle(self) != this)
    return;
  Invalidate();
  RD_CATCH("RDWnd2DListBoxCL::SetCurSelM")
}

// Takes the hovered cell as the selection, so it relies on an earlier MouseMoveM. Picking the
// selected cell again raises the event only for the left button, and only with reSelectNotify_
// set. The drop-down is closed even when the selection stays the same.
void RDWnd2DListBoxCL::Select(bool honourReSelect) {
  const bool differs = hoverColumn_ != selColumn_ || hoverRow_ != selRow_;
  if (differs || (honourReSelect && reSelectNotify_ != 0)) {
    selColumn_ = hoverColumn_;
    selRow_ = hoverRow_;
    const uint32_t self = GetHandle();
    RaiseEventM(GuiEvent::kListRowClick, EventDataD(this, 0, selColumn_, selRow_));
    if (FromHandle(self) != this)
      return;
    Invalidate();
  }
  // A pick closes the drop-down list it may be.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetDragDownBox(nullptr, false);
}

bool RDWnd2DListBoxCL::LButtonClickM(uintptr_t, RDPoint*) {
  RD_TRY
  Select(true);
  return false;
  RD_CATCH("RDWnd2DListBoxCL::LButtonClickM")
}

bool RDWnd2DListBoxCL::RButtonClickM(uintptr_t, RDPoint*) {
  RD_TRY
  Select(false);
  return false;
  RD_CATCH("RDWnd2DListBoxCL::RButtonClickM")
}

bool RDWnd2DListBoxCL::MouseMoveM(uintptr_t, RDPoint* point) {
  RD_TRY
  if (point == nullptr)
    return false;
  const RDPoint hit = HitTestM(point->x, point->y);
  // A point on no cell leaves the last hovered cell in place; MouseOutM is what clears it.
  if (hit.x >= 0 && hit.y >= 0 && hit.y < int32_t(rows_.size())) {
    if (hit.x != hoverColumn_ || hit.y != hoverRow_)
      Invalidate();
    hoverColumn_ = hit.x;
    hoverRow_ = hit.y;
  }
  return false;
  RD_CATCH("RDWnd2DListBoxCL::MouseMoveM")
}

bool RDWnd2DListBoxCL::MouseOutM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  RDWnd2DBaseCL::MouseOutM(wparam, point);
  hoverColumn_ = hoverRow_ = -1;
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DListBoxCL::MouseOutM")
}

bool RDWnd2DListBoxCL::MouseWheelM(uintptr_t wparam, RDPoint*) {
  RD_TRY
  RDWnd2DScrollBarVCL* bar = GetScrollBar();
  // With neither an own nor an attached bar the list does not scroll and goes back to its first
  // row.
  if (bar == nullptr && externalScrollBar_ == 0) {
    topRow_ = 0;
    return false;
  }
  const int32_t rows = int32_t(rows_.size());
  const int32_t visible = GetVisibleRowCountM();
  if (rows - visible < 1)
    return false;
  const int32_t oldTop = topRow_;
  // One row per wheel message, however large the delta is; a delta of 0 counts as up.
  ClampTop(Wnd::WheelDelta(wparam) >= 0 ? topRow_ - 1 : topRow_ + 1, visible);
  if (topRow_ != oldTop) {
    const uint32_t self = GetHandle();
    RaiseEventM(GuiEvent::kListTopRow, EventDataD(this, 0, 0, 0));
    if (FromHandle(self) != this)
      return false;
  }
  // Fetched again because the handler of the event above may have added or removed rows, and so
  // made or released the bar.
  if ((bar = GetScrollBar()) != nullptr) {
    int32_t minimum = 0, maximum = 0;
    bar->GetRange(&minimum, &maximum);
    bar->MoveTo(topRow_ + minimum);
  }
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DListBoxCL::MouseWheelM")
}

// ---- drawing ----------------------------------------------------------------

bool RDWnd2DListBoxCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  const int32_t rowHeight = GetRowHeightM();
  // Every row has this height while the list draws (it asks the window's
  // font, by name, each time otherwise).
  struct HeightHold {
    // Puts the field back to -1, meaning not held, on each way out of DrawM, exceptions included.
    // A value left behind would freeze the row height after a change of font or image.
    int32_t& field;
    ~HeightHold() { field = -1; }
  } hold{drawRowHeight_};
  drawRowHeight_ = rowHeight;
  const int32_t rows = int32_t(rows_.size());
  if (fillImage_ != 0) {
    RDSmartPtr<ITexture> texture = TextureOfImage(canvas, fillImage_);
    int32_t fit = 0;
    if (texture && rowHeight > 0) {
      fit = int32_t(texture->GetHeight()) / rowHeight;
      // Catches a texture that arrived after SetFillImage was called. The list is resized unless
      // its height already matches the rows the image holds or, as with auto height, the rows it
      // has.
      if (fit != height_ / rowHeight && int64_t(rows) * rowHeight != height_)
        SetFillImage(fillImage_, autoHeight_ != 0);
    }
    if (texture) {
      const int32_t h = autoHeight_ != 0 && rows < fit ? rows * rowHeight : fit * rowHeight;
      // CanvasRect is ordered top, left, bottom, right, unlike the arguments of FillRect below.
      const CanvasRect part{0, 0, h, width_};
      canvas->DrawImageRect(0, 0, &part, uint32_t(fillImage_));
    }
  } else {
    canvas->FillRect(0, 0, width_, height_, backColour_);
  }
  // Draws the background out before any row is queued, as the batch sorts by texture and could put
  // it over the rows.
  canvas->SpriteFlush();
  const int32_t visible = GetVisibleRowCountM();
  const int32_t right = GetTextWidthM();
  int32_t y = 0;
  for (int32_t i = std::max(topRow_, 0); i < rows && i < topRow_ + visible; ++i) {
    const int32_t h = GetItemHeightM(i);
    if (y + h > height_)
      break;
    DrawItemM(canvas, i, CanvasRect{y, 0, y + h, right});
    y += h;
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DListBoxCL::DrawM")
}

// Draws one row in layers: first the plate of a hovered or selected row, then for each cell its
// icon and its text, check mark or picture.
void RDWnd2DListBoxCL::DrawItemM(ICanvas* canvas, int32_t row, CanvasRect rect) {
  RD_TRY
  if (canvas == nullptr || row < 0 || row >= int32_t(rows_.size()))
    return;
  const ListRow& line = rows_[size_t(row)];
  const int32_t margin = textMargin_;
  // trunc(spacing * 0.5 + y), exactly, in integers: (spacing + 2y) / 2
  // truncates towards zero as well.
  const auto halfSpacingPlus = [this](int32_t y) { return int32_t((int64_t(rowSpacing_) + 2 * int64_t(y)) / 2); };
  // With a spacing of 5 and a top of 32 this is (5 + 62) / 2 = 33. Icons and the row's own plate
  // start here.
  const int32_t baseY = halfSpacingPlus(rect.top - 1);
  const bool hovered = row == hoverRow_;
  const bool selected = row == selRow_;
  int32_t textOffset = 0;

  if (line.hoverImage != 0 || line.selectImage != 0) {
    // With images of its own, a selected row shows the select image even under the mouse. The
    // built-in plates below go the other way round: hover wins.
    const int32_t image = selected ? line.selectImage : hovered ? line.hoverImage : 0;
    if (RDSmartPtr<ITexture> texture = TextureOfImage(canvas, image)) {
      canvas->DrawImageEx(margin, baseY, uint32_t(image), kGuiWhite, 0);
      // Drawn out before the row's text: the batch sorts by texture and
      // would lay the plate over the glyphs.
      canvas->SpriteFlush();
      // Centres the text on the plate: a plate 30 high and a font of 14 move it down by 8.
      textOffset = (int32_t(texture->GetHeight()) - canvas->GetFontHeight()) / 2;
    }
  } else if (hovered || selected) {
    const uint32_t image = hovered ? kHoverImage : kSelectImage;
    // The right edge already excludes the margin, so adding it back gives the full width beside
    // the bar. A list 200 wide with a margin of 5 and no bar has a right edge of 195 and a plate
    // of 198, one pixel free on each side.
    const int32_t w = rect.right + margin - 2;
    const int32_t h = rect.bottom - rect.top;
    RDSmartPtr<ITexture> texture = canvas->GetTexture(image);
    const int32_t tw = texture ? int32_t(texture->GetWidth()) : 0, th = texture ? int32_t(texture->GetHeight()) : 0;
    if (tw > 0 && th > 0) {
      // Stretched about its centre and added to what lies under it.
      int32_t ox = 0, oy = 0;
      canvas->GetOrigin(&ox, &oy);
      // Sprites already queued must go out with the old blend states; the flush after the draw
      // does the same for the plate before the states are restored.
      canvas->SpriteFlush();
      canvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendSrcAlpha);
      canvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
      // The origin moves to the middle of the plate and the sprite's centre to the middle of the
      // texture, so scaling grows the image evenly to both sides. A texture 66 wide is scaled by 3
      // for a plate of 198.
      canvas->MoveOrigin(1 + w / 2, rect.top + h / 2);
      canvas->SetScale(float(w) / float(tw), float(h) / float(th));
      canvas->SetSpriteCenter(float(tw) * 0.5f, float(th) * 0.5f, 0.0f);
      canvas->SetScaleEnabled(1);
      canvas->DrawImageEx(0, 0, image, kHighlightColour, 0);
      canvas->SpriteFlush();
      canvas->SetScale(1.0f, 1.0f);
      canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
      canvas->SetScaleEnabled(0);
      // MoveOrigin shifts the origin, so the saved one is set again; otherwise the cells below
      // would be drawn from the middle of the plate.
      canvas->SetOrigin(ox, oy);
      canvas->PopRenderState(Gfx::kRsSrcBlend);
      canvas->PopRenderState(Gfx::kRsDestBlend);
    } else {
      // Without a usable texture the row gets a plain coloured bar.
      canvas->FillRect(2, rect.top, rect.right + margin, rect.bottom, hovered ? hoverColour_ : selectColour_);
    }
  }

  const int32_t textY = halfSpacingPlus(rect.top - 1 + textOffset);
  // A row may have fewer or more cells than there are columns now, so the smaller number is drawn.
  const int32_t cellCount = std::min(columnCount_, int32_t(line.cells.size()));
  for (int32_t j = 0; j < cellCount; ++j) {
    const ListCell& cell = line.cells[size_t(j)];
    const int32_t left = columnPos_[size_t(j)];
    const int32_t right = j + 1 < columnCount_ ? columnPos_[size_t(j) + 1] : rect.right;
    int32_t iconWidth = 0;
    if (cell.image != 0) {
      if (RDSmartPtr<ITexture> icon = TextureOfImage(canvas, cell.image)) {
        canvas->DrawImageEx(margin + left, baseY, uint32_t(cell.image), kGuiWhite, 0);
        iconWidth = int32_t(icon->GetWidth());
      }
    }
    if (cell.text.empty())
      continue;
    const uint32_t format = columnFormat_[size_t(j)];
    if ((format & kCheckColumnBits) != 0) {
      // Starts at -1 so that text which gives no number selects neither mark. Only 1 and 0 have an
      // image.
      int32_t value = -1;
      GUIStringParse::ReadNumber(cell.text, &value);
      const uint32_t image = value == 1 ? kCheckedImage : value == 0 ? kUncheckedImage : 0;
      if (RDSmartPtr<ITexture> mark = TextureOfImage(canvas, int32_t(image))) {
        // Centred in the column: from 100 to 160, a mark 16 wide starts at 122.
        const int32_t x = left + (right - left - int32_t(mark->GetWidth())) / 2;
        canvas->DrawImageEx(x, halfSpacingPlus(rect.top - 3 + textOffset), image, kGuiWhite, 0);
      }
    } else if (cell.text[0] == '#' && GUIStringParse::IsLinkControl(cell.text.c_str(), "IMAGE")) {
      GUIStringParse::ControlCode code;
      GUIStringParse::ParseControlCode(cell.text.c_str(), code);
      int32_t id = 0;
      // A missing or unreadable ID gives image 0.
      if (const auto it = code.data.find("ID"); it == code.data.end() || !GUIStringParse::ReadNumber(it->second, &id))
        id = 0;
      if (RDSmartPtr<ITexture> picture = TextureOfImage(canvas, id)) {
        // The picture is centred on the whole row and not on its cell, with its own middle as the
        // sprite centre. That centre is set back to zero below, because the other images here are
        // placed by their corner.
        canvas->SetSpriteCenter(float(picture->GetWidth()) * 0.5f, float(picture->GetHeight()) * 0.5f, 0.0f);
        canvas->DrawImageEx((margin + rect.right + rect.left) / 2, (rect.top + rect.bottom) / 2, uint32_t(id),
                            kGuiWhite, 0);
        canvas->SpriteFlush();
        canvas->SetSpriteCenter(0.0f, 0.0f, 0.0f);
      }
    } else {
      // Cuts the text off at the next column's start, or at the row's right edge for the last
      // column. The text itself starts after the cell's icon.
      const CanvasRect clip{rect.top, left, rect.bottom, right};
      canvas->DrawTextRect(margin + iconWidth + left, textY, &clip, cell.text.c_str(), cell.colour, format);
    }
  }
  RD_CATCH("RDWnd2DListBoxCL::DrawItemM")
}
