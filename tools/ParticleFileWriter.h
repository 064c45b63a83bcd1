#pragma once
// Writers of the particle content the client reads: effect files, emitter
// and particle files (a "Root" of groups of property elements), the weapon
// glow table "weapmagicset.xml" and the ".wea" files. Texts are returned
// as they go to disk (GB2312 for any non-ASCII text given in it).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameBaseLib/WeaponGlowRecord.h"

namespace GameTools {

// One property element of an emitter or particle file.
std::string ParticleConstXml(const std::string& key, int32_t value);
std::string ParticleTextXml(const std::string& key, const std::string& text);
// A curve: DataType 1, or 5 for the particles' relative curves.
std::string ParticleCurveXml(const std::string& key, const std::vector<std::pair<int32_t, int32_t>>& keys,
                             int32_t dataType = 1);

// A whole emitter or particle file: "Root" holding one group of `groupType`
// ("Emitter" or "Particle"; empty for a group without "DataType") with the
// property elements given.
std::string ParticleBatchXml(const std::string& groupType, const std::vector<std::string>& properties);

struct EffectEntry {
  std::string emitter;
  int32_t start = 0;
  int32_t end = 0;
};
// An effect file: "Root" holding one effect element of that ID.
std::string ParticleEffectXml(const std::string& id, const std::vector<EffectEntry>& entries);

// "weapmagicset.xml": one element per record, named `elementName` as given
// (the reader takes the last character of a name of 9 or more characters
// for the level); `level` is not written.
std::string WeaponGlowTableXml(const std::vector<WeaponGlowRecord>& records);

// A ".wea" file: version, count, then the entries (8 bytes each; `count`
// may differ from entries.size() / 8 for a broken file).
std::vector<uint8_t> WeaFileBytes(uint32_t version, uint32_t count, const std::vector<uint8_t>& entries);

} // namespace GameTools
