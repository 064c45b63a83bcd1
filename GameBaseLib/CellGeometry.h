#pragma once
// Map cells and scene pixels. A cell is 64 x 32 scene pixels, x to the
// right and y downwards; terrain, path search and tracks count in cells,
// drawing, effects and the camera in pixels. Pixel-to-cell division
// truncates toward zero as the game always did, so pixels -63 to 63 all lie
// in column 0.
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 32;

constexpr int CellCenterX(int cellX) { return cellX * kCellWidth + kCellWidth / 2; }
constexpr int CellCenterY(int cellY) { return cellY * kCellHeight + kCellHeight / 2; }
constexpr int CellOfPixelX(int pixelX) { return pixelX / kCellWidth; }
constexpr int CellOfPixelY(int pixelY) { return pixelY / kCellHeight; }
// Whether the centre of cell (x, y) is a pixel an int holds: cells from the
// server are checked before they become pixels.
constexpr bool CellCentreFits(int cellX, int cellY) {
  return cellX >= -(1 << 25) && cellX < (1 << 25) && cellY >= -(1 << 26) && cellY < (1 << 26);
}
