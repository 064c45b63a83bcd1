#pragma once
// The second-password hub ("DefendPanel"): one button per action. "BtnSet"
// toggles the set panel, or the change panel once a password is set;
// "BtnUnlock" toggles the unlock panel while a password is set and the
// role (with a local player) is locked; "BtnRemove" toggles the remove
// panel while a password is set. A button that does not apply is grey and
// disabled. Opened by the server's form "帐号安全"; RefreshState runs when
// it opens and after each successful answer (RefreshDefendPanel).
// A missing layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "Game/GUI/Protect/DefendWindow.h"

class DefendPanel : public DefendWindow {
public:
  static constexpr const char* kName = "DefendPanel";

  explicit DefendPanel(const std::string& name);
  ~DefendPanel() override;

  void RefreshState();
  // The open hub's RefreshState; nothing without one.
  static void RefreshDefendPanel();

  void ToggleSetpsd(EventDataD event);
  void ToggleModifypsd(EventDataD event);
  void ToggleUnlock(EventDataD event);
  void ToggleRemovepsd(EventDataD event);
};
