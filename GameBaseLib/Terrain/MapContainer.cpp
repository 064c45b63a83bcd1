#include "GameBaseLib/Terrain/MapContainer.h"

#include <algorithm>
#include <new>

#include "Core/Pack/PackBlk.h"
#include "Core/Pack/RDStreamOpeBase.h"

namespace {

constexpr uint32_t kExtraRoom = 0x700000;
constexpr uint32_t kProbeRoom = 0x10000;
constexpr uint8_t kNoBytes = 0;

uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct SectionWalk {
  uint32_t used = 0;     // bytes up to the end of the last section
  bool hasCells = false; // a section 0 or 4
};

// Walks the sections of data. With zeroTail, zero bytes after a section's
// end close the container (a packed stream's trailing zero literals; an
// all-zero section header could only be an empty section 0, of no use).
bool WalkSections(const uint8_t* data, uint32_t size, bool zeroTail, SectionWalk& walk, std::string& error) {
  if (size == 0 || data == nullptr) {
    error = "the file is empty";
    return false;
  }
  uint32_t lastNonZero = size;
  if (zeroTail)
    while (lastNonZero > 0 && data[lastNonZero - 1] == 0)
      --lastNonZero;

  uint64_t p = 0;
  uint32_t previousKey = 0;
  bool any = false;
  while (p < size) {
    if (zeroTail && any && p >= lastNonZero)
      break;
    const uint64_t left = size - p;
    if (left < RDStreamOpeBase::kHeaderSize) {
      error = any ? std::to_string(left) + " bytes after section " + std::to_string(previousKey) +
                        " cannot hold a section header"
                  : "a file of " + std::to_string(size) + " bytes cannot hold a section header";
      return false;
    }
    const uint32_t key = LoadLe32(data + p);
    const uint32_t length = LoadLe32(data + p + 8);
    if (RDStreamOpeBase::kHeaderSize + uint64_t(length) > left) {
      error = "section " + std::to_string(key) + " at byte " + std::to_string(p) + " runs past the end of the data";
      return false;
    }
    walk.hasCells = walk.hasCells || key == 0 || key == 4;
    previousKey = key;
    any = true;
    p += RDStreamOpeBase::kHeaderSize + uint64_t(length);
  }
  walk.used = static_cast<uint32_t>(p);
  return true;
}

} // namespace

bool MapContainer::OpenFile(const std::string& path, std::string& error) {
  m_sections.reset();
  m_packed = false;
  auto file = std::make_unique<RDFileCL>(path.c_str(), "rb");
  if (!file->Open()) {
    error = "the file cannot be opened";
    return false;
  }
  return Take(std::move(file), kMaxUnpacked, error);
}

bool MapContainer::Open(const uint8_t* data, size_t size, std::string& error, uint32_t maxUnpacked) {
  m_sections.reset();
  m_packed = false;
  if (size > UINT32_MAX) {
    error = "the file is larger than 4 GiB";
    return false;
  }
  auto copy = std::make_unique<RDFileCL>(static_cast<uint32_t>(size), data != nullptr ? data : &kNoBytes);
  copy->Open();
  return Take(std::move(copy), std::min(maxUnpacked, kMaxUnpacked), error);
}

bool MapContainer::Take(std::unique_ptr<RDFileCL> file, uint32_t maxUnpacked, std::string& error) {
  const uint8_t* data = file->GetData();
  const uint32_t fileSize = file->GetDataLength();

  // What packed bytes may decode to: the file's size + 7 MiB, which every
  // map made for the game fits. A few kilobytes of a hostile stream could
  // otherwise decode to a gigabyte and its cells take ten times that.
  maxUnpacked = uint32_t(std::min<uint64_t>(maxUnpacked, uint64_t(fileSize) + kExtraRoom));
  bool tooLarge = false;
  bool noMemory = false;
  std::string packedError;
  // A small first try: most bytes that are not packed fail within it, and
  // small maps end within it, without taking the large room.
  uint64_t room = std::min<uint64_t>({kProbeRoom, uint64_t(fileSize) + kExtraRoom, maxUnpacked});
  for (; data != nullptr;) {
    // Not zero-filled: only the bytes the decoder produced are looked at.
    std::unique_ptr<uint8_t[]> unpacked(new (std::nothrow) uint8_t[room]);
    if (!unpacked) {
      noMemory = true;
      break;
    }
    uint32_t produced = static_cast<uint32_t>(room);
    const LzmaDecodeEnd end = LzmaDecodeBlock(data, fileSize, unpacked.get(), &produced);
    if (end == LzmaDecodeEnd::RoomFull) {
      // A larger map than the first guess: decode again with more room.
      if (room >= maxUnpacked) {
        tooLarge = true;
        break;
      }
      room = maxUnpacked;
      continue;
    }
    // Fewer bytes than a section header tell nothing of a packed form.
    if (end == LzmaDecodeEnd::Ended && produced >= RDStreamOpeBase::kHeaderSize) {
      SectionWalk walk;
      if (WalkSections(unpacked.get(), produced, true, walk, packedError)) {
        if (walk.hasCells) {
          m_sections = std::make_unique<RDFileCL>(walk.used, unpacked.get());
          m_packed = true;
          return m_sections->Open();
        }
        packedError = "the map has no cell section (0 or 4)";
      }
    }
    break;
  }

  SectionWalk walk;
  if (!WalkSections(data, fileSize, false, walk, error)) {
    // A stream that decoded to its end was most likely meant as the packed
    // form: its fault tells more than the packed bytes read as sections.
    if (tooLarge)
      error = "the packed data unpacks to more than " + std::to_string(maxUnpacked >> 20) + " MiB";
    else if (noMemory)
      error = "not enough memory to unpack " + std::to_string(room >> 20) + " MiB";
    else if (!packedError.empty())
      error = "unpacked data: " + packedError;
    return false;
  }
  // The file's own bytes are the container, sections already listed.
  m_sections = std::move(file);
  return true;
}

boost::shared_ptr<RDStreamCL> MapContainer::GetSection(uint32_t key) const {
  return m_sections ? m_sections->GetRecord(key) : boost::shared_ptr<RDStreamCL>();
}
