/*
 * Carries the game's calls to its windows and tells the form manager how to build them.
 * GameWindows is the entry point: its constructor makes the seam objects, notes those in force,
 * registers the makers and then installs its own, and its destructor puts the earlier ones back. A
 * call then reaches a seam method, which checks the window pointer and passes the arguments on, or
 * does nothing or gives a neutral value. The checks differ: message boxes are tested for being
 * alive, some windows are compared with the one the form manager holds, and others are tested just
 * for null.
 */
#include "Game/GUI/Seams/GameWindowSeam.h"

#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Chat/FriendChatMinWnd.h"
#include "Game/GUI/Chat/SpeakerWindow.h"
#include "Game/GUI/Family/FamilyApplierWnd.h"
#include "Game/GUI/Family/FamilyListWnd.h"
#include "Game/GUI/Family/FamilyNoticeEditWnd.h"
#include "Game/GUI/Family/FamilyPages.h"
#include "Game/GUI/Family/FamilyTitleWnd.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "Game/GUI/Hud/AttackMode.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/LittleMap.h"
#include "Game/GUI/Hud/OtherRoleHeadInfo.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "Game/GUI/Hud/RelifeDialog.h"
#include "Game/GUI/Hud/SkillBar.h"
#include "Game/GUI/Hud/TeamMemberWindow.h"
#include "Game/GUI/Hud/WorldMapWnd.h"
#include "Game/GUI/Items/AdvWareHouse.h"
#include "Game/GUI/Items/FixSellItemGUI.h"
#include "Game/GUI/Items/GameMall.h"
#include "Game/GUI/Items/NpcShop.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/TurnMagicBox.h"
#include "Game/GUI/Items/WareHouse.h"
#include "Game/GUI/Login/CreateRole.h"
#include "Game/GUI/Login/FangChenMiDlg.h"
#include "Game/GUI/Login/LoginGUI.h"
#include "Game/GUI/Login/SelectRole.h"
#include "Game/GUI/Login/ServerSelect.h"
#include "Game/GUI/Map/BigMapWindow.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Market/DelegateBuy.h"
#include "Game/GUI/Market/DelegateSell.h"
#include "Game/GUI/Market/MarketBuy.h"
#include "Game/GUI/Market/MarketSell.h"
#include "Game/GUI/Notices/ActAnnRollWindow.h"
#include "Game/GUI/Notices/AnnReplayWnd.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Notices/ProgressBar.h"
#include "Game/GUI/Notices/ServerReqMessageBox.h"
#include "Game/GUI/Notices/SysAnnWindow.h"
#include "Game/GUI/Notices/SysMsgWindow.h"
#include "Game/GUI/Protect/DefendPanel.h"
#include "Game/GUI/Protect/DefendPsdPanels.h"
#include "Game/GUI/Quest/Campaign.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "Game/GUI/Quest/TaskOperationDlg.h"
#include "Game/GUI/Quest/TaskWindow.h"
#include "Game/GUI/Refine/EnhanceChange.h"
#include "Game/GUI/Refine/EnhanceTransfer.h"
#include "Game/GUI/Refine/EquimentEnhance.h"
#include "Game/GUI/Refine/EquimentEnhance2.h"
#include "Game/GUI/Refine/EquimentIdentify.h"
#include "Game/GUI/Refine/HorseIdentify.h"
#include "Game/GUI/Refine/HorseRestore.h"
#include "Game/GUI/Role/AchieveWnd.h"
#include "Game/GUI/Role/OtherRoleEquiment.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Game/GUI/Role/RoleSkill.h"
#include "Game/GUI/Seams/GameRoleWindowSeam.h"
#include "Game/GUI/Seams/GameSocialWindowSeam.h"
#include "Game/GUI/Settings/AudioSet.h"
#include "Game/GUI/Settings/GameBattleSetting.h"
#include "Game/GUI/Settings/GameSettingDlg.h"
#include "Game/GUI/Settings/SystemSet.h"
#include "Game/GUI/Settings/VedioSet.h"
#include "Game/GUI/Social/ChatBlockListMgr.h"
#include "Game/GUI/Social/ChatBlockListWnd.h"
#include "Game/GUI/Social/FriendWindow.h"
#include "Game/GUI/Social/MailListWnd.h"
#include "Game/GUI/Social/MailWnd.h"
#include "Game/GUI/Social/RankWnd.h"
#include "Game/GUI/Social/TeamWnd.h"
#include "Game/GUI/Social/VipWnd.h"
#include "Game/GUI/Stall/GameStall.h"
#include "Game/GUI/Stall/VisitStall.h"
#include "Game/GUI/Trade/ItemExchange.h"
#include "Game/GameToServer/ToolsRequests.h"

namespace {

// A box handed back by a caller, while it still exists (a stale pointer is
// never followed).
MessageBoxCL* LiveBox(MessageBoxCL* box) { return MessageBoxCL::IsLiveBox(box) ? box : nullptr; }

} // namespace

GameWindowSeam::GameWindowSeam() = default;
GameWindowSeam::~GameWindowSeam() = default;

// Builds the box and turns a throwing constructor into null, so no exception crosses the seam.
// Callers must be ready for null, though the other message box methods here accept it and then do
// nothing.
MessageBoxCL* GameWindowSeam::MessageBoxCL_MessageBoxCL(const std::string& name, int32_t boxType, int32_t buttonStyle) {
  try {
    return new MessageBoxCL(name, boxType, buttonStyle);
  } catch (...) {
    // The layout is missing: the toolkit has said so already.
    return nullptr;
  }
}

