/*
 * Forwards social calls to the friend, chat, mail, team, family, ranking and campaign windows
 * after checking that the handed pointer still stands for a current window. Private chats are
 * checked through FriendChatWnd::IsLive, the family member page through the family window that
 * holds it, and the rest against the form manager's own pointer. A call that fails its check does
 * nothing, or returns null or an empty name. Data passed as void pointers is cast without a type
 * check, so the caller must supply the type each method expects.
 */
#include "Game/GUI/Seams/GameSocialWindowSeam.h"

#include "Game/Data/Stores/CMailDataMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Family/FamilyApplierWnd.h"
#include "Game/GUI/Family/FamilyListWnd.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyTitleWnd.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Quest/Campaign.h"
#include "Game/GUI/Role/AchieveWnd.h"
#include "Game/GUI/Social/ChatBlockListWnd.h"
#include "Game/GUI/Social/FriendChatWnd.h"
#include "Game/GUI/Social/FriendWindow.h"
#include "Game/GUI/Social/MailListWnd.h"
#include "Game/GUI/Social/MailWnd.h"
#include "Game/GUI/Social/RankWnd.h"
#include "Game/GUI/Social/TeamWnd.h"

namespace {

// Chat windows are asked about their own liveness instead of being compared with a single pointer
// from the form manager, because each friend can have one. Null goes to IsLive too.
FriendChatWnd* LiveChat(FriendChatWnd* window) { return FriendChatWnd::IsLive(window) ? window : nullptr; }

// The friend panel the form manager holds, when it is the one handed in.
FriendWindow* HeldFriendWindow(FriendWindow* window) {
  // Returns the handed pointer itself once it equals the manager's. The null test comes first, so
  // a null pointer costs no lookup.
  return window != nullptr && GUIFormManager::GetInstance()->GetFriendWindow() == window ? window : nullptr;
}

// The achievement window the form manager holds, when it is the one
// handed in.
AchieveWnd* HeldAchieveWnd(AchieveWnd* window) {
  return window != nullptr && GUIFormManager::GetInstance()->GetAchieveWnd() == window ? window : nullptr;
}

// The mail window and the mail list are separate windows with separate checks; passing this one
// says nothing about the list below.
MailWnd* HeldMailWindow(MailWnd* window) {
  return window != nullptr && GUIFormManager::GetInstance()->GetMailWnd() == window ? window : nullptr;
}

MailListWnd* HeldMailList(MailListWnd* window) {
  return window != nullptr && GUIFormManager::GetInstance()->GetMailListWnd() == window ? window : nullptr;
}

// The family window the form manager holds, when it is the one handed in.
FamilyWnd* HeldFamilyWindow(FamilyWnd* window) {
  return window != nullptr && GUIFormManager::GetInstance()->GetFamilyWnd() == window ? window : nullptr;
}

// The member page of the held family window, when it is that page.
FamilyMemberWnd* HeldMemberPage(FamilyMemberWnd* page) {
  // The page is reached through the family window, so that window must be tested for null before
  // it is asked. With no family window held, no page matches, whatever pointer comes in.
  FamilyWnd* family = GUIFormManager::GetInstance()->GetFamilyWnd();
  return page != nullptr && family != nullptr && family->GetFamilyMemberWnd() == page ? page : nullptr;
}

} // namespace

// Makes a private chat window and returns it, or returns null if construction threw or the window
// is not alive afterwards. The caller sees the same null for both and must be ready for it.
FriendChatWnd* GameSocialWindowSeam::FriendChatWnd_FriendChatWnd(const std::string& friendName,
                                                                 const std::string& windowName, RDWndBaseCL* parent) {
  FriendChatWnd* window = nullptr;
  try {
    // The constructor takes the window name first and the friend name second, the reverse of this
    // method's parameters. Both are strings, so the compiler would not notice a swap. If the
    // constructor throws, new releases the memory itself, and the catch has nothing to free.
    window = new FriendChatWnd(windowName, friendName, parent);
  } catch (...) {
    // The layout is missing: the toolkit has said so already.
    return nullptr;
  }
  // A window of that name is open: the new one was refused its place and
  // is its maker's to free.
  if (!window->IsAliveM()) {
    // Deleted directly, not closed through CloseM as FriendChatWnd_CloseM does for a live window.
    delete window;
    return nullptr;
  }
  // From here on the window is reached by this raw pointer, which the other FriendChatWnd methods
  // check again on every call.
  return window;
}

