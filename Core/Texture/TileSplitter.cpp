/*
 * Split works out column and row cuts as offsets from the rectangle's corner, then combines them
 * into pieces that FindPiece searches. All three lists are members reused by each Split, so a
 * returned reference shows the newest result only.
 */
#include "Core/Texture/TileSplitter.h"

// Never returns less than 16, so the cutting loops in Split always advance.
int32_t TileSplitter::PieceSize(int32_t n) noexcept {
  if (n > 64)
    return 128;
  if (n > 32)
    return 64;
  if (n > 16)
    return 32;
  return 16;
}

const std::vector<RecordRect>& TileSplitter::Split(const RecordRect& rect) {
  pieces_.clear();
  columnCuts_.clear();
  rowCuts_.clear();
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  columnCuts_.push_back(0);
  // A width of 150 gives cuts 0, 128 and 160: the remaining 22 needs a 32 piece, which overhangs
  // by 10.
  while (width > 0 && columnCuts_.back() < width)
    columnCuts_.push_back(columnCuts_.back() + PieceSize(width - columnCuts_.back()));
  rowCuts_.push_back(0);
  // One 64-wide column taller than 128 takes 256-high rows: half the parts.
  const bool narrowColumn = columnCuts_.size() == 2 && columnCuts_[1] == 64;
  // For 50 by 300 the row cuts are 0, 256 and 320, two pieces instead of three.
  while (height > 0 && rowCuts_.back() < height) {
    const int32_t remaining = height - rowCuts_.back();
    rowCuts_.push_back(rowCuts_.back() + (narrowColumn && remaining > 128 ? 256 : PieceSize(remaining)));
  }
  for (size_t i = 1; i < rowCuts_.size(); ++i)
    for (size_t j = 1; j < columnCuts_.size(); ++j)
      pieces_.push_back(RecordRect{rect.left + columnCuts_[j - 1], rect.top + rowCuts_[i - 1],
                                   rect.left + columnCuts_[j], rect.top + rowCuts_[i]});
  return pieces_;
}

int32_t TileSplitter::FindPiece(int32_t x, int32_t y) const noexcept {
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const RecordRect& p = pieces_[i];
    // Right and bottom are exclusive, so a point on a shared edge belongs to one piece only.
    // Coordinates are those of the rectangle given to Split.
    if (p.left <= x && x < p.right && p.top <= y && y < p.bottom)
      return int32_t(i);
  }
  return -1;
}

TileSplitter& TileSplitter::Shared() {
  static TileSplitter splitter;
  return splitter;
}

// Edges count here, unlike in FindPiece: a right side of 10 overlaps a left side of 10.
bool RectsOverlap(const RecordRect& a, const RecordRect& b) noexcept {
  return !(b.right < a.left || a.right < b.left || b.bottom < a.top || a.bottom < b.top);
}
