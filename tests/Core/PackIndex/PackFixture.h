#pragma once
// Pack folders for tests: records, packs and containers written by the
// tools into a fresh temporary folder per test.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/PackIndex/PackLayout.h"
#include "Platform/Os/SystemPath.h"
#include "tests/TestFiles.h"
#include "tools/MpkWriter.h"
#include "tools/PackRecordWriter.h"
#include "tools/ResContainerWriter.h"

namespace packfixture {

// A record of format 21 with no cell table: the fields the tests look at.
inline std::vector<uint8_t> ImageRecord(uint32_t id, uint16_t version, uint16_t width, uint32_t packedSize,
                                        uint32_t rawSize, uint8_t compression = 0, int32_t embeddedOffset = -1,
                                        uint32_t embeddedSize = 0) {
  GameTools::PackRecordFields f;
  f.version = version;
  f.id = id;
  f.format = 21;
  f.width = f.storedWidth = width;
  f.height = f.storedHeight = 16;
  f.packedSize = packedSize;
  f.rawSize = rawSize;
  f.tileExponent = 6;
  f.compression = compression;
  if (version == 2) {
    f.embeddedOffset = embeddedOffset;
    f.embeddedSize = embeddedSize;
  }
  return GameTools::EncodePackRecord(f);
}

// Stored bytes that tell their image apart: "<id>" repeated to `size`.
inline std::vector<uint8_t> StoredBytes(uint32_t id, size_t size) {
  const std::string tag = std::to_string(id) + ";";
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i)
    out[i] = static_cast<uint8_t>(tag[i % tag.size()]);
  return out;
}

// A pack of one version holding one record per id, each with its own data.
inline std::vector<uint8_t> SimplePack(const std::vector<uint32_t>& ids, uint16_t version = 0, size_t dataSize = 64) {
  GameTools::MpkWriter w(version);
  for (uint32_t id : ids) {
    const uint32_t d = w.AddData(StoredBytes(id, dataSize));
    w.AddRecord(id, ImageRecord(id, version, 32, static_cast<uint32_t>(dataSize), static_cast<uint32_t>(dataSize)), d);
  }
  return w.Build();
}

// A fresh folder for one test, removed afterwards.
class TempFolder {
public:
  explicit TempFolder(const std::string& name) {
    sys_ = std::filesystem::current_path() / ("tmp_" + name);
    std::filesystem::remove_all(sys_);
    std::filesystem::create_directories(sys_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(sys_, ec);
  }
  // Program form ("\...\tmp_x"), as the client builds its paths.
  std::string Path(const std::string& sub = "") const {
    std::string p = Os::FromSystemPath(sys_.string());
    return sub.empty() ? p : p + "\\" + sub;
  }
  const std::filesystem::path& System() const { return sys_; }

private:
  std::filesystem::path sys_;
};

inline std::vector<uint8_t> ReadAll(const std::filesystem::path& p) { return TestFiles::ReadBytes(p); }

inline void WriteAll(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace packfixture
