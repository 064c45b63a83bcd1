/*
 * Places one button per list row and later tells from a button's name which row it serves.
 * TakeTemplate supplies the place and picture, Make names the button after its row, and RowOf
 * reads that name back, so the "_<row>" ending must stay the same in both.
 */
#include "Game/GUI/Family/FamilyRowButtons.h"

#include "GUI/src/RDWnd2DButtonCL.h"

namespace FamilyRowButtons {

Place TakeTemplate(RDWnd2DBaseCL* window, const char* name, Place defaults) {
  auto* model = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(name));
  if (model == nullptr)
    return defaults;
  model->SetVisibleM(false);
  Place place{model->GetPosM().x, model->GetPosM().y, defaults.image};
  if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(model))
    place.image = button->GetImageID();
  return place;
}

RDWnd2DButtonCL* Make(RDWnd2DBaseCL* window, const char* prefix, int32_t row, const Place& first, int32_t pitch) {
  // Row 0 sits on the template's place: with first.y 50 and pitch 20, row 3 lands at y 110.
  auto* button =
      new RDWnd2DButtonCL(std::string(prefix) + "_" + std::to_string(row), window, first.image, first.x,
                          first.y + pitch * row, RDWnd2DButtonCL::kImageSize, RDWnd2DButtonCL::kImageSize, 0);
  button->SetVisibleM(false);
  return button;
}

int32_t RowOf(RDWndBaseCL* button, int32_t rows) {
  if (button == nullptr)
    return -1;
  const std::string name = button->GetNameM();
  const size_t mark = name.rfind('_');
  // Allows one to three digits, which also keeps the sum below from overflowing: "Btn_12" passes,
  // "Btn_" and "Btn_1234" give -1.
  if (mark == std::string::npos || mark + 1 == name.size() || name.size() - mark > 4)
    return -1;
  int32_t row = 0;
  for (size_t i = mark + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9')
      return -1;
    row = row * 10 + (name[i] - '0');
  }
  return row < rows ? row : -1;
}

} // namespace FamilyRowButtons
