#pragma once
// The one door to the pack index: its lock serialises every lookup, data
// read and update made by the game thread, the loader thread and the pack
// download.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "Core/Thread/SyncObject.h"

class IImageTableReceiver;
class PackRecord;
class ReadPackInfo;

class PackDataGetBridge : public SyncObject {
public:
  // The bridge of the process over the process's index.
  static PackDataGetBridge* Instance();

  // A bridge over `index` (the process's index when null).
  explicit PackDataGetBridge(ReadPackInfo* index = nullptr);

  // Start-up: in pack mode, builds the index once from the loader
  // manager's folder and, when given, "<areaFolder>\resource2".
  void Init(const char* areaFolder);
  // The same with the main pack folder given; does nothing once done.
  void InitFolders(const std::string& mainFolder, const char* areaFolder);
  bool IsInitialised() const { return initialised_.load(std::memory_order_acquire); }

  // Copies the record of `id` into `out` (which holds no tables). False
  // when no pack holds the id.
  bool GetRecord(uint32_t id, PackRecord& out);

  // Reads a record's stored bytes. `rawSize` and `compression` travel with
  // the call for callers that log them; the read does not need them.
  bool GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint32_t rawSize, uint32_t container, uint8_t compression,
               bool secondFolder);

  // The run-time merge of the packs waiting in the main pack folder; the
  // canvas (may be null) is told of every changed bucket.
  void UpdataMPKFiles(const char* mainFolder, IImageTableReceiver* canvas);

  // How many times a run-time merge has read the container anew (any
  // thread). Stored bytes kept from an older generation may belong to a
  // replaced pack. The area folder is never merged at run time: always 0.
  uint32_t DataGeneration(uint32_t container, bool secondFolder) const;

  ReadPackInfo* Index() const { return index_; }

private:
  ReadPackInfo* index_;
  std::atomic<bool> initialised_{false};
  std::array<std::atomic<uint32_t>, 200> mainGenerations_{};
};
