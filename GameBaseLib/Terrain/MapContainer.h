#pragma once
// The section container of a map file, found in the file's bytes.
//
// A map file is LZMA-packed (5 properties bytes, then a raw LZMA stream) or a
// plain container: sections of [u32 key][u32 reserved][u32 length][data],
// back to back from offset 0. The bytes are taken as packed only when they
// decode to a container that holds a cell section (key 0 or 4) and whose
// sections end at the end of the decoded data, apart from the zero bytes a
// stream without end marker may decode to after its end; otherwise the file
// must itself be a plain container whose sections end exactly at its end.
// The decode tries 64 KiB first, then room for the file's size + 7 MiB (or
// the lower cap given): packed bytes that decode to more are refused.
//
// Open never reads outside the given bytes; a refusal says why, naming the
// section at fault. Not shared between threads.
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Pack/RDFileCL.h"

class MapContainer {
public:
  // Never more than the file's size + 7 MiB, whatever the cap given.
  static constexpr uint32_t kMaxUnpacked = 1u << 30;

  // The map file at a program path, read whole. False with a reason when it
  // cannot be opened or is neither form.
  bool OpenFile(const std::string& path, std::string& error);
  // The same for map file bytes in memory (copied); maxUnpacked lowers the
  // cap on what packed bytes may decode to (fuzzing keeps decodes small).
  bool Open(const uint8_t* data, size_t size, std::string& error, uint32_t maxUnpacked = kMaxUnpacked);
  // The first section with the key, or empty.
  boost::shared_ptr<RDStreamCL> GetSection(uint32_t key) const;
  bool IsPacked() const { return m_packed; }

private:
  // Finds the container in the whole file that `file` holds.
  bool Take(std::unique_ptr<RDFileCL> file, uint32_t maxUnpacked, std::string& error);

  std::unique_ptr<RDFileCL> m_sections;
  bool m_packed = false;
};
