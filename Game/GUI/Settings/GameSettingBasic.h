#pragma once
// The basic page of the settings dialog: fourteen display and play options
// ("Check0" to "Check13"), each one switch of the basic settings, written
// to "GameBasicSetting.xml" of the user folder at every click (a double
// toggle writes twice). The options act where they are read; option 4
// ("免Shift") is also pushed into the local player's Shift flag at once,
// as its inverse. Without a local player only the setting is stored. A
// write that fails says so in a system line; the box keeps its tick.
//
// Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class GameSettingBasic : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kOptionCount = 14;
  static constexpr int32_t kNoShiftOption = 4;
  static constexpr uint32_t kCaptionColour = 0xFFE6E06C;

  GameSettingBasic(const std::string& name, RDWndBaseCL* parent);

  void OnCheck(EventDataD event);
};
