// Table XML of any text through LoadFromDbe (in memory) and LoadFromXml (a
// file), for every table: the first input byte picks the table and the
// reader, the rest is the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/Os/SystemPath.h"
#include "data/Table/DBTable.h"
#include "data/Table/FieldConversion.h"
#include "data/Table/LoadingWordsTable.h"
#include "data/Table/TableReaders.h"

namespace {

// One scratch file per process, removed at exit.
struct ScratchFile {
  // The process id keeps parallel fuzzers from writing over each other's file. This member must
  // stay declared before program, whose initialiser reads it.
  std::filesystem::path system =
      std::filesystem::temp_directory_path() / ("fuzz_table_" + std::to_string(getpid()) + ".xml");
  std::string program = Os::FromSystemPath(system.string());
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(system, ec);
  }
};

const std::string& FilePath() {
  static const ScratchFile file;
  return file.program;
}

template <class Table>
void Read(const std::string& text, bool fromFile, Table& table) {
  // LoadFromDbe runs without a catch, so an exception leaving it ends the run as a finding, while
  // a TableLoadError from the file reader counts as a normal refusal.
  if (!fromFile) {
    LoadFromDbe(text, table);
    return;
  }
  if (FILE* file = std::fopen(Os::ToSystemPath(FilePath()).c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  try {
    LoadFromXml(FilePath(), table);
  } catch (const TableLoadError&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  // One byte makes both choices: its whole value modulo the table count names the table, its top
  // bit the reader.
  const TableId id = TableId(data[0] % kTableIdCount);
  const bool fromFile = data[0] & 0x80;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (id == TableId::LoadingWords) {
    LoadingWordsTable words;
    Read(text, fromFile, words);
    // Copying a text reads it up to its terminator, so a bad pointer or a missing end shows here.
    for (const char* t : words.Texts())
      (void)std::string(t);
    return 0;
  }
  DBTable table(GetTableSpec(id));
  Read(text, fromFile, table);
  const RecordLayout& layout = table.Layout();
  for (const void* record : table.Records()) {
    // The sum touches every field of the record and then serves as a lookup key that depends on
    // the input and need not exist.
    int64_t sum = 0;
    for (const FieldDesc& field : layout.Fields())
      sum += field.IsText() ? int64_t(std::string(static_cast<const char*>(record) + field.offset).size())
                            : ReadNumberField(field, static_cast<const uint8_t*>(record));
    table.FindByKey(sum);
    table.FindByKeys(sum, sum >> 8);
  }
  table.RecordsByKey();
  return 0;
}