// The pointer goes through LiveBox before it is used, so a caller may keep a box pointer longer
// than the box itself lives; the text is then dropped.
void GameWindowSeam::MessageBoxCL_SetMessageText(MessageBoxCL* box, const std::string& text) {
  if (MessageBoxCL* live = LiveBox(box))
    live->SetMessageText(text);
}

void GameWindowSeam::MessageBoxCL_SetBoxType(MessageBoxCL* box, int32_t boxType) {
  if (MessageBoxCL* live = LiveBox(box))
    live->SetBoxType(boxType);
}

int32_t GameWindowSeam::MessageBoxCL_GetBoxType(MessageBoxCL* box) {
  MessageBoxCL* live = LiveBox(box);
  // A box that is gone answers 0, so a 0 is no proof that the box still exists.
  return live ? live->GetBoxType() : 0;
}

void GameWindowSeam::MessageBoxCL_SetButtonStyle(MessageBoxCL* box, int32_t buttonStyle) {
  if (MessageBoxCL* live = LiveBox(box))
    live->SetButtonStyle(buttonStyle);
}

void GameWindowSeam::MessageBoxCL_SetParamString(MessageBoxCL* box, const std::string& text) {
  if (MessageBoxCL* live = LiveBox(box))
    live->SetParamString(text);
}

// Gives back an empty string for a box that is gone, which a caller cannot tell from a box whose
// parameter was never filled in.
std::string GameWindowSeam::MessageBoxCL_GetParamString(MessageBoxCL* box) {
  MessageBoxCL* live = LiveBox(box);
  return live ? live->GetParamString() : std::string();
}

// Takes ownership of the record whether or not the box is alive, so the caller must not free or
// reuse it afterwards. The record is released here as raw memory, with no destructor run, so it
// must come from the global operator new and hold nothing that needs destroying. A null record is
// fine, since deleting null does nothing.
void GameWindowSeam::MessageBoxCL_SetUserData(MessageBoxCL* box, void* record) {
  if (MessageBoxCL* live = LiveBox(box))
    live->SetUserData(record);
  else
    ::operator delete(record); // the box owned it from the call on
}

// The record stays the property of the box: the caller reads it but must not free it. Null means
// either a dead box or a null record.
void* GameWindowSeam::MessageBoxCL_GetUserData(MessageBoxCL* box) {
  MessageBoxCL* live = LiveBox(box);
  return live ? live->GetUserData() : nullptr;
}

// Joins the box's two answer events to one callback, which hears 1 for OK and 0 for cancel. An
// empty callback is refused here, because calling an empty std::function later would throw.
void GameWindowSeam::MessageBoxCL_SetAnswer(MessageBoxCL* box, MessageBoxAnswer answer) {
  MessageBoxCL* live = LiveBox(box);
  if (!live || !answer)
    return;
  // The box raises its answers on itself; the callback hears which.
  live->AddMsgBoxOKCB([live, answer](const EventDataD&) { answer(live, 1); });
  live->AddMsgBoxCancelCB([live, answer](const EventDataD&) { answer(live, 0); });
}

// The check state is kept by box type and not by box, so it needs no live box and can be read by
// MessageBoxCL_GetCheckState before a box of that type is made.
void GameWindowSeam::MessageBoxCL_SetCheckState(int32_t boxType, int32_t flag) {
  MessageBoxCL::SetCheckState(boxType, flag);
}

int32_t GameWindowSeam::MessageBoxCL_GetCheckState(int32_t boxType) { return MessageBoxCL::GetCheckState(boxType); }

// The same ownership rule as MessageBoxCL_SetUserData: the record is given away by this call, and
// if the box is gone it is freed here so that it does not leak.
void GameWindowSeam::MessageBoxCL_SetTypeAndData(MessageBoxCL* box, int32_t type, void* record) {
  if (MessageBoxCL* live = LiveBox(box))
    live->SetTypeAndData(type, record);
  else
    ::operator delete(record);
}

// A close that arrives after the box has gone is ignored, so callers need not track whether the
// player closed it first.
void GameWindowSeam::MessageBoxCL_CloseM(MessageBoxCL* box) {
  if (MessageBoxCL* live = LiveBox(box))
    live->CloseM();
}

void GameWindowSeam::MessageBoxCL_SetEscClose(MessageBoxCL* box, bool close) {
  if (MessageBoxCL* live = LiveBox(box))
    live->SetCloseByESCM(close);
}

void GameWindowSeam::Tools_ShowMessage(int32_t messageId, const char* text) { Tools::ShowMessage(messageId, text); }

// Asks the one shared block list, so the answer follows changes made to that list through the same
// instance.
bool GameWindowSeam::ChatBlockListMgr_IsBlocked(const std::string& name) {
  return ChatBlockListMgr::GetInstance()->IsBlocked(name);
}

void GameWindowSeam::Tools_ShowTypeMessage(int32_t kind, const std::string& text) {
  Tools::ShowTypeMessage(kind, text.c_str(), 1);
}

void GameWindowSeam::Tools_ShowErroeMessageBox(const std::string& text) { Tools::ShowErroeMessageBox(text); }

int32_t GameWindowSeam::Tools_AddSysMsg(const std::string& text) { return Tools::AddSysMsg(text); }

void GameWindowSeam::Tools_CallGameLuaEvent(int32_t event, int32_t value) { Tools::CallGameLuaEvent(event, value); }

uint64_t GameWindowSeam::Tools_GetPlayerSelfGUID() { return Tools::GetPlayerSelfGUID(); }

std::string GameWindowSeam::Tools_GetPlayerSelfName() { return Tools::GetPlayerSelfName(); }

bool GameWindowSeam::Tools_GetSelfTeamSwitch() { return Tools::GetSelfTeamSwitch(); }

int32_t GameWindowSeam::Tools_GetInputMoneyMaxCharNum() { return Tools::GetInputMoneyMaxCharNum(); }

