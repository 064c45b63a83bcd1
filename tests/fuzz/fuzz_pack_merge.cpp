// The pack merge over a folder holding one arbitrary container (055.res)
// and one arbitrary waiting pack (055005.mpk), split at the first input
// byte x 256; then the older-layout unpacking of the same container. The
// merge may refuse or keep what it gets, but never reads or writes outside
// its buffers, and never loses the waiting pack: it is either still waiting
// or in a container entry.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Core/PackIndex/PackLayout.h"
#include "Core/PackIndex/PackUpdater.h"
#include "Platform/Os/SystemPath.h"
#include "tests/TestFiles.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f)
    return;
  if (size)
    std::fwrite(data, 1, size, f);
  std::fclose(f);
}

std::vector<uint8_t> Read(const fs::path& p) { return TestFiles::ReadBytes(p); }

// Whether 055.res has a used entry for pack 55005 holding exactly `pack`.
bool Held(const fs::path& res, const std::vector<uint8_t>& pack) {
  using namespace PackLayout;
  const std::vector<uint8_t> c = Read(res);
  if (c.size() < kContainerHeaderSize)
    return false;
  const uint32_t count = LoadU16(c.data() + kEntryCountOffset);
  for (uint32_t i = 0; i < count && kContainerHeaderSize + (i + 1) * kEntrySize <= c.size(); ++i) {
    const ContainerEntry e = DecodeEntry(c.data() + kContainerHeaderSize + i * kEntrySize);
    if (e.IsUsed() && e.pack == 55005 && e.size == pack.size() && uint64_t{e.offset} + e.size <= c.size() &&
        std::equal(pack.begin(), pack.end(), c.begin() + e.offset))
      return true;
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1u << 16)
    return 0;
  // A folder of this run's own, removed when the run ends.
  static const struct Scratch {
    fs::path path = fs::temp_directory_path() / ("fuzz_pack_merge_" + std::to_string(std::random_device{}()));
    ~Scratch() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } scratch;
  const fs::path& dir = scratch.path;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const size_t split = std::min<size_t>(size - 1, size_t{data[0]} * 256);
  Write(dir / "055.res", data + 1, split);
  Write(dir / "055005.mpk", data + 1 + split, size - 1 - split);

  const std::string folder = Os::FromSystemPath(dir.string());
  const std::vector<uint8_t> pack(data + 1 + split, data + size);
  const bool valid = PackUpdater::IsValidPackFile(PackUpdater::PackFileName(folder, 55005));
  PackUpdater updater;
  std::atomic<int32_t> progress{0};
  updater.CleanTemp(folder);
  updater.MergeUpdates(folder, &progress);
  if (valid && !fs::exists(dir / "055005.mpk") && !Held(dir / "055.res", pack))
    __builtin_trap();
  updater.ExtractPacks(PackLayout::ContainerFileName(folder, 55), folder);
  return 0;
}
