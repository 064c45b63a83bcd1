/*
 * Carries out the choice made in the pop-up menu on a speaker's name. The constructor routes event
 * 1800 to OnItem, which passes the name last given to SetName to the matching NameMenuActions
 * call. SetName must come before a choice, since OnItem does nothing with an empty name.
 */
#include "Game/GUI/Chat/ChatWindowMenu.h"

#include "Core/Log/CatchAll.h"
#include "Core/Util/Clipboard.h"
#include "GUI/src/EventDataD.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Social/NameMenuActions.h"
#include "Game/Seams/StateSeam.h"

ChatWindowMenu::ChatWindowMenu(const std::string& name, ChatWindow* chatWindow)
    : RDWnd2DPopupMenuCL(name, nullptr), m_pChatWindow(chatWindow) {
  SetEventHandler1800([this](const EventDataD& event) { OnItem(event.p1); });
}

ChatWindowMenu::~ChatWindowMenu() = default;

void ChatWindowMenu::OnItem(int32_t id) {
  RD_TRY
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  // A missing heads-up display is treated like a missing chat window, so both end in the same
  // return.
  ChatWindow* chat = hud != nullptr ? hud->GetChatWindow() : nullptr;
  if (chat == nullptr || m_Name.empty())
    return;
  // The handlers below may open windows or reload the chat: the name is
  // taken first.
  const std::string name = m_Name;
  switch (id) {
  case kPrivateChat: NameMenuActions::Whisper(name); break;
  case kInviteTeam: NameMenuActions::InviteToTeam(name); break;
  case kInviteGuild: NameMenuActions::InviteToFamily(name); break;
  case kCopyName: NameMenuActions::CopyName(name); break;
  default: break;
  }
  RD_CATCH("ChatWindowMenu::OnItem")
}