// The mode is cut to its low eight bits, so callers must stay within 0 to 255: 3 stays 3, but 256
// would arrive as 0 and -1 as 255.
void GameWindowSeam::Tools_ChangeAttacMode(int32_t mode) { Tools::ChangeAttacMode(static_cast<uint8_t>(mode)); }

void GameWindowSeam::Tools_AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t colour2) {
  Tools::AddTempSystemInfo(text, colour, colour2);
}

// Walks from the form manager to the settings dialog and then to its battle page. If either is
// absent the flip is lost and is not remembered for the next time the dialog opens.
void GameWindowSeam::GameBattleSetting_FlipCheck(int32_t n) {
  if (GameSettingDlg* dialog = GUIFormManager::GetInstance()->GetGameSettingDlg())
    if (GameBattleSetting* page = dialog->GetBattlePage())
      page->ToggleOption(n);
}

// Needs both the heads-up display and its portrait. Without them nothing is queued, so a portrait
// made later has to read the role's data by itself.
void GameWindowSeam::PlayerHeaderInfo_UpdataRoleInfo() {
  if (GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface())
    if (PlayerHeaderInfo* header = hud->GetPlayerHeaderInfo())
      header->UpdataRoleInfo();
}

// The id goes to the portrait the form manager hands out; when it hands out none, the id is
// dropped.
void GameWindowSeam::GUIFormManager_SetOtherRoleHeadInfo(uint64_t roleId) {
  if (OtherRoleHeadInfo* portrait = GUIFormManager::GetInstance()->GetOtherRoleHeadInfo())
    portrait->SetTarget(roleId);
}

void GameWindowSeam::GUIFormManager_HideOtherRoleHeadInfo() { GUIFormManager::GetInstance()->CloseOtherRoleHeadInfo(); }

// The caller must pass null or a window that still exists. Null is filtered here, but unlike the
// message boxes there is no test for a window already destroyed.
void GameWindowSeam::TeamMemberWindow_Refresh(TeamMemberWindow* window) {
  if (window != nullptr)
    window->RefreshMembers();
}

void GameWindowSeam::FriendChatMinWnd_AddName(FriendChatMinWnd* bar, const std::string& name) {
  if (bar != nullptr)
    bar->AddMinimizedChat(name);
}

// The address is compared with the held family window before anything is read through it, so a
// pointer left over from a closed window gives null instead of being followed.
FamilyChatWnd* GameWindowSeam::FamilyWnd_GetFamilyChatWnd(FamilyWnd* window) {
  // Only the window the form manager holds is asked.
  if (window == nullptr || GUIFormManager::GetInstance()->GetFamilyWnd() != window)
    return nullptr;
  return window->GetFamilyChatWnd();
}

// The page is checked through its owner: the form manager must hold a family window, and that
// window's current chat page must be this very one. The page is not dereferenced until both hold,
// so a page kept from a closed family window is ignored and the line is dropped.
void GameWindowSeam::FamilyChatWnd_AddChatLine(FamilyChatWnd* page, ChatLine& line) {
  FamilyWnd* window = GUIFormManager::GetInstance()->GetFamilyWnd();
  if (page != nullptr && window != nullptr && window->GetFamilyChatWnd() == page)
    page->AddChatLine(line);
}

void GameWindowSeam::FriendChatMinWnd_RemoveName(FriendChatMinWnd* bar, const std::string& name) {
  if (bar != nullptr)
    bar->RemoveMinimizedChat(name);
}

void GameWindowSeam::FriendChatMinWnd_AddWaiting(FriendChatMinWnd* bar, const std::string& name) {
  if (bar != nullptr)
    bar->AddUnreadChat(name);
}

int32_t GameWindowSeam::AttackMode_GetNextMode() { return AttackMode::NextAttackMode(); }

// The new panel's pointer is not kept or returned, so nothing here can free it and the caller
// cannot tell whether it was built. A throwing constructor is swallowed, and the new expression
// then releases the memory itself.
void GameWindowSeam::DefendPanel_DefendPanel(const std::string& name) {
  try {
    new DefendPanel(name);
  } catch (...) {
    // The layout is missing: the toolkit has said so already.
  }
}

void GameWindowSeam::DefendUnlock_DefendUnlock(const std::string& name) {
  try {
    new DefendUnlock(name);
  } catch (...) {
    // As above.
  }
}

// The cast picks out password panels: null or a panel of another kind is ignored. The cast reads
// the object's type, so a panel that is not null must still exist.
void GameWindowSeam::DefendPanel_OnFormResult(RDWndBaseCL* panel, const std::string& result) {
  if (auto* input = dynamic_cast<DefendPsdPanel*>(panel))
    input->OnFormResult(result);
}

void GameWindowSeam::DefendPanel_ShowProtectionState() { DefendPsdPanel::ShowProtectionState(); }

RDWndBaseCL* GameWindowSeam::LoginGUI_FindChild(LoginGUI* login, const std::string& name) {
  return login != nullptr ? login->TryFindChildM(name) : nullptr;
}

// The number is used as a flag: any value but 0, such as 1 or -1, becomes true, and 0 becomes
// false.
void GameLoginWindowSeam::LoginGUI_SetDoorOpen(LoginGUI* login, int32_t open) {
  if (login != nullptr)
    login->StartOpenDoor(open != 0);
}

// ---- the heads-up display's panels ----

GameMainBar* GameWindowSeam::GameMainInterface_GetGameMainBar(GameMainInterface* hud) {
  // This getter and the other GameMainInterface ones below pass a null display on as a null panel.
  // Since the panel methods accept null too, a caller can chain the two without checking in
  // between.
  return hud != nullptr ? hud->GetGameMainBar() : nullptr;
}

