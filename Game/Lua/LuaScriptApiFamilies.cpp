/*
 * Keeps the list of script method names the Lua interface must offer, grouped into families,
 * together with the function table bound to each. A family starts with names only;
 * BindLuaApiFamily attaches a table of functions to the family whose names it repeats exactly, in
 * the same order. LuaApiFamilies then hands the families to RegisterLuaScriptLib, which joins
 * their bound tables for each new Lua state. Binding therefore has to come before a state is
 * registered, since a family without a table adds nothing to it. All of this shares one mutable
 * array, kFamilies, with no locking.
 */
#include "Game/Lua/LuaScriptApiFamilies.h"

#include <cstring>

namespace {

// Every method of the Lua interface, family by family, in the order of
// registration.
const char* const kGuideMethods[] = {
    "Lua_GuideGet",       "Lua_GuideAdd",       "Lua_GuideClose", "Lua_GuideSetZOrder", "Lua_GuideCloseAll",
    "Lua_GuideCloseById", "Lua_GuideGetWindow", "Lua_GuideGetId", "Lua_GuideBindGrid",  "Lua_GuideSetBindOffset",
};
// The position of a name matters as much as its spelling: BindLuaApiFamily compares entry by
// entry, so a bound table listing the same 17 names in another order is refused. A method added,
// removed or moved here needs the same change in the table that is bound.
const char* const kGeneralMethods[] = {
    "Lua_Log",
    "Lua_LogFile",
    "Lua_ChatMsg",
    "Lua_LoadLuaFile",
    "Lua_LoadLuaFileForce",
    "Lua_LoadAllLuaFiles",
    "Lua_ReloadAllLuaFiles",
    "Lua_ReloadAllDBFiles",
    "Lua_HexToInt",
    "Lua_OpenUrlUseIE",
    "Lua_OpenUrlUseIEByType",
    "Lua_FindDBE",
    "Lua_SubmitForm",
    "Lua_SendGMCommand",
    "Lua_GetFontStrWidth",
    "Lua_GetFontStrHeight",
    "Lua_MakeARGB",
};
// Eight names, as many as kSkillMethods has, so length alone does not tell these two families
// apart; the first name does.
const char* const kSocialMethods[] = {
    "Lua_LogicLookInfo",       "Lua_LogicSendPrivateTalk", "Lua_LogicAddFriend",    "Lua_LogicTeamInvite",
    "Lua_LogicAddToBlackList", "Lua_QueryMozhouIsEnough",  "Lua_TaskQueryAccepted", "Lua_TaskQueryReady",
};
const char* const kPlayerMethods[] = {
    "Lua_GetPlayerSelfPropBase",     "Lua_GetPlayerSelfProperty32", "Lua_GetPlayerSelfProperty64",
    "Lua_GetPlayerPropBase",         "Lua_GetPlayerProperty32",     "Lua_GetPlayerProperty64",
    "Lua_GetViewEquipTarPlayerGUID", "Lua_GetTeamPropByPlayerGUID", "Lua_GetPackageItemGUIDataList",
    "Lua_GetPackageItemGUIDList",    "Lua_GetPlayerSelfSkillList",
};
// Has 15 names, the same number as kRichEditMethods.
const char* const kTooltipMethods[] = {
    "Lua_TipSetWidth",          "Lua_TipGetWidth",      "Lua_TipSetHeight",  "Lua_TipGetHeight",
    "Lua_TipSetLayoutFunction", "Lua_TipSetStaticInfo", "Lua_TipLayoutText", "Lua_TipSetLayoutTimer",
    "Lua_TipGetTipPosX",        "Lua_TipGetTipPosY",    "Lua_TipSetTipPosX", "Lua_TipSetTipPosY",
    "Lua_TipAddLine",           "Lua_TipAddText",       "Lua_TipAddImage",
};
const char* const kItemSlotMethods[] = {
    "Lua_GetItemGUIDataPropByType", "Lua_SetItemGUIDataPropByType", "Lua_GetMouseGUIItemData",
    "Lua_SetMouseGUIItemData",      "Lua_PutMouseGUIItemData",      "Lua_ClearMouseGUIItemData",
};
const char* const kItemEntityMethods[] = {
    "Lua_GetItemTemplateHandleByGUID", "Lua_GetItemEntityHandleByGUID", "Lua_GetItemEntityCustomVarInt",
    "Lua_GetItemEntityCustomVarStr",   "Lua_GetItemTemplateHandleByID", "Lua_GetItemTemplateHandleByKeyName",
    "Lua_GetMallItemHandleByName",     "Lua_GetSuitPropByID",           "Lua_GetSuitItemListByID",
    "Lua_GetPlayerSelfEquipData",      "Lua_GetPlayerTargetEquipData",  "Lua_GetSkillTemplateHandleByID",
    "Lua_GetSkillTemplatePropByID",
};
const char* const kItemPropertyMethods[] = {
    "Lua_GetItemTemplatePropByHandle",
    "Lua_GetItemTemplatePropByID",
    "Lua_GetItemEntityPropByHandle",
    "Lua_GetItemEntityPropByGUID",
};
const char* const kSkillMethods[] = {
    "Lua_GetSkillPropByHandle", "Lua_GetBuffProp",           "Lua_GetAttrProp",      "Lua_GetMapNameByKeyName",
    "Lua_IsTextureExists",      "Lua_GetTextureWidthHeight", "Lua_GetTextureHeight", "Lua_GetTextureWidth",
};
// Seven names, the same number as kWindowCreationMethods; a table of seven is compared with this
// family first because it stands earlier in kFamilies.
const char* const kMagicMethods[] = {
    "Lua_BeginFlower",      "Lua_AddMagicToPoint",  "Lua_AddMagicToRole",   "Lua_DelMagicFromPoint",
    "Lua_DelMagicFromRole", "Lua_SetGameEventFlag", "Lua_GetGameEventFlag",
};
const char* const kWindowManagerMethods[] = {
    "Lua_HelloWorld",
    "Lua_GetWindow",
    "Lua_FindWindow",
    "Lua_CreateWnd",
    "Lua_WndOpenItemWindow",
    "Lua_WndActiveItemWindow",
    "Lua_WndCloseItemWindow",
    "Lua_WndGetCurItemWindow",
    "Lua_MessageBox",
    "Lua_HotKeyRegister",
    "Lua_HotKeyDeleteByName",
    "Lua_HotKeyDelete",
    "Lua_HotKeyDeleteAll",
    "Lua_LayoutClearAll",
    "Lua_LayoutClear",
    "Lua_GetScreenSize",
    "Lua_GetScreenWidth",
    "Lua_GetScreenHeight",
    "Lua_AcceptFirstTask",
    "Lua_QuestDlgActiveFirstPage",
    "Lua_PackageActivePage",
    "Lua_PackageFindItemPosById",
    "Lua_SkillBarGetItemIdByPos",
    "Lua_OpenGameFormDlg",
    "Lua_CloseGameFormDlg",
};
const char* const kRichEditMethods[] = {
    "Lua_RichEditSetEnable",
    "Lua_RichEditClear",
    "Lua_RichEditAppendString",
    "Lua_RichEditGetSelectClickString",
    "Lua_RichEditLinkControl",
    "Lua_RichEditSetCurFont",
    "Lua_RichEditSetContentRect",
    "Lua_RichEditGetTextItemCount",
    "Lua_RichEditSetTextItemAlpha",
    "Lua_RichEditSetDefaultTextColor",
    "Lua_RDItemCtrlSetItemDataAutoManager",
    "Lua_RDItemCtrlSetRBtnUse",
    "Lua_RDItemCtrlGetGUIData",
    "Lua_RDItemCtrlGetGUIDataPropByType",
    "Lua_RDItemCtrlSetGUIDataPropByType",
};
const char* const kWindowCreationMethods[] = {
    "Lua_CreateWndByString", "Lua_FindChildM",          "Lua_WndCreateCtrl", "Lua_WndLoadLayOut",
    "Lua_WndLoadLayOutFile", "Lua_WndLoadLayOutString", "Lua_WndCalSize",
};
const char* const kWindowPropertyMethods[] = {
    "Lua_WndSetMoveWithLBM",
    "Lua_WndSetIsESCClose",
    "Lua_WndSetFlagsM",
    "Lua_WndSetCanRevMsg",
    "Lua_WndCloseM",
    "Lua_WndGetParentM",
    "Lua_WndPtInWindowM",
    "Lua_WndGetEnableM",
    "Lua_WndSetEnableM",
    "Lua_WndGetPosM",
    "Lua_WndGetSizeM",
    "Lua_WndGetVisibleM",
    "Lua_WndGetIDM",
    "Lua_WndSetIDM",
    "Lua_WndGetParam",
    "Lua_WndSetParam",
    "Lua_WndAddProperty",
    "Lua_WndDelProperty",
    "Lua_WndGetProperty",
    "Lua_WndSetPosM",
    "Lua_WndSetSizeM",
    "Lua_WndSetFocusM",
    "Lua_WndSetVisible",
    "Lua_WndSetActiveM",
    "Lua_WndSetKeyFocusM",
    "Lua_WndGetScreenPos",
    "Lua_WndRegistScript",
    "Lua_WndPurgeScript",
    "Lua_WndAddTimer",
    "Lua_WndAddTimerBrief",
    "Lua_WndDelTimer",
    "Lua_WndDelAllTimer",
    "Lua_WndGetItemGUIDataHandle",
    "Lua_WndSetTipFunction",
    "Lua_WndSetTipInfo",
    "Lua_WndSetTipAutoRemove",
    "Lua_WndMoveToParentBottom",
    "Lua_WndMoveToParentTop",
    "Lua_WndSetTextColorM",
    "Lua_WndSetTextM",
};
const char* const kControlsMethods[] = {
    "Lua_ButtonSetImageID",
    "Lua_ButtonGetIsActivePageBtn",
    "Lua_ButtonSetIsActivePageBtn",
    "Lua_ButtonSetShine",
    "Lua_EditSetTextColor",
    "Lua_EditGetBNumber",
    "Lua_EditSetBNumber",
    "Lua_EditGetTextM",
    "Lua_EditSetTextM",
    "Lua_EditGetInt",
    "Lua_EditSetInt",
    "Lua_EditSetIsPassWord",
    "Lua_EditGetMaxCharNum",
    "Lua_EditSetMaxCharNum",
    "Lua_EditSetCanEdit",
    "Lua_StaticSetText",
    "Lua_ImageGetImageID",
    "Lua_ImageSetImageID",
    "Lua_ImageSetColor",
    "Lua_ImageGetColor",
    "Lua_ImageSetAlpha",
    "Lua_ImageGetAlpha",
    "Lua_ImageSetFitSize",
    "Lua_ImageSetParam",
    "Lua_ImageSetCheckPoint",
    "Lua_ImageSetAroundImage",
    "Lua_ImageSetAnimateEnable",
};
// The spelling "Visiable" is part of the contract: it has to agree with the bound table, and
// scripts call the methods by it. Changing it on one side only makes the whole family fail to
// bind.
const char* const kComboMenuMethods[] = {
    "Lua_ComboBoxSetEditSize",
    "Lua_ComboBoxSetListLength",
    "Lua_ComboBoxGetText",
    "Lua_ComboBoxSetText",
    "Lua_ComboBoxAddString",
    "Lua_ComboBoxSetCurSelect",
    "Lua_ComboBoxGetCurSelect",
    "Lua_ComboBoxGetCurSelectID",
    "Lua_ComboBoxSetImageID",
    "Lua_ComboBoxSetScrollBarImage",
    "Lua_ComboBoxSetListFillImage",
    "Lua_MenuCreate",
    "Lua_MenuGetMenu",
    "Lua_MenuDeleteMenu",
    "Lua_MenuAddItem",
    "Lua_MenuDelItem",
    "Lua_MenuShowPopupMenu",
    "Lua_MenuDestroyMenu",
    "Lua_MenuFlushMenu",
    "Lua_MenuSetItemVisiable",
    "Lua_MenuSetAllItemVisiable",
};

// Not const, because binding writes the third member, which starts empty. The second member views
// the name array above, so its length follows the array without a separate count. The order here
// is the order in which RegisterLuaScriptLib collects the methods.
LuaApiFamily kFamilies[] = {
    {"Tutorial guide bubbles", kGuideMethods, {}},
    {"General: logs, chat line, script and table loading, numbers, web pages, forms, GM commands, fonts, colours",
     kGeneralMethods,
     {}},
    {"Social and task shortcuts", kSocialMethods, {}},
    {"Player, team, package and skill list", kPlayerMethods, {}},
    {"Tooltip layout", kTooltipMethods, {}},
    {"Item slot data and the carried item", kItemSlotMethods, {}},
    {"Item entities, templates, mall, suits, equipment, skill templates", kItemEntityMethods, {}},
    {"Item template and item entity properties", kItemPropertyMethods, {}},
    {"Skills, buffs, attributes, map names, textures", kSkillMethods, {}},
    {"Magic, flowers, game event flags", kMagicMethods, {}},
    {"Window manager, hot keys, layouts, screen, quests, package, skill bar, game forms", kWindowManagerMethods, {}},
    {"Rich edit and item cell controls", kRichEditMethods, {}},
    {"Window creation and layouts", kWindowCreationMethods, {}},
    {"Window properties, timers, script events, tips", kWindowPropertyMethods, {}},
    {"Buttons, edit boxes, static texts, images", kControlsMethods, {}},
    {"Combo boxes and pop-up menus", kComboMenuMethods, {}},
};

} // namespace

