#pragma once
// What the family window and its dialogs (the notice editor, the title and
// applicant windows) do alike at the start and the end of their lives: the
// open sound, the layout of the window's own name, the size of its
// children, style 256 (raised to the top once made, so that it lies over
// the window whose button opened it), dragging and ESC, a frame ("GUI_2")
// deaf to the mouse, and the place the position store keeps for the window (at first
// its defaults 50 and 30 as per cent of the free space), else centred
// across and at a third of the height down; at the end the place stored
// and the close sound. Game thread only.
class RDWnd2DBaseCL;

namespace FamilyDialogFrame {

// Everything of the start after the window's own constructor, the place
// included. A missing layout throws as LoadLayout does.
void Open(RDWnd2DBaseCL* wnd);
void Place(RDWnd2DBaseCL* wnd);
// The place stored and the close sound.
void Close(RDWnd2DBaseCL* wnd);

} // namespace FamilyDialogFrame
