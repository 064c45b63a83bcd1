/*
 * Builds one constant description per game table, saying where its files and rows are found, which
 * record layout it binds to and which fields index it, and offers lookup by id or by name. Field
 * names are resolved to layout indexes while compiling, so the finished rows hold only small
 * numbers and pointers to static data. Most rows come from two helpers that fill in what similar
 * tables share; the others are written out in full. Lookup by id uses the id as an array index,
 * which is why the row count and row order are asserted. The prompt table stands outside the array
 * and is handled separately by both lookups.
 */
#include "data/Table/TableCatalogue.h"

#include <iterator>

#include "data/Table/ItemRecords.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/SkillRecords.h"
#include "data/Table/WorldPlaceRecords.h"

namespace {

// The index of a named field; a name the layout lacks stops the build.
constexpr int8_t Field(const RecordLayout& layout, const char* name) {
  const int index = layout.FieldIndex(name);
  // The specs are constexpr, so reaching this throw is not a constant expression and compilation
  // fails instead of anything being raised at run time.
  if (index < 0)
    throw "the layout has no field of this name";
  // The result must fit int8_t, so a key field has to be among the first 128 of its layout.
  // SkillRecord has more fields than that, but its Id and KeyName stand near the start.
  return int8_t(index);
}

// A null name means the table has no such key and gives -1, the "none" value of TableSpec; any
// other name must exist.
constexpr int8_t OptionalField(const RecordLayout& layout, const char* name) {
  return name ? Field(layout, name) : int8_t(-1);
}

// A table of "root" > "content" rows (most tables); its files share one base name.
constexpr TableSpec Content(TableId id, const char* name, const char* base, const RecordLayout& layout, KeyKind kind,
                            const char* key, const char* second = nullptr, const char* nameKey = nullptr) {
  // The base name is passed twice, for xmlBase and dbBase. The null group means rows lie directly
  // under "root", and the final true makes a failed XML load raise.
  return {id,
          name,
          base,
          base,
          &layout,
          "root",
          nullptr,
          "content",
          kind,
          OptionalField(layout, key),
          OptionalField(layout, second),
          OptionalField(layout, nameKey),
          true};
}

// The region tables share one XML file; each reads its own group.
constexpr TableSpec Region(TableId id, const char* name, const char* group, const char* dbBase) {
  // The six region tables differ only in id, name, XML group and ".db" base, so one layout and one
  // key serve them all.
  const RecordLayout& layout = kRegionRecordLayout;
  return {id,        name,  "region_info", dbBase,         &layout,
          "regions", group, "region",      KeyKind::Group, Field(layout, "KeyName"),
          -1,        -1,    false};
}

// Row order is both the load order and the index used by GetTableSpec, so a new table needs its
// enumerator and its row at the same position.
constexpr TableSpec kCatalogue[] = {
    Region(TableId::SafeRegion, "SafeRegion", "safe_region", "saferegion"),
    Region(TableId::StallRegion, "StallRegion", "stall_region", "stallregion"),
    Region(TableId::AthleticsRegion, "AthleticsRegion", "athletics_region", "athleticsregion"),
    Region(TableId::ReliveRegion, "ReliveRegion", "relive_region", "reliveregion"),
    Region(TableId::RedNameRegion, "RedNameRegion", "redname_region", "rednameregion"),
    Region(TableId::BornRegion, "BornRegion", "born_region", "bornregion"),
    {TableId::Jump, "Jump", "jump", "jump", &kJumpRecordLayout, "regions", "jump_region", "jump", KeyKind::Group,
     Field(kJumpRecordLayout, "from_map"), Field(kJumpRecordLayout, "to_map"), -1, false},
    {TableId::MonsInfo, "MonsInfo", "mons_info", "mons_info", &kMonsInfoRecordLayout, "mons_info", nullptr, "item",
     KeyKind::Text, Field(kMonsInfoRecordLayout, "KeyName"), -1, Field(kMonsInfoRecordLayout, "KeyName"), false},
    {TableId::NpcGen, "NpcGen", "npc_gen", "npc_gen", &kNpcGenRecordLayout, "root", nullptr, "item", KeyKind::Text,
     Field(kNpcGenRecordLayout, "KeyName"), -1, Field(kNpcGenRecordLayout, "KeyName"), false},
    Content(TableId::LoadingWords, "LoadingWords", "loadingup", kLoadingWordsRecordLayout, KeyKind::None, nullptr),
    Content(TableId::WorldIcon, "WorldIcon", "world_icon", kWorldIconRecordLayout, KeyKind::Number, "Id", nullptr,
            "KeyName"),
    Content(TableId::Item, "Item", "item", kItemRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Role, "Role", "role", kRoleRecordLayout, KeyKind::NumberPair, "Level", "Job"),
    Content(TableId::Monster, "Monster", "monster", kMonsterRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Npc, "Npc", "npc", kNpcRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Skill, "Skill", "skill", kSkillRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Att, "Att", "att", kAttRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Buff, "Buff", "buff", kBuffRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Shop, "Shop", "shop", kShopRecordLayout, KeyKind::NumberPair, "Id", "Index"),
    Content(TableId::Map, "Map", "map", kMapRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Hair, "Hair", "hair", kHairRecordLayout, KeyKind::Text, "Name"),
    Content(TableId::Castle, "Castle", "castle", kCastleRecordLayout, KeyKind::Text, "Name"),
    Content(TableId::Suit, "Suit", "suit", kSuitRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Title, "Title", "title", kTitleRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Mall, "Mall", "mall", kMallRecordLayout, KeyKind::Number, "ID", nullptr, "KeyName"),
    Content(TableId::Mapicon, "Mapicon", "mapicon", kMapiconRecordLayout, KeyKind::Number, "Id", nullptr, "KeyName"),
    Content(TableId::Vipshop, "Vipshop", "vipshop", kVipshopRecordLayout, KeyKind::Number, "Id"),
    Content(TableId::Achievement, "Achievement", "achievement", kAchievementRecordLayout, KeyKind::Number, "Id"),
    Content(TableId::NpcQuestBinding, "NpcQuestBinding", "npc_quest_binding", kNpcQuestBindingRecordLayout,
            KeyKind::TextNumberPair, "NpcKeyName", "QuestId"),
    Content(TableId::Avatar, "Avatar", "Avatar", kAvatarRecordLayout, KeyKind::Number, "ID"),
    Content(TableId::ItemRefine, "ItemRefine", "item_refine", kItemRefineRecordLayout, KeyKind::Number, "Level"),
};
static_assert(std::size(kCatalogue) == kCatalogueTableCount);

// Row i must carry id i; two swapped rows would keep the count right yet make GetTableSpec return
// the wrong table.
constexpr bool InIdOrder() {
  for (size_t i = 0; i < std::size(kCatalogue); ++i)
    if (size_t(kCatalogue[i].id) != i)
      return false;
  return true;
}
static_assert(InIdOrder(), "the catalogue lists the tables in the order of their ids");

// Prompt has the value 31, one past the last row, so it needs its own object; this also keeps it
// out of loops over TableCatalogue().
constexpr TableSpec kPrompt =
    Content(TableId::Prompt, "Prompt", "prompt", kPromptRecordLayout, KeyKind::Number, "Code");

} // namespace

std::span<const TableSpec> TableCatalogue() { return kCatalogue; }

const TableSpec& GetTableSpec(TableId id) {
  // The id must be a declared enumerator, as it is used directly as the index: Item is 11 and
  // picks row 11.
  return id == TableId::Prompt ? kPrompt : kCatalogue[static_cast<size_t>(id)];
}

const TableSpec* FindTableSpec(std::string_view name) {
  // Comparing with a string_view matches the characters, not the pointers; the result points to
  // static data that callers do not own.
  for (const TableSpec& tableSpec : kCatalogue)
    if (name == tableSpec.name)
      return &tableSpec;
  return name == kPrompt.name ? &kPrompt : nullptr;
}
