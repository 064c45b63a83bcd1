/*
 * Handles the chat server's messages by passing each one on to the store or window that keeps or
 * shows its content. Chat, team, friend, family, rank and mail records go to the state seam, while
 * some notices and results become on-screen text through the window seam. The handlers keep no
 * state of their own, and many pass on the record or a pointer into it. A few filter first: by
 * message kind, by result code, by the player's alert setting or by how many entries were carried.
 */
#include "Game/GameToServer/ChatCSImpl.h"

#include <string>

#include "Game/Data/Tools.h"
#include "Game/GameToServer/ResultCodeText.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint8_t kChatFriend = 5;
constexpr uint8_t kChatPrivate = 6;
constexpr uint8_t kNoticeSystemList = 8;
constexpr uint8_t kNoticeAlert = 11;
// An index into the basic setting list, not a value to compare with.
constexpr size_t kAlertSwitch = 5;
constexpr uint32_t kAlertColour = 0xFFFFFFFF;
constexpr uint32_t kAlertColour2 = 0xFFD10108;
constexpr int kFriendListMost = 50;
constexpr int kNewMailEvent = 21;

StateSeam& Stores() { return Seams::State(); }

// The text of a friend-add result; empty above 7.
std::string FriendAddText(const std::string& name, uint8_t result) {
  // Only result 5 concerns the player's own full list and leaves the name out. An unknown result
  // gives an empty text, which the caller takes as nothing to show.
  switch (result) {
  case 0: return "添加好友 " + name + " 成功。";
  case 1: return name + " 不同意添加好友。";
  case 2: return name + " 不允许加为好友。";
  case 3: return name + " 不在线或者不存在，添加好友失败。";
  case 4: return name + " 的好友人数已满，添加好友失败。";
  case 5: return "你的好友人数已满，添加好友失败。";
  case 6: return name + " 设置了拒绝加好友，添加好友失败。";
  case 7: return name + " 已经是你的好友了。";
  default: return std::string();
  }
}

// Alert notices are shown unless the player turned their switch off.
bool AlertNoticesWanted() {
  const GameBasicSetting* basic = CGameSettingMgr::Instance()->GetBasicSetting();
  // A missing setting counts as on. With five entries the indexes end at 4, so the switch at 5
  // does not exist and the notice is shown; the size test also keeps the read within the list.
  return !basic || basic->m_BasicSettingData.size() <= kAlertSwitch || basic->m_BasicSettingData[kAlertSwitch];
}

} // namespace

void ChatCSImpl::OnRecv_PrivateChat(const PrivateChat* m) {
  // Friend chat goes to the friend store as its two texts alone, private chat to the chat store as
  // the whole record. Other kinds are dropped.
  if (m->kind == kChatFriend)
    Stores().CFriendDataMgr_OnFriendChat(m->chat.text1, m->chat.text2);
  else if (m->kind == kChatPrivate)
    Stores().CChatDataMgr_OnPrivateChat(m);
}

void ChatCSImpl::OnRecv_ChannelChatNtf(const ChannelChatNtf* m) { Stores().CChatDataMgr_OnChannelChat(m); }

void ChatCSImpl::OnRecv_ChatNoticeNtf(const ChatNoticeNtf* m) {
  // This kind needs the main interface and its system message window; while either is missing the
  // notice is dropped and not queued. The alert kind goes to the chat store and needs no window.
  if (m->kind == kNoticeSystemList) {
    WindowManagerSeam& windows = Seams::WindowManager();
    if (GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface())
      if (SysMsgWindow* list = windows.GameMainInterface_GetSysMsgWindow(hud))
        windows.SysMsgWindow_AddMsg(list, m->text);
  } else if (m->kind == kNoticeAlert && AlertNoticesWanted()) {
    Stores().CChatDataMgr_AddLocalMsg(m->text, kAlertColour, kAlertColour2, 0);
  }
}

void ChatCSImpl::OnRecv_TeamInviteNtf(const TeamInviteNtf* m) { Stores().CTeamDataMgr_OnTeamInvite(m); }
void ChatCSImpl::OnRecv_TeamMemberLeaveNtf(const TeamMemberLeaveNtf* m) { Stores().CTeamDataMgr_OnMemberLeave(m); }
void ChatCSImpl::OnRecv_TeamLeaderNtf(const TeamLeaderNtf* m) { Stores().CTeamDataMgr_OnLeaderChange(m); }
void ChatCSImpl::OnRecv_TeamInfoNtf(const TeamInfoNtf* m) { Stores().CTeamDataMgr_OnTeamInfo(m); }
void ChatCSImpl::OnRecv_FriendAddedNtf(const FriendAddedNtf* m) { Stores().CFriendDataMgr_OnAddedByOther(m->name); }

void ChatCSImpl::OnRecv_FriendAddAck(const FriendAddAck* m) {
  // The line is drawn with its markup read: the name brings none.
  const std::string text = FriendAddText(Tools::PlainMarkupName(m->name), m->result);
  // Without this test a result above 7 would put an empty line on the screen.
  if (!text.empty())
    Seams::WindowManager().Tools_AddTempSystemInfo(text, kAlertColour, kAlertColour2);
}