ChatWindow* GameWindowSeam::GameMainInterface_GetChatWindow(GameMainInterface* hud) {
  return hud != nullptr ? hud->GetChatWindow() : nullptr;
}

SkillBar* GameWindowSeam::GameMainInterface_GetSkillBar(GameMainInterface* hud) {
  return hud != nullptr ? hud->GetSkillBar() : nullptr;
}

// False stands for a missing bar as well as for the bar's own refusal, because the second operand
// is not evaluated when the pointer is null.
bool GameWindowSeam::GameMainBar_BeginQuitGame(GameMainBar* bar) { return bar != nullptr && bar->BeginQuitGame(); }

void GameWindowSeam::GameMainBar_BeginLeaveToRoleList(GameMainBar* bar) {
  if (bar != nullptr)
    bar->BeginQuitToLogin();
}

void GameWindowSeam::GameMainBar_ToggleShowPlayer(GameMainBar* bar) {
  if (bar != nullptr)
    bar->ToggleShowPlayer();
}

// The four image ids share one type, so the compiler will not notice a swap. Keep the order
// normal, over, down, disabled here and at the callers.
void GameWindowSeam::GameMainBar_SetRideHorseImages(GameMainBar* bar, uint32_t normal, uint32_t over, uint32_t down,
                                                    uint32_t disabled) {
  if (bar != nullptr)
    bar->SetRideHorseImages(normal, over, down, disabled);
}

// Answers -1 when there is no bar, so callers must handle a negative kind before using it as an
// index or a case.
int32_t GameWindowSeam::SkillBar_GetShortcutKind(SkillBar* bar, int32_t slot) {
  return bar != nullptr ? bar->GetSlotKind(slot) : -1;
}

void GameWindowSeam::SkillBar_UseShortcut(SkillBar* bar, int32_t slot) {
  if (bar != nullptr)
    bar->UseSlot(slot);
}

void GameWindowSeam::SkillBar_Refresh(SkillBar* bar) {
  if (bar != nullptr)
    bar->RefreshSlots();
}

// Sends the slots as the bar holds them at this moment, so changes to the bar have to be made
// before the call. Without a bar nothing is sent.
void GameWindowSeam::SkillBar_UploadSlots(SkillBar* bar) {
  if (bar != nullptr)
    bar->UploadSlots();
}

// The history control is handed out as its base window type, so a caller that needs more than the
// base operations must cast it and check the result.
RDWndBaseCL* GameWindowSeam::ChatWindow_GetChatContentRE(ChatWindow* chat) {
  return chat != nullptr ? chat->GetContent() : nullptr;
}

// The id is 0 when there is no chat window, so callers should treat 0 as no item.
uint64_t GameWindowSeam::ChatWindow_GetTipItemId(ChatWindow* chat) {
  return chat != nullptr ? chat->GetTipItemId() : 0;
}

// The last argument is left unnamed because it has no effect here: temporary and lasting lines are
// added in the same way. The line is passed by a non-const reference, so the chat window is able
// to change the caller's copy.
void GameWindowSeam::ChatWindow_AddContentToChatWindow(ChatWindow* chat, ChatLine& line, int32_t isNew, int32_t) {
  if (chat != nullptr)
    chat->AddContentToChatWindow(line, isNew != 0);
}

void GameWindowSeam::ChatWindow_ChatContentReload(ChatWindow* chat) {
  if (chat != nullptr)
    chat->ChatContentReload();
}

void GameWindowSeam::ChatWindow_SetCurSelChannel(ChatWindow* chat, int32_t channel, bool refresh) {
  if (chat != nullptr)
    chat->SetCurSelChannel(channel, refresh);
}

void GameWindowSeam::ChatWindow_ChangeToNextChannel(ChatWindow* chat) {
  if (chat != nullptr)
    chat->ChangeToNextChannel();
}

void GameWindowSeam::ChatWindow_InputEditSetFocus(ChatWindow* chat, int32_t focus) {
  if (chat != nullptr)
    chat->InputEditSetFocus(focus != 0);
}

void GameWindowSeam::ChatWindow_ChatLockBtn_ChangeState(ChatWindow* chat) {
  if (chat != nullptr)
    chat->ChatLockBtn_ChangeState();
}

// The caller's text is left as it is and the masked text comes back as a new string, so the result
// must be used in place of the original.
std::string GameWindowSeam::ProhibitWordFilter_MaskChatWords(const std::string& text) {
  return ProhibitWordFilter::GetLoadedInstance().MaskChatWords(text);
}

void GameWindowSeam::GUIFormManager_ShowVisitStall(uint64_t ownerId) {
  // The owner is set with the goods that follow.
  (void)ownerId;
  GUIFormManager::GetInstance()->ShowVisitStall();
}

// The address is compared with the stall window held now before the owner is read, so a pointer
// from an earlier visit gives 0. The null test matters because a null argument would otherwise
// equal a missing window, and the call would go through null.
uint64_t GameWindowSeam::VisitStall_GetOwnerId(VisitStall* window) {
  VisitStall* visit = GUIFormManager::GetInstance()->GetVisitStall();
  return window != nullptr && window == visit ? visit->GetOwnerID() : 0;
}

void GameWindowSeam::ChatWindow_StartPrivateChat(ChatWindow* chat, const std::string& name) {
  if (chat != nullptr)
    chat->StartPrivateChat(name);
}

void GameWindowSeam::ChatWindow_AddItemLinkToChatWindow(ChatWindow* chat, uint64_t itemId) {
  if (chat != nullptr)
    chat->AddItemLinkToChatWindow(itemId);
}

