#pragma once
// The Lua interface object. Scripts reach the game through one object: the
// client's CLuaScriptLib, registered in every state of the script manager
// as the class "CLuaScriptLib" and stored in the global "UI". Its methods,
// named "Lua_..." and listed family by family in LuaScriptApiFamilies.h, are
// called with the colon ("UI:Lua_Log(text)") and bound by the project's own
// binder (LuaBinder.h).
//
// Conventions every method keeps:
// - The result is a bool: true when the method did its work, false for a
//   refusal (no such window, item or record) or a caught failure.
// - A value it produces goes into the global "LuaRet" just before it returns
//   true (LuaHelp::SetLuaRet...); the next method that produces one replaces
//   it; methods that produce nothing leave it alone.
// - Objects travel as 32-bit handles of the handle registry, never as
//   addresses; window methods act on the current window, the handle in the
//   global "Temporary" (LuaHelp::GetTemporaryWnd). A handle whose object is
//   gone names nothing: a refusal.
// - A body under LUA_TRY / LUA_CATCH_RETURN (LuaCatchAll.h) turns any C++
//   exception into the log's error line, one line of "Lua_log.txt" ending
//   "  Function:CLuaScriptLib::<method>", and its failure result. Lua's own
//   errors pass through.
//
// The object keeps no state; the methods reach the Lua state through the
// script manager. Game thread only: methods run inside a Lua call.
#include <cstdint>
#include <list>
#include <string>

#include "Game/Lua/LuaObject.h"

namespace Script {
class CLuaScript;
}

// A property record as item records hold them: id, a filler byte, and the
// value as a signed 16-bit little-endian number.
struct LuaPropertyRecord {
  uint8_t id;
  uint8_t filler;
  uint8_t value[2];
};
static_assert(sizeof(LuaPropertyRecord) == 4);

class CLuaScriptLib {
public:
  CLuaScriptLib();
  virtual ~CLuaScriptLib();
  CLuaScriptLib(const CLuaScriptLib&) = delete;
  CLuaScriptLib& operator=(const CLuaScriptLib&) = delete;

  // Result tables for "LuaRet". Each makes a new table R, sets
  // holder["return"] = R and fills R[1..n] from the source in order: texts
  // as strings (full length), numbers as numbers, property records as
  // {id, value}. An empty source (or a negative count) gives an empty
  // table; nothing happens when the holder is not a table of an open state.
  // A failure on the way leaves what was written, with the two log lines.
  static void LuaHelp_MakeStlListObject(Script::LuaObject& holder, const std::list<std::string>& list);
  static void LuaHelp_MakeStlListObject(Script::LuaObject& holder, const std::list<int32_t>& list);
  static void LuaHelp_MakeArrayObject(Script::LuaObject& holder, const uint16_t* first, int count);
  static void LuaHelp_MakeArrayObject(Script::LuaObject& holder, const std::string* first, int count);
  static void LuaHelp_MakePropertyObject(Script::LuaObject& holder, const LuaPropertyRecord* first, int count);

  // Logs, script and table loading, numbers, web pages, forms, game-master
  // commands, fonts, colours (Game/Lua/Api/LuaGeneralApi.cpp).
  bool Lua_Log(const std::string& text);
  bool Lua_LogFile(const std::string& text);
  bool Lua_ChatMsg(const std::string& text);
  bool Lua_LoadLuaFile(const std::string& name);
  bool Lua_LoadLuaFileForce(const std::string& name);
  bool Lua_LoadAllLuaFiles();
  bool Lua_ReloadAllLuaFiles();
  bool Lua_ReloadAllDBFiles();
  bool Lua_HexToInt(const std::string& text);
  bool Lua_OpenUrlUseIE(const std::string& address);
  bool Lua_OpenUrlUseIEByType(int kind);
  bool Lua_FindDBE(const std::string& document, const std::string& resultAttr, const std::string& keyAttr,
                   const std::string& keyValue);
  bool Lua_SubmitForm(const std::string& form, const std::string& function, const std::string& parameters);
  bool Lua_SendGMCommand(const std::string& command, const std::string& argument);
  bool Lua_GetFontStrWidth(const std::string& font, const std::string& text);
  bool Lua_GetFontStrHeight(const std::string& font);
  bool Lua_MakeARGB(int a, int r, int g, int b);

