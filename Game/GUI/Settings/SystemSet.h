#pragma once
// The system menu of the game screen: back to the game, the game's settings
// (on their hot-key page from "HotKeySet"), the video and audio pages (one
// of each, children of the menu, closing with it) and leaving the game
// through the main bar's leave step. Made by the form manager
// ("SystemSet", Lua event 32), draggable, closed by ESC, "BackGame" and
// "Close"; its place is remembered. Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class SystemSet : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kStyle = 0x100;
  // Where it opens the first time: fractions of the screen, in percent.
  static constexpr int32_t kDefaultXPercent = 35;
  static constexpr int32_t kDefaultYPercent = 20;

  explicit SystemSet(const std::string& name);
  ~SystemSet() override;

private:
  void OnBackGame(EventDataD event);
  void OnGameSet(EventDataD event);
  void OnGraphicSet(EventDataD event);
  void OnSoundSet(EventDataD event);
  void OnHotKeySet(EventDataD event);
  void OnQuitGame(EventDataD event);
};
