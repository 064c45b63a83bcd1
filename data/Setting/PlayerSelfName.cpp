/*
 * Keeps one replaceable callback in a function-local static, built on first use; an empty one
 * answers nullopt.
 */
#include "data/Setting/PlayerSelfName.h"

namespace {
PlayerSelfNameSource& Source() {
  static PlayerSelfNameSource source;
  return source;
}
} // namespace

void SetPlayerSelfNameSource(PlayerSelfNameSource source) { Source() = std::move(source); }

std::optional<std::string> GetPlayerSelfName() {
  const PlayerSelfNameSource& source = Source();
  return source ? source() : std::nullopt;
}
