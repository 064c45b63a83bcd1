#pragma once
// What the run-time pack update tells the canvas: for every container it
// changed, the merged index's bucket of that number and the pack numbers
// merged into the container (the game's canvas hands those on to the
// avatar part index).
#include <cstdint>
#include <vector>

#include <boost/shared_array.hpp>

#include "Core/PackIndex/FileHashRecord.h"

class IImageTableReceiver {
public:
  virtual ~IImageTableReceiver() = default;
  virtual void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records, int32_t count,
                                    const std::vector<uint32_t>& packs) = 0;
};
