/*
 * Builds table files from rows of attribute texts. The XML text is the source of the binary form:
 * TableDbBytes makes that text, loads it into a table through ReadBack and copies the resulting
 * records behind an 8-byte header. Tables that cannot share a file, or rows the reader refuses,
 * end in std::logic_error. WriteTableXmlFile alone touches the disk.
 */
#include "tools/TableWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "data/Table/DBTable.h"
#include "data/Table/LoadingWordsTable.h"
#include "data/Table/TableReaders.h"

namespace GameTools {

namespace {

// Entities for the markup characters; control bytes as character references
// (the reader turns them back into the same byte). Other bytes, GB2312
// among them, pass as they are.
void AppendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        char reference[8];
        std::snprintf(reference, sizeof reference, "&#x%02X;", static_cast<unsigned char>(c));
        out += reference;
      } else {
        out += c;
      }
    }
  }
}

void AppendRows(std::string& out, const TableSpec& tableSpec, const TableRows& rows, const char* indent) {
  const RecordLayout& layout = *tableSpec.layout;
  for (const TableRow& row : rows) {
    out += indent;
    out += '<';
    out += tableSpec.firstRow;
    const std::string* elementText = nullptr;
    for (const auto& [field, text] : row) {
      if (layout.fields[field].kind == FieldKind::ElementText) {
        // Element text can only follow the closed start tag, so it is held back until the
        // attributes are out. A row without it, with fields id = 5 and name = a&b, gives id="5"
        // name="a&amp;b" and closes itself.
        elementText = &text;
        continue;
      }
      out += ' ';
      out += layout.fields[field].name;
      out += "=\"";
      AppendEscaped(out, text);
      out += '"';
    }
    if (elementText) {
      out += '>';
      AppendEscaped(out, *elementText);
      out += "</";
      out += tableSpec.firstRow;
      out += ">\n";
    } else {
      out += " />\n";
    }
  }
}

// LoadFromDbe takes the XML as text in memory, so no temporary file is needed to run the reader.
template <class Table>
void ReadBack(const TableSpec& tableSpec, const TableRows& rows, Table& table) {
  if (!LoadFromDbe(TableXmlText(tableSpec, rows), table))
    throw std::logic_error(std::string("the rows of ") + tableSpec.name + " do not read back");
}

std::vector<uint8_t> DbHeader(size_t count) {
  std::vector<uint8_t> bytes(8, 0);
  // The count goes in little-endian after four zero bytes: 300 is 0x12C and gives 2C 01 00 00.
  for (int i = 0; i < 4; ++i)
    bytes[4 + i] = uint8_t(count >> (8 * i));
  return bytes;
}

void AppendRecord(std::vector<uint8_t>& bytes, const void* record, size_t size) {
  const auto* at = static_cast<const uint8_t*>(record);
  bytes.insert(bytes.end(), at, at + size);
}

} // namespace

std::string TableXmlText(std::span<const TableContent> tables) {
  // The root name comes from the first table, so there must be one.
  if (tables.empty())
    throw std::logic_error("no table to write");
  const TableSpec& first = *tables.front().tableSpec;
  std::string out = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<";
  out += first.root;
  out += ">\n";
  for (const TableContent& table : tables) {
    const TableSpec& tableSpec = *table.tableSpec;
    // One file has one root element, so tables from different files cannot be joined. strcmp is
    // needed because comparing the char pointers would compare addresses.
    if (std::strcmp(tableSpec.xmlBase, first.xmlBase) != 0 || std::strcmp(tableSpec.root, first.root) != 0)
      throw std::logic_error(std::string(tableSpec.name) + " does not share the file of " + first.name);
    if (tableSpec.group) {
      out += std::string("  <") + tableSpec.group + ">\n";
      AppendRows(out, tableSpec, *table.rows, "    ");
      out += std::string("  </") + tableSpec.group + ">\n";
    } else {
      AppendRows(out, tableSpec, *table.rows, "  ");
    }
  }
  out += "</";
  out += first.root;
  out += ">\n";
  return out;
}

std::string TableXmlText(const TableSpec& tableSpec, const TableRows& rows) {
  const TableContent content{&tableSpec, &rows};
  return TableXmlText(std::span<const TableContent>(&content, 1));
}

std::vector<uint8_t> TableDbBytes(const TableSpec& tableSpec, const TableRows& rows) {
  if (tableSpec.id == TableId::LoadingWords) {
    LoadingWordsTable words;
    ReadBack(tableSpec, rows, words);
    // The count is taken from the loaded words and not from rows, so header and records come from
    // the same container.
    std::vector<uint8_t> bytes = DbHeader(words.Size());
    for (const char* text : words.Texts())
      AppendRecord(bytes, text, LoadingWordsTable::kTextSize);
    return bytes;
  }
  DBTable table(tableSpec);
  ReadBack(tableSpec, rows, table);
  std::vector<uint8_t> bytes = DbHeader(table.Size());
  for (const void* record : table.Records())
    AppendRecord(bytes, record, tableSpec.layout->size);
  return bytes;
}

bool WriteTableXmlFile(const std::filesystem::path& folder, const TableSpec& tableSpec, std::string_view json) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(folder / (std::string(tableSpec.xmlBase) + ".xml"), std::ios::binary);
  out << TableXmlText(tableSpec, ParseTableRows(tableSpec, json));
  // Closing flushes the stream, so a late write error is seen by fail(). A folder or file that
  // could not be made also gives false here, as the stream never opened.
  out.close();
  return !out.fail();
}

} // namespace GameTools