// A read-only view of the live array, not a copy: a binding made later shows through a span
// obtained earlier. Callers must expect families whose bound table is still empty.
std::span<const LuaApiFamily> LuaApiFamilies() { return kFamilies; }

// Finds the family by content, so the caller passes no family name. For example, a guide table
// grown to 11 entries while kGuideMethods keeps 10 has the length of the player family, differs
// from it at the first name, and ends in false.
bool BindLuaApiFamily(std::span<const Script::LuaMethod> bound) {
  for (LuaApiFamily& family : kFamilies) {
    // Equal lengths also keep the index below within both tables.
    if (family.methods.size() != bound.size())
      continue;
    bool same = true;
    // One entry without a name or function rejects the whole table, so a family is never bound in
    // part. The null test must come before strcmp, which may not be given a null pointer. The loop
    // stops at the first difference, and the search goes on with the next family.
    for (size_t i = 0; same && i < bound.size(); ++i)
      same = bound[i].name && bound[i].function && std::strcmp(family.methods[i], bound[i].name) == 0;
    if (same) {
      // Only the view is stored. The caller's array must outlive this call, because every later
      // state registration reads it again. Binding the same family a second time replaces the
      // earlier table.
      family.bound = bound;
      return true;
    }
  }
  // Nothing has been changed at this point; an empty table also ends here, as no family has zero
  // names.
  return false;
}

// Tells whether binding has happened at all, not whether it is complete: a single bound family out
// of the whole list is enough for true. RegisterLuaScriptLib uses it to decide on its log line,
// and registers the class either way.
bool IsLuaInterfaceInstalled() {
  for (const LuaApiFamily& family : kFamilies)
    if (!family.bound.empty())
      return true;
  return false;
}
