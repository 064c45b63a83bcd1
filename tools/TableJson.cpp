/*
 * Carries table rows in from JSON and records out to it. Input is parsed strictly, then matched
 * against the table's layout to give field indexes with GB2312 texts; output reads raw record
 * bytes by the layout's offsets. Numbers are cut out of the source by the parser's offsets, so the
 * parsed value and the text passed beside it must come from the same JSON string.
 */
#include "tools/TableJson.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Platform/Os/TextCodec.h"
#include "data/Table/FieldConversion.h"

namespace GameTools {

namespace {

Json::Value ParseJson(std::string_view json) {
  Json::CharReaderBuilder builder;
  // Without this a repeated attribute would silently keep just one of its values.
  builder["rejectDupKeys"] = true;
  builder["allowSpecialFloats"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors))
    throw std::runtime_error("bad JSON: " + errors);
  return root;
}

// A number keeps the text it has in the JSON source ("12.9", "5000000000").
std::string AttributeText(const Json::Value& value, std::string_view json, const std::string& where) {
  if (value.isString()) {
    const std::string text = value.asString();
    if (text.find('\0') != std::string::npos)
      throw std::runtime_error(where + " holds a NUL character");
    return Os::GbkFromUtf8(text);
  }
  if (value.isNumeric() && !value.isBool()) {
    // Cutting the number from the source avoids a trip through double: in [{"a": 12.90}] the
    // offsets are 7 and 12, and the text stays "12.90".
    const auto start = size_t(value.getOffsetStart()), limit = size_t(value.getOffsetLimit());
    if (start < limit && limit <= json.size())
      return std::string(json.substr(start, limit - start));
  }
  throw std::runtime_error(where + " must be a number or a string");
}

TableRows RowsFromValue(const TableSpec& tableSpec, const Json::Value& rows, std::string_view json) {
  if (!rows.isArray())
    throw std::runtime_error(std::string("the rows of ") + tableSpec.name + " must be an array");
  TableRows out;
  for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
    const Json::Value& row = rows[i];
    const std::string where = std::string(tableSpec.name) + " row " + std::to_string(i);
    if (!row.isObject())
      throw std::runtime_error(where + " must be an object");
    TableRow values;
    for (const std::string& key : row.getMemberNames()) {
      const int field = tableSpec.layout->FieldIndex(key);
      if (field < 0)
        throw std::runtime_error("unknown attribute " + key + " in " + where);
      values.emplace_back(field, AttributeText(row[key], json, where + " " + key));
    }
    // Member names come in alphabetical order, while a row must follow the layout: desc (field 1)
    // before id (field 0) becomes id, desc.
    std::sort(values.begin(), values.end());
    out.push_back(std::move(values));
  }
  return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    // As a signed char, a UTF-8 byte above 0x7F would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

} // namespace

TableRows ParseTableRows(const TableSpec& tableSpec, std::string_view json) {
  return RowsFromValue(tableSpec, ParseJson(json), json);
}

std::vector<std::pair<const TableSpec*, TableRows>> ParseTableDescription(std::string_view json) {
  const Json::Value root = ParseJson(json);
  if (!root.isObject())
    throw std::runtime_error("a table description must be an object of tables");
  std::vector<std::pair<const TableSpec*, TableRows>> tables;
  for (const std::string& name : root.getMemberNames()) {
    const TableSpec* tableSpec = FindTableSpec(name);
    if (!tableSpec)
      throw std::runtime_error("unknown table " + name);
    tables.emplace_back(tableSpec, RowsFromValue(*tableSpec, root[name], json));
  }
  // Parsed names arrive alphabetically, so sorting by table id sets the order in which files are
  // later written.
  std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first->id < b.first->id; });
  return tables;
}

std::string RecordsToJson(const RecordLayout& layout, const std::vector<const void*>& records) {
  std::string out = "[";
  for (size_t r = 0; r < records.size(); ++r) {
    const auto* record = static_cast<const uint8_t*>(records[r]);
    out += r ? ",\n  {" : "\n  {";
    for (size_t f = 0; f < layout.fieldCount; ++f) {
      const FieldDesc& field = layout.fields[f];
      if (f)
        out += ", ";
      AppendJsonString(out, field.name);
      out += ": ";
      if (field.IsText()) {
        const char* text = reinterpret_cast<const char*>(record + field.offset);
        // A text that fills its field has no NUL, so strnlen stops at the field size and does not
        // run into the next field.
        AppendJsonString(out, Os::Utf8FromGbk(std::string_view(text, strnlen(text, field.size))));
      } else {
        out += std::to_string(ReadNumberField(field, record));
      }
    }
    out += "}";
  }
  out += records.empty() ? "]\n" : "\n]\n";
  return out;
}

} // namespace GameTools
