#pragma once
// The rows of the table-manager benchmarks' catalogue: every table of
// realistic size (Item 20,000 rows, Skill 6,000, Monster, MonsInfo, Shop and
// NpcQuestBinding 3,000 each, the rest 50 to 2,000), every field filled as
// real tables fill them. A smoke run makes a hundredth of the rows.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "BenchSmoke.h"
#include "data/Table/TableCatalogue.h"
#include "tools/TableJson.h"

namespace BenchTables {

using GameTools::TableRow;
using GameTools::TableRows;

inline size_t FullRowCount(TableId id) {
  switch (id) {
  case TableId::Item: return 20000;
  case TableId::Skill: return 6000;
  case TableId::Monster:
  case TableId::MonsInfo:
  case TableId::Shop:
  case TableId::NpcQuestBinding: return 3000;
  case TableId::Role:
  case TableId::Buff:
  case TableId::Prompt: return 2000;
  case TableId::NpcGen:
  case TableId::Npc:
  case TableId::Mall:
  case TableId::Achievement: return 1000;
  case TableId::Jump:
  case TableId::Att:
  case TableId::Suit:
  case TableId::Title:
  case TableId::Vipshop:
  case TableId::Avatar: return 500;
  case TableId::Hair:
  case TableId::ItemRefine: return 100;
  case TableId::Castle: return 50;
  default: return 300; // regions, loading words, icons, maps
  }
}

// A smoke run loads a catalogue of a hundredth of the rows: the same tables
// and code paths, without generating 60 MB first.
inline size_t RowCount(TableId id) {
  return BenchSmokeRun() ? std::max<size_t>(1, FullRowCount(id) / 100) : FullRowCount(id);
}

// A text of about `length` bytes (GB2312 and ASCII), different per row.
inline std::string Filler(size_t row, size_t length) {
  std::string text = "说明" + std::to_string(row) + " ";
  while (text.size() < length)
    text += "generated text ";
  text.resize(length);
  return text;
}

// Rows in which every field has a value: keys as the table's index wants
// them, numbers small, texts up to a third of their field (at most 60
// bytes), as real tables fill them.
inline TableRows MakeRows(const TableSpec& tableSpec) {
  const RecordLayout& layout = *tableSpec.layout;
  const size_t count = RowCount(tableSpec.id);
  TableRows rows(count);
  for (size_t r = 0; r < count; ++r) {
    for (int f = 0; f < int(layout.fieldCount); ++f) {
      const FieldDesc& field = layout.fields[f];
      std::string value;
      if (f == tableSpec.keyField || f == tableSpec.nameField) {
        switch (tableSpec.keyKind) {
        case KeyKind::Number: value = std::to_string(field.size == 1 ? r % 255 + 1 : r + 1); break;
        case KeyKind::NumberPair: value = std::to_string(r / 20 + 1); break;
        case KeyKind::Group: value = "map" + std::to_string(r % 50); break;
        default: value = "key" + std::to_string(r); break;
        }
        if (field.IsText() && tableSpec.keyKind != KeyKind::Group && f == tableSpec.nameField)
          value = "name" + std::to_string(r);
      } else if (f == tableSpec.secondKeyField) {
        value = std::to_string(tableSpec.keyKind == KeyKind::TextNumberPair ? r + 1 : r % 20);
        if (field.IsText())
          value = "map" + std::to_string(r % 40);
      } else if (field.IsText()) {
        value = Filler(r, std::min<size_t>(field.size / 3, 60));
      } else if (tableSpec.id == TableId::Item && std::strcmp(field.name, "Suit") == 0) {
        value = std::to_string(r % 20 == 0 ? r / 100 + 1 : 0); // one item in twenty belongs to a suit
      } else {
        value = std::to_string((r * 31 + size_t(f) * 7) % 200);
      }
      rows[r].emplace_back(f, value);
    }
  }
  return rows;
}

} // namespace BenchTables