// Returns a copy of the name, so the string stays usable after the window closes. An empty result
// means that the window is not live or that its name is empty.
std::string GameSocialWindowSeam::FriendChatWnd_GetFriendName(FriendChatWnd* window) {
  FriendChatWnd* chat = LiveChat(window);
  return chat != nullptr ? chat->GetFriendName() : std::string();
}

void GameSocialWindowSeam::FriendChatWnd_CloseM(FriendChatWnd* window) {
  if (FriendChatWnd* chat = LiveChat(window))
    chat->CloseM();
}

void GameSocialWindowSeam::FriendChatWnd_ShowFriendDetail(FriendChatWnd* window, const FriendDetailRecord& detail) {
  if (FriendChatWnd* chat = LiveChat(window))
    chat->SetFriendInfo(detail);
}

void GameSocialWindowSeam::FriendChatWnd_AppendChat(FriendChatWnd* window, const std::string& sender,
                                                    const std::string& receiver, const std::string& text) {
  if (FriendChatWnd* chat = LiveChat(window))
    chat->AddChatLine(sender, receiver, text);
}

void GameSocialWindowSeam::FriendWindow_UpdateFriendList(FriendWindow* window) {
  if (FriendWindow* panel = HeldFriendWindow(window))
    panel->UpdateFriendList();
}

void GameSocialWindowSeam::FriendWindow_UpdateRecentList(FriendWindow* window) {
  if (FriendWindow* panel = HeldFriendWindow(window))
    panel->UpdateRecentContacts();
}

// The relation is cut to 8 bits for DeleteFriend: 2 stays 2, but 258 would also arrive as 2.
// Callers must keep it within 0 to 255.
void GameSocialWindowSeam::FriendWindow_RemoveName(FriendWindow* window, bool send, const std::string& name,
                                                   int32_t relation) {
  if (FriendWindow* panel = HeldFriendWindow(window))
    panel->DeleteFriend(send, name, uint8_t(relation));
}

void GameSocialWindowSeam::FriendWindow_ShowFriendDetail(FriendWindow* window, const FriendDetailRecord& detail) {
  if (FriendWindow* panel = HeldFriendWindow(window))
    panel->ShowFriendInfo(detail);
}

void GameSocialWindowSeam::FriendWindow_ShowOwnHeader(FriendWindow* window) {
  if (FriendWindow* panel = HeldFriendWindow(window))
    panel->ShowSelfInfo();
}

void GameSocialWindowSeam::AchieveWnd_SetCurrentText(AchieveWnd* window, const std::string& text) {
  if (AchieveWnd* achievements = HeldAchieveWnd(window))
    achievements->SetCurrentText(text);
}

void GameSocialWindowSeam::AchieveWnd_Refresh(AchieveWnd* window) {
  if (AchieveWnd* achievements = HeldAchieveWnd(window))
    achievements->RefreshList();
}

// The check stands inline here, as it does for the other windows that have no lookup helper of
// their own.
void GameSocialWindowSeam::TeamWnd_Refresh(TeamWnd* window, bool fresh) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetTeamWnd() == window)
    window->Refresh(fresh);
}

// The window comes in as a general base pointer, so it is cast to the list's type first. Another
// kind of window gives null and the name is not added.
void GameSocialWindowSeam::ChatBlockListWnd_AddToChatBlockList(RDWndBaseCL* window, const std::string& name) {
  auto* list = dynamic_cast<ChatBlockListWnd*>(window);
  if (list != nullptr && GUIFormManager::GetInstance()->GetChatBlockListWnd() == list)
    list->AddToChatBlockList(name);
}

// Both the window and the body must be present, because the body is passed on as a reference. The
// cast is unchecked, so the pointer has to be a MailBody.
void GameSocialWindowSeam::MailWnd_SetMail(MailWnd* window, uint64_t mailId, const void* body) {
  if (MailWnd* mail = HeldMailWindow(window); mail != nullptr && body != nullptr)
    mail->SetMail(mailId, *static_cast<const MailBody*>(body));
}

void GameSocialWindowSeam::MailWnd_Refresh(MailWnd* window) {
  if (MailWnd* mail = HeldMailWindow(window))
    mail->UpdateMail();
}

// Shows the sent box for true and the received box for false. The box is read from the mail store
// at the time of the call, so the store must be up to date before this runs.
void GameSocialWindowSeam::MailListWnd_ShowBox(MailListWnd* window, bool sent) {
  if (MailListWnd* list = HeldMailList(window)) {
    const CMailDataMgr* store = CMailDataMgr::GetInstance();
    list->UpdateMailList(sent ? store->SentBox() : store->ReceivedBox());
  }
}

