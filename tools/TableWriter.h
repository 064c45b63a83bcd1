#pragma once
// Writers of game table files from rows of attribute texts (TableJson.h):
//   - XML text: GB2312 declaration, the table's root element, its group
//     element when it has one, one row element per row; the tables given
//     together share the root (the region tables share "region_info");
//   - ".db" bytes: [u32 0][u32 count][records], the records made from the
//     same XML text by the client's own reader, so that the XML, packed and
//     binary forms of one set of rows load to identical records.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tools/TableJson.h"

namespace GameTools {

struct TableContent {
  const TableSpec* tableSpec;
  const TableRows* rows;
};

// All tables must share their XML file (xmlBase and root).
std::string TableXmlText(std::span<const TableContent> tables);
std::string TableXmlText(const TableSpec& tableSpec, const TableRows& rows);

std::vector<uint8_t> TableDbBytes(const TableSpec& tableSpec, const TableRows& rows);

// The rows given as attribute texts (TableJson.h) written as the table's XML
// file "<folder>/<xmlBase>.xml", the folder made first; false when the file
// could not be written.
bool WriteTableXmlFile(const std::filesystem::path& folder, const TableSpec& tableSpec, std::string_view json);

} // namespace GameTools
