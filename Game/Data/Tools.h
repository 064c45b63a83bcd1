#pragma once
// Helpers every game window shares (free functions, no state of their own).
//
// ModifyWndProperty applies a window's construction flags, in this order:
//   4  the window can be dragged with the mouse (SetDragable);
//   2  ESC closes it (SetCloseByESCM);
//   1  it moves to (x, y);
//      always: its child "GUI_2" (the background picture), when it has one,
//      takes no mouse or key messages, so a click on it reaches what lies
//      beneath;
//   8  it becomes a modal pop-up dialog (pushed on the UI manager's stack
//      unless it is there);
//   16 it takes the size (width, height);
//      always, last: one update (UpDatedataM).
// Common values: 6 for most dialogs, 7 and 5 (also moved), 13 (moved,
// modal), 17 (moved and sized). A null window is ignored.
//
// Numbered client messages come from the prompt table ("prompt.xml"): a
// record's Type says where its text goes: 1 a chat line (with the chat
// store), 2 the heads-up display's system message list, 3 a message box
// (type 0, OK and Cancel); any other type shows nothing. Boxes and the
// heads-up display are reached through the window manager's seam.
//
// Failures: the catch-all convention ("Tools::<operation>"; the two Lua
// readers log as "LuaHelp::GetLuaGlobal" and give their default). A missing
// heads-up display, panel, player or role gives the empty result (0, false,
// empty text, -1 for distances) without a message. Game thread only.
#include <cstdint>
#include <string>

class RDWnd2DBaseCL;
class RDWndBaseCL;
class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;
class RoleCL;

