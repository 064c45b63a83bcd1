#pragma once
// The friend panel (layout "FriendWindow"): the player's own portrait, name,
// job and level in its header; three pages of names, friends (0), recent
// private-chat contacts (1) and the blacklist (2), each a list box; a
// search over the shown page; the add-friend button and the name menu
// (FriendWndMenu) of a listed name; the details panel (FriendInfoWnd) of
// one player beside it.
//
// It owns no friend data: the friend store (CFriendDataMgr) keeps the
// names, the recent contacts and the open private chats, and calls
// UpdateFriendList, UpdateRecentContacts, DeleteFriend and ShowFriendInfo
// when the chat centre answers. Online names come before offline ones on
// the friends and blacklist pages (each part in name order); names of any
// other online state are not listed; the recent contacts show the newest
// first.
//
// Made by the form manager ("FriendWindow", Lua event 36); its destructor
// frees the form manager's slot. A control the layout lacks is skipped.
// Game thread only; failures follow the catch-all convention
// ("FriendWindow::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

struct FriendDetailRecord;
class FriendInfoWnd;
class FriendWndMenu;
class RDWnd2DButtonCL;
class RDWnd2DEditCL;
class RDWnd2DImageCL;
class RDWnd2DListBoxCL;

class FriendWindow : public RDWnd2DBaseCL {
public:
  enum Page : int32_t { kFriendPage = 0, kRecentPage = 1, kBlackListPage = 2 };
  static constexpr int32_t kPlaceX = 72;
  static constexpr int32_t kPlaceY = 76;
  static constexpr uint32_t kTopStyle = 0x100;
  static constexpr uint32_t kOnlineColour = 0xFF319FD8;
  static constexpr uint32_t kOfflineColour = 0xFF787878;
  static constexpr uint32_t kBlackOnlineColour = 0xFFFF0505;
  static constexpr int32_t kAddFriendChars = 14;
  static constexpr const char* kInfoName = "FriendInfoWnd";

  explicit FriendWindow(const std::string& name);
  ~FriendWindow() override;

  // The friends and blacklist pages again, then the recent contacts.
  void UpdateFriendList();
  void UpdateRecentContacts();
  // send: message 17 with the selected name and the relation; else the
  // first row of that name leaves the friends list and the first one the
  // blacklist.
  void DeleteFriend(bool send, const std::string& name, uint8_t relation);
  void ShowSelfInfo();
  // To the details panel, when it is open.
  void ShowFriendInfo(const FriendDetailRecord& detail);

  int32_t GetPage() const { return page_; }
  void SelectPage(int32_t page);
  // The current page's list box (null when the layout lacks it).
  RDWnd2DListBoxCL* GetPageList() const;
  // The text of the current page's selected row; empty when none is.
  std::string GetSelectedName() const;
  // The name's private chat, as the menu's first item and a double click
  // open it.
  void OpenPrivateChat(const std::string& name);
  // The details panel for the name beside the window, unless one is open.
  void ShowInfoPanel(const std::string& name);
  FriendWndMenu* GetMenu() const;
  // The open details panel (not one closing); null when none is.
  FriendInfoWnd* GetInfoPanel() const;

  // Keeps the rows of the current page that contain the search text (at a
  // character's start), after refilling the lists.
  void Search();
  // The menu's items for the current page's selected name; false (and no
  // menu) when that name gets none.
  bool PrepareMenu();

  void CloseBtn_OnLButtonUp(EventDataD event);
  void AddFriendBtn_OnLButtonUp(EventDataD event);
  void SearchBtn_OnLButtonUp(EventDataD event);
  void SearchEdit_OnChange(EventDataD event);
  void PageBtn_OnLButtonUp(EventDataD event);
  void List_OnDblClk(EventDataD event);
  void List_OnRButtonUp(EventDataD event);

  // Whether `text` holds `part` starting at a character's first byte (a
  // double-byte character is never matched from its second byte).
  static bool ContainsAtCharacter(const std::string& text, const std::string& part);

private:
  RDWnd2DListBoxCL* ListOf(int32_t page) const;

  int32_t page_ = kFriendPage;
  RDWnd2DListBoxCL* friendList_ = nullptr;
  RDWnd2DListBoxCL* recentList_ = nullptr;
  RDWnd2DListBoxCL* blackList_ = nullptr;
  RDWnd2DButtonCL* pageButtons_[3] = {};
  RDWnd2DImageCL* avatar_ = nullptr;
  RDWnd2DEditCL* nameEdit_ = nullptr;
  RDWnd2DEditCL* professionEdit_ = nullptr;
  RDWnd2DEditCL* gradeEdit_ = nullptr;
  RDWnd2DEditCL* searchEdit_ = nullptr;
  uint32_t menuHandle_ = 0;
  uint32_t infoHandle_ = 0;
};
