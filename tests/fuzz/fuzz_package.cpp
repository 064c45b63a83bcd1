// Package reader on arbitrary bytes. The input's own MD5 is written into the
// header first, so that inputs get past the self check to the block parser.
#include "Core/Pack/MD5.h"
#include "Core/Pack/PackageFormat.h"
#include "Core/Pack/PatchPackage.h"
#include "Platform/Os/SystemPath.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// A folder of its own for the run, removed when the fuzzer exits.
struct RunFolder {
  std::filesystem::path path;
  RunFolder() {
    path = std::filesystem::temp_directory_path() / ("fuzz_package_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& Folder() {
  static const RunFolder folder;
  return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace PackageFormat;
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() >= kHeaderSize) {
    StoreU16(bytes.data(), kMagic);
    uint8_t digest[16];
    MD5::DigestBuffer(bytes.data() + kHeaderSize, static_cast<uint32_t>(bytes.size() - kHeaderSize), digest);
    std::copy(digest, digest + 16, bytes.begin() + kSelfMd5Offset);
  }
  const std::filesystem::path file = Folder() / "input.pkg";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string path = Os::FromSystemPath(file.string());

  // Work buffers of our own for the single-file path, made once per run.
  static std::vector<uint8_t> inflateBuffer(kMaxInflatedBlock), compressedBuffer(kMaxCompressedBlock);
  PatchPackage single;
  single.UnpackPackage(path, "", inflateBuffer.data(), compressedBuffer.data());
  single.FreeMemoryFiles();
  PatchPackage patch;
  patch.LoadPatchToMemory(path);
  patch.FreeMemoryFiles();
  IsPackageFile(path);
  return 0;
}
