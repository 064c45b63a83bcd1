// Diff lists of patch packages: the input is the diff text of a package
// with a few file records. It is applied in memory mode and in disk mode to
// a target folder inside a sandbox; nothing may change outside the target.
#include "Core/Pack/PatchPackage.h"
#include "Platform/Os/SystemPath.h"
#include "tools/PatchPackageWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder of its own for the run, removed when the fuzzer exits.
struct RunFolder {
  fs::path path;
  RunFolder() {
    path = std::filesystem::temp_directory_path() / ("fuzz_patchlist_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const fs::path& Sandbox() {
  static const RunFolder folder;
  return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string diff(reinterpret_cast<const char*>(data), size);
  GameTools::PatchPackageWriter writer;
  writer.AddRawLine(diff, true, std::vector<uint8_t>{'a'});
  writer.AddRawLine("", true, std::vector<uint8_t>{'b', 'b'});
  writer.AddRawLine("", true, std::vector<uint8_t>{'c', 'c', 'c'});

  const fs::path sandbox = Sandbox();
  const fs::path target = sandbox / "target";
  fs::remove_all(target);
  fs::create_directories(target);
  std::ofstream(sandbox / "sentinel.txt") << "keep";
  const fs::path package = sandbox / "input.pkg";
  const std::vector<uint8_t> bytes = writer.Build();
  std::ofstream(package, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string packagePath = Os::FromSystemPath(package.string());

  PatchPackage loader;
  loader.LoadPatchToMemory(packagePath);
  loader.FreeMemoryFiles();
  PatchPackage applier;
  applier.Apply(packagePath, Os::FromSystemPath(target.string()), false);

  // Only the target folder, the package and the sentinel may exist.
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(sandbox)) {
    (void)entry;
    ++entries;
  }
  if (entries != 3 || !fs::exists(sandbox / "sentinel.txt") || !fs::exists(package))
    std::abort();
  return 0;
}