  // Social and task shortcuts (Game/Lua/Api/LuaSocialApi.cpp).
  bool Lua_LogicLookInfo(const std::string& name);
  bool Lua_LogicSendPrivateTalk(const std::string& name);
  bool Lua_LogicAddFriend(const std::string& name);
  bool Lua_LogicTeamInvite(const std::string& name);
  bool Lua_LogicAddToBlackList(const std::string& name);
  bool Lua_QueryMozhouIsEnough();
  bool Lua_TaskQueryAccepted(int questId);
  bool Lua_TaskQueryReady(int questId);

  // Player, team, package and skill list (Game/Lua/Api/LuaPlayerApi.cpp).
  bool Lua_GetPlayerSelfPropBase(int type);
  bool Lua_GetPlayerSelfProperty32(int id);
  bool Lua_GetPlayerSelfProperty64(int index);
  bool Lua_GetPlayerPropBase(const std::string& roleId, int type);
  bool Lua_GetPlayerProperty32(const std::string& roleId, int id);
  bool Lua_GetPlayerProperty64(const std::string& roleId, int index);
  bool Lua_GetViewEquipTarPlayerGUID();
  bool Lua_GetTeamPropByPlayerGUID(const std::string& memberId, int type);
  bool Lua_GetPackageItemGUIDataList();
  bool Lua_GetPackageItemGUIDList();
  bool Lua_GetPlayerSelfSkillList();

  // Magic, flowers, game event flags (Game/Lua/Api/LuaMagicFlowerApi.cpp).
  bool Lua_BeginFlower(int imageId, const std::string& parameters);
  bool Lua_AddMagicToPoint(int magicId, int x, int y, int aniSpeed, int lifeCycle);
  bool Lua_AddMagicToRole(int magicId, const std::string& roleId, int aniSpeed, int lifeCycle);
  bool Lua_DelMagicFromPoint(int magicId, int x, int y);
  bool Lua_DelMagicFromRole(int magicId, const std::string& roleId);
  bool Lua_SetGameEventFlag(int flag, int value);
  bool Lua_GetGameEventFlag(int flag);

  // Window creation and layouts (Game/Lua/Api/LuaWindowCreationApi.cpp).
  bool Lua_CreateWndByString(const std::string& description);
  bool Lua_FindChildM(const std::string& name);
  bool Lua_WndCreateCtrl(int uiType, const std::string& element);
  bool Lua_WndLoadLayOut(const std::string& name);
  bool Lua_WndLoadLayOutFile(const std::string& path);
  bool Lua_WndLoadLayOutString(const std::string& text);
  bool Lua_WndCalSize();

