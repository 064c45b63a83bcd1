// Enum files of any text through CEnumMgr::LoadXML, then every look-up the
// class descriptions make, by name and by value, for every type loaded.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Platform/Os/SystemPath.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

// One scratch file per process, removed at exit.
struct ScratchFile {
  // Must stay declared before program, which is initialised from it. The process id keeps fuzzers
  // running side by side off each other's file.
  std::filesystem::path system =
      std::filesystem::temp_directory_path() / ("fuzz_enum_" + std::to_string(getpid()) + ".xml");
  std::string program = Os::FromSystemPath(system.string());
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(system, ec);
  }
};

// The static is built at the first call and destroyed at normal exit, which deletes the file.
const std::string& FilePath() {
  static const ScratchFile file;
  return file.program;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* file = std::fopen(Os::ToSystemPath(FilePath()).c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  // A manager of its own for each input, not the shared Instance().
  CEnumMgr enums;
  const EnumFileInfo* info = enums.LoadXML(FilePath(), true);
  if (!info)
    return 0;
  for (const EnumTypeInfo& type : info->vecTypes) {
    std::string all;
    for (const auto& [value, item] : type.mapItems) {
      // The text found for a value is looked up again in the same mode. Results are not compared.
      for (const bool byDesc : {false, true}) {
        const std::string text = enums.GetEnumNameOrDescFromValue(type.strName, value, byDesc);
        enums.GetEnumValueFromNameOrDesc(type.strName, text, byDesc);
      }
      enums.GetEnumNameOrDescFromValue(type.strName, value + 1, false);
      enums.GetEnumNameOrDescFromValue(type.strName, ~value, false);
      // Items X and Y build "X | Y | ", so the look-up below also meets a trailing separator.
      all += item.strName + " | ";
    }
    enums.GetEnumValueFromNameOrDesc(type.strName, all, false);
    // INT32_MAX sets every bit but the sign, more than a combined type usually names.
    enums.GetEnumNameOrDescFromValue(type.strName, INT32_MAX, false);
  }
  return 0;
}
