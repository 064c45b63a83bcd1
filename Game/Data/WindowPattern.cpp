/*
 * Plays the window sounds and carries a window's place between the window and the WndPosMgr store,
 * with the window's name as the key. PlaceFromStore makes a missing entry through GetWndPos, while
 * StorePlace has no effect for a name without one, so the first has to come before the second.
 */
#include "Game/Data/WindowPattern.h"

#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/WndPosMgr.h"

#include <vector>

namespace WindowPattern {

void PlayOpenSound() { RDGetGUIDataBridge()->PlayUISound(kOpenSound, kUISoundKind); }

void PlayCloseSound() { RDGetGUIDataBridge()->PlayUISound(kCloseSound, kUISoundKind); }

void PlaceFromStore(RDWnd2DBaseCL* wnd, int32_t defx, int32_t defy, int32_t postype) {
  if (wnd == nullptr)
    return;
  const RDPoint at = wnd->GetPosM();
  const RDSize size = wnd->GetSizeM();
  int32_t x = at.x;
  int32_t y = at.y;
  WndPosMgr::GetInstance()->GetWndPos(wnd->GetNameM(), x, y, size.width, size.height, defx, defy, postype);
  wnd->SetPosM(x, y);
}

void StorePlace(RDWnd2DBaseCL* wnd) {
  if (wnd == nullptr)
    return;
  const RDPoint at = wnd->GetPosM();
  const RDSize size = wnd->GetSizeM();
  WndPosMgr::GetInstance()->SetWndPos(wnd->GetNameM(), at.x, at.y, size.width, size.height);
}

void StoreOpenPlaces(RDWnd2DBaseCL* root) {
  if (root == nullptr)
    return;
  WndPosMgr* store = WndPosMgr::GetInstance();
  // Children still pending are added to a copy of the child list, so their places are stored too
  // and the window's own lists stay unchanged.
  std::vector<RDWndBaseCL*> open(root->GetChildListM());
  const std::vector<RDWndBaseCL*>& pending = root->GetPendingChildList();
  open.insert(open.end(), pending.begin(), pending.end());
  for (RDWndBaseCL* child : open) {
    auto* window = dynamic_cast<RDWnd2DBaseCL*>(child);
    if (window == nullptr)
      continue;
    // Only the windows that asked the store for a place have an entry.
    if (store->FindEntry(window->GetNameM()) != nullptr)
      StorePlace(window);
    // Goes down even when this window has no entry, because a window below it may have one.
    StoreOpenPlaces(window);
  }
}

} // namespace WindowPattern
