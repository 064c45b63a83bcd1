/*
 * Hands a menu's chosen name on to whatever does the work: the chat window, the state seam, the
 * family store, the clipboard or the game server. The functions share no state and need no order;
 * each one tests for an empty name before it touches anything else.
 */
#include "Game/GUI/Social/NameMenuActions.h"

#include "Core/Log/BoundedFormat.h"
#include "Core/Util/Clipboard.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/StateSeam.h"

namespace NameMenuActions {

void Whisper(const std::string& name) {
  if (name.empty())
    return;
  // Either the display or its chat window may be absent; the whisper is then dropped without a
  // word to the player.
  if (GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface())
    if (ChatWindow* chat = hud->GetChatWindow())
      chat->StartPrivateChat(name);
}

void AddFriend(const std::string& name) {
  if (!name.empty())
    Seams::State().CFriendDataMgr_AddFriend(name);
}

void BlackList(const std::string& name) {
  if (!name.empty())
    Seams::State().CFriendDataMgr_AddToBlackList(name);
}

void InviteToTeam(const std::string& name) {
  if (!name.empty())
    Seams::State().CTeamDataMgr_InviteToTeam(name);
}

void InviteToFamily(const std::string& name) {
  if (!name.empty())
    CFamilyDataMgr::GetInstance()->InviteToFamily(name);
}

void CopyName(const std::string& name) {
  if (name.empty())
    return;
  CopyToClipboard(name);
  Tools::AddTempSystemInfo(kNameCopied, Tools::kChatTextColour, Tools::kChatSystemBack);
}

void ViewDetails(const std::string& name) {
  if (name.empty())
    return;
  // Zeroed first, so the bytes behind a short name go out as zeros and not as leftover stack
  // contents.
  CClientGS::PlayerQueryReq request{};
  // Bounded: a whole character cut, always terminated.
  CopyTextField(request.playerName, sizeof request.playerName, name);
  CNetMgr::GetInstance()->SendPkg(&request);
}

} // namespace NameMenuActions