// The four outputs are written together or not at all. Callers must set them beforehand, since an
// early return leaves whatever values they had.
void GameWindowSeam::NpcTalk_GetBounds(NpcTalk* window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  if (window == nullptr || window != GUIFormManager::GetInstance()->GetNpcTalk())
    return;
  x = window->GetPosM().x;
  y = window->GetPosM().y;
  width = window->GetSizeM().width;
  height = window->GetSizeM().height;
}

// A message for the dialog may arrive after it has closed or been replaced, so the mode is applied
// if this is the dialog held now and is otherwise dropped.
void GameWindowSeam::FixSellItemGUI_SetMode(FixSellItemGUI* window, int32_t mode) {
  if (window != nullptr && window == GUIFormManager::GetInstance()->GetFixSellItemGUI())
    window->SetMode(mode);
}

void GameWindowSeam::FixSellItemGUI_ShowPrice(FixSellItemGUI* window, int32_t price) {
  if (window != nullptr && window == GUIFormManager::GetInstance()->GetFixSellItemGUI())
    window->SetPrice(price);
}

// Either of the two wheels may be meant, and both end up as the shared TurnMagicBox type through
// which the text is set.
void GameWindowSeam::TurnMagicBox_SetData(RDWndBaseCL* box, const std::string& text) {
  // Only a wheel the form manager holds: the handler names it by its slot.
  GUIFormManager* forms = GUIFormManager::GetInstance();
  TurnMagicBox* held = nullptr;
  // The null tests come before the comparisons so that a null box cannot match a wheel that is not
  // open. Comparing addresses also avoids a cast that would have to read a box which may be gone.
  if (GodsMagicBox* gods = forms->GetGodsMagicBox(); gods != nullptr && box == gods)
    held = gods;
  else if (LuckyMagicBox* lucky = forms->GetLuckyMagicBox(); lucky != nullptr && box == lucky)
    held = lucky;
  if (held != nullptr)
    held->SetData(text);
}

// Moves the bag if it is the one held now. The position is passed on unchanged, with no clamping
// to the screen here.
void GameWindowSeam::Package_MoveTo(Package* window, int32_t x, int32_t y) {
  if (window != nullptr && window == GUIFormManager::GetInstance()->GetPackage())
    window->SetPosM(x, y);
}

bool GameWindowSeam::ChatWindow_IsInputEditActive(ChatWindow* chat) { return chat != nullptr && chat->IsInputActive(); }

// A missing chat window counts as empty, while ChatWindow_IsInputEditActive counts it as inactive.
// Together they tell the caller that no typing is under way.
bool GameWindowSeam::ChatWindow_IsInputTextEmpty(ChatWindow* chat) {
  return chat == nullptr || chat->GetInputText().empty();
}

SysMsgWindow* GameWindowSeam::GameMainInterface_GetSysMsgWindow(GameMainInterface* hud) {
  return hud != nullptr ? hud->GetSysMsgWindow() : nullptr;
}

ActAnnRollWindow* GameWindowSeam::GameMainInterface_GetActAnnRollWindow(GameMainInterface* hud) {
  return hud != nullptr ? hud->GetActAnnRollWindow() : nullptr;
}

void GameWindowSeam::SysMsgWindow_AddMsg(SysMsgWindow* window, const std::string& text) {
  if (window != nullptr)
    window->AddMsg(text.c_str());
}

// The two numbers are not used here: the announcement window receives the text and nothing else.
void GameWindowSeam::ActAnnRollWindow_AddAnnounce(ActAnnRollWindow* window, int32_t, int32_t, const std::string& text) {
  if (window != nullptr)
    window->OnAnnounceMsg(text.c_str());
}

// Takes the display instead of the strip and looks the strip up on each call. A null display or a
// display without a strip gives null in the condition, and the text is dropped.
void GameWindowSeam::SpeakerWindow_ShowSpeakerText(GameMainInterface* hud, const std::string& text) {
  if (SpeakerWindow* speaker = hud != nullptr ? hud->GetSpeakerWindow() : nullptr)
    speaker->SetSpeakerText(text.c_str());
}

// As with the message box, a failed construction becomes null. The setters below accept that null,
// so a caller can go on configuring the result without a check, but must test it before using it
// directly.
InputBoxCL* GameWindowSeam::InputBoxCL_InputBoxCL(const std::string& layout, RDWndBaseCL* parent, int32_t purpose,
                                                  int32_t flag) {
  try {
    return new InputBoxCL(layout, parent, purpose, flag);
  } catch (...) {
    // The layout is missing: the toolkit has said so already.
    return nullptr;
  }
}

// Null is the single case filtered by the input box setters. There is no live-box test as for
// MessageBoxCL, so they belong right after creation or while the box is known to be open.
void GameWindowSeam::InputBoxCL_SetMaxTextLength(InputBoxCL* box, int32_t length) {
  if (box != nullptr)
    box->SetMaxTextLength(length);
}

void GameWindowSeam::InputBoxCL_SetTextM(InputBoxCL* box, const std::string& title) {
  if (box != nullptr)
    box->SetTextM(title);
}

void GameWindowSeam::InputBoxCL_SetText(InputBoxCL* box, const std::string& text) {
  if (box != nullptr)
    box->SetText(text);
}

void GameWindowSeam::InputBoxCL_SetRequestValue(InputBoxCL* box, uint32_t value) {
  if (box != nullptr)
    box->SetRequestParam(value);
}

