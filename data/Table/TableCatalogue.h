#pragma once
// The game tables the client loads, in load order (which is also the order
// of the unload and of the load-failure messages), and the prompt table,
// which is loaded apart: for each its name, its files, its record layout,
// where its rows lie in the XML text and how its records are indexed.
//
// The catalogue is constant data, checked at compile time against the
// record layouts (every key field named here exists).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/Table/RecordLayout.h"

enum class TableId : uint8_t {
  SafeRegion,
  StallRegion,
  AthleticsRegion,
  ReliveRegion,
  RedNameRegion,
  BornRegion,
  Jump,
  MonsInfo,
  NpcGen,
  LoadingWords,
  WorldIcon,
  Item,
  Role,
  Monster,
  Npc,
  Skill,
  Att,
  Buff,
  Shop,
  Map,
  Hair,
  Castle,
  Suit,
  Title,
  Mall,
  Mapicon,
  Vipshop,
  Achievement,
  NpcQuestBinding,
  Avatar,
  ItemRefine,
  Prompt, // not in the load order: loaded apart, from "prompt.xml" only
};

constexpr size_t kCatalogueTableCount = 31;
constexpr size_t kTableIdCount = kCatalogueTableCount + 1;

// The primary index of a table.
enum class KeyKind : uint8_t {
  None,           // no index: the loading words, a plain list of texts
  Number,         // unsigned id of the key field's width (8, 16 or 32 bits) -> record
  Text,           // text -> record
  Group,          // text -> the records of that text in file order; with a
                  // second key field the text is first + "_" + second
  NumberPair,     // number -> (number -> record)
  TextNumberPair, // text -> (number -> record)
};

struct TableSpec {
  TableId id;
  const char* name;    // "Item": the name of the table's load source entry
  const char* xmlBase; // base name of the ".dbe" and ".xml" files
  const char* dbBase;  // base name of the ".db" file (also the name in messages)
  const RecordLayout* layout;
  const char* root;     // XML: the document's element holding the rows ...
  const char* group;    // ... or holding this element (null: none) ...
  const char* firstRow; // ... whose first child element of this name is the first row
  KeyKind keyKind;
  int8_t keyField; // field indexes into the layout; -1 for none
  int8_t secondKeyField;
  int8_t nameField;      // the name index (KeyName -> record); -1 for none
  bool xmlFailureRaises; // LoadFromXml raises on a file that does not load
};

// The 31 tables in load order.
std::span<const TableSpec> TableCatalogue();
// Any table, the prompt table included.
const TableSpec& GetTableSpec(TableId id);
// By name ("Item", "Prompt"; case-sensitive); null for an unknown name.
const TableSpec* FindTableSpec(std::string_view name);
