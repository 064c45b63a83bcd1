// Custom-variable blobs from the game server: reading stays inside the
// input, and what reads whole writes back to a blob that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Game/Lua/CustomVarSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CustomVarSet set;
  const bool ok = set.Unserialize(data, size);
  if (!ok)
    return 0;
  std::vector<uint8_t> blob;
  if (!set.Serialize(blob))
    return 0;
  CustomVarSet back;
  if (!back.Unserialize(blob.data(), blob.size()) || back.Ints() != set.Ints() || back.Strs() != set.Strs())
    std::abort();
  CustomVarSet merged;
  merged.SetInt("intimacy", 1);
  merged.MergeFrom(set);
  for (const auto& [name, value] : set.Ints())
    if (merged.GetInt(name) != value)
      std::abort();
  return 0;
}
