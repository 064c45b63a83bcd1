#pragma once
// The revive dialog: modal, shown by the form manager when the local
// player's role is killed, 170 pixels below the screen's centre (layout
// "RelifeDialog": the text edit "Edit" and the button "BackCity"). It names
// the killer and offers one way out: "BackCity" asks the game server to
// revive the role in town (3:9 with kind 2) and closes the dialog. While it
// is open nothing beneath takes the mouse or the keys; closed, it leaves the
// modal stack at once. One instance: a second death replaces its text.
// A missing layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class RelifeDialog : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kBelowCentre = 170;
  static constexpr uint8_t kReviveInTown = 2;
  // The text's room, as the death notice's name field allows.
  static constexpr size_t kTextBytes = 256;

  explicit RelifeDialog(const std::string& name);
  ~RelifeDialog() override;

  void CloseM() override;

  // "Edit" shows "您被<name>击败了" (at most 255 bytes, cut between
  // characters) and the chat gets the same text as a temporary system line.
  // Nothing without "Edit".
  void SetKillerName(const std::string& name);
  void OnBackCity(EventDataD event);
};
