#pragma once
// The protection icon beside the own portrait: a shining button "BtnDefend"
// that leads to the second-password panels: the set panel while no password
// is set, the unlock panel while the role is locked (with a local player).
// A click toggles that panel; when neither applies the icon closes itself.
// A panel of the heads-up display, made by GameMainInterface with itself as
// parent, from the layout "DefendIcon"; closing it clears the display's
// pointer, and it comes back only with a new display.
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class DefendIcon : public RDWnd2DBaseCL {
public:
  DefendIcon(const std::string& name, RDWnd2DBaseCL* parent);
  ~DefendIcon() override;

  // "DefendSetpsd", "DefendUnlock" or empty.
  static std::string GetTarget();
  void OnClick(EventDataD event);
  void CloseM() override;
};