// Builds the question box and sets it up in one go, because the caller gets no pointer back with
// which to finish the work. When construction fails the request gets no box and the caller is not
// told.
void GameWindowSeam::ServerReqMessageBox_ServerReqMessageBox(
    const std::string& name, uint32_t requestId, const std::vector<std::pair<std::string, int32_t>>& buttons,
    const std::string& text) {
  ServerReqMessageBox* box = nullptr;
  try {
    box = new ServerReqMessageBox(name);
  } catch (...) {
    return; // the layout is missing: the toolkit has said so already
  }
  // Keeps the labels in the order given and drops the numbers beside them. For the pairs Yes with
  // 7 and No with 9 the box gets Yes and No, and 7 and 9 go no further.
  std::vector<std::string> labels;
  for (const auto& button : buttons)
    labels.push_back(button.first);
  box->SetCloseByESCM(true);
  box->SetRequestID(requestId);
  box->SetButtons(labels);
  box->SetMessageText(text);
}

TeamMemberWindow* GameWindowSeam::GameMainInterface_GetTeamMemberWindow(GameMainInterface* hud) {
  return hud != nullptr ? hud->GetTeamMemberWindow() : nullptr;
}

FriendChatMinWnd* GameWindowSeam::GameMainInterface_GetFriendChatMinWnd(GameMainInterface* hud) {
  return hud != nullptr ? hud->GetFriendChatMinWnd() : nullptr;
}

SysAnnWindow* GameWindowSeam::GameMainInterface_GetSysAnnWindow(GameMainInterface* hud) {
  return hud != nullptr ? hud->GetSysAnnWindow() : nullptr;
}

// The first two numbers are ignored. The third is cut to one byte, so a count above 255 wraps: 3
// stays 3, but 258 becomes 2.
void GameWindowSeam::SysAnnWindow_AddAnnounce(SysAnnWindow* window, int32_t, int32_t, int32_t c,
                                              const std::string& text) {
  if (window != nullptr)
    window->AddNotice(text, static_cast<uint8_t>(c));
}

// The mini map is looked up anew through the open display, so no pointer is kept that could
// outlive it. An update that comes while the display is closed is lost.
void GameWindowSeam::LittleMap_UpdateMapInfo(const std::string& mapKey) {
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  if (LittleMap* map = hud != nullptr ? hud->GetLittleMap() : nullptr)
    map->UpdateMapInfo(mapKey.c_str());
}

void GameWindowSeam::LittleMap_SetImageID(uint32_t imageId) {
  GameMainInterface* hud = GUIFormManager::GetInstance()->GetGameMainInterface();
  if (LittleMap* map = hud != nullptr ? hud->GetLittleMap() : nullptr)
    map->SetImageID(imageId);
}

// This does more than store a value: it calls Start with the duration in milliseconds, so a bar
// already under way is started again.
void GameWindowSeam::ProgressBar_SetDuration(ProgressBar* bar, uint32_t ms) {
  if (bar != nullptr)
    bar->Start(ms);
}

void GameWindowSeam::ProgressBar_SetText(ProgressBar* bar, const std::string& text) {
  if (bar != nullptr)
    bar->SetText(text.c_str());
}

// ---- installing ----

namespace {

// A maker that gives null when the window cannot be built (its layout is
// missing: the toolkit has said so already).
template <class X>
GUIFormManager::Maker SafeMaker() {
  // A Maker carries two functions bound to the same class X: one that builds the window and one
  // that recovers its exact type from the base pointer.
  GUIFormManager::Maker maker;
  maker.make = [](const std::string& name) -> RDWnd2DBaseCL* {
    try {
      // The window is returned as its base type. The catch below covers whatever the constructor
      // throws, not just a missing layout, so other failures show up as null too.
      return new X(name);
    } catch (...) {
      return nullptr;
    }
  };
  // The result must be cast back to X and to no other type, since a void pointer carries no type
  // and the address of X may differ from that of its base. A window of another class, or null,
  // gives null.
  maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return dynamic_cast<X*>(wnd); };
  return maker;
}

// A window outside the class table, made under the desktop by name.
template <class X>
std::function<RDWnd2DBaseCL*(const std::string&)> DesktopMaker() {
  // The desktop is fetched when the window is made and not when the maker is registered, so
  // registration does not depend on the desktop being there yet.
  return [](const std::string& name) -> RDWnd2DBaseCL* {
    try {
      return new X(name, RDGetDeskTop());
    } catch (...) {
      return nullptr;
    }
  };
}

// Holds the failure callback in a function-local static, created on first use, so it can be set
// before or after the makers are registered. The reference lets the setter and the ServerSelect
// maker share one object.
std::function<void()>& ServerSelectFailure() {
  static std::function<void()> onFailure;
  return onFailure;
}

} // namespace

// Replaces the earlier callback, and an empty function switches the notice off. What the callback
// captures must stay valid for as long as it is set, because nothing here clears it when
// GameWindows goes.
void GameWindows::SetServerSelectFailure(std::function<void()> onFailure) {
  ServerSelectFailure() = std::move(onFailure);
}

