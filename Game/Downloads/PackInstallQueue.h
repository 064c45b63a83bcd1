#pragma once
// Hands the run-time pack merge's bucket installs to the game thread. The
// merge may run on another thread (the pack download's); the canvas's image
// tables and the avatar part index it tells are the game thread's. Called
// on the game thread, an install goes to the canvas at once; from any other
// thread it is kept and installed by Drain at the start of the game
// thread's next frame, in the order the merge handed them over.
//
// Threads: UpdataImageHashTable from any thread; Drain and the constructor
// on the game thread (the one that makes the queue is the game thread).
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/PackIndex/IImageTableReceiver.h"

class PackInstallQueue : public IImageTableReceiver {
public:
  // Installs into `target` (the game's canvas); made on the game thread.
  explicit PackInstallQueue(IImageTableReceiver* target);

  void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records, int32_t count,
                            const std::vector<uint32_t>& packs) override;
  // Game thread: installs what other threads handed over; how many.
  size_t Drain();
  size_t Pending();

private:
  struct Install {
    uint32_t bucket;
    boost::shared_array<FileHashRecord> records;
    int32_t count;
    std::vector<uint32_t> packs;
  };
  IImageTableReceiver* target_;
  const std::thread::id gameThread_;
  std::mutex mutex_;
  std::vector<Install> pending_; // under mutex_
};