  // Window properties, timers, script handlers, tips
  // (Game/Lua/Api/LuaWindowPropertyApi.cpp).
  bool Lua_WndSetMoveWithLBM();
  bool Lua_WndSetIsESCClose(bool on);
  bool Lua_WndSetFlagsM(unsigned int style);
  bool Lua_WndSetCanRevMsg(bool on);
  bool Lua_WndCloseM();
  bool Lua_WndGetParentM();
  bool Lua_WndPtInWindowM(int x, int y);
  bool Lua_WndGetEnableM();
  bool Lua_WndSetEnableM(bool on);
  bool Lua_WndGetPosM();
  bool Lua_WndGetSizeM();
  bool Lua_WndGetVisibleM();
  bool Lua_WndGetIDM();
  bool Lua_WndSetIDM(const std::string& name);
  bool Lua_WndGetParam();
  bool Lua_WndSetParam(unsigned int value);
  bool Lua_WndAddProperty(const std::string& key, const std::string& value);
  bool Lua_WndDelProperty(const std::string& key);
  bool Lua_WndGetProperty(const std::string& key);
  bool Lua_WndSetPosM(int x, int y);
  bool Lua_WndSetSizeM(int width, int height);
  bool Lua_WndSetFocusM();
  bool Lua_WndSetVisible(bool on);
  bool Lua_WndSetActiveM(bool on);
  bool Lua_WndSetKeyFocusM(bool on);
  bool Lua_WndGetScreenPos();
  bool Lua_WndRegistScript(int id, const std::string& function);
  bool Lua_WndPurgeScript(int id);
  bool Lua_WndAddTimer(int id, int interval, const std::string& function);
  bool Lua_WndAddTimerBrief(int interval, const std::string& function);
  bool Lua_WndDelTimer(int id);
  bool Lua_WndDelAllTimer();
  bool Lua_WndGetItemGUIDataHandle();
  bool Lua_WndSetTipFunction(const std::string& function);
  bool Lua_WndSetTipInfo(const std::string& text);
  bool Lua_WndSetTipAutoRemove(bool on);
  bool Lua_WndMoveToParentBottom();
  bool Lua_WndMoveToParentTop();
  bool Lua_WndSetTextColorM(unsigned int colour);
  bool Lua_WndSetTextM(const std::string& text);

  // Buttons, edits, static texts, images (Game/Lua/Api/LuaControlApi.cpp).
  bool Lua_ButtonSetImageID(int imageId);
  bool Lua_ButtonGetIsActivePageBtn();
  bool Lua_ButtonSetIsActivePageBtn(bool on);
  bool Lua_ButtonSetShine(bool on);
  bool Lua_EditSetTextColor(unsigned int colour);
  bool Lua_EditGetBNumber();
  bool Lua_EditSetBNumber(bool on);
  bool Lua_EditGetTextM();
  bool Lua_EditSetTextM(const std::string& text);
  bool Lua_EditGetInt();
  bool Lua_EditSetInt(int value);
  bool Lua_EditSetIsPassWord(bool on);
  bool Lua_EditGetMaxCharNum();
  bool Lua_EditSetMaxCharNum(int count);
  bool Lua_EditSetCanEdit(bool on);
  bool Lua_StaticSetText(const std::string& text);
  bool Lua_ImageGetImageID();
  bool Lua_ImageSetImageID(unsigned int imageId);
  bool Lua_ImageSetColor(unsigned int colour);
  bool Lua_ImageGetColor();
  bool Lua_ImageSetAlpha(unsigned int alpha);
  bool Lua_ImageGetAlpha();
  bool Lua_ImageSetFitSize(bool on);
  bool Lua_ImageSetParam(int value);
  bool Lua_ImageSetCheckPoint(int hitMode);
  bool Lua_ImageSetAroundImage(unsigned int topLeft, unsigned int topRight, unsigned int bottomLeft,
                               unsigned int bottomRight, unsigned int centre, unsigned int top, unsigned int bottom,
                               unsigned int left, unsigned int right);
  bool Lua_ImageSetAnimateEnable(bool on, unsigned int interval);

  // Combo boxes and pop-up menus (Game/Lua/Api/LuaComboMenuApi.cpp).
  bool Lua_ComboBoxSetEditSize(int width, int height);
  bool Lua_ComboBoxSetListLength(int height);
  bool Lua_ComboBoxGetText();
  bool Lua_ComboBoxSetText(const std::string& text);
  bool Lua_ComboBoxAddString(const std::string& text, int value);
  bool Lua_ComboBoxSetCurSelect(int index);
  bool Lua_ComboBoxGetCurSelect();
  bool Lua_ComboBoxGetCurSelectID();
  bool Lua_ComboBoxSetImageID(unsigned int imageId);
  bool Lua_ComboBoxSetScrollBarImage(unsigned int up, unsigned int thumb, unsigned int down, unsigned int track);
  bool Lua_ComboBoxSetListFillImage(unsigned int imageId);
  bool Lua_MenuCreate(const std::string& name);
  bool Lua_MenuGetMenu();
  bool Lua_MenuDeleteMenu();
  bool Lua_MenuAddItem(int id, const std::string& text, unsigned int icon, int parentId, unsigned int buttonImage);
  bool Lua_MenuDelItem(int id);
  bool Lua_MenuShowPopupMenu(bool atMouse);
  bool Lua_MenuDestroyMenu();
  bool Lua_MenuFlushMenu();
  bool Lua_MenuSetItemVisiable(int id, bool visible);
  bool Lua_MenuSetAllItemVisiable(bool visible);

