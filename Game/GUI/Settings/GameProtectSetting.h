#pragma once
// The protection page of the settings dialog: ten rows of automatic potion
// use, each a box "Check%d", an item choice "Combox%d", a threshold
// "HPEdit%d" and an interval "DelayEdit%d" (digits only). Rows 0-3 drink
// when the life falls below the threshold, 4-7 when the mana does, 8-9
// when the player is hit with the life below it.
//
// Each change applies all ten rows at once to the role's protection
// settings and to the local player's automatic-use table (kind by row, the
// interval at least 1100 ms there, while the settings keep what was
// typed) and writes them to the role's file at once, as the other pages
// do: a game that ends while the dialog is open (or fading out) loses
// nothing. A write that fails says so in a system line.
//
// A combo row offers the item of one position of the row's item list; the
// list's last entry keeps the position chosen. An id the Item table does
// not know gets no combo row, and the other rows keep their own positions,
// so a choice always names the item it showed. A missing interval list
// entry reads as 0.
//
// Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class GameProtectSetting : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kRowCount = 10;
  static constexpr uint32_t kListFillHp = 1901900039;
  static constexpr uint32_t kListFillHit = 1901900038;

  GameProtectSetting(const std::string& name, RDWndBaseCL* parent);
  // Saves the protection settings.
  ~GameProtectSetting() override;

  // Reads the ten rows into the settings and the local player's
  // automatic-use table, and writes the settings' file; nothing without a
  // player or settings.
  void Apply();
  void OnChange(EventDataD event) { Apply(); }
};
