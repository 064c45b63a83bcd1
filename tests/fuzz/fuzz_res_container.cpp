// The pack index on an arbitrary container file: the input becomes 055.res
// of a pack folder; the index is built and every indexed id is looked up
// and its stored bytes read.
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Platform/Os/SystemPath.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("fuzz_res_container_" + std::to_string(std::random_device{}())) / "resource2";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(Folder() / "055.res", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ReadPackInfo index;
  index.Init(Os::FromSystemPath(Folder().string()).c_str(), nullptr);
  auto view = index.GetIndexView();
  std::vector<uint8_t> buffer(1 << 16);
  for (int b = 0; b < kResourceBucketCount; ++b) {
    for (int32_t i = 0; i < view->counts[b] && i < 64; ++i) {
      const PackRecord* r = index.FindRecord(view->buckets[b][static_cast<size_t>(i)].id);
      if (r && r->packedSize <= buffer.size())
        index.GetData(r->dataOffset, r->packedSize, buffer.data(), r->containerNumber, r->secondFolder);
    }
  }
  return 0;
}
