// The particle files from outside: an emitter or particle file (DataBatch::
// Load), resolved and driven as an emitter of the other kind's defaults
// would be; the weapon glow table; a ".wea" file. The first input byte picks
// which, and whether the rest is the file itself or the makings of a
// well-formed one, so that the readers' own code is reached as often as the
// parser's.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GameBaseLib/particle/DataBatch.h"
#include "GameBaseLib/particle/Emitter.h"
#include "GameBaseLib/particle/EmitterParams.h"
#include "GameBaseLib/particle/ParticleParamTable.h"
#include "GameBaseLib/particle/WeaponMagicSet.h"
#include "Platform/Os/SystemPath.h"

namespace {

// A number from the input: small, negative, near the ends of 32 bits, or
// not a number at all.
std::string ParticleNumberFrom(const uint8_t*& p, const uint8_t* end) {
  if (p == end)
    return "";
  const uint8_t b = *p++;
  switch (b % 8) {
  case 0: return std::to_string(b / 8);
  case 1: return "-" + std::to_string(b);
  case 2: return "2147483647";
  case 3: return "-2147483648";
  case 4: return "x";
  default: {
    uint32_t v = b;
    for (int i = 0; i < 2 && p != end; ++i)
      v = v * 256u + *p++;
    return std::to_string(v % 5000);
  }
  }
}

// A file of one group whose properties are rows of the table (or not),
// with classes, key counts and values from the input.
std::string BuildParticleDocument(bool emitter, const uint8_t* p, const uint8_t* end) {
  std::string xml = "<Root><G DataType=\"" + std::string(emitter ? "Emitter" : "Particle") + "\">";
  static const int kTypes[] = {1, 3, 5, 6, 9, 0};
  while (p != end) {
    const uint8_t pick = *p++;
    const size_t rows = emitter ? EmitterParamTable.size() : ParticleParamTable.size();
    const char* key = pick % 16 == 15 ? "Other"
                      : emitter       ? EmitterParamTable[pick % rows].key
                                      : ParticleParamTable[pick % rows].key;
    const int type = p == end ? 3 : kTypes[*p++ % 6];
    xml += std::string("<") + key + " DataType=\"" + std::to_string(type) + "\">";
    const int keys = p == end ? 0 : *p++ % 4;
    for (int k = 0; k < keys; ++k)
      xml += "<ParamData Time=\"" + ParticleNumberFrom(p, end) + "\" Data=\"" + ParticleNumberFrom(p, end) + "\"/>";
    xml += std::string("</") + key + ">";
  }
  return xml + "</G></Root>";
}

void DriveEmitter(const EmitterParams& params, const ParticleDataBatch& particle) {
  ObjectListPool<ParticleUnit> pool(8);
  Emitter emitter;
  emitter.Init(&pool, params, particle);
  emitter.SetPos({-5, 7});
  for (uint32_t t : {0u, 16u, 17u, 1000u, 70000u, 0x7FFFFFFFu, 0xFFFFFFF0u}) {
    emitter.Emit(t);
    emitter.Update(t);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  const int kind = data[0] % 4;
  const bool built = data[0] / 4 % 2 != 0;
  if (kind == 3) { // a ".wea" file's bytes
    if (std::optional<WeaFile> file = ParseWeaFile({data + 1, size - 1}))
      if (file->entries.size() != size_t(file->count) * 8 || file->entries.size() + 8 > size - 1)
        __builtin_trap();
    return 0;
  }
  const std::string text = built && kind != 2 ? BuildParticleDocument(kind == 0, data + 1, data + size)
                                              : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  static const std::string folder = Os::ExecutableDirectory();
  const std::string path = folder + (kind == 2 ? "\\weapmagicset.xml" : "\\fuzz_particle_file.xml");
  FILE* f = Os::OpenFile(path, "wb");
  if (!f)
    return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  switch (kind) {
  case 0: { // an emitter file and a particle of every default
    EmitterDataBatch batch("e");
    batch.Load(path);
    EmitterParams params;
    ResolveEmitterParams(batch, params);
    ParticleDataBatch particle("p");
    particle.Load(folder + "\\no particle file.xml");
    DriveEmitter(params, particle);
    break;
  }
  case 1: { // a particle file under an emitter that emits a few at once
    ParticleDataBatch particle("p");
    particle.Load(path);
    EmitterParams params;
    params.EndEmitterTime = -1;
    params.EmitterCount = 3;
    params.SpeedX = params.SpeedY = params.EmitterSpeed = 100;
    params.ParticleXSize = {{0, 16}};
    DriveEmitter(params, particle);
    break;
  }
  default: {
    WeaponGlowTable table;
    table.Load(path);
    for (const auto& [id, record] : table.Records())
      if (table.Find(id) != &record)
        __builtin_trap();
    break;
  }
  }
  return 0;
}
