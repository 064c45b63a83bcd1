#pragma once
// The social windows' seam as the windows serve it: the friend panel's
// refreshes, the private chat windows (made, named, closed, their header
// and lines), the achievement window (its pending achievement, its
// refresh), the team panel's refresh, the chat block list's name, the mail
// list, the mail window, the family window's refreshes, its title window's, the applicants', the family list's, the ranking
// window's list, the campaign calendar and the side panel before leaving
// (their lists and a campaign's details).
// Installed by GameWindows. A window handed back that has gone since is
// ignored (a name: empty). Game thread only.
#include <string>

#include "Game/Seams/SocialWindowSeam.h"

class GameSocialWindowSeam : public SocialWindowForm {
public:
  FriendChatWnd* FriendChatWnd_FriendChatWnd(const std::string& friendName, const std::string& windowName,
                                             RDWndBaseCL* parent) override;
  std::string FriendChatWnd_GetFriendName(FriendChatWnd* window) override;
  void FriendChatWnd_CloseM(FriendChatWnd* window) override;
  void FriendChatWnd_ShowFriendDetail(FriendChatWnd* window, const FriendDetailRecord& detail) override;
  void FriendChatWnd_AppendChat(FriendChatWnd* window, const std::string& sender, const std::string& receiver,
                                const std::string& text) override;
  void FriendWindow_UpdateFriendList(FriendWindow* window) override;
  void FriendWindow_UpdateRecentList(FriendWindow* window) override;
  void FriendWindow_RemoveName(FriendWindow* window, bool send, const std::string& name, int32_t relation) override;
  void FriendWindow_ShowFriendDetail(FriendWindow* window, const FriendDetailRecord& detail) override;
  void FriendWindow_ShowOwnHeader(FriendWindow* window) override;
  void AchieveWnd_SetCurrentText(AchieveWnd* window, const std::string& text) override;
  void AchieveWnd_Refresh(AchieveWnd* window) override;
  // The team panel the form manager holds.
  void TeamWnd_Refresh(TeamWnd* window, bool fresh) override;
  void ChatBlockListWnd_AddToChatBlockList(RDWndBaseCL* window, const std::string& name) override;
  // The mail windows the form manager holds; the body is a MailBody.
  void MailWnd_SetMail(MailWnd* window, uint64_t mailId, const void* body) override;
  void MailWnd_Refresh(MailWnd* window) override;
  void MailListWnd_ShowBox(MailListWnd* window, bool sent) override;
  void MailListWnd_RefreshMailList(MailListWnd* window) override;
  void FamilyWnd_RefreshMain(FamilyWnd* window) override;
  void FamilyWnd_RefreshNotice(FamilyWnd* window) override;
  void FamilyWnd_RefreshInfo(FamilyWnd* window) override;
  void FamilyWnd_RefreshAllies(FamilyWnd* window) override;
  void FamilyWnd_RefreshEnemies(FamilyWnd* window) override;
  FamilyMemberWnd* FamilyWnd_GetFamilyMemberWnd(FamilyWnd* window) override;
  // The family dialogs the form manager holds.
  void FamilyTitleWnd_Refresh(FamilyTitleWnd* window) override;
  void FamilyApplierWnd_Refresh(FamilyApplierWnd* window) override;
  void FamilyApplierWnd_RequestPage(FamilyApplierWnd* window) override;
  void FamilyListWnd_Refresh(FamilyListWnd* window) override;
  // The titles (with the count and the buttons) and the member list.
  void FamilyMemberWnd_RefreshInfo(FamilyMemberWnd* page) override;
  void FamilyMemberWnd_RefreshList(FamilyMemberWnd* page) override;
  // The ranking window the form manager holds.
  void RankWnd_ShowRankList(RankWnd* window) override;
  // The calendar and the side panel the form manager holds; the record is
  // the received 3:195.
  void Campaign_Refresh(Campaign* window) override;
  void Campaign_ShowDetail(Campaign* window, const void* record) override;
  void CampaignLeft_Refresh(CampaignLeft* window) override;
  void CampaignLeft_ShowDetail(CampaignLeft* window, const void* record) override;
};
