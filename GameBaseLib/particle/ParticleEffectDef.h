#pragma once
// An effect file: which emitters (by the names of their files) make up the
// effect. The entries' start and end are kept as read; an emitter's timing
// comes from its own file.
#include <cstdint>
#include <string>
#include <vector>

struct EmitterRef {
  std::string id;
  int32_t start = 0;
  int32_t end = 0;
};

struct ParticleEffectDef {
  std::string id;
  std::vector<EmitterRef> emitters; // in file order
};