// Being static, it can run without a GameWindows object and touches no seam. It hands over
// functions, and a window's constructor runs when its make function is called. The makers are not
// withdrawn by the destructor.
void GameWindows::RegisterWindows() {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  GUIFormManager::Maker serverSelect = SafeMaker<ServerSelect>();
  // Wraps the plain maker to report a failed build. The capture copies the old function before the
  // assignment replaces it; capturing by reference would make the wrapper call itself without end.
  // The callback is looked up at the time of the failure, so one set after registration still
  // counts.
  serverSelect.make = [make = serverSelect.make](const std::string& name) -> RDWnd2DBaseCL* {
    RDWnd2DBaseCL* window = make(name);
    if (window == nullptr && ServerSelectFailure())
      ServerSelectFailure()();
    // Null is still returned after the callback has run, so the form manager sees the failure as
    // it does with the other windows.
    return window;
  };
  forms->RegisterCreator(GUIFormWindow::ServerSelect, std::move(serverSelect));
  // The enumerator and the template class must name the same window. The maker's typed cast uses
  // that class, so a mismatched pair would compile but build the wrong window or yield null for
  // the expected one.
  forms->RegisterCreator(GUIFormWindow::GameMainInterface, SafeMaker<GameMainInterface>());
  forms->RegisterCreator(GUIFormWindow::RelifeDialog, SafeMaker<RelifeDialog>());
  forms->RegisterCreator(GUIFormWindow::LoginGUI, SafeMaker<LoginGUI>());
  forms->RegisterCreator(GUIFormWindow::SelectRole, SafeMaker<SelectRole>());
  forms->RegisterCreator(GUIFormWindow::CreateRole, SafeMaker<CreateRole>());
  forms->RegisterCreator(GUIFormWindow::GameSettingDlg, SafeMaker<GameSettingDlg>());
  forms->RegisterCreator(GUIFormWindow::ProgressBar, SafeMaker<ProgressBar>());
  forms->RegisterCreator(GUIFormWindow::FangChenMiDlg, SafeMaker<FangChenMiDlg>());
  forms->RegisterCreator(GUIFormWindow::QuestDlg, SafeMaker<QuestDlg>());
  forms->RegisterCreator(GUIFormWindow::TaskOperationDlg, SafeMaker<TaskOperationDlg>());
  forms->RegisterCreator(GUIFormWindow::NpcTalk, SafeMaker<NpcTalk>());
  forms->RegisterCreator(GUIFormWindow::FixSellItemGUI, SafeMaker<FixSellItemGUI>());
  forms->RegisterCreator(GUIFormWindow::SystemSet, SafeMaker<SystemSet>());
  // These two pages are registered under a string and not an enumerator, so the text is their key
  // and a misspelling would not be caught by the compiler. The spelling must match what callers
  // ask for.
  forms->RegisterDesktopWindow("VedioSet", DesktopMaker<VedioSet>());
  forms->RegisterDesktopWindow("AudioSet", DesktopMaker<AudioSet>());
  forms->RegisterCreator(GUIFormWindow::WorldMapWnd, SafeMaker<WorldMapWnd>());
  forms->RegisterCreator(GUIFormWindow::CampaignLeft, SafeMaker<CampaignLeft>());
  forms->RegisterCreator(GUIFormWindow::Campaign, SafeMaker<Campaign>());
  forms->RegisterCreator(GUIFormWindow::Package, SafeMaker<Package>());
  forms->RegisterCreator(GUIFormWindow::NpcShop, SafeMaker<NpcShop>());
  forms->RegisterCreator(GUIFormWindow::DealerWnd, SafeMaker<DealerWnd>());
  forms->RegisterCreator(GUIFormWindow::DelegateBuy, SafeMaker<DelegateBuy>());
  forms->RegisterCreator(GUIFormWindow::DelegateSell, SafeMaker<DelegateSell>());
  forms->RegisterCreator(GUIFormWindow::MarketBuy, SafeMaker<MarketBuy>());
  forms->RegisterCreator(GUIFormWindow::MarketSell, SafeMaker<MarketSell>());
  forms->RegisterCreator(GUIFormWindow::GameMall, SafeMaker<GameMall>());
  forms->RegisterCreator(GUIFormWindow::WareHouse, SafeMaker<WareHouse>());
  forms->RegisterCreator(GUIFormWindow::AdvWareHouse, SafeMaker<AdvWareHouse>());
  forms->RegisterCreator(GUIFormWindow::RoleEquiment, SafeMaker<RoleEquiment>());
  forms->RegisterCreator(GUIFormWindow::OtherRoleEquiment, SafeMaker<OtherRoleEquiment>());
  forms->RegisterCreator(GUIFormWindow::RoleSkill, SafeMaker<RoleSkill>());
  forms->RegisterCreator(GUIFormWindow::ItemExchange, SafeMaker<ItemExchange>());
  forms->RegisterCreator(GUIFormWindow::GameStall, SafeMaker<GameStall>());
  forms->RegisterCreator(GUIFormWindow::VisitStall, SafeMaker<VisitStall>());
  forms->RegisterCreator(GUIFormWindow::EquimentEnhance, SafeMaker<EquimentEnhance>());
  forms->RegisterCreator(GUIFormWindow::EquimentEnhance2, SafeMaker<EquimentEnhance2>());
  forms->RegisterCreator(GUIFormWindow::EquimentIdentify, SafeMaker<EquimentIdentify>());
  forms->RegisterCreator(GUIFormWindow::EnhanceTransfer, SafeMaker<EnhanceTransfer>());
  forms->RegisterCreator(GUIFormWindow::EnhanceChange, SafeMaker<EnhanceChange>());
  forms->RegisterCreator(GUIFormWindow::HorseIdentify, SafeMaker<HorseIdentify>());
  forms->RegisterCreator(GUIFormWindow::HorseRestore, SafeMaker<HorseRestore>());
  forms->RegisterCreator(GUIFormWindow::GodsMagicBox, SafeMaker<GodsMagicBox>());
  forms->RegisterCreator(GUIFormWindow::LuckyMagicBox, SafeMaker<LuckyMagicBox>());
  forms->RegisterCreator(GUIFormWindow::OtherRoleHeadInfo, SafeMaker<OtherRoleHeadInfo>());
  GUIFormManager::Maker bigMap = SafeMaker<BigMapWindow>();
  // Opened by its display name it shows the current map.
  bigMap.shownByName = [](RDWnd2DBaseCL* wnd) {
    // The hook receives the base type, so the cast guards against null or another class. It is set
    // on the Maker before the move below, because afterwards the local object should no longer be
    // used.
    if (auto* map = dynamic_cast<BigMapWindow*>(wnd))
      map->UpdateBigMapUI(nullptr);
  };
  forms->RegisterCreator(GUIFormWindow::BigMapWindow, std::move(bigMap));
  forms->RegisterCreator(GUIFormWindow::FriendWindow, SafeMaker<FriendWindow>());
  forms->RegisterCreator(GUIFormWindow::AchieveWnd, SafeMaker<AchieveWnd>());
  forms->RegisterCreator(GUIFormWindow::ChatBlockListWnd, SafeMaker<ChatBlockListWnd>());
  forms->RegisterCreator(GUIFormWindow::TeamWnd, SafeMaker<TeamWnd>());
  forms->RegisterCreator(GUIFormWindow::MailListWnd, SafeMaker<MailListWnd>());
  forms->RegisterCreator(GUIFormWindow::RankWnd, SafeMaker<RankWnd>());
  forms->RegisterCreator(GUIFormWindow::VipWnd, SafeMaker<VipWnd>());
  forms->RegisterCreator(GUIFormWindow::MailWnd, SafeMaker<MailWnd>());
  forms->RegisterCreator(GUIFormWindow::FamilyWnd, SafeMaker<FamilyWnd>());
  forms->RegisterCreator(GUIFormWindow::FamilyNoticeEditWnd, SafeMaker<FamilyNoticeEditWnd>());
  forms->RegisterCreator(GUIFormWindow::FamilyTitleWnd, SafeMaker<FamilyTitleWnd>());
  forms->RegisterCreator(GUIFormWindow::FamilyApplierWnd, SafeMaker<FamilyApplierWnd>());
  forms->RegisterCreator(GUIFormWindow::FamilyListWnd, SafeMaker<FamilyListWnd>());
  // Lets the form manager reach a panel inside the display without knowing the display's class.
  // Casting a null display gives null, so a closed display simply has no bar or task panel.
  forms->SetHudPanelGetter(GUIFormManager::HudPanel::MainBar, [](RDWnd2DBaseCL* hud) -> RDWnd2DBaseCL* {
    auto* main = dynamic_cast<GameMainInterface*>(hud);
    return main != nullptr ? main->GetGameMainBar() : nullptr;
  });
  forms->SetHudPanelGetter(GUIFormManager::HudPanel::TaskTrace, [](RDWnd2DBaseCL* hud) -> RDWnd2DBaseCL* {
    auto* main = dynamic_cast<GameMainInterface*>(hud);
    return main != nullptr ? main->GetTaskWindow() : nullptr;
  });
  // A new announcement hides the display's replay button unless one plays.
  CAnnPlayDataMgr::GetInstance()->SetReplayHider([] {
    // The display is looked up on every call and not captured, because it can be closed and built
    // again while the data manager keeps this function. Neither the display nor its replay window
    // needs to exist.
    auto* hud = dynamic_cast<GameMainInterface*>(GUIFormManager::GetInstance()->Get(GUIFormWindow::GameMainInterface));
    if (hud != nullptr && hud->GetAnnReplayWnd() != nullptr)
      hud->GetAnnReplayWnd()->SetVisibleM(false);
  });
}

