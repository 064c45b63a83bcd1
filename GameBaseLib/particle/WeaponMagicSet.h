#pragma once
// The weapon glows: for each weapon (part id + glow level) the particle
// effects to attach at four points of the weapon, from "weapmagicset.xml"
// in a resource folder; and the four "image0N.wea" files beside it, whose
// entries are kept as read and used by nothing.
//
// Bad content:
//   - a missing or broken "weapmagicset.xml" leaves an empty table;
//   - a missing ".wea" file is skipped, and so is one shorter than its
//     header or whose count of 8-byte entries runs past its end (the file's
//     earlier entries, if any, are kept);
//   - a ".wea" of a version other than 1 shows the box "文件版本号不对"
//     (caption "Warnning") and is read all the same.
// Game thread only (the box is shown there).
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "GameBaseLib/WeaponGlowRecord.h"

class WeaponGlowTable {
public:
  // The record stored under the weapon id, or null.
  const WeaponGlowRecord* Find(int32_t key) const;
  const std::map<int32_t, WeaponGlowRecord>& Records() const { return records_; }

  // Every element of the document's first element is a record; the later of
  // two records of one "WeapID" wins. An element name of 9 or more
  // characters ends in its glow level, a digit, which is cut off; shorter
  // names have level 0. False when the file cannot be read or parsed
  // (the table is then left as it was).
  bool Load(const std::string& path);

private:
  std::map<int32_t, WeaponGlowRecord> records_;
};

// A ".wea" file: its version and its entries of 8 bytes.
struct WeaFile {
  uint32_t version = 0;
  uint32_t count = 0;
  std::vector<uint8_t> entries; // count * 8 bytes
};
// Nothing when the bytes are shorter than the header or than the entries
// the header counts.
std::optional<WeaFile> ParseWeaFile(std::span<const uint8_t> bytes);

class WeaponMagicSet {
public:
  // The game's set, empty until loaded; kept for the process.
  static WeaponMagicSet& Instance();

  // The glow table from folder + "\weapmagicset.xml" (only the first time:
  // a later Load keeps the table it has), then the four ".wea" files again.
  void Load(const std::string& folder);

  // Null until the first Load.
  const WeaponGlowTable* GetTable() const { return table_.get(); }
  // The ".wea" file i (1 to 4) as last read, or null.
  const WeaFile* GetWeaFile(int i) const;

private:
  std::unique_ptr<WeaponGlowTable> table_;
  std::array<std::optional<WeaFile>, 4> wea_;
};
