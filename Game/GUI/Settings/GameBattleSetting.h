#pragma once
// The battle page of the settings dialog: ten option boxes ("Check0" to
// "Check9"), the key F1 to F8 ("Combox0") and a delay in milliseconds
// ("Edit0", digits only). It edits the current role's battle settings of
// the settings store in place and saves them after every change, a typed
// digit included (typing "250" saves 2, 25 and 250). Without a local role
// it shows "1000", F1 and clear boxes and stores nothing.
//
// The options the store holds are read as far as they go; a toggle on a
// shorter list first extends it to the ten options.
//
// Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class GameBattleSettingData;

class GameBattleSetting : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kOptionCount = 10;
  static constexpr int32_t kKeyCount = 8;
  static constexpr uint32_t kCaptionColour = 0xFFE6E06C;
  static constexpr const char* kDefaultDelay = "1000";

  GameBattleSetting(const std::string& name, RDWndBaseCL* parent);

  // Flips the box of that option (0 to 9) without touching the settings;
  // other values are ignored. The hot key that switches option 9 changes
  // and saves the setting itself and calls this for an open page.
  void ToggleOption(int32_t option);

  void OnCheck(EventDataD event);
  void OnKeySelect(EventDataD event);
  void OnDelayChange(EventDataD event);

  // The current role's battle settings; null without a local role.
  static GameBattleSettingData* RoleSettings();
};
