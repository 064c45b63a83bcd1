/*
 * Builds, at compile time, the tables that let a script read a record field by number. Each name
 * list is matched by Resolve against a record layout, which yields an array of offset, size and
 * kind in the same order. At run time SetLuaRetProperty only indexes that array and loads from the
 * record, with no search by name. The position in a list is therefore the number scripts use, and
 * moving a row changes what they read. The record arrives as an untyped pointer, so the caller has
 * to pair it with the table made for its kind.
 */
#pragma once
// The property numbers through which scripts read table records: for each
// record kind, number -> the record's attribute and the kind of Lua value
// it gives. The offsets and widths come from the record layouts at compile
// time, so a table whose name or width drifts from its layout does not
// build. The layouts carry no bool, u32 or i8: those are the widths given
// here read the way the number says.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/Table/ItemRecords.h"
#include "data/Table/RecordLayout.h"
#include "data/Table/SkillRecords.h"

// The kind decides both the load and the Lua value. A byte 0xFF reads as 255 for U8, -1 for I8 and
// true for Bool. The difference between U8 and Bool matters to scripts, because Lua counts the
// number 0 as true: a zero byte has to be a Bool to work as a plain condition.
enum class PropKind : uint8_t { U8, U16, U32, I8, I16, I32, Bool, Text };

// One row of a hand-written list. It carries no number of its own, since its place in the list is
// the number, and no offset, since that comes from the layout.
struct PropName {
  const char* name;
  PropKind kind;
};

// A row after matching, holding what the run-time read needs and no name. For texts the size is
// the most bytes that may be scanned; for numbers it equals the width of the kind, which Resolve
// has checked.
struct PropField {
  uint16_t offset;
  uint16_t size;
  PropKind kind;
};