  // Rich edits and item cells (Game/Lua/Api/LuaRichEditItemCellApi.cpp).
  bool Lua_RichEditSetEnable(bool on);
  bool Lua_RichEditClear();
  bool Lua_RichEditAppendString(const std::string& text);
  bool Lua_RichEditGetSelectClickString();
  bool Lua_RichEditLinkControl();
  bool Lua_RichEditSetCurFont(const std::string& font);
  bool Lua_RichEditSetContentRect(int top, int left, int height, int width);
  bool Lua_RichEditGetTextItemCount();
  bool Lua_RichEditSetTextItemAlpha(int first, int end, unsigned char alpha);
  bool Lua_RichEditSetDefaultTextColor(unsigned int colour);
  bool Lua_RDItemCtrlSetItemDataAutoManager(bool on);
  bool Lua_RDItemCtrlSetRBtnUse(bool on);
  bool Lua_RDItemCtrlGetGUIData();
  bool Lua_RDItemCtrlGetGUIDataPropByType(int type);
  bool Lua_RDItemCtrlSetGUIDataPropByType(int type);

  // Window paths, item windows, message boxes, script hot keys, layouts,
  // screen, quests, bag, skill bar, game forms
  // (Game/Lua/Api/LuaWindowManagerApi.cpp).
  bool Lua_HelloWorld();
  bool Lua_GetWindow(const std::string& path);
  bool Lua_FindWindow(unsigned int handle, const std::string& path);
  bool Lua_CreateWnd(const std::string& name, unsigned int parentHandle);
  bool Lua_WndOpenItemWindow(int id, const std::string& layout);
  bool Lua_WndActiveItemWindow(int id);
  bool Lua_WndCloseItemWindow(int id);
  bool Lua_WndGetCurItemWindow();
  bool Lua_MessageBox(const std::string& name, int type, int style, const std::string& message);
  bool Lua_HotKeyRegister(const std::string& keys, int trigger, const std::string& function);
  bool Lua_HotKeyDeleteByName(const std::string& keys, const std::string& function);
  bool Lua_HotKeyDelete(const std::string& keys);
  bool Lua_HotKeyDeleteAll();
  bool Lua_LayoutClearAll();
  bool Lua_LayoutClear(const std::string& layout);
  bool Lua_GetScreenSize();
  bool Lua_GetScreenWidth();
  bool Lua_GetScreenHeight();
  bool Lua_AcceptFirstTask();
  bool Lua_QuestDlgActiveFirstPage();
  bool Lua_PackageActivePage(int page);
  bool Lua_PackageFindItemPosById(int templateId);
  bool Lua_SkillBarGetItemIdByPos(int position);
  bool Lua_OpenGameFormDlg(const std::string& name, int x, int y);
  bool Lua_CloseGameFormDlg(const std::string& name);

  // Tutorial guide bubbles (Game/Lua/Api/LuaGuideApi.cpp).
  bool Lua_GuideGet();
  bool Lua_GuideAdd(int guideId);
  bool Lua_GuideClose();
  bool Lua_GuideSetZOrder(int mode);
  bool Lua_GuideCloseAll();
  bool Lua_GuideCloseById(int guideId);
  bool Lua_GuideGetWindow(const std::string& path);
  bool Lua_GuideGetId();
  bool Lua_GuideBindGrid(int cellX, int cellY);
  bool Lua_GuideSetBindOffset(int x, int y);

