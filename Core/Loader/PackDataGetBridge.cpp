/*
 * Serves records and stored bytes from the pack index and counts, per container, how often a merge
 * has read it anew. The bridge is itself the lock object, so a lookup or read waits until a
 * running merge has ended. DataGeneration takes no lock and reads an atomic counter; the caller
 * compares it with the value it kept beside its cached bytes.
 */
#include "Core/Loader/PackDataGetBridge.h"

#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/IImageTableReceiver.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Thread/AutoLock.h"

PackDataGetBridge* PackDataGetBridge::Instance() {
  static PackDataGetBridge* const instance = new PackDataGetBridge();
  return instance;
}

PackDataGetBridge::PackDataGetBridge(ReadPackInfo* index) : index_(index ? index : ReadPackInfo::Instance()) {}

void PackDataGetBridge::Init(const char* areaFolder) {
  ResourceLoaderManagerCL* manager = ResourceLoaderManagerCL::Instance();
  if (manager->IsPackMode() != 1)
    return;
  InitFolders(manager->GetFolder(), areaFolder);
}

void PackDataGetBridge::InitFolders(const std::string& mainFolder, const char* areaFolder) {
  AutoLock guard(this);
  if (initialised_)
    return;
  if (areaFolder) {
    const std::string area = std::string(areaFolder) + "\\resource2";
    index_->Init(mainFolder.c_str(), area.c_str());
  } else {
    index_->Init(mainFolder.c_str(), nullptr);
  }
  // Set last, so IsInitialised, which takes no lock, turns true only after the index is set up. If
  // that throws, a later call tries again.
  initialised_ = true;
}

bool PackDataGetBridge::GetRecord(uint32_t id, PackRecord& out) {
  AutoLock guard(this);
  // The pointer is used only under the lock, since a merge could change the index behind it.
  const PackRecord* rec = index_->FindRecord(id);
  if (!rec)
    return false;
  PackRecord::CopyFrom(out, *rec);
  return true;
}

bool PackDataGetBridge::GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint32_t /*rawSize*/, uint32_t container,
                                uint8_t /*compression*/, bool secondFolder) {
  AutoLock guard(this);
  return index_->GetData(offset, size, dest, static_cast<uint16_t>(container), secondFolder);
}

namespace {

// Passes every changed bucket on to the canvas and counts a new generation
// of the container of that number (a container's records all lie in the
// bucket of its number).
class GenerationCounter : public IImageTableReceiver {
public:
  GenerationCounter(IImageTableReceiver* canvas, std::array<std::atomic<uint32_t>, 200>& generations)
      : canvas_(canvas), generations_(generations) {}
  // Counts before telling the canvas, so a load the canvas starts in answer already sees the new
  // generation.
  void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records, int32_t count,
                            const std::vector<uint32_t>& packs) override {
    if (bucket < generations_.size())
      generations_[bucket].fetch_add(1, std::memory_order_release);
    if (canvas_)
      canvas_->UpdataImageHashTable(bucket, records, count, packs);
  }

private:
  IImageTableReceiver* canvas_;
  std::array<std::atomic<uint32_t>, 200>& generations_;
};

} // namespace

void PackDataGetBridge::UpdataMPKFiles(const char* mainFolder, IImageTableReceiver* canvas) {
  RD_TRY
  AutoLock guard(this);
  GenerationCounter counter(canvas, mainGenerations_);
  try {
    index_->UpdataMpkFile(mainFolder, &counter);
  } catch (...) {
    // A merge that failed part-way may have read containers it never
    // reported: no stored bytes kept from the main folder can be trusted.
    for (auto& g : mainGenerations_)
      g.fetch_add(1, std::memory_order_release);
    // Raising all the counters costs only extra reads: a block that was still good is read again
    // at its next request.
    throw;
  }
  RD_CATCH("PackDataGetBridge::UpdataMPKFiles")
}

uint32_t PackDataGetBridge::DataGeneration(uint32_t container, bool secondFolder) const {
  if (secondFolder || container >= mainGenerations_.size())
    return 0;
  // Acquire pairs with the release in fetch_add: whoever sees the new count also sees what the
  // merging thread wrote before it.
  return mainGenerations_[container].load(std::memory_order_acquire);
}
