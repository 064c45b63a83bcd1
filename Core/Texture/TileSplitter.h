#pragma once
// Cuts a large image into power-of-two pieces (16 to 128 pixels a side, and
// 64 x 256 for a narrow tall image) so that every piece is a size class of
// the texture tile pool.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Canvas/CanvasRect.h"

class TileSplitter {
public:
  // Side of the next piece for a remaining length n: 128 above 64, then 64,
  // 32 or 16 (the smallest of them that holds n).
  static int32_t PieceSize(int32_t n) noexcept;

  // Pieces row by row from the top, each row from the left. The last row
  // and column may reach beyond the rectangle. Empty for a width or height
  // of 0 or less.
  const std::vector<RecordRect>& Split(const RecordRect& rect);
  // Index of the first piece holding (x, y), or -1.
  int32_t FindPiece(int32_t x, int32_t y) const noexcept;

  const std::vector<RecordRect>& Pieces() const noexcept { return pieces_; }
  int32_t ColumnCutCount() const noexcept { return int32_t(columnCuts_.size()); }
  int32_t RowCutCount() const noexcept { return int32_t(rowCuts_.size()); }
  const std::vector<int32_t>& ColumnCuts() const noexcept { return columnCuts_; }
  const std::vector<int32_t>& RowCuts() const noexcept { return rowCuts_; }

  // The splitter used when a caller brings none. Draw thread only.
  static TileSplitter& Shared();

private:
  std::vector<RecordRect> pieces_;
  std::vector<int32_t> columnCuts_;
  std::vector<int32_t> rowCuts_;
};

// Rectangles (left, top, right, bottom) that share at least an edge point.
bool RectsOverlap(const RecordRect& a, const RecordRect& b) noexcept;
