#pragma once
// The role creation's hair colours: the palette picture is a grid of
// kHairPaletteColumns x kHairPaletteRows cells, row by row in this order;
// a click on a cell gives the hair its colour (ARGB).
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kHairPaletteColumns = 7;
inline constexpr int32_t kHairPaletteRows = 4;
inline constexpr size_t kHairPaletteCells = size_t(kHairPaletteColumns) * size_t(kHairPaletteRows);
inline constexpr std::array<uint32_t, kHairPaletteCells> kHairPalette = {
    0xFFC1C1D9, 0xFFD5A41F, 0xFFE9E995, 0xFF8EDA8E, 0xFF82C2C8, 0xFF8C8BD1, 0xFFF79FD2,
    0xFF757575, 0xFFC3651F, 0xFFD3D310, 0xFF41A442, 0xFF36AFB0, 0xFF6453AD, 0xFFAF44A6,
    0xFF343230, 0xFFBB2121, 0xFFA3AA00, 0xFF055F05, 0xFF1C578A, 0xFF302368, 0xFF501A77,
    0xFF000000, 0xFF5D1111, 0xFF676700, 0xFF032C04, 0xFF002447, 0xFF220042, 0xFF38003D,
};
