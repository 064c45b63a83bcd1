#pragma once
// The chat view's menu on a speaker's name (a top pop-up menu without a
// parent, made and freed by the chat window). Its items act on the name it
// was opened for: 0 a private chat with the player, 1 a team invitation,
// 2 a guild invitation, 3 the name copied to the clipboard. Nothing while
// the display has no chat window. Game thread only.
#include <string>

#include "GUI/src/RDWnd2DPopupMenuCL.h"

class ChatWindow;

class ChatWindowMenu : public RDWnd2DPopupMenuCL {
public:
  enum Item : int32_t { kPrivateChat = 0, kInviteTeam = 1, kInviteGuild = 2, kCopyName = 3 };

  ChatWindowMenu(const std::string& name, ChatWindow* chatWindow);
  ~ChatWindowMenu() override;

  void SetName(const std::string& name) { m_Name = name; }
  const std::string& GetName() const { return m_Name; }
  // What choosing the item does (event 1800 calls it).
  void OnItem(int32_t id);

private:
  ChatWindow* m_pChatWindow = nullptr;
  std::string m_Name;
};
