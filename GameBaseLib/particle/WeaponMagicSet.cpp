/*
 * Loads the weapon glow rows from XML and four numbered binary files, and hands out pointers to
 * what it holds. The XML table is made once and then kept, while the binary files are read again
 * on each Load. Files that are missing or do not parse are passed over, so callers must expect
 * null from GetWeaFile.
 */
#include "GameBaseLib/particle/WeaponMagicSet.h"

#include <tinyxml.h>

#include "Core/Base/LittleEndian.h"
#include "GameBaseLib/WorldXmlFile.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr size_t kLevelNameLength = 9;

// A missing attribute reads as empty text, since a std::string must not be built from null.
std::string GlowText(const TiXmlElement* e, const char* name) {
  const char* text = e->Attribute(name);
  return text ? text : "";
}

} // namespace

const WeaponGlowRecord* WeaponGlowTable::Find(int32_t key) const {
  const auto it = records_.find(key);
  return it == records_.end() ? nullptr : &it->second;
}

bool WeaponGlowTable::Load(const std::string& path) {
  TiXmlDocument document;
  if (!LoadWorldXmlFile(path, document))
    return false;
  const TiXmlElement* root = document.FirstChildElement();
  if (!root)
    return false;
  // Cleared only once the document has parsed, so a failed load leaves the earlier rows in place.
  records_.clear();
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    WeaponGlowRecord r;
    r.elementName = e->ValueStr();
    // A name of nine characters or more carries its level as the last one: "abcdefgh3" gives the
    // name "abcdefgh" and level 3. Shorter names stay whole and the level keeps its default.
    if (r.elementName.size() >= kLevelNameLength) {
      r.level = r.elementName.back() - '0';
      r.elementName.pop_back();
    }
    r.weaponId = WorldXmlInt(e, "WeapID");
    r.headPointNum = WorldXmlInt(e, "HeadPointNum");
    r.tailPointNum = WorldXmlInt(e, "TailPointNum");
    r.bladeHalo = WorldXmlInt(e, "BaldeHaloMagic");
    r.tailHalo = WorldXmlInt(e, "TailHaloMagic");
    r.centerPointNum = WorldXmlInt(e, "CenterPointNum");
    r.convexPointNum = WorldXmlInt(e, "ConvexPointNum");
    r.centerParticle = GlowText(e, "CenterParticleID");
    r.headParticle = GlowText(e, "HeadParticleID");
    r.tailParticle = GlowText(e, "TailParticleID");
    r.convexParticle = GlowText(e, "ConvexParticleID");
    // Of two rows with one weapon id the later wins.
    records_[r.weaponId] = std::move(r);
  }
  return true;
}

// The layout is two 32-bit words, version and count, then 8 bytes per entry: a count of 2 needs 24
// bytes. Bytes after the last entry are ignored.
std::optional<WeaFile> ParseWeaFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < 8)
    return std::nullopt;
  WeaFile file;
  file.version = LoadU32(bytes.data());
  file.count = LoadU32(bytes.data() + 4);
  // In 64 bits: a count near 2^32 must not wrap into a small size.
  if (8u + uint64_t(file.count) * 8u > bytes.size())
    return std::nullopt;
  file.entries.assign(bytes.begin() + 8, bytes.begin() + 8 + ptrdiff_t(file.count) * 8);
  return file;
}

WeaponMagicSet& WeaponMagicSet::Instance() {
  static WeaponMagicSet* instance = new WeaponMagicSet; // kept to the end
  return *instance;
}

void WeaponMagicSet::Load(const std::string& folder) {
  // The table is created before its file is read, so a failed read is not tried again by a later
  // Load.
  if (!table_) {
    table_ = std::make_unique<WeaponGlowTable>();
    table_->Load(folder + "\\weapmagicset.xml");
  }
  for (int i = 1; i <= 4; ++i) {
    const std::optional<std::vector<uint8_t>> bytes =
        Os::ReadWholeFile(folder + "\\image0" + std::to_string(i) + ".wea");
    if (!bytes)
      continue;
    // Another version only brings up the warning; the file is still parsed and kept if its size
    // fits.
    if (bytes->size() >= 4 && LoadU32(bytes->data()) != 1)
      Wnd::ShowMessageBox("文件版本号不对", "Warnning");
    // A file that does not parse leaves its slot as it was, with the content of an earlier Load if
    // there was one.
    if (std::optional<WeaFile> file = ParseWeaFile(*bytes))
      wea_[size_t(i - 1)] = std::move(file);
  }
}

// Files are numbered from 1 as in their names, slots from 0. The pointer leads into the slot,
// whose content a later Load may replace.
const WeaFile* WeaponMagicSet::GetWeaFile(int i) const {
  if (i < 1 || i > 4 || !wea_[size_t(i - 1)])
    return nullptr;
  return &*wea_[size_t(i - 1)];
}
