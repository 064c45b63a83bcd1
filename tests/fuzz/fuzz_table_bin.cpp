// ".db" files of any bytes through LoadFromBin, for every table: the first
// input byte picks the table and the message switch, the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/Table/DBTable.h"
#include "data/Table/FieldConversion.h"
#include "data/Table/LoadingWordsTable.h"
#include "data/Table/TableReaders.h"

namespace {

// One scratch file per process, removed at exit.
struct ScratchFile {
  std::filesystem::path system =
      std::filesystem::temp_directory_path() / ("fuzz_table_" + std::to_string(getpid()) + ".db");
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

// Reads every field of every record and asks each index about each record.
void Walk(const DBTable& table) {
  const RecordLayout& layout = table.Layout();
  int64_t sum = 0;
  for (const void* record : table.Records()) {
    for (const FieldDesc& field : layout.Fields())
      sum += field.IsText() ? static_cast<const char*>(record)[field.offset + field.size - 1]
                            : ReadNumberField(field, static_cast<const uint8_t*>(record));
    table.FindByKey(sum);
    table.FindGroup(static_cast<const char*>(record));
    table.FindByKeyName(static_cast<const char*>(record) + layout.size / 2);
  }
  table.RecordsByKey();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  static const bool sinkSet = [] {
    Wnd::SetMessageBoxSink([](std::string_view, std::string_view) {});
    return true;
  }();
  (void)sinkSet;
  const TableId id = TableId(data[0] % kTableIdCount);
  const bool showMessages = data[0] & 0x80;
  if (FILE* file = std::fopen(Os::ToSystemPath(FilePath()).c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
  }
  if (id == TableId::LoadingWords) {
    LoadingWordsTable words;
    LoadFromBin(FilePath(), words, showMessages);
    for (const char* text : words.Texts())
      (void)std::string(text);
    return 0;
  }
  DBTable table(GetTableSpec(id));
  LoadFromBin(FilePath(), table, showMessages);
  Walk(table);
  table.Release();
  return 0;
}
