#pragma once
// What the name pop-up menus do with the player they were opened for, in one
// place: each menu keeps its own items and finds its own name (a list row,
// a stored name, a role in the scene), then calls one of these. An empty
// name does nothing. Game thread only.
#include <string>

namespace NameMenuActions {

inline constexpr const char* kNameCopied = "已复制玩家名字，可“CTRL+V”粘帖！";

// "/name " into the heads-up display's chat input; nothing without it.
void Whisper(const std::string& name);
// A friend request (chat-centre 13 after the friend store's checks).
void AddFriend(const std::string& name);
// Onto the blacklist (chat-centre 17, relation 1).
void BlackList(const std::string& name);
void InviteToTeam(const std::string& name);
void InviteToFamily(const std::string& name);
// The name on the clipboard and the line that says so.
void CopyName(const std::string& name);
// Asks the game server for the player's details (3:119); the name is cut
// to its 31 bytes at a whole character.
void ViewDetails(const std::string& name);

} // namespace NameMenuActions
