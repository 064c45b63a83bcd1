#pragma once
// The window manager's seam as the game windows serve it: the form manager
// and the window positions (WindowManagerForwarder), the message boxes
// (MessageBoxCL), the window helpers (Tools) and the windows' own
// operations.
//
// GameWindows installs it (and the role windows' GameRoleWindowSeam, the
// item windows' GameItemWindowSeam and the social windows'
// GameSocialWindowSeam) for the life of the object, registers
// the makers
// of the form manager's windows built so far (ServerSelect, LoginGUI,
// SelectRole, CreateRole, the heads-up display, the revive and settings
// dialogs, the progress window, the play-time notice, the world map, the
// big map, the target portrait, both storages, the friend panel, the chat
// block list, the mail windows, the trade window, the achievement window
// both stall windows, the mall, the rankings, the VIP panel and the inspection of
// another player's equipment) and, when it
// goes, puts back the seam that was installed before. Made once by the
// program after its global objects. Game thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Forwarders/WindowManagerForwarder.h"
#include "Game/GUI/Seams/GameItemWindowSeam.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/SocialWindowSeam.h"

class GameWindowSeam : public WindowManagerForwarder {
public:
  GameWindowSeam();
  ~GameWindowSeam() override;

  MessageBoxCL* MessageBoxCL_MessageBoxCL(const std::string& name, int32_t boxType, int32_t buttonStyle) override;
  void MessageBoxCL_SetMessageText(MessageBoxCL* box, const std::string& text) override;
  void MessageBoxCL_SetBoxType(MessageBoxCL* box, int32_t boxType) override;
  int32_t MessageBoxCL_GetBoxType(MessageBoxCL* box) override;
  void MessageBoxCL_SetButtonStyle(MessageBoxCL* box, int32_t buttonStyle) override;
  void MessageBoxCL_SetParamString(MessageBoxCL* box, const std::string& text) override;
  std::string MessageBoxCL_GetParamString(MessageBoxCL* box) override;
  void MessageBoxCL_SetUserData(MessageBoxCL* box, void* record) override;
  void* MessageBoxCL_GetUserData(MessageBoxCL* box) override;
  void MessageBoxCL_SetAnswer(MessageBoxCL* box, MessageBoxAnswer answer) override;
  void MessageBoxCL_SetCheckState(int32_t boxType, int32_t flag) override;
  int32_t MessageBoxCL_GetCheckState(int32_t boxType) override;
  void MessageBoxCL_SetTypeAndData(MessageBoxCL* box, int32_t type, void* record) override;
  void MessageBoxCL_CloseM(MessageBoxCL* box) override;
  // Escape closes the box.
  void MessageBoxCL_SetEscClose(MessageBoxCL* box, bool close) override;

  // A text with the chat words of the loaded filter masked (the filter
  // loaded on first use).
  std::string ProhibitWordFilter_MaskChatWords(const std::string& text) override;
  // The stall visit (its owner comes with the goods) and its owner.
  void GUIFormManager_ShowVisitStall(uint64_t ownerId) override;
  uint64_t VisitStall_GetOwnerId(VisitStall* window) override;