namespace luaprops {

// The number of bytes SetLuaRetProperty loads for a kind. The two have to agree: a new numeric
// kind needs its width here and a load of the same width there, or the check in Resolve would
// vouch for the wrong size.
constexpr uint16_t WidthOf(PropKind kind) {
  switch (kind) {
  case PropKind::U8:
  case PropKind::I8:
  case PropKind::Bool: return 1;
  case PropKind::U16:
  case PropKind::I16: return 2;
  case PropKind::U32:
  case PropKind::I32: return 4;
  // Texts have no width of their own. Resolve skips the width check for them and takes the size
  // from the layout.
  case PropKind::Text: return 0;
  }
  // An enum variable can hold a value outside its enumerators, so the function needs a result
  // after the switch as well. No numeric field of nonzero size matches 0, so Resolve would turn
  // such a kind down.
  return 0;
}

// A name the layout lacks, a width that differs or a text read as a number
// throws, which stops the build where the table is made.
template <size_t N>
constexpr std::array<PropField, N> Resolve(const RecordLayout& layout, const PropName (&names)[N]) {
  // N is deduced from the name list, so the result has exactly as many entries as the list has
  // rows, and the size test in SetLuaRetProperty follows the list by itself.
  std::array<PropField, N> out{};
  for (size_t i = 0; i < N; ++i) {
    // The search by name makes the order of the list independent of the order of fields in the
    // record. A field may move within the layout without changing its number for scripts.
    const int index = layout.FieldIndex(names[i].name);
    // The index is tested before it is used on the fields array, where a negative one would be out
    // of bounds.
    if (index < 0)
      throw "a property names no field of the record";
    const FieldDesc& field = layout.fields[index];
    // True when exactly one of the two sides is a text. It catches both directions: a number read
    // as a text would be scanned for a zero byte, and a text read as a number would give its first
    // bytes as a value.
    if ((names[i].kind == PropKind::Text) != field.IsText())
      throw "a property reads a text as a number or a number as a text";
    // Only the width is compared, not the sign or the meaning. A four-byte field accepts U32 and
    // I32 alike and refuses U16, while a one-byte field accepts U8, I8 and Bool. Choosing among
    // kinds of equal width is left to the list, and a wrong choice there still builds.
    if (names[i].kind != PropKind::Text && WidthOf(names[i].kind) != field.size)
      throw "a property's width differs from its field's";
    // Written at the index of the name, not at that of the layout field, which is what keeps
    // property numbers and list positions the same.
    out[i] = {field.offset, field.size, names[i].kind};
  }
  return out;
}

// Skill fields by property number (the index), 0 to 140.
inline constexpr PropName kSkillPropNames[] = {
    {"Id", PropKind::U16},
    {"Name", PropKind::Text},
    {"KeyName", PropKind::Text},
    {"Type", PropKind::U8},
    {"Job", PropKind::U8},
    {"CommonAttack", PropKind::Bool},
    {"NeedInstance", PropKind::Bool},
    {"DamageType", PropKind::U8},
    {"Process", PropKind::Bool},
    {"Fly", PropKind::Bool},
    {"FlyType", PropKind::U8},
    {"FlySpeed", PropKind::U32},
    {"FixedFlyTime", PropKind::U32},
    {"FlyFindTarget", PropKind::U8},
    {"Block", PropKind::Bool},
    {"Switch", PropKind::Bool},
    {"NormalAttack", PropKind::Bool},
    {"NormalAttackType", PropKind::U8},
    {"FireTime", PropKind::U32},
    {"Channel", PropKind::Bool},
    {"ChannelItem", PropKind::U16},
    {"ChannelFire", PropKind::Bool},
    {"Interval", PropKind::U32},
    {"TimeLimit", PropKind::U32},
    {"TimeCoff", PropKind::I32},
    {"MaxTime", PropKind::U32},
    {"Proficiency", PropKind::U16},
    {"Linkage", PropKind::U16},
    {"Level", PropKind::U32},
    {"NextLevel", PropKind::U16},
    {"RoleLevel", PropKind::U16},
    {"NeedWeapon", PropKind::U8},
    {"CDType", PropKind::U8},
    {"CD", PropKind::U32},
    {"Chain", PropKind::U16},
    {"UseAttackSpeed", PropKind::U8},
    {"NeedTarget", PropKind::Bool},
    {"NeedTargetClient", PropKind::Bool},
    {"Shape", PropKind::U8},
    {"ShapeParam1", PropKind::U16},
    {"ShapeParam2", PropKind::U16},
    {"ExtParam1", PropKind::Text},
    {"MaxTarget", PropKind::U16},
    {"MaxCastDistance", PropKind::U16},
    {"MinCastDistance", PropKind::U16},
    {"Ready", PropKind::U32},
    {"Auto", PropKind::U8},
    {"CostAtt1", PropKind::U16},
    {"CostAttValue1", PropKind::I32},
    {"CostAtt2", PropKind::U16},
    {"CostAttValue2", PropKind::I32},
    {"CostAtt3", PropKind::U16},
    {"CostAttValue3", PropKind::I32},
    {"ItemSlot", PropKind::U16},
    {"JuJuType", PropKind::U8},
    {"ItemId", PropKind::U16},
    {"ItemAmount", PropKind::U16},
    {"ItemUseCount", PropKind::U16},
    {"Catch", PropKind::Bool},
    {"CatchNum", PropKind::U8},
    {"SummonNew", PropKind::Bool},
    {"SummonId", PropKind::U16},
    {"PctKill", PropKind::Bool},
    {"HPPctKill", PropKind::U8},
    {"HPPctKillRate", PropKind::U8},
    {"PassiveAtt1", PropKind::U16},
    {"PassiveAttValue1", PropKind::I32},
    {"PassiveAtt2", PropKind::U16},
    {"PassiveAttValue2", PropKind::I32},
    {"PassiveAtt3", PropKind::U16},
    {"PassiveAttValue3", PropKind::I32},
    {"DamagePriority", PropKind::U8},
    {"RestorePriority", PropKind::U8},
    {"Collide", PropKind::U8},
    {"BeatGrid", PropKind::U8},
    {"Hatred", PropKind::U8},
    {"FixedHatred", PropKind::I16},
    {"Icon", PropKind::U32},
    {"Site", PropKind::U8},
    {"Tips", PropKind::Text},
    {"SkillId", PropKind::U32},
    {"BegEffectID", PropKind::U32},
    {"ProEffectID", PropKind::U32},
    {"BruiseEffectID", PropKind::U32},
    {"EndEffectID", PropKind::U32},
    {"BegSoundID", PropKind::Text},
    {"ProSoundID", PropKind::Text},
    {"EndSoundID", PropKind::Text},
    {"Rate", PropKind::U8},
    {"GroupRate", PropKind::U8},
    {"BuffRate", PropKind::U8},
    {"SelfBuffRate", PropKind::U8},
    {"BuffId", PropKind::U16},
    {"SelfBuffId", PropKind::U16},
    {"CollideBuffId", PropKind::U16},
    {"CollideTargetBuffId", PropKind::U16},
    {"RestoreType", PropKind::U8},
    {"HPRestore", PropKind::I32},
    {"HPRestorePct", PropKind::I32},
    {"MPRestore", PropKind::I32},
    {"MPRestorePct", PropKind::I32},
    {"A", PropKind::I32},
    {"B", PropKind::I32},
    {"C", PropKind::I32},
    {"D", PropKind::I32},
    {"E", PropKind::I32},
    {"DamageCoff", PropKind::I32},
    {"IgnoreDefPct", PropKind::I32},
    {"DamageValue", PropKind::U32},
    {"RestoreCoff", PropKind::I32},
    {"RestoreValue", PropKind::U32},
    {"Target_Place", PropKind::Bool},
    {"BeforeCaging", PropKind::Bool},
    {"Relive", PropKind::Bool},
    {"TeleportType", PropKind::U8},
    {"TeleportRadiusX", PropKind::U16},
    {"TeleportRadiusY", PropKind::U16},
    {"TriggerStealth", PropKind::Bool},
    {"IgnorePlayer", PropKind::Bool},
    {"TriggerGroup", PropKind::U8},
    {"Group", PropKind::U8},
    {"GroupPriority", PropKind::U8},
    {"Inner", PropKind::Bool},
    {"Initiative", PropKind::Bool},
    {"DigMeat", PropKind::Bool},
    {"SelfRelease", PropKind::Bool},
    {"IgnoreHit", PropKind::Bool},
    {"StiffCD", PropKind::U32},
    {"ClientStiffCD", PropKind::U32},
    {"IgnoreServant", PropKind::Bool},
    {"MouseTurn", PropKind::Bool},
    {"FootPlace", PropKind::Bool},
    {"Direction", PropKind::Bool},
    {"SeverDelay", PropKind::Bool},
    {"ClientAction", PropKind::Bool},
    {"SkillOnGrid", PropKind::Bool},
    {"PlayerTarget", PropKind::Bool},
    {"Mining", PropKind::Bool},
    {"FlyTrack", PropKind::Bool},
    {"MonsterDamageId", PropKind::U16},
    {"FlyErrorRange", PropKind::I32},
};

// Buff fields, 0 to 50.
inline constexpr PropName kBuffPropNames[] = {
    {"Id", PropKind::U16},
    {"Name", PropKind::Text},
    {"KeyName", PropKind::Text},
    {"Group", PropKind::U8},
    {"Interval", PropKind::U32},
    {"TimeLimit", PropKind::U32},
    {"UseAbsTime", PropKind::U8},
    {"TimeCoff", PropKind::I32},
    {"Stack", PropKind::U8},
    {"Att1Coff", PropKind::I32},
    {"Att1", PropKind::U16},
    {"AttValue1", PropKind::I32},
    {"Att2", PropKind::U16},
    {"AttValue2", PropKind::I32},
    {"Att3", PropKind::U16},
    {"AttValue3", PropKind::I32},
    {"Att4", PropKind::U16},
    {"AttValue4", PropKind::I32},
    {"Att5", PropKind::U16},
    {"AttValue5", PropKind::I32},
    {"Att6", PropKind::U16},
    {"AttValue6", PropKind::I32},
    {"Att7", PropKind::U16},
    {"AttValue7", PropKind::I32},
    {"Att8", PropKind::U16},
    {"AttValue8", PropKind::I32},
    {"Att9", PropKind::U16},
    {"AttValue9", PropKind::I32},
    {"Att10", PropKind::U16},
    {"AttValue10", PropKind::I32},
    {"ClientShow", PropKind::Bool},
    {"Icon", PropKind::U32},
    {"OfflineSave", PropKind::Bool},
    {"DieAutoDel", PropKind::U8},
    {"CanCancel", PropKind::Bool},
    {"Tips", PropKind::Text},
    {"MagicEffect", PropKind::U32},
    {"DisappearEffect", PropKind::U32},
    {"HasImmShield", PropKind::Bool},
    {"HasManaShield", PropKind::Bool},
    {"ImmShield", PropKind::U16},
    {"IsStealth", PropKind::Bool},
    {"ChangeColor", PropKind::U8},
    {"CanLockMonster", PropKind::Bool},
    {"CanTimeStack", PropKind::Bool},
    {"CanEffectStack", PropKind::Bool},
    {"HpFullAutoCancel", PropKind::Bool},
    {"MpFullAutoCancel", PropKind::Bool},
    {"JumpMapSave", PropKind::Bool},
    {"Avatar", PropKind::U16},
    {"Prompt", PropKind::U32},
};

// Item template fields, 0 to 145 (an item entity's 0 to 145 too).
inline constexpr PropName kItemPropNames[] = {
    {"Id", PropKind::U16},
    {"Name", PropKind::Text},
    {"KeyName", PropKind::Text},
    {"Type", PropKind::U8},
    {"SubType", PropKind::U8},
    {"WeaponType", PropKind::U8},
    {"JuJuType", PropKind::U8},
    {"LogicType", PropKind::U16},
    {"LogicSubType", PropKind::U16},
    {"LS2", PropKind::U16},
    {"ShopType", PropKind::U8},
    {"SaveLog", PropKind::Bool},
    {"Color", PropKind::U8},
    {"Quality", PropKind::U16},
    {"BigIcon", PropKind::U32},
    {"TipsIcon", PropKind::U32},
    {"Icon", PropKind::U32},
    {"DropIcon", PropKind::U32},
    {"AvatarMan", PropKind::U16},
    {"AvatarWomen", PropKind::U16},
    {"WingAvatarMan", PropKind::U16},
    {"WingAvatarWomen", PropKind::U16},
    {"ShadowAvatarMan", PropKind::U16},
    {"ShadowAvatarWomen", PropKind::U16},
    {"Brief", PropKind::Text},
    {"Desc", PropKind::Text},
    {"NaQiSound", PropKind::Text},
    {"FangXiaSound", PropKind::Text},
    {"ShiYongSound", PropKind::Text},
    {"DiaoLuoSound", PropKind::Text},
    {"CutSound", PropKind::Text},
    {"HitSound", PropKind::Text},
    {"SelfWeight", PropKind::U32},
    {"Durability", PropKind::I32},
    {"DurZeroAutoDel", PropKind::Bool},
    {"Stack", PropKind::U16},
    {"BindType", PropKind::U8},
    {"Tradable", PropKind::Bool},
    {"SpeDrop", PropKind::U32},
    {"TipDrop", PropKind::U8},
    {"TipSell", PropKind::U8},
    {"Confirmation", PropKind::Bool},
    {"UseCount", PropKind::U16},
    {"UseZeroAutoDel", PropKind::Bool},
    {"Level", PropKind::U16},
    {"Job", PropKind::U8},
    {"Gender", PropKind::U8},
    {"PhyLimit", PropKind::I32},
    {"MagLimit", PropKind::I32},
    {"TaoLimit", PropKind::I32},
    {"Effect", PropKind::U16},
    {"Dropable", PropKind::Bool},
    {"Storable", PropKind::Bool},
    {"Repairable", PropKind::Bool},
    {"Sellable", PropKind::Bool},
    {"CanAuction", PropKind::Bool},
    {"CanPurchase", PropKind::Bool},
    {"CanShortcut", PropKind::Bool},
    {"TimeLimit", PropKind::U32},
    {"UseAbsTime", PropKind::U8},
    {"TimeUpAutoDel", PropKind::Bool},
    {"Track", PropKind::U8},
    {"Script", PropKind::Text},
    {"Suit", PropKind::U16},
    {"Identify", PropKind::Bool},
    {"CanUnEquip", PropKind::Bool},
    {"Drillable", PropKind::Bool},
    {"MaxDrill", PropKind::U16},
    {"CanEnhance", PropKind::Bool},
    {"CanRefine", PropKind::Bool},
    {"RefineCostDur", PropKind::U32},
    {"BagSize", PropKind::U8},
    {"WarehouseSize", PropKind::U8},
    {"SkillId", PropKind::U16},
    {"HP", PropKind::I32},
    {"MP", PropKind::I32},
    {"MaxPhyDef", PropKind::I32},
    {"MinPhyDef", PropKind::I32},
    {"MaxMagDef", PropKind::I32},
    {"MinMagDef", PropKind::I32},
    {"MaxPhyAtk", PropKind::I32},
    {"MinPhyAtk", PropKind::I32},
    {"MaxMagAtk", PropKind::I32},
    {"MinMagAtk", PropKind::I32},
    {"MaxTaoAtk", PropKind::I32},
    {"MinTaoAtk", PropKind::I32},
    {"EA1", PropKind::I32},
    {"EA2", PropKind::I32},
    {"EA3", PropKind::I32},
    {"EA4", PropKind::I32},
    {"EA5", PropKind::I32},
    {"ED1", PropKind::I32},
    {"ED2", PropKind::I32},
    {"ED3", PropKind::I32},
    {"ED4", PropKind::I32},
    {"ED5", PropKind::I32},
    {"Weight", PropKind::U16},
    {"EquipWeight", PropKind::U16},
    {"Brawn", PropKind::I32},
    {"Hit", PropKind::I8},
    {"Miss", PropKind::I8},
    {"MagMiss", PropKind::I8},
    {"Burst", PropKind::I8},
    {"LC", PropKind::I8},
    {"MoveSpeed", PropKind::I8},
    {"AttackSpeed", PropKind::I8},
    {"Poison", PropKind::I8},
    {"HPRec", PropKind::I8},
    {"MPRec", PropKind::I8},
    {"Intensity", PropKind::I8},
    {"SuckHp", PropKind::U16},
    {"SuckHpPct", PropKind::U16},
    {"SuckMaxHpPct", PropKind::U16},
    {"SuckMp", PropKind::U16},
    {"SuckMpPct", PropKind::U16},
    {"SuckMaxMpPct", PropKind::U16},
    {"RefPhy", PropKind::U16},
    {"RefPhyPct", PropKind::U16},
    {"RefMag", PropKind::U16},
    {"RefMagPct", PropKind::U16},
    {"ImmMag", PropKind::U16},
    {"ImmMagPct", PropKind::U16},
    {"ImmPhy", PropKind::U16},
    {"ImmPhyPct", PropKind::U16},
    {"IsPhyImm", PropKind::U16},
    {"IsMagImm", PropKind::U16},
    {"SellPrice", PropKind::U32},
    {"BuyPrice", PropKind::U32},
    {"Bundle", PropKind::U8},
    {"BundleDstId", PropKind::U16},
    {"BuffId1", PropKind::U16},
    {"BuffId2", PropKind::U16},
    {"BuffId3", PropKind::U16},
    {"BuffId4", PropKind::U16},
    {"Rate", PropKind::U16},
    {"GemType", PropKind::U8},
    {"GemMatch", PropKind::U32},
    {"GemAtt1", PropKind::U16},
    {"GemAttValue1", PropKind::I32},
    {"GemWarrior", PropKind::U32},
    {"GemMage", PropKind::U32},
    {"GemTao", PropKind::U32},
    {"GemLevel", PropKind::U8},
    {"GemSynthesisLevel", PropKind::U8},
    {"GemDigLevel", PropKind::U8},
    {"SynthesisId", PropKind::U16},
};

// Suit fields, 0 to 32.
inline constexpr PropName kSuitPropNames[] = {
    {"Id", PropKind::U16},       {"Name", PropKind::Text}, {"KeyName", PropKind::Text},
    {"AttSize1", PropKind::U8},  {"Att1", PropKind::U8},   {"AttValue1", PropKind::I32},
    {"AttSize2", PropKind::U8},  {"Att2", PropKind::U16},  {"AttValue2", PropKind::I32},
    {"AttSize3", PropKind::U8},  {"Att3", PropKind::U16},  {"AttValue3", PropKind::I32},
    {"AttSize4", PropKind::U8},  {"Att4", PropKind::U16},  {"AttValue4", PropKind::I32},
    {"AttSize5", PropKind::U8},  {"Att5", PropKind::U16},  {"AttValue5", PropKind::I32},
    {"AttSize6", PropKind::U8},  {"Att6", PropKind::U8},   {"AttValue6", PropKind::I32},
    {"AttSize7", PropKind::U8},  {"Att7", PropKind::U16},  {"AttValue7", PropKind::I32},
    {"AttSize8", PropKind::U8},  {"Att8", PropKind::U16},  {"AttValue8", PropKind::I32},
    {"AttSize9", PropKind::U8},  {"Att9", PropKind::U16},  {"AttValue9", PropKind::I32},
    {"AttSize10", PropKind::U8}, {"Att10", PropKind::U16}, {"AttValue10", PropKind::I32},
};

// Attribute fields, 0 to 3.
inline constexpr PropName kAttPropNames[] = {
    {"Id", PropKind::U16},
    {"Name", PropKind::Text},
    {"ChinaName", PropKind::Text},
    {"KeyName", PropKind::Text},
};

} // namespace luaprops