// A null dialog drops the name, so the dialog has to be opened before its killer's name is set.
void GameLoginWindowSeam::RelifeDialog_SetKillerName(RelifeDialog* dialog, const std::string& name) {
  if (dialog != nullptr)
    dialog->SetKillerName(name);
}

// The order matters. The seams in force are noted in the initialiser list, before the body
// installs the new ones; noting them later would record this object's own seams, and the
// destructor would then put back pointers to freed objects. The noted pointers are not owned, so
// those seams must outlive this object.
GameWindows::GameWindows()
    : seam_(std::make_unique<GameWindowSeam>()),
      loginSeam_(std::make_unique<GameLoginWindowSeam>()),
      roleSeam_(std::make_unique<GameRoleWindowSeam>()),
      itemSeam_(std::make_unique<GameItemWindowSeam>()),
      socialSeam_(std::make_unique<GameSocialWindowSeam>()),
      previous_(&Seams::WindowManager()),
      previousLogin_(&Seams::LoginWindows()),
      previousRole_(&Seams::RoleWindows()),
      previousItems_(&Seams::ItemWindows()),
      previousSocial_(&Seams::SocialWindows()) {
  // The makers are registered before the seams go in, so a call arriving through a new seam finds
  // the form manager already able to build the windows.
  RegisterWindows();
  Seams::InstallWindowManager(seam_.get());
  Seams::InstallLoginWindows(loginSeam_.get());
  Seams::InstallRoleWindows(roleSeam_.get());
  Seams::InstallItemWindows(itemSeam_.get());
  Seams::InstallSocialWindows(socialSeam_.get());
}

// Puts the earlier seams back in the reverse order of installation. This happens in the body,
// before the unique pointers free the seams, so the globals do not keep pointing at deleted
// objects.
GameWindows::~GameWindows() {
  // Restores the earlier seam if ours is still the one installed. If another was put in since, it
  // stays, as overwriting it would undo somebody else's installation. The same test guards the
  // four restores below.
  if (&Seams::SocialWindows() == socialSeam_.get())
    Seams::InstallSocialWindows(previousSocial_);
  if (&Seams::ItemWindows() == itemSeam_.get())
    Seams::InstallItemWindows(previousItems_);
  if (&Seams::RoleWindows() == roleSeam_.get())
    Seams::InstallRoleWindows(previousRole_);
  if (&Seams::LoginWindows() == loginSeam_.get())
    Seams::InstallLoginWindows(previousLogin_);
  if (&Seams::WindowManager() == seam_.get())
    Seams::InstallWindowManager(previous_);
}
