#pragma once
// What the own equipment page and the inspection of another player's
// equipment share: the cells' panel order round the figure, the figure's
// shaped cells, the header (level, name, the family line a click copies)
// and the refine medal with its tip. Both windows load layouts with the
// same children; a child the layout lacks is skipped. Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWndBaseCL.h"

class RDItemCtrlCL;
class RDWnd2DBaseCL;

namespace EquipmentPanel {

constexpr int32_t kCellCount = 16;
// Cell "Equiment<k>" shows the item worn at position kPanelOrder[k]
// (record kPanelOrder[k] - 1 of the sixteen).
constexpr std::array<int32_t, kCellCount> kPanelOrder = {2, 9, 14, 12, 15, 8, 3, 4, 10, 11, 6, 7, 16, 1, 5, 13};
// "Equiment17" shows this position again, over the figure.
constexpr int32_t kFigureSlot = 14;
constexpr int32_t kFigureCell = 17;
constexpr uint32_t kMaleFigure = 1990401001u;
constexpr uint32_t kFemaleFigure = 1990401002u;
constexpr uint32_t kNoticeColour = 0xFFD10108u;

// The cell "Equiment<k>" of the window, null when its layout lacks it.
RDItemCtrlCL* Cell(RDWnd2DBaseCL* window, int32_t k);

// The figure's cells take their place, size and overlay mode; the second
// showing of the wings takes no clicks.
void ShapeCells(RDWnd2DBaseCL* window);
// The figure of the sex (1 a man's, anything else a woman's) under the
// armour's cell.
void SetFigure(RDWnd2DBaseCL* window, int32_t sex);

// Level and name lines disabled and centred, the family line centred and
// not selectable with `familyClick` on its release, the medal's frame and
// picture hidden with `medalTip` building the medal's tip.
void PrepareHeader(RDWnd2DBaseCL* window, EventCallback familyClick, EventCallback medalTip);
// The header's lines: the level ("%d"), the name and
// "<family>→<title>", an empty family line without a family.
void ShowHeader(RDWnd2DBaseCL* window, int32_t level, const std::string& name, const std::string& family,
                const std::string& title);

// The medal of the worn equipment's refine level (the scripts'
// "GetEquipedBaseRefineLevel" with `own`): its ItemRefine row's picture
// centred on the frame, both shown; hidden without a row or a picture.
void ShowMedal(RDWnd2DBaseCL* window, bool own);
// The medal's tip being built (the event carries the tip): the level, the
// number of ItemRefine rows and the level row's ten attribute pairs; a
// medal with a fixed hint keeps it.
void FillMedalTip(RDWnd2DBaseCL* window, const EventDataD& event, bool own);

// A release inside the family line copies the item under the press to the
// clipboard and says so in the chat.
void CopyFamilyLine(const EventDataD& event);

} // namespace EquipmentPanel