namespace Tools {

constexpr int32_t kWndMove = 1;
constexpr int32_t kWndCloseByESC = 2;
constexpr int32_t kWndDrag = 4;
constexpr int32_t kWndModal = 8;
constexpr int32_t kWndSize = 16;

void ModifyWndProperty(RDWnd2DBaseCL* wnd, int32_t flags, int32_t x, int32_t y, int32_t width, int32_t height);

// ---- messages and texts ----
constexpr uint32_t kChatTextColour = 0xFFFFFFFF;
constexpr uint32_t kChatSystemBack = 0xFFD10108;

// The message of the id shown where its Type says, with `text` in place of
// the table's when given; 1 when the id is known, 0 (nothing shown, even
// with a text) when it is not or the table is not loaded.
int32_t ShowMessage(int32_t messageId, const char* text);
// Kind 1 a chat line (white on 0xFFD10108, `flag` handed to the chat
// store), 2 the system message list, 3 a message box "MessageBox" of type 0
// with OK and Cancel; other kinds, and a null text, show nothing. 1 when
// something was shown.
int32_t ShowTypeMessage(int32_t kind, const char* text, int32_t flag);
// A temporary system line in the chat (shown, not kept) in the text colour
// and the second colour (0 for none); nothing for an empty text.
void AddTempSystemInfo(const std::string& text, uint32_t colour, uint32_t colour2);
// Appends to the heads-up display's system message list; 0 without the
// display or its list.
int32_t AddSysMsg(const std::string& text);
// A message box "MessageBox", type 0, OK only, with the text; an empty text
// shows nothing and gives 0.
int32_t ShowErroeMessageBox(const std::string& text);

// 1 "战士", 2 "法师", 3 "道士", else "未知".
std::string GetJobName(uint8_t job);
// 1 "男", 2 "女", else "未知".
std::string GetSexName(uint8_t sex);
// Local time as "%Y-%m-%d %H:%M:%S".
std::string GetCurTimeString();
std::string TimeToString(int64_t time);
// Local time in the strftime format, cut to 31 bytes; empty for a null
// format or a time the system cannot convert.
std::string TimeToStringFmt(int64_t time, const char* format);
// Under a day "%u小时%u分", else "%u天%u小时".
std::string GetTimeLengthString(uint32_t seconds);

// ---- the local player and other roles (the scene's) ----
uint64_t GetPlayerSelfGUID();
std::string GetPlayerSelfName();
std::string GetPlayerSelfFamilyName();
// The local player's 64-bit money (extended attribute 4); 0 without a
// local player.
uint64_t GetPlayerSelfMoney();
// The local player's allow-team switch (attribute 191) is on; false
// without a local player.
bool GetSelfTeamSwitch();
// The larger of the column and row differences of the two roles' cells; -1
// when either is null.
int32_t GetPlayerGridDis(RoleCL* a, RoleCL* b);
// -1 for id 0, an unknown role or no local player.
int32_t GetPlayerGridDisToSelf(uint64_t roleId);
bool IsRoleInSence(uint64_t roleId);
// Stores the head portrait number a record gives for a role (the local
// player or one in the scene) in its properties; nothing for another id.
void SetRoleHeadPortrait(uint64_t roleId, uint32_t number);
// Both that role and the local player exist and are alive; false for id 0.
bool IsTarAndSelfAlive(uint64_t roleId);

// ---- images and controls ----
// Role pictures by job (1 warrior, 2 mage, 3 taoist) and sex (1 male, any
// other female); 0 for another job. The two action ids fall back to the
// grey id when the UI manager's canvas cannot supply the image.
uint32_t GetGrayRoleImageID(uint8_t job, uint8_t sex);
uint32_t GetRoleEffectImageID(uint8_t job, uint8_t sex);
uint32_t GetActionRoleImageID(uint8_t job, uint8_t sex);
uint32_t GetActionEXRoleImageID(uint8_t job, uint8_t sex);

// Finds the child image; when showing, or when it is visible now, its
// animation starts again at frame 0; then it is shown or hidden. Always
// true.
bool EnableAnimate(RDWndBaseCL* wnd, const std::string& child, bool show);
// True when the child is visible and its animation stands on its last
// frame; with `hide`, it is then hidden as EnableAnimate does.
bool CheckAnimateEnd(RDWndBaseCL* wnd, const std::string& child, bool hide);
// To the front of the parent's child list (drawn first, under its
// siblings) / to the end (drawn last, over them).
void MoveCtrlToParentBottom(RDWndBaseCL* control);
void MoveCtrlToParentTop(RDWndBaseCL* control);

// Keeps a rich edit and its scroll bar in step; each names the other by its
// handle in its window parameter (SetParam). R = the bar's range (100
// without a bar or below 1), E = text height less view height, P = scroll:
//   rich edit, toBottom: scrolled to its end, the bar at its maximum;
//   rich edit: the bar at 0 when E < 1, else R x P / E rounded up;
//   bar alone: its rich edit scrolled to bar position x E / R.
void SetRichEditScrollBarPos(RDWnd2DRichEditCL* rich, RDWnd2DScrollBarVCL* bar, bool toBottom);
// The selected item's number / text; 0 / empty when none is selected.
uint32_t GetRichEditSelectItemValue(RDWnd2DRichEditCL* rich);
std::string GetRichEditSelectItemText(RDWnd2DRichEditCL* rich);

// Markup element kinds of RichEditLinkFilter.
enum LinkKind : int32_t {
  kLinkSelect = 1,
  kLinkColour = 2,
  kLinkImage = 4,        // #IMAGE<number>#
  kLinkControlImage = 8, // #IMAGE<ID:...>#
  kLinkOffset = 16,
  kLinkLink = 32,
  kLinkItemLink = 64,
  kLinkUiLink = 128,
  kLinkFontDistance = 256,
  kLinkFace = 512,
};
// Whether an element of the kind stays: allow 0 none, allow -1 all, a kind
// in allow stays, else deny 0 keeps, deny -1 drops, otherwise kept unless
// deny has the kind.
bool CanAddLinkType(int32_t allow, int32_t deny, int32_t kind);
// Copies plain text and every '#' that starts no element; each element the
// rich edit would read (kinds above, tried in that order) is kept or
// dropped by CanAddLinkType. The result replaces the text.
void RichEditLinkFilter(std::string& text, int32_t allow, int32_t deny);
// A name from a server (a role, a family) with every markup element taken
// out, for a system line that is shown with its markup read: a name can
// then neither colour the line nor carry a link.
std::string PlainMarkupName(std::string name);

// The map file of a key name: "<map folder>\<key>.map" when it can be
// opened, else "<program folder>\map\<key>.map". A key that is empty,
// holds "/", "\", ":" or "..", or makes a path of 260 bytes or more gives
// the empty text (a server's key never leaves the map folders).
std::string GetTerrainPathByKeyname(const std::string& keyName);

// ---- title and role-selection sounds (kind 6) ----
constexpr int32_t kScreenSoundKind = 6;
void GameStatusBeginSelSvr();
void GameStatusClearAllTitleSnd();
// Stops the previous voice; for sex 1 or 2 and job 1 to 3 stops the title
// music and plays "Sound/UI/juese_<nan|nv><zhanshi|fashi|daoshi>".
void GameStatusSelectRoleSnd(uint8_t sex, uint8_t job);
bool GameStatusSelectRoleSndIsPlaying();
void GameStatusClearSelRoleSnd();
void GameStatusEnterGame();

// ---- scripts ----
// LuaParam := {[1] = value}, then OnGameLuaEvent(event).
void CallGameLuaEvent(const int& event, const int& value);
// LuaGlobal["InputMoneyMaxCharNum"] when a number, else 8.
int32_t GetInputMoneyMaxCharNum();
// LuaGlobal["ShowAchieveMsg"] when a boolean, else true.
bool GetShowAchieveMsg();

} // namespace Tools
