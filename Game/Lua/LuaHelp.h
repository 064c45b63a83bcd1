#pragma once
// Small services the Lua interface, the GUI bridge and the scripted windows
// use to talk to scripts:
// - the Lua log "Lua_log.txt" in the program folder, appended to line by
//   line ("[hh:mm:ss][0]: text\r\n"), each line also sent to the debugger;
// - the global "Temporary", the handle of the window a script works on, and
//   the field "CurTipPointer" of "LuaGlobal", the handle of the tooltip being
//   laid out; handles come from the handle registry, never addresses, and
//   the client turns them back into objects there ("none" once gone);
// - "LuaRet", where a method leaves what it produced;
// - the decimal texts in which 64-bit ids cross between client and scripts.
//
// Globals are read and written raw: a script's metatable on the global
// table neither sees nor blocks them. Reads of a value that is not a number
// give the default. Before the script manager has a state every read gives
// its default and every write does nothing.
//
// Game thread only (the log writer serialises its own file access).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/Lua/LuaObject.h"

class RDWndBaseCL;
struct LuaPropertyRecord;

namespace LuaHelp {

// Appends one line to "Lua_log.txt" in the current program folder (created
// when missing, never emptied); a text over 1023 bytes is cut there.
void WriteLuaLog(const std::string& text);

// Temporary := the handle, as a whole non-negative number. False (with one
// log line) when the state could not take it: a handler must not run then,
// it would act on the window named before.
bool SetTemporary(uint32_t handle);
// Temporary's value (GetValue, default 0).
uint32_t GetTemporary();
// The current window: the window Temporary names, or null when it names
// none (0, a gone window, another kind of object, not a number).
RDWndBaseCL* GetTemporaryWnd();
// A global's value when it is a number (cut toward zero, modulo 2^32),
// else the default.
uint32_t GetValue(const std::string& name, uint32_t defaultValue);
// A global's text when it is a string (a number is not), else empty.
std::string GetTextValue(const std::string& name);
// The global := the text.
void SetTextValue(const std::string& name, const std::string& text);
// LuaGlobal.CurTipPointer := the handle; nothing when "LuaGlobal" is not a
// table (a script replaced it).
void SetCurTipPtr(uint32_t handle);
// LuaGlobal.CurTipPointer when it is a number (as GetValue), else 0.
uint32_t GetCurTipPtr();

// LuaRet := the value.
void SetLuaRetNumber(double value);
void SetLuaRetText(const std::string& value);
// The same for bytes of a record's field (no copy on the way).
void SetLuaRetText(const char* text, size_t length);
void SetLuaRetBool(bool value);
// A handle, as a whole non-negative number.
void SetLuaRetHandle(uint32_t handle);
// A table or any value of the current state; nil when the object is invalid
// or of another state.
void SetLuaRetObject(const Script::LuaObject& value);
// A new table of `count` {id, value} pairs, as LuaHelp_MakePropertyObject
// builds it (no holder on the way: item tooltips read these often); false
// without a state.
bool SetLuaRetPropertyPairs(const LuaPropertyRecord* first, int count);

// LuaGlobal[name] when it is a number (cut toward zero, modulo 2^32), a
// boolean or a string respectively, else the default (also when
// "LuaGlobal" is not a table or there is no state). A failure writes the two lines below with the
// label "LuaHelp::GetLuaGlobal" and gives the default.
template <class T>
T GetLuaGlobal(const std::string& name, T defaultValue);
template <>
int GetLuaGlobal<int>(const std::string& name, int defaultValue);
template <>
bool GetLuaGlobal<bool>(const std::string& name, bool defaultValue);
template <>
std::string GetLuaGlobal<std::string>(const std::string& name, std::string defaultValue);

// The camp colour of a name plate in a siege or a guild war (ARGB):
// "攻城战我方" and "行会战我方" blue, "攻城战敌方" and "行会战敌方" orange,
// "攻城战第三方" and "行会战第三方" green; white for any other text.
uint32_t GetColorByName(const std::string& name);

// The local role's event flags (GameEventFlags): flag n set gives 1, clear
// 0, and any n outside 0..1023 (negative ones too) 1.
int GetGameEventFlag(int n);
// Sets flag n when value is not 0, clears it when 0, and marks the set for
// the next save; 1. Outside 0..1023 nothing changes and nothing is saved: 0.
int SetGameEventFlag(int n, int value);
// Writes a pending change of the flags, replacing the role's file whole;
// called at the end of each frame, when the player leaves the world and at
// exit. True when nothing was pending or the write worked.
bool SaveGameEventFlags();

// Values the equipment-service windows, the equipment panels and the bag
// take from the scripts, read anew at each call (a reloaded script counts
// at once). Tables are read raw (a metatable neither sees nor changes the
// reads) and every Lua call runs protected, so no script value can stop
// the game. A failure writes the two lines of ReportFailure with the label
// "LuaHelp::<name>" and gives the fallback: 0, an empty text, or true for
// the two list readers (with the entries read so far).
//
// The length of the global table "EquipmentEnhanceParam" or
// "EquipmentEnhanceParam2": its refine levels; 0 when it is nil.
int GetEquipmentEnhanceLevels();
int GetEquipmentEnhance2Levels();
// The script function of the same name, its result cut toward zero (0 when
// it is not a number, with the type report; NaN 0), or a string (empty when
// not a string). 0 or empty when the function is missing or fails. An int
// argument reaches Lua as its unsigned 32-bit value (-1 as 4294967295).
std::string GetEquipmentEnhanceDesc();
int GetXinyunPctAddByItemID(int itemId);
int GetEquipmentEnhance2SuccessPctByLevel(int level);
int GetEquipmentEnhance2StoneByLevel(int level);
int GetEquipmentEnhance2GoldByLevel(int level);
int GetEquipmentEnhanceStoneByLevel(int level);
int GetEquipmentEnhanceGoldByLevel(int level);
int GetEquipmentIdentifyGold();
int GetEnhanceTransferGold();
int GetEnhanceChangeGold();
int GetHorseIdentifyGold();
int GetHorseRestoreGold();
// The argument reaches Lua as a boolean: true for the player's own
// equipment, false for the inspected player's.
int GetEquipedBaseRefineLevel(bool own);
std::string GetEnhanceTypeStrByType(int kind);
// The tutorial bubble of the guide id, "name|window path" (GetGuideInfo).
std::string GetGuideInfo(int guideId);

// {name, kind} pairs from "EnhanceTypeStr" ({{"name", kind}, ...}). False,
// list untouched, when the table is nil or empty; otherwise the list is
// refilled and the result true, also when an element is of the wrong shape
// (the error path; the pairs before it stay).
using EnhanceTypeList = std::vector<std::pair<std::string, int>>;
bool GetEnhanceTypeStr(EnhanceTypeList& list);
// {item kind, names} from "ItemCanEnhanceTypes" ({{kind, {"name", ...}},
// ...}). False, list untouched, when the table is nil or empty; false with
// an empty list when an entry's names are nil or empty; otherwise as
// GetEnhanceTypeStr.
using ItemEnhanceRuleList = std::vector<std::pair<int, std::vector<std::string>>>;
bool GetItemCanEnhanceTypes(ItemEnhanceRuleList& list);
// The item ids of the strings in the table the named function returns (in
// Lua's traversal order); other values, and texts that are no id (nothing
// or 0 read), add nothing. Empty when the function is missing or fails.
void GetGUIDListByLuaFunc(const std::string& function, std::vector<uint64_t>& list);

// Opens the address in the system's browser from a short-lived thread of
// its own (which owns its copy), so that a slow browser start never holds
// the game. Only http and https addresses go anywhere (Desktop::OpenAddress):
// anything else, and an empty text, starts no thread.
//
// Whoever asks (scripts, the server, pages), the browser is started at most
// once a second (Os::GetTickCount) and never while the last start is still
// under way; `playerAsked` false (a page that had no click of the player)
// starts nothing. A refused address writes one log line, the first refusal
// after each start (a page calling in a loop writes one). True when a start
// was begun. Any thread.
bool OpenUrl(const std::string& address, bool playerAsked = true);
// How far apart two starts of the browser are, at least.
inline constexpr uint32_t kOpenUrlSpacingMs = 1000;
// Forgets the starts so far (none under way is waited for). Tests only.
void ResetBrowserStartsForTest();
// The server list's address of the kind: 1 m_RegisterUrl, 2 m_ChgePswdUrl,
// 3 m_PayMoneyUrl, opened as OpenUrl does; any other kind, a missing list
// or an empty setting opens nothing.
void OpenUrlByType(int kind);
// The address OpenUrlByType would open for the kind; empty when none.
std::string UrlOfType(int kind);

// The two lines of a caught failure: the log's error line
// "File:%s Function:%s Line:%d" and the Lua log line
// "File:<file>  Line:<line>  Function:<label>". Never throws.
void ReportFailure(const char* file, int line, const char* label) noexcept;

} // namespace LuaHelp

// The decimal digits of the value, or with `hex` its lower-case hexadecimal
// digits without prefix.
std::string Int64ToString(uint64_t value, bool hex = false);
// The decimal number at the start of the text, after white space; anything
// after the digits is ignored. 0 when no digits follow the white space (a
// sign, letters, an empty text) or when the number does not fit the type.
uint64_t StringToInt64(const std::string& text);
uint32_t StringToUInt(const std::string& text);