  void Tools_ShowMessage(int32_t messageId, const char* text) override;
  // The chat block list of the run.
  bool ChatBlockListMgr_IsBlocked(const std::string& name) override;
  void Tools_ShowTypeMessage(int32_t kind, const std::string& text) override;
  void Tools_ShowErroeMessageBox(const std::string& text) override;
  int32_t Tools_AddSysMsg(const std::string& text) override;
  void Tools_CallGameLuaEvent(int32_t event, int32_t value) override;
  uint64_t Tools_GetPlayerSelfGUID() override;
  std::string Tools_GetPlayerSelfName() override;
  bool Tools_GetSelfTeamSwitch() override;
  int32_t Tools_GetInputMoneyMaxCharNum() override;
  void Tools_ChangeAttacMode(int32_t mode) override;
  void Tools_AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t colour2) override;

  GameMainBar* GameMainInterface_GetGameMainBar(GameMainInterface* hud) override;
  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface* hud) override;
  SkillBar* GameMainInterface_GetSkillBar(GameMainInterface* hud) override;
  // The main bar's leave steps and toggles (nothing, or false, without a bar).
  bool GameMainBar_BeginQuitGame(GameMainBar* bar) override;
  void GameMainBar_BeginLeaveToRoleList(GameMainBar* bar) override;
  void GameMainBar_ToggleShowPlayer(GameMainBar* bar) override;
  void GameMainBar_SetRideHorseImages(GameMainBar* bar, uint32_t normal, uint32_t over, uint32_t down,
                                      uint32_t disabled) override;
  int32_t SkillBar_GetShortcutKind(SkillBar* bar, int32_t slot) override;
  void SkillBar_UseShortcut(SkillBar* bar, int32_t slot) override;
  void SkillBar_Refresh(SkillBar* bar) override;
  // The ten shortcut slots to the server (the main bar's leave steps).
  void SkillBar_UploadSlots(SkillBar* bar) override;
  // The chat window's history (its child "ChatContentRE"), null without one.
  RDWndBaseCL* ChatWindow_GetChatContentRE(ChatWindow* chat) override;
  uint64_t ChatWindow_GetTipItemId(ChatWindow* chat) override;
  // The chat panel's own operations.
  void ChatWindow_AddContentToChatWindow(ChatWindow* chat, ChatLine& line, int32_t isNew, int32_t temporary) override;
  void ChatWindow_ChatContentReload(ChatWindow* chat) override;
  void ChatWindow_SetCurSelChannel(ChatWindow* chat, int32_t channel, bool refresh) override;
  void ChatWindow_ChangeToNextChannel(ChatWindow* chat) override;
  void ChatWindow_InputEditSetFocus(ChatWindow* chat, int32_t focus) override;
  void ChatWindow_ChatLockBtn_ChangeState(ChatWindow* chat) override;
  void ChatWindow_StartPrivateChat(ChatWindow* chat, const std::string& name) override;
  void ChatWindow_AddItemLinkToChatWindow(ChatWindow* chat, uint64_t itemId) override;
  void Package_MoveTo(Package* window, int32_t x, int32_t y) override;
  // The held NPC dialogue's place and size (another pointer: unchanged).
  void NpcTalk_GetBounds(NpcTalk* window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
  // The held sale and repair dialog's mode and price (another pointer:
  // nothing).
  void FixSellItemGUI_SetMode(FixSellItemGUI* window, int32_t mode) override;
  void FixSellItemGUI_ShowPrice(FixSellItemGUI* window, int32_t price) override;
  void TurnMagicBox_SetData(RDWndBaseCL* box, const std::string& text) override;
  bool ChatWindow_IsInputEditActive(ChatWindow* chat) override;
  bool ChatWindow_IsInputTextEmpty(ChatWindow* chat) override;
  SysMsgWindow* GameMainInterface_GetSysMsgWindow(GameMainInterface* hud) override;
  ActAnnRollWindow* GameMainInterface_GetActAnnRollWindow(GameMainInterface* hud) override;
  // The notice windows: a system line, an activity announcement (its text)
  // and the loudspeaker line of the display's speaker strip.
  void SysMsgWindow_AddMsg(SysMsgWindow* window, const std::string& text) override;
  void ActAnnRollWindow_AddAnnounce(ActAnnRollWindow* window, int32_t a, int32_t b, const std::string& text) override;
  void SpeakerWindow_ShowSpeakerText(GameMainInterface* hud, const std::string& text) override;
  // The input box (null when its layout is missing) and its settings.
  InputBoxCL* InputBoxCL_InputBoxCL(const std::string& layout, RDWndBaseCL* parent, int32_t purpose,
                                    int32_t flag) override;
  void InputBoxCL_SetMaxTextLength(InputBoxCL* box, int32_t length) override;
  void InputBoxCL_SetTextM(InputBoxCL* box, const std::string& title) override;
  void InputBoxCL_SetText(InputBoxCL* box, const std::string& text) override;
  void InputBoxCL_SetRequestValue(InputBoxCL* box, uint32_t value) override;
  // The server's question box, closed by ESC; its buttons answer their
  // positions.
  void ServerReqMessageBox_ServerReqMessageBox(const std::string& name, uint32_t requestId,
                                               const std::vector<std::pair<std::string, int32_t>>& buttons,
                                               const std::string& text) override;
  TeamMemberWindow* GameMainInterface_GetTeamMemberWindow(GameMainInterface* hud) override;
  FriendChatMinWnd* GameMainInterface_GetFriendChatMinWnd(GameMainInterface* hud) override;
  SysAnnWindow* GameMainInterface_GetSysAnnWindow(GameMainInterface* hud) override;
  // The notice strip queues the text for the pass count (the third byte).
  void SysAnnWindow_AddAnnounce(SysAnnWindow* window, int32_t a, int32_t b, int32_t c,
                                const std::string& text) override;
  // The mini map of the open heads-up display (nothing without one).
  void LittleMap_UpdateMapInfo(const std::string& mapKey) override;
  void LittleMap_SetImageID(uint32_t imageId) override;
  void ProgressBar_SetDuration(ProgressBar* bar, uint32_t ms) override;
  void ProgressBar_SetText(ProgressBar* bar, const std::string& text) override;
  RDWndBaseCL* LoginGUI_FindChild(LoginGUI* login, const std::string& name) override;
  // The battle page of the open settings dialog flips its box (nothing
  // without the dialog).
  void GameBattleSetting_FlipCheck(int32_t n) override;
  // The own portrait of the open heads-up display redraws name, face and
  // level (nothing without one); the attack mode after the current one.
  void PlayerHeaderInfo_UpdataRoleInfo() override;
  // The target portrait takes the id, or closes; the team panel reloads its
  // members; the minimised chats' strip gains, loses or marks a name.
  void GUIFormManager_SetOtherRoleHeadInfo(uint64_t roleId) override;
  void GUIFormManager_HideOtherRoleHeadInfo() override;
  void TeamMemberWindow_Refresh(TeamMemberWindow* window) override;
  void FriendChatMinWnd_AddName(FriendChatMinWnd* bar, const std::string& name) override;
  void FriendChatMinWnd_RemoveName(FriendChatMinWnd* bar, const std::string& name) override;
  void FriendChatMinWnd_AddWaiting(FriendChatMinWnd* bar, const std::string& name) override;
  // The family window's chat page (null without the window) and a family
  // line added to it.
  FamilyChatWnd* FamilyWnd_GetFamilyChatWnd(FamilyWnd* window) override;
  void FamilyChatWnd_AddChatLine(FamilyChatWnd* page, ChatLine& line) override;
  int32_t AttackMode_GetNextMode() override;
  // The second-password hub and unlock panel, and a panel's form answer.
  void DefendPanel_DefendPanel(const std::string& name) override;
  void DefendUnlock_DefendUnlock(const std::string& name) override;
  void DefendPanel_OnFormResult(RDWndBaseCL* panel, const std::string& result) override;
  void DefendPanel_ShowProtectionState() override;
  // The NPC shop as the handlers of its pages and counts reach it
  // (GameWindowSeamShop.cpp; null or a shop the form manager no longer
  // holds: nothing, 0 or false).
  uint16_t NpcShop_GetShopId(NpcShop* window) override;
  bool NpcShop_IsGoodsMode(NpcShop* window) override;
  int32_t NpcShop_GetCurrentPage(NpcShop* window) override;
  void NpcShop_ClearGoodsSlots(NpcShop* window) override;
  void NpcShop_SetGoodsSlot(NpcShop* window, int32_t index, const void* item, uint32_t price, uint32_t slotId) override;
  void NpcShop_SetGoods(NpcShop* window, const void* entries, int32_t count, int32_t total, int32_t first,
                        int32_t pages) override;
  void NpcShop_SetBuyBackCount(NpcShop* window, int32_t slot, int32_t count) override;
  void DealerWnd_ShowSellPage(DealerWnd* window, const void* record) override;
  void DealerWnd_ShowBuyPage(DealerWnd* window, const void* record) override;
  void DealerWnd_SetMyOrders(DealerWnd* window, const void* record) override;
  // The mall's goods, detail and hot list (GameWindowSeamShop.cpp; null or
  // a mall the form manager no longer holds: nothing).
  void GameMall_SetGoods(GameMall* window, uint8_t tab, const void* goods, int32_t count, int32_t pages) override;
  void GameMall_ShowDetailText(GameMall* window, const std::string& text) override;
  void GameMall_SetHotGoods(GameMall* window, const void* goods, int32_t count) override;
  // The character pages (GameWindowSeamRole.cpp; a page the form manager no
  // longer holds: nothing): the equipment page redraws its role lines.
  void RoleEquiment_NotifyRoleProperty(RoleEquiment* window) override;
  // The title page of the page's role window (null when there is none), and
  // its list rebuilt.
  PlayerTitle* RoleEquiment_GetPlayerTitle(RoleEquiment* window) override;
  void PlayerTitle_TitleDataUpdata(PlayerTitle* page) override;
  // The skill book rebuilds its rows, or redraws its key buttons.
  void RoleSkill_UpdataSkill(RoleSkill* window) override;
  void RoleSkill_UpdataSkillHotKey(RoleSkill* window) override;
  // Another player's equipment: who it is, his worn items (ItemEntity
  // records) and the id it shows (0 without the window).
  void OtherRoleEquiment_SetPlayerInfo(OtherRoleEquiment* window, uint64_t playerId, const std::string& name,
                                       uint32_t level, const std::string& familyName,
                                       const std::string& familyTitle) override;
  void OtherRoleEquiment_SetEquiement(OtherRoleEquiment* window, const void* items, int32_t count) override;
  uint64_t OtherRoleEquiment_GetPlayerGUID(OtherRoleEquiment* window) override;
  // A refine or identification window opened by an "Ex" form stays
  // wherever the player walks (GameItemWindowSeamRefine.cpp).
  void EquimentEnhance_ClearModeFlag(EquimentEnhance* window) override;
  void EquimentEnhance2_ClearModeFlag(EquimentEnhance2* window) override;
  void EquimentIdentify_ClearModeFlag(EquimentIdentify* window) override;
  void EnhanceTransfer_ClearModeFlag(EnhanceTransfer* window) override;
  void EnhanceChange_ClearModeFlag(EnhanceChange* window) override;
  // The server's answer to the attribute change's form.
  void EnhanceChange_OnFormResult(EnhanceChange* window, bool success) override;
  // The mount consecration window: opened by its "Ex" form, its success
  // form's bag cell and the server's answer (GameItemWindowSeamMount.cpp).
  void HorseIdentify_ClearModeFlag(HorseIdentify* window) override;
  void HorseIdentify_ShowSuccess(HorseIdentify* window, int32_t value) override;
  void HorseIdentify_OnFormResult(HorseIdentify* window, bool success) override;
  // The VIP panel the form manager holds: a function's state (on, seconds
  // left or -1, price), a level's price and days, the level, the remaining
  // time, the refresh and the new ask (GameWindowSeamVip.cpp).
  void VipWnd_SetEntry(VipWnd* window, uint16_t key, bool on, int32_t value, uint32_t count) override;
  void VipWnd_SetTableEntry(VipWnd* window, uint16_t key, uint32_t first, uint32_t second) override;
  void VipWnd_SetLevel(VipWnd* window, uint16_t level) override;
  void VipWnd_SetValue(VipWnd* window, uint32_t value) override;
  void VipWnd_Refresh(VipWnd* window) override;
  void VipWnd_Reload(VipWnd* window) override;
};

