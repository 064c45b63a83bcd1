#pragma once
// Game tables as JSON, for the gametool table commands.
//
// In: a JSON array of row objects keyed by the XML attribute names of the
// table's record ("#text" for the monster placement's element text). Each
// value becomes the attribute's text: a number as it is written in the JSON
// text, a string converted from UTF-8 to GB2312. Any other key or value is
// refused with an error naming it.
//
// Out: records as a JSON array, one object per line, every field in layout
// order: 8- and 16-bit fields unsigned, 32- and 64-bit signed, texts (up to
// their NUL) converted to UTF-8.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Table/TableCatalogue.h"

namespace GameTools {

// One row: (field index, attribute text in GB2312) in layout order.
using TableRow = std::vector<std::pair<int, std::string>>;
using TableRows = std::vector<TableRow>;

// std::runtime_error for bad JSON or a row the table cannot take.
TableRows ParseTableRows(const TableSpec& tableSpec, std::string_view json);

// {"Name": rows, ...}: the tables in catalogue order (the prompt table last).
std::vector<std::pair<const TableSpec*, TableRows>> ParseTableDescription(std::string_view json);

// The records (each Layout().size bytes) as a JSON array.
std::string RecordsToJson(const RecordLayout& layout, const std::vector<const void*>& records);

} // namespace GameTools
