#pragma once
// Game events sent to the scripts. Before each event the global table
// "LuaParam" is replaced by a new table holding the event's values under
// the keys 1..n (n is 0 to 4, no gaps); then the script function
// "OnGameLuaEvent" is called with the event number as its only argument.
// The scripts dispatch on the number and read "LuaParam" first thing: an
// event fired while a handler runs (a method that opens a window) replaces
// the table.
//
// Nothing a script does reaches the firing code: a missing "OnGameLuaEvent"
// or a Lua error is one report to the debugger output and the game goes on.
// The table is filled inside a protected call: when the state cannot take
// it (at its memory ceiling), the event is dropped with one log line.
// Before the script manager has a state, events are dropped.
// Game thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

// The event numbers (49 is not used).
namespace LuaEvent {
constexpr int kLevelUp = 1;                   // [1] int: the level
constexpr int kEnterScene = 2;                // the game server accepted the entry
constexpr int kMainInterfaceShown = 3;        // the heads-up display is shown
constexpr int kEnterMap = 4;                  // [1] text: map name; [2] int 0; [3] int 0
constexpr int kSkillAdded = 5;                // [1] 16-bit: skill id
constexpr int kItemFound = 6;                 // [1] text: key name; [2] id: item; [3] 16-bit: template id
constexpr int kItemRequest = 7;               // as 6
constexpr int kAttackModeChanged = 8;         // [1] int: the new mode
constexpr int kQuestUpdated169 = 9;           // [1] 16-bit: quest id
constexpr int kQuestUpdated175 = 10;          // [1] 16-bit: quest id
constexpr int kQuestUpdated174 = 11;          // [1] 16-bit: quest id
constexpr int kQuestUpdated177 = 12;          // [1] 16-bit: quest id
constexpr int kBuffAdded = 13;                // [1] int: buff id
constexpr int kPlayerAppeared = 14;           // [1] id: the player's role id
constexpr int kMasterNameSet = 15;            //
constexpr int kSpouseNameSet = 16;            //
constexpr int kFamilyJoined = 17;             // the family-change notice carries a family
constexpr int kFamilyNone = 18;               // it carries none
constexpr int kCastleSet = 19;                // its castle field is not zero
constexpr int kCastleNone = 20;               // its castle field is zero
constexpr int kNewMail = 21;                  //
constexpr int kBlackListAdded = 22;           //
constexpr int kRelationRemoved = 23;          //
constexpr int kTeamMemberJoined = 24;         //
constexpr int kTeamMemberLeft = 25;           //
constexpr int kTradeCompleted = 26;           //
constexpr int kPackageShown = 27;             // 27 to 41: the form manager showed a window
constexpr int kRoleSkillShown = 28;           //
constexpr int kRoleEquipmentShown = 29;       //
constexpr int kMailListShown = 30;            //
constexpr int kQuestDlgShown = 31;            //
constexpr int kSystemSetShown = 32;           //
constexpr int kFamilyWndShown = 33;           //
constexpr int kVipWndShown = 34;              //
constexpr int kRankWndShown = 35;             //
constexpr int kFriendWindowShown = 36;        //
constexpr int kBigMapShown = 37;              //
constexpr int kCampaignShown = 38;            //
constexpr int kWareHouseShown = 39;           //
constexpr int kAdvWareHouseShown = 40;        //
constexpr int kGameMallShown = 41;            //
constexpr int kPlayerPropertyChanged = 42;    // [1] id: player; [2] 16-bit: index; [3] int: value
constexpr int kQuestDlgClosed = 43;           //
constexpr int kPackageClosed = 44;            //
constexpr int kRoleEquipmentClosed = 45;      //
constexpr int kRoleSkillClosed = 46;          //
constexpr int kItemUsed = 47;                 // as 6
constexpr int kTeamRequest = 48;              //
constexpr int kMainWindowResized = 50;        // [1] int: width; [2] int: height
constexpr int kLeaveWorld = 51;               //
constexpr int kRefineForm = 52;               // [1] text; [2] text
constexpr int kServiceForm = 53;              // [1] text; [2] text
constexpr int kScriptsReloaded = 54;          //
constexpr int kGuideCreated = 55;             // [1] int: guide id
constexpr int kEquipmentUpdated = 56;         // [1] text; [2] id; [3] 16-bit; [4] 16-bit
constexpr int kMountChanged = 57;             // [1] int: 1 when now riding
constexpr int kLayoutLoaded = 58;             // [1] text: layout path; [2] handle: root window
constexpr int kBagSlotInItemWindow = 59;      // [1] int: item window kind; [2] handle: slot data
constexpr int kNpcTalkAnswered = 60;          // [1] text: NPC name; [2] id: NPC; [3] text
constexpr int kNpcLinkClicked = 61;           // [1] text: NPC name; [2] text: command
constexpr int kQuestTraceMapLinkClicked = 62; // [1] text: the link's MAP
constexpr int kQuestTraceNpcLinkClicked = 63; // [1] text: the record's name
constexpr int kHudBuilt = 64;                 //
} // namespace LuaEvent

// One value of an event, of one of the five kinds.
class LuaEventValue {
public:
  enum class Kind : uint8_t { Int, Word, Text, Id64, Handle };

  // A signed 32-bit number.
  static LuaEventValue Int(int32_t value) { return LuaEventValue(Kind::Int, static_cast<uint64_t>(value), {}); }
  // An unsigned 16-bit number.
  static LuaEventValue Word(uint16_t value) { return LuaEventValue(Kind::Word, value, {}); }
  // A text (its bytes, zero bytes included); must live until the event has
  // been fired.
  static LuaEventValue Text(std::string_view value) { return LuaEventValue(Kind::Text, 0, value); }
  // A 64-bit id, as its decimal text (a Lua number cannot hold it exactly).
  static LuaEventValue Id64(uint64_t value) { return LuaEventValue(Kind::Id64, value, {}); }
  // An object's handle, as a whole non-negative number.
  static LuaEventValue Handle(uint32_t value) { return LuaEventValue(Kind::Handle, value, {}); }

  Kind kind() const noexcept { return kind_; }
  uint64_t bits() const noexcept { return bits_; }
  std::string_view text() const noexcept { return text_; }

private:
  LuaEventValue(Kind kind, uint64_t bits, std::string_view text) : kind_(kind), bits_(bits), text_(text) {}
  Kind kind_;
  uint64_t bits_;
  std::string_view text_;
};

// The event without values: "LuaParam" becomes an empty table.
void FireLuaEvent(int event);
// The same for another script function than "OnGameLuaEvent" (missing: one
// report, as above).
void CallLuaEventFunction(std::string_view function, int event);
// The event with two int values.
void FireLuaEventWithParams(int event, int first, int second);
// The event with up to four values of any kinds.
void FireLuaEventValues(int event, const LuaEventValue* values, int count);
template <class... V>
requires(sizeof...(V) >= 1 && sizeof...(V) <= 4 &&
         (std::is_same_v<V, LuaEventValue> && ...)) void FireLuaEventWithParams(int event, const V&... values) {
  const std::array<LuaEventValue, sizeof...(V)> list{values...};
  FireLuaEventValues(event, list.data(), static_cast<int>(list.size()));
}

// Hears every event the scripts get, with its values, just before
// "OnGameLuaEvent" is called (the headless driver prints them, tests record
// them). Null removes it. Game thread.
using LuaEventObserver = std::function<void(int event, const LuaEventValue* values, int count)>;
void SetLuaEventObserver(LuaEventObserver observer);