void ChatCSImpl::OnRecv_FriendListNtf(const FriendListNtf* m) {
  const int count = m->list.friendsCarried();
  // An empty list changes nothing: the friends already in the store stay.
  if (count <= 0)
    return;
  // The count is capped, so a list carrying 60 friends is handed over as 50. The store receives a
  // pointer into the record, not a list of its own.
  Stores().CFriendDataMgr_SetFriendList(&m->list, count < kFriendListMost ? count : kFriendListMost);
}

void ChatCSImpl::OnRecv_FriendRelationAck(const FriendRelationAck* m) { Stores().CFriendDataMgr_OnRelationAck(m); }
void ChatCSImpl::OnRecv_FriendInfoAck(const FriendInfoAck* m) { Stores().CFriendDataMgr_UpdateFriend(&m->detail); }

void ChatCSImpl::OnRecv_FamilyInviteNtf(const FamilyInviteNtf* m) {
  Stores().CFamilyDataMgr_OnFamilyInvite(m->familyId, m->familyName);
}

// The texts end at their first NUL, inside the carried bytes (the decoder
// terminates them there).
void ChatCSImpl::OnRecv_FamilyTextNtf(const FamilyTextNtf* m) { Stores().CFamilyDataMgr_SetFamilyText(m->text); }
void ChatCSImpl::OnRecv_FamilyLongTextNtf(const FamilyLongTextNtf* m) {
  Stores().CFamilyDataMgr_SetFamilyLongText(m->text);
}

void ChatCSImpl::OnRecv_FamilyTitleListNtf(const FamilyTitleListNtf* m) { Stores().CFamilyDataMgr_OnTitleList(m); }
void ChatCSImpl::OnRecv_FamilyMemberListNtf(const FamilyMemberListNtf* m) { Stores().CFamilyDataMgr_OnMemberList(m); }
void ChatCSImpl::OnRecv_FamilyEnemyListNtf(const FamilyEnemyListNtf* m) { Stores().CFamilyDataMgr_OnEnemyList(m); }
void ChatCSImpl::OnRecv_FamilyAllyListNtf(const FamilyAllyListNtf* m) { Stores().CFamilyDataMgr_OnAllyList(m); }
void ChatCSImpl::OnRecv_FamilyApplicantListNtf(const FamilyApplicantListNtf* m) {
  Stores().CFamilyDataMgr_OnApplicantList(m);
}
void ChatCSImpl::OnRecv_FamilyKickedNtf(const FamilyKickedNtf* m) { Stores().CFamilyDataMgr_OnKicked(m); }
void ChatCSImpl::OnRecv_FamilyAllyInviteNtf(const FamilyAllyInviteNtf* m) {
  Stores().CFamilyDataMgr_OnAllyInvite(m->familyName);
}
void ChatCSImpl::OnRecv_FamilyCreatePromptNtf(const FamilyCreatePromptNtf*) {
  // The record is not read; its arrival alone is the request to ask for a name.
  Stores().CFamilyDataMgr_PromptFamilyName();
}
void ChatCSImpl::OnRecv_FamilyListNtf(const FamilyListNtf* m) { Stores().CFamilyDataMgr_OnFamilyList(m); }
void ChatCSImpl::OnRecv_FamilyRefreshNtf(const FamilyRefreshNtf* m) {
  Stores().CFamilyDataMgr_OnRefreshFlags(m->flags);
}
void ChatCSImpl::OnRecv_FamilyInfoNtf(const FamilyInfoNtf* m) { Stores().CFamilyDataMgr_OnFamilyInfo(m); }
void ChatCSImpl::OnRecv_RankAck(const RankAck* m) { Stores().CRankDataMgr_OnRankList(m); }
void ChatCSImpl::OnRecv_MailListAck(const MailListAck* m) { Stores().CMailDataMgr_OnMailList(m); }

void ChatCSImpl::OnRecv_MailContentAck(const MailContentAck* m) {
  WindowManagerSeam& windows = Seams::WindowManager();
  // The content may arrive with the mail window closed, so it is opened first. The window is then
  // looked up again, and the mail is dropped if there still is none.
  if (!windows.GUIFormManager_GetMailWnd())
    windows.GUIFormManager_ShowMailWnd();
  if (MailWnd* window = windows.GUIFormManager_GetMailWnd())
    Seams::SocialWindows().MailWnd_SetMail(window, m->mailId, &m->body);
}

void ChatCSImpl::OnRecv_MailOpAck(const MailOpAck* m) {
  // Any result but 0 is a failure: its text is shown and the return leaves the mail store
  // untouched.
  if (m->result != 0) {
    // The result is unsigned but the text lookup takes an int. 12 stays 12, while 0x80000000 and
    // above become -1 instead of an arbitrary negative code.
    const int code = m->result <= 0x7FFFFFFFu ? static_cast<int>(m->result) : -1;
    Seams::WindowManager().Tools_AddSysMsg(GetResultCodeText(code));
    return;
  }
  Stores().CMailDataMgr_OnMailOp(m->mailId, m->value);
}

void ChatCSImpl::OnRecv_SpeakerChatNtf(const SpeakerChatNtf* m) { Stores().CChatDataMgr_OnSpeakerChat(m); }

void ChatCSImpl::OnRecv_NewMailNtf(const NewMailNtf*) {
  // The arrival alone is the news: a reminder is queued and Lua scripts get event 21, but the mail
  // store is not changed here.
  Stores().RequestMsgList_Push("新邮件提醒");
  FireLuaEvent(kNewMailEvent);
}
