#pragma once
// The steps every game window takes at the same points of its life, in one
// place. A window is built in this order (leaving out what it does not need):
//   1. the RDWnd2DBaseCL constructor with its name (also its layout's name),
//      its parent (the desktop for a top-level window) and style 0;
//   2. PlayOpenSound;
//   3. LoadLayout(name); 4. CalSize when the layout gives no size;
//   5. Tools::ModifyWndProperty with its flags;
//   6. SetStyleM(256), so that it comes to the top when activated;
//   7. PlaceFromStore with its default place and position type;
//   8. its children looked up by name (TryFindChildM; a missing one is
//      skipped), 9. their events bound to member functions (WndEventCB and
//      the binders), 10. observers and a first refresh.
// A button handler acts on a release (1002) only when ReleasedInsideSender
// holds. A CloseM override returns at once while the window is closing or
// closed (CloseM runs once), does its own clean-up, then calls the base.
// Its destructor, in this order: its Lua close event, StorePlace,
// PlayCloseSound, then it tells the form manager that its slot is free.
//
// Sounds go through the GUI bridge as kind 5; places through the window
// position store (WndPosMgr), whose failures reach the caller as its int 0.
// A null window is ignored. Game thread only.
#include <cstdint>

class RDWnd2DBaseCL;

namespace WindowPattern {

constexpr const char* kOpenSound = "Sound/UI/mianbantanchu";
constexpr const char* kCloseSound = "Sound/UI/guanbi";
constexpr int32_t kUISoundKind = 5;

void PlayOpenSound();
void PlayCloseSound();
// Moves the window to the place the store keeps under its name, for its
// current size (made from the defaults when the store has none).
void PlaceFromStore(RDWnd2DBaseCL* wnd, int32_t defx, int32_t defy, int32_t postype);
// Stores the window's place and size under its name.
void StorePlace(RDWnd2DBaseCL* wnd);
// Stores the place of every window below `root` that the store keeps a
// place for, as its destructor would: the game's orderly end ends the
// process without destroying the windows still open or fading out.
void StoreOpenPlaces(RDWnd2DBaseCL* root);

} // namespace WindowPattern
