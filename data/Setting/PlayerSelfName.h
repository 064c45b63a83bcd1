#pragma once
// What the settings store asks of the scene's local player: whether there
// is one, and its name. Until the scene exists, the answer comes from the
// source installed here; the scene installs one that asks
// GameSence::GetPlayerSelf. Without a source there is no local player.
//
// Game thread only, like the store.
#include <functional>
#include <optional>
#include <string>

// No player: nullopt. A player without a name yet: the empty text.
using PlayerSelfNameSource = std::function<std::optional<std::string>()>;

// Installs the source (an empty function removes it).
void SetPlayerSelfNameSource(PlayerSelfNameSource source);

// The local player's name as the installed source gives it.
std::optional<std::string> GetPlayerSelfName();
