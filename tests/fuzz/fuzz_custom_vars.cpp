// Custom-variable blobs from the game server: reading stays inside the
// input, and what reads whole writes back to a blob that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Base/LittleEndian.h"
#include "Game/Lua/CustomVarSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CustomVarSet set;
  const bool ok = set.Unserialize(data, size);
  // The one-variable reads of the same payload give the set's verdict and
  // values.
  if (size >= 2 && LoadU16(data) <= size - 2) {
    const uint8_t* payload = data + 2;
    const size_t length = LoadU16(data);
    for (const char* name : {"", "a", "kills"}) {
      int32_t number = 0;
      std::string text;
      if (CustomVarSet::FindIntInPayload(payload, length, name, number) != ok ||
          CustomVarSet::FindStrInPayload(payload, length, name, text) != ok)
        std::abort();
      if (ok && (number != set.GetInt(name) || text != set.GetStr(name)))
        std::abort();
    }
  }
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