  // Tooltip layout on the current tip (Game/Lua/Api/LuaTooltipApi.cpp).
  bool Lua_TipSetWidth(int width);
  bool Lua_TipGetWidth();
  bool Lua_TipSetHeight(int height);
  bool Lua_TipGetHeight();
  bool Lua_TipSetLayoutFunction(const std::string& function);
  bool Lua_TipSetStaticInfo(const std::string& text);
  bool Lua_TipLayoutText();
  bool Lua_TipSetLayoutTimer(int interval);
  bool Lua_TipGetTipPosX();
  bool Lua_TipGetTipPosY();
  bool Lua_TipSetTipPosX(int x);
  bool Lua_TipSetTipPosY(int y);
  bool Lua_TipAddLine(int x, int y, int length, int fourth, unsigned int colour);
  bool Lua_TipAddText(const std::string& text, int x, int y, unsigned int colour, const std::string& font);
  bool Lua_TipAddImage(unsigned int imageId, int x, int y, unsigned int colour, bool gray, int width);

  // Slot records and the carried item (Game/Lua/Api/LuaItemSlotApi.cpp).
  bool Lua_GetItemGUIDataPropByType(unsigned int handle, int type);
  bool Lua_SetItemGUIDataPropByType(unsigned int handle, int type);
  bool Lua_GetMouseGUIItemData();
  bool Lua_SetMouseGUIItemData(unsigned int handle);
  bool Lua_PutMouseGUIItemData(unsigned int handle);
  bool Lua_ClearMouseGUIItemData();

  // Item entities, templates, mall, suits, equipment, skill templates
  // (Game/Lua/Api/LuaItemEntityApi.cpp).
  bool Lua_GetItemTemplateHandleByGUID(const std::string& id);
  bool Lua_GetItemEntityHandleByGUID(const std::string& id);
  bool Lua_GetItemEntityCustomVarInt(unsigned int handle, const std::string& name);
  bool Lua_GetItemEntityCustomVarStr(unsigned int handle, const std::string& name);
  bool Lua_GetItemTemplateHandleByID(int id);
  bool Lua_GetItemTemplateHandleByKeyName(const std::string& keyName);
  bool Lua_GetMallItemHandleByName(const std::string& keyName);
  bool Lua_GetSuitPropByID(int id, int type);
  bool Lua_GetSuitItemListByID(int id);
  bool Lua_GetPlayerSelfEquipData();
  bool Lua_GetPlayerTargetEquipData();
  bool Lua_GetSkillTemplateHandleByID(int id);
  bool Lua_GetSkillTemplatePropByID(int id, int type);

  // Item template and item entity properties
  // (Game/Lua/Api/LuaItemPropertyApi.cpp).
  bool Lua_GetItemTemplatePropByHandle(unsigned int handle, int type);
  bool Lua_GetItemTemplatePropByID(int id, int type);
  bool Lua_GetItemEntityPropByHandle(unsigned int handle, int type);
  bool Lua_GetItemEntityPropByGUID(const std::string& id, int type);

  // Skills, buffs, attributes, map names, textures
  // (Game/Lua/Api/LuaTableQueryApi.cpp).
  bool Lua_GetSkillPropByHandle(unsigned int handle, int type);
  bool Lua_GetBuffProp(unsigned int id, int type);
  bool Lua_GetAttrProp(int id, int kind);
  bool Lua_GetMapNameByKeyName(const std::string& keyName);
  bool Lua_IsTextureExists(int imageId);
  bool Lua_GetTextureWidthHeight(int imageId);
  bool Lua_GetTextureHeight(int imageId);
  bool Lua_GetTextureWidth(int imageId);
};

// The client's one instance: made by a static initialiser before the program
// entry, deleted at exit. Every state's "UI" refers to it.
extern CLuaScriptLib* g_pLuaScriptLib;

// Registers the class "CLuaScriptLib" with the methods of every built family
// in the script's state; once for each new state. The families' methods are
// bound by the program's install call (InstallLuaInterface, Game/Lua/Api);
// a state made without it says so once in the log.
void RegisterLuaScriptLib(Script::CLuaScript& script);
