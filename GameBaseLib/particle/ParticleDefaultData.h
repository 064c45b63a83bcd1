#pragma once
// The built-in defaults of the particle properties by key: what a property
// missing from a file starts from. Made on first use and kept for the
// process; read-only after that.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class ParticleDefaultData {
public:
  static const ParticleDefaultData& Instance();
  // The default of the key, or 0 when the key has none (EmitterObjectID,
  // SpeedY and unknown keys).
  int32_t GetDefault(std::string_view key) const;

private:
  ParticleDefaultData();
  std::map<std::string, int32_t, std::less<>> defaults_;
};
