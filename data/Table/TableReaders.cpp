/*
 * Fills a table from XML text, an XML file or a binary record file. Both XML paths check the
 * nesting depth, let TinyXML parse, find the first row through the table's spec and turn each row
 * into a zero-filled buffer that the table takes over. The binary path validates the header and
 * the exact file length, reads all records as one block, terminates their texts and hands the
 * block over whole. Templates and overloads let the two table classes share these steps and differ
 * where a row or block is stored.
 */
#include "data/Table/TableReaders.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Platform/Os/NativeFile.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"
#include "Platform/Window/MessageBox.h"
#include "data/Table/DBTable.h"
#include "data/Table/FieldConversion.h"
#include "data/Table/LoadingWordsTable.h"

namespace {

const TableSpec& SpecOf(const DBTable& table) { return table.Spec(); }
// This class is given its spec from the catalogue by fixed id, while a DBTable brings its own, so
// the templates below can ask either in the same way.
const TableSpec& SpecOf(const LoadingWordsTable&) { return GetTableSpec(TableId::LoadingWords); }

// ---- XML ----

// The first row, after finding the root (and group) element; false when
// one of those is missing.
bool FindFirstRow(const TiXmlDocument& doc, const TableSpec& tableSpec, const TiXmlElement*& firstRow) {
  const TiXmlElement* parent = doc.FirstChildElement(tableSpec.root);
  if (parent && tableSpec.group)
    parent = parent->FirstChildElement(tableSpec.group);
  if (!parent)
    return false;
  // Null here means a table without rows, which still counts as found; the caller's loop then runs
  // zero times.
  firstRow = parent->FirstChildElement(tableSpec.firstRow);
  return true;
}

// The attribute field of this name, looked for from `next` on first: rows
// usually list their attributes in the layout's order.
int MatchField(const RecordLayout& layout, const char* name, int next) {
  const int count = layout.fieldCount;
  for (int step = 0; step < count; ++step) {
    // Wraps round, so every field is tried once whatever the order. With the five region fields,
    // after "left" (1) the search starts at 2; if the row omits "top", "width" is found at 3 on
    // the second step. After "height" next is 5, and 5 % 5 starts again at 0.
    const int i = (next + step) % count;
    const FieldDesc& field = layout.fields[i];
    if (field.kind != FieldKind::ElementText && std::strcmp(field.name, name) == 0)
      return i;
  }
  return -1;
}

void ParseRow(const TiXmlElement& row, const RecordLayout& layout, uint8_t* record) {
  int next = 0;
  for (const TiXmlAttribute* attribute = row.FirstAttribute(); attribute; attribute = attribute->Next()) {
    const int field = MatchField(layout, attribute->Name(), next);
    // An unknown attribute leaves `next` where it was, so the following one still starts at the
    // expected field.
    if (field < 0)
      continue;
    StoreField(layout.fields[field], attribute->Value(), record);
    next = field + 1;
  }
  for (const FieldDesc& field : layout.Fields()) {
    if (field.kind != FieldKind::ElementText)
      continue;
    // Only the first child counts: a row whose text comes after a comment or a child element
    // leaves this field zero.
    const TiXmlNode* child = row.FirstChild();
    if (child && child->ToText())
      StoreField(field, child->Value(), record);
  }
}

void ReadRow(const TiXmlElement& row, DBTable& table) {
  const RecordLayout& layout = table.Layout();
  // The table files a record by its key fields, so the record is completed before it is handed
  // over.
  auto record = std::make_unique<uint8_t[]>(layout.size); // zero-filled
  ParseRow(row, layout, record.get());
  table.Insert(std::move(record));
}

// The longest head of the text that fits `room` bytes without splitting a
// two-byte character.
size_t WholeCharacters(const char* text, size_t room) {
  // Looks one byte past `room` so that a character straddling the limit is seen whole. With room
  // 4095, a two-byte character at offset 4093 ends at 4095 and is kept; one at 4094 would end at
  // 4096, so the text is cut to 4094 bytes.
  const std::string_view view(text, strnlen(text, room + 1));
  size_t length = 0;
  while (length < view.size()) {
    const size_t next = length + Os::GbkCharLength(view, length);
    if (next > room)
      break;
    length = next;
  }
  return length;
}

void ReadRow(const TiXmlElement& row, LoadingWordsTable& table) {
  const char* content = row.Attribute("Content");
  if (!content)
    return;
  auto text = std::make_unique<uint8_t[]>(LoadingWordsTable::kTextSize); // zero-filled
  // Copies at most one byte less than the buffer, so the zero fill always leaves a terminator.
  std::memcpy(text.get(), content, WholeCharacters(content, LoadingWordsTable::kTextSize - 1));
  table.Append(std::move(text));
}

template <class Table>
bool ReadDocument(const TiXmlDocument& doc, Table& table) {
  const TiXmlElement* row = nullptr;
  if (!FindFirstRow(doc, SpecOf(table), row))
    return false;
  for (; row; row = row->NextSiblingElement())
    ReadRow(*row, table);
  return true;
}

template <class Table>
bool ParseText(const std::string& text, Table& table) {
  // TinyXML descends into nested elements by recursion, so the depth is limited before the parser
  // sees the text; a deep enough document could otherwise exhaust the stack.
  if (text.empty() || !Os::XmlNestingWithin(text))
    return false;
  TiXmlDocument doc;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  return !doc.Error() && ReadDocument(doc, table);
}

template <class Table>
bool ParseFile(const std::string& path, Table& table) {
  TiXmlDocument doc;
  FILE* file = Os::OpenFile(path, "rb");
  // The depth check reads from the same handle the parser uses next; LoadFile seeks back to the
  // start itself.
  if (file && !Os::XmlFileNestingWithin(file)) {
    std::fclose(file);
    if (SpecOf(table).xmlFailureRaises)
      throw TableLoadError(path + "   nested deeper than " + std::to_string(Os::kXmlDepthLimit) +
                           " levels or ending inside a character");
    return false;
  }
  // Without a file the parser still gives its description of the failure.
  const bool parsed = doc.LoadFile(file, TIXML_ENCODING_LEGACY);
  if (file)
    std::fclose(file);
  if (!parsed) {
    if (SpecOf(table).xmlFailureRaises)
      throw TableLoadError(path + "   " + doc.ErrorDesc());
    return false;
  }
  // A document that parses but lacks its root or group element answers false here, even for tables
  // whose spec asks for an exception.
  return ReadDocument(doc, table);
}

// ---- ".db" ----

constexpr const char* kCaption = "错误";
constexpr const char* kLoadFailed = "DB文件加载失败: ";
constexpr const char* kBadFormat = "DB文件格式错误: ";

struct DbFile {
  bool loaded = false;
  std::unique_ptr<uint8_t[]> block;
  uint32_t count = 0;
};

class FileCloser {
public:
  // Owns the handle from here on, so each early return in ReadDbFile closes the file; kNoFile is
  // accepted and ignored.
  explicit FileCloser(Os::FileId file) : file_(file) {}
  ~FileCloser() {
    if (file_ != Os::kNoFile)
      Os::CloseNativeFile(file_);
  }
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

private:
  Os::FileId file_;
};

bool ReadFully(Os::FileId file, uint8_t* to, uint64_t bytes) {
  // A body may exceed what a 32-bit length can express, so it is read in pieces of at most 1 GiB.
  // A piece that comes back short fails the whole read.
  constexpr uint64_t kChunk = uint64_t(1) << 30;
  while (bytes > 0) {
    const uint32_t part = uint32_t(bytes < kChunk ? bytes : kChunk);
    if (Os::ReadNativeFile(file, to, part) != int64_t(part))
      return false;
    to += part;
    bytes -= part;
  }
  return true;
}

DbFile ReadDbFile(const std::string& path, const RecordLayout& layout, bool showMessages) {
  DbFile result;
  // Ends the load with an empty result. The caller chooses the loaded flag, because an unreadable
  // header counts as loaded while a bad body does not.
  const auto refuse = [&](const char* message, bool loaded) {
    if (showMessages)
      Wnd::ShowMessageBox(message + path, kCaption);
    result.loaded = loaded;
    return std::move(result);
  };
  Os::FileOpenMode mode;
  mode.read = true;
  const Os::FileId file = Os::OpenNativeFile(path, mode);
  const FileCloser closer(file);
  uint8_t header[8];
  if (file == Os::kNoFile || Os::ReadNativeFile(file, header, sizeof header) != int64_t(sizeof header))
    return refuse(kLoadFailed, true);
  // The count is little-endian whatever the host's byte order: bytes 02 01 00 00 give 258.
  const uint32_t count =
      uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 | uint32_t(header[7]) << 24;
  if (count == 0) {
    result.loaded = true;
    return result;
  }
  // 64 bits: a count near 2^32 must not wrap into a length that matches.
  const uint64_t body = uint64_t(count) * layout.size;
  // The length must match exactly: three 36-byte region records need 8 + 108 = 116 bytes. This
  // also bounds the allocation below by the real size of the file, not by the count it claims.
  if (Os::NativeFileSize(file) != int64_t(8 + body)) {
    if (!showMessages) {
      result.loaded = true;
      return result;
    }
    return refuse(kBadFormat, false);
  }
  if (Os::SeekNativeFile(file, Os::SeekFrom::Begin, 8) != 8)
    return refuse(kLoadFailed, false);
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[body]);
  if (!block || !ReadFully(file, block.get(), body))
    return refuse(kLoadFailed, false);
  // The texts are raw file bytes: each gets a terminator inside its field.
  std::vector<uint32_t> lastBytes;
  // Offsets are gathered once and then applied to each record. For a jump record the two 100-byte
  // texts at 0 and 116 give 99 and 215.
  for (const FieldDesc& field : layout.Fields())
    if (field.IsText())
      lastBytes.push_back(field.offset + field.size - 1u);
  // The end test is an equality, which holds because the body is a whole multiple of the record
  // size.
  for (uint8_t* record = block.get(); record != block.get() + body; record += layout.size)
    for (const uint32_t last : lastBytes)
      record[last] = 0;
  result.loaded = true;
  result.block = std::move(block);
  result.count = count;
  return result;
}

} // namespace

bool LoadFromDbe(const std::string& text, DBTable& table) { return ParseText(text, table); }
bool LoadFromDbe(const std::string& text, LoadingWordsTable& table) { return ParseText(text, table); }

bool LoadFromXml(const std::string& path, DBTable& table) { return ParseFile(path, table); }
bool LoadFromXml(const std::string& path, LoadingWordsTable& table) { return ParseFile(path, table); }

bool LoadFromBin(const std::string& path, DBTable& table, bool showMessages) {
  DbFile file = ReadDbFile(path, table.Layout(), showMessages);
  // No block means an empty or refused file: the table stays as it was, and the flag alone tells
  // the two apart.
  if (file.block)
    table.InsertBlock(std::move(file.block), file.count);
  return file.loaded;
}

bool LoadFromBin(const std::string& path, LoadingWordsTable& table, bool showMessages) {
  DbFile file = ReadDbFile(path, *SpecOf(table).layout, showMessages);
  if (file.block)
    table.AppendBlock(std::move(file.block), file.count);
  return file.loaded;
}
