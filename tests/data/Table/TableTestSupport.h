#pragma once
// What the table suites share: XML text of one table's rows, a ".db" file
// of raw bytes, and the message boxes a test caused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Window/MessageBox.h"
#include "TestProgramFolder.h"
#include "data/Table/DBTable.h"
#include "data/Table/FieldConversion.h"

// A document with the rows placed where the table's tableSpec looks for them.
inline std::string TableXml(const TableSpec& tableSpec, const std::string& rows) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<" + std::string(tableSpec.root) + ">";
  if (tableSpec.group)
    xml += "<" + std::string(tableSpec.group) + ">" + rows + "</" + tableSpec.group + ">";
  else
    xml += rows;
  return xml + "</" + tableSpec.root + ">\n";
}

// [u32 0][u32 count][body]
inline std::vector<uint8_t> DbBytes(uint32_t count, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> bytes(8 + body.size(), 0);
  for (int i = 0; i < 4; ++i)
    bytes[4 + i] = uint8_t(count >> (8 * i));
  std::copy(body.begin(), body.end(), bytes.begin() + 8);
  return bytes;
}

// The field named `name` of a record read back (8/16-bit unsigned, else signed).
inline int64_t Number(const DBTable& table, const void* record, const char* name) {
  const RecordLayout& layout = table.Layout();
  const int field = layout.FieldIndex(name);
  EXPECT_GE(field, 0) << name;
  return field < 0 ? 0 : ReadNumberField(layout.fields[field], static_cast<const uint8_t*>(record));
}

inline std::string Text(const DBTable& table, const void* record, const char* name) {
  const RecordLayout& layout = table.Layout();
  const int field = layout.FieldIndex(name);
  EXPECT_GE(field, 0) << name;
  if (field < 0)
    return {};
  const char* text = static_cast<const char*>(record) + layout.fields[field].offset;
  return std::string(text, strnlen(text, layout.fields[field].size));
}

// A game folder for the test's files and a record of the boxes shown.
class TableFixture : public testing::Test {
protected:
  TableFixture() {
    Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view caption) {
      boxes.push_back(std::string(caption) + "|" + std::string(text));
    });
  }
  ~TableFixture() override { Wnd::ClearMessageBoxSink(); }

  // Writes the file below the game folder; returns its program path.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder.System(name), std::ios::binary) << bytes;
    return folder.Path() + "\\" + name;
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    return Write(name, std::string(bytes.begin(), bytes.end()));
  }

  TestProgramFolder folder;
  std::vector<std::string> boxes;
};
