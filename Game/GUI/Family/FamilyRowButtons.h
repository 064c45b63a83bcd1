#pragma once
// The buttons the family's paged lists put beside their rows (accept and
// refuse an applicant, apply to a family): made by the window from a
// template child of its layout, or from its default place and picture,
// named "<prefix>_<row>", one row pitch apart; a button finds its row back
// from its name. Game thread only.
#include <cstdint>
#include <string>

class RDWnd2DBaseCL;
class RDWnd2DButtonCL;
class RDWndBaseCL;

namespace FamilyRowButtons {

struct Place {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t image = 0;
};

// The layout's template of that name hidden, its place and picture taken
// (a template that is no button keeps the default picture); the defaults
// without one.
Place TakeTemplate(RDWnd2DBaseCL* window, const char* name, Place defaults);
// The hidden button "<prefix>_<row>" at the row's place, its size its
// picture's.
RDWnd2DButtonCL* Make(RDWnd2DBaseCL* window, const char* prefix, int32_t row, const Place& first, int32_t pitch);
// The number after the last '_' of the button's name when it is a row
// below `rows` (digits only, no sign); -1 otherwise.
int32_t RowOf(RDWndBaseCL* button, int32_t rows);

} // namespace FamilyRowButtons