// Being constexpr forces Resolve to run during the build, where a throw that is reached is an
// error instead of an exception at run time. Being inline gives the program one shared table,
// however many sources include this header. Number 5, for example, is the sixth row, CommonAttack,
// and gives a boolean.
inline constexpr auto kSkillProps = luaprops::Resolve(kSkillRecordLayout, luaprops::kSkillPropNames);
// The numbered attribute pairs lie side by side: Att k is at 8 + 2k and its value one further.
// Att1 is thus 10 with AttValue1 at 11, and Att10 is 28 with AttValue10 at 29, so a script can
// loop over them. A row put in between would break that arithmetic.
inline constexpr auto kBuffProps = luaprops::Resolve(kBuffRecordLayout, luaprops::kBuffPropNames);
// The smallest table: number 0 gives a number and 1 to 3 give texts.
inline constexpr auto kAttProps = luaprops::Resolve(kAttRecordLayout, luaprops::kAttPropNames);
// Rows such as Hit and Miss are I8, so a stored byte 0xFB comes out as -5; as U8 it would read
// 251. The row numbers also serve item entities, so a change of order here reaches both uses.
inline constexpr auto kItemProps = luaprops::Resolve(kItemRecordLayout, luaprops::kItemPropNames);
// After the first three rows the fields come in threes: for k from 1 to 10, AttSize k is at 3k,
// Att k at 3k + 1 and AttValue k at 3k + 2. The sixth group is therefore 18, 19 and 20. Att1 and
// Att6 are one byte wide and the other Att fields two, so the kinds in this list cannot be made
// uniform without failing the width check.
inline constexpr auto kSuitProps = luaprops::Resolve(kSuitRecordLayout, luaprops::kSuitPropNames);
// Resolve accepts a list of any length, so the counts are pinned here: a row added or dropped by
// mistake would shift the numbers after it and still match the layout. The count is the highest
// number plus one, 141 for skills 0 to 140. Two rows that change places are not noticed, since the
// count stays the same.
static_assert(kSkillProps.size() == 141 && kBuffProps.size() == 51 && kAttProps.size() == 4);
// The suit count follows from its pattern: 3 leading rows and 10 groups of 3 make 33. A row added
// on purpose belongs at the end of its list, so that existing numbers keep their meaning, and the
// count here goes up with it.
static_assert(kItemProps.size() == 146 && kSuitProps.size() == 33);

// LuaRet := the field of the record that property `type` of the table
// names; false (LuaRet untouched) for a type outside the table, a negative
// one included. Texts end at their first zero byte, never past the field.
bool SetLuaRetProperty(const void* record, std::span<const PropField> table, int64_t type);