// The login road's windows: the door of the login window, the role
// selection (GameWindowSeamRoles.cpp; the handlers' recoverable roles and
// list clearing are its deleted roles and ClearRoles) and the revive dialog.
class GameLoginWindowSeam : public LoginWindowForm {
public:
  void LoginGUI_SetDoorOpen(LoginGUI* login, int32_t open) override;
  void RelifeDialog_SetKillerName(RelifeDialog* dialog, const std::string& name) override;
  void SelectRole_ClearRoleLists(SelectRole* window) override;
  void SelectRole_AddRole(SelectRole* window, const void* record) override;
  void SelectRole_AddRecoverRole(SelectRole* window, const void* record) override;
  void SelectRole_SelectRoleById(SelectRole* window, uint64_t roleId) override;
  void SelectRole_OnRoleDeleted(SelectRole* window, uint64_t roleId) override;
  void SelectRole_OnRoleRecovered(SelectRole* window, uint64_t roleId) override;
  void SelectRole_CloseWaitBox(SelectRole* window) override;
  void SelectRole_OnRoleListError(SelectRole* window, const std::string& text) override;
  void SelectRole_SetVisibleM(SelectRole* window, bool visible) override;
};

// The role windows as the game windows serve them: the leave panel's exit mode.
class GameWindows {
public:
  GameWindows();
  ~GameWindows();
  GameWindows(const GameWindows&) = delete;
  GameWindows& operator=(const GameWindows&) = delete;

  // The makers of the windows built so far, with the form manager.
  static void RegisterWindows();
  // Called when the server selection (the first screen, and the one every
  // session returns to) cannot be built: its layout is missing or cannot
  // be read, which the toolkit has shown in a box. The game cannot go on.
  static void SetServerSelectFailure(std::function<void()> onFailure);

private:
  std::unique_ptr<GameWindowSeam> seam_;
  std::unique_ptr<GameLoginWindowSeam> loginSeam_;
  std::unique_ptr<RoleWindowSeam> roleSeam_;
  std::unique_ptr<GameItemWindowSeam> itemSeam_;
  std::unique_ptr<SocialWindowSeam> socialSeam_;
  WindowManagerSeam* previous_ = nullptr;
  LoginWindowSeam* previousLogin_ = nullptr;
  RoleWindowSeam* previousRole_ = nullptr;
  ItemWindowSeam* previousItems_ = nullptr;
  SocialWindowSeam* previousSocial_ = nullptr;
};