// Names no box and passes no mails, unlike MailListWnd_ShowBox; use that one to switch between
// sent and received.
void GameSocialWindowSeam::MailListWnd_RefreshMailList(MailListWnd* window) {
  if (MailListWnd* list = HeldMailList(window))
    list->RefreshMailList();
}

void GameSocialWindowSeam::FamilyWnd_RefreshMain(FamilyWnd* window) {
  if (FamilyWnd* family = HeldFamilyWindow(window))
    family->RefreshBaseInfo();
}

void GameSocialWindowSeam::FamilyWnd_RefreshNotice(FamilyWnd* window) {
  if (FamilyWnd* family = HeldFamilyWindow(window))
    family->RefreshNotice();
}

void GameSocialWindowSeam::FamilyWnd_RefreshInfo(FamilyWnd* window) {
  if (FamilyWnd* family = HeldFamilyWindow(window))
    family->RefreshInfo();
}

void GameSocialWindowSeam::FamilyWnd_RefreshAllies(FamilyWnd* window) {
  if (FamilyWnd* family = HeldFamilyWindow(window))
    family->RefreshAllyList();
}

void GameSocialWindowSeam::FamilyWnd_RefreshEnemies(FamilyWnd* window) {
  if (FamilyWnd* family = HeldFamilyWindow(window))
    family->RefreshEnemyList();
}

// The returned page may be null. FamilyMemberWnd_RefreshInfo and FamilyMemberWnd_RefreshList check
// it again when it is handed back, so a page kept from an earlier family window is ignored unless
// it is still the current one.
FamilyMemberWnd* GameSocialWindowSeam::FamilyWnd_GetFamilyMemberWnd(FamilyWnd* window) {
  FamilyWnd* family = HeldFamilyWindow(window);
  return family != nullptr ? family->GetFamilyMemberWnd() : nullptr;
}

void GameSocialWindowSeam::FamilyTitleWnd_Refresh(FamilyTitleWnd* window) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetFamilyTitleWnd() == window)
    window->RefreshTitles();
}

void GameSocialWindowSeam::FamilyApplierWnd_Refresh(FamilyApplierWnd* window) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetFamilyApplierWnd() == window)
    window->RefreshApplierList();
}

// Calls RequestPage rather than RefreshApplierList; the two entry points share a check but not an
// action.
void GameSocialWindowSeam::FamilyApplierWnd_RequestPage(FamilyApplierWnd* window) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetFamilyApplierWnd() == window)
    window->RequestPage();
}

void GameSocialWindowSeam::FamilyListWnd_Refresh(FamilyListWnd* window) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetFamilyListWnd() == window)
    window->RefreshFamilyList();
}

// Despite the general name, this runs RefreshTitles; the member rows are redrawn only by
// FamilyMemberWnd_RefreshList.
void GameSocialWindowSeam::FamilyMemberWnd_RefreshInfo(FamilyMemberWnd* page) {
  if (FamilyMemberWnd* members = HeldMemberPage(page))
    members->RefreshTitles();
}

void GameSocialWindowSeam::FamilyMemberWnd_RefreshList(FamilyMemberWnd* page) {
  if (FamilyMemberWnd* members = HeldMemberPage(page))
    members->RefreshMemberList();
}

void GameSocialWindowSeam::RankWnd_ShowRankList(RankWnd* window) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetRankWnd() == window)
    window->ShowRankList();
}

void GameSocialWindowSeam::Campaign_Refresh(Campaign* window) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetCampaign() == window)
    window->RefreshCampaignList();
}

// The record must be a CampaignInfoNtf, since the cast cannot verify it. It is dereferenced only
// after the null tests and the window check have passed, and it goes to the window as a reference.
void GameSocialWindowSeam::Campaign_ShowDetail(Campaign* window, const void* record) {
  if (window != nullptr && record != nullptr && GUIFormManager::GetInstance()->GetCampaign() == window)
    window->ShowCampaignDetail(*static_cast<const CClientGS::CampaignInfoNtf*>(record));
}

void GameSocialWindowSeam::CampaignLeft_Refresh(CampaignLeft* window) {
  if (window != nullptr && GUIFormManager::GetInstance()->GetCampaignLeft() == window)
    window->RefreshCampaignList();
}

// Takes the same record type as Campaign_ShowDetail but checks against the side panel, so one
// received record can be offered to both windows, each with its own pointer.
void GameSocialWindowSeam::CampaignLeft_ShowDetail(CampaignLeft* window, const void* record) {
  if (window != nullptr && record != nullptr && GUIFormManager::GetInstance()->GetCampaignLeft() == window)
    window->ShowCampaignDetail(*static_cast<const CClientGS::CampaignInfoNtf*>(record));
}
