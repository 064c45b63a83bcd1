/*
 * Passes an install straight to the target on the thread that built the queue, and holds installs
 * from other threads under mutex_ until Drain delivers them.
 */
#include "Game/Downloads/PackInstallQueue.h"

PackInstallQueue::PackInstallQueue(IImageTableReceiver* target)
    : target_(target), gameThread_(std::this_thread::get_id()) {}

void PackInstallQueue::UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records,
                                            int32_t count, const std::vector<uint32_t>& packs) {
  if (std::this_thread::get_id() == gameThread_) {
    if (target_)
      target_->UpdataImageHashTable(bucket, records, count, packs);
    return;
  }
  std::lock_guard lock(mutex_);
  pending_.push_back({bucket, records, count, packs});
}

size_t PackInstallQueue::Drain() {
  std::vector<Install> taken;
  {
    std::lock_guard lock(mutex_);
    // Swapping the list out lets the target run without mutex_ held. Installs added meanwhile wait
    // for the next Drain.
    taken.swap(pending_);
  }
  if (target_)
    for (const Install& i : taken)
      target_->UpdataImageHashTable(i.bucket, i.records, i.count, i.packs);
  // Without a target the taken installs are dropped but still counted.
  return taken.size();
}

size_t PackInstallQueue::Pending() {
  std::lock_guard lock(mutex_);
  return pending_.size();
}
