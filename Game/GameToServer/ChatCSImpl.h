#pragma once
// The router's second handler object of the chat and social centre (module
// 2), offered each payload after CClientCSImpl: chat lines, the team,
// friends, the family, ranking and mail. Most answers go whole to their
// state store or window through the seams; these carry their own rules:
//   2:1  PrivateChat     kind 5 to the friend's private chat, kind 6 to the
//                        chat lines, any other kind nothing;
//   2:4  ChatNoticeNtf   kind 8 to the display's system message list (while
//                        it is open); kind 11 a local line in the alert
//                        colours unless basic switch 5 is off;
//   2:15 FriendAddAck    a temporary line of the result (0 to 7; above,
//                        nothing);
//   2:16 FriendListNtf   nothing for an empty list;
//   2:55 MailContentAck  opens the mail window, then shows the mail in it;
//   2:57 MailOpAck       0 to the mail store, another code its result text
//                        (an empty line for a code without text);
//   2:64 NewMailNtf      the request "新邮件提醒", then Lua event 21.
// A missing window or store is passed over silently. Game thread only, like
// every handler object.
#include "Game/GameToServer/CClientCS.h"

class ChatCSImpl : public CClientCS {
public:
  void OnRecv_PrivateChat(const PrivateChat* m) override;
  void OnRecv_ChannelChatNtf(const ChannelChatNtf* m) override;
  void OnRecv_ChatNoticeNtf(const ChatNoticeNtf* m) override;
  void OnRecv_TeamInviteNtf(const TeamInviteNtf* m) override;
  void OnRecv_TeamMemberLeaveNtf(const TeamMemberLeaveNtf* m) override;
  void OnRecv_TeamLeaderNtf(const TeamLeaderNtf* m) override;
  void OnRecv_TeamInfoNtf(const TeamInfoNtf* m) override;
  void OnRecv_FriendAddedNtf(const FriendAddedNtf* m) override;
  void OnRecv_FriendAddAck(const FriendAddAck* m) override;
  void OnRecv_FriendListNtf(const FriendListNtf* m) override;
  void OnRecv_FriendRelationAck(const FriendRelationAck* m) override;
  void OnRecv_FriendInfoAck(const FriendInfoAck* m) override;
  void OnRecv_FamilyInviteNtf(const FamilyInviteNtf* m) override;
  void OnRecv_FamilyTextNtf(const FamilyTextNtf* m) override;
  void OnRecv_FamilyLongTextNtf(const FamilyLongTextNtf* m) override;
  void OnRecv_FamilyTitleListNtf(const FamilyTitleListNtf* m) override;
  void OnRecv_FamilyMemberListNtf(const FamilyMemberListNtf* m) override;
  void OnRecv_FamilyEnemyListNtf(const FamilyEnemyListNtf* m) override;
  void OnRecv_FamilyAllyListNtf(const FamilyAllyListNtf* m) override;
  void OnRecv_FamilyApplicantListNtf(const FamilyApplicantListNtf* m) override;
  void OnRecv_FamilyKickedNtf(const FamilyKickedNtf* m) override;
  void OnRecv_FamilyAllyInviteNtf(const FamilyAllyInviteNtf* m) override;
  void OnRecv_FamilyCreatePromptNtf(const FamilyCreatePromptNtf* m) override;
  void OnRecv_FamilyListNtf(const FamilyListNtf* m) override;
  void OnRecv_FamilyRefreshNtf(const FamilyRefreshNtf* m) override;
  void OnRecv_FamilyInfoNtf(const FamilyInfoNtf* m) override;
  void OnRecv_RankAck(const RankAck* m) override;
  void OnRecv_MailListAck(const MailListAck* m) override;
  void OnRecv_MailContentAck(const MailContentAck* m) override;
  void OnRecv_MailOpAck(const MailOpAck* m) override;
  void OnRecv_SpeakerChatNtf(const SpeakerChatNtf* m) override;
  void OnRecv_NewMailNtf(const NewMailNtf* m) override;
};
