#pragma once
// The ids the resource packs hold, in 200 buckets of ascending ids, each id
// with a slot for the cached texture made for it, and the recency list of
// those textures (head: most recently used). One table lives on each side
// of the thread boundary; a table is used by one thread only.
//
// Bucket arrays are shared: replacing a bucket lets the old arrays go when
// their last holder does.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

struct FileHashRecord;

class ImageIdTable {
public:
  static constexpr uint32_t kBuckets = 200;

  struct Node {
    Node* newer = nullptr;
    RDSmartPtr<ITexture> texture;
    Node* older = nullptr;
    uint32_t id = 0;
  };

  ImageIdTable() = default;
  ~ImageIdTable();
  ImageIdTable(const ImageIdTable&) = delete;
  ImageIdTable& operator=(const ImageIdTable&) = delete;

  // Replaces one bucket with the ids of `entries` (ascending, as the pack
  // index keeps them); every slot starts empty. A count of 0 empties it.
  void InstallBucket(uint32_t bucket, const FileHashRecord* entries, uint32_t count);
  // The same from bare ids.
  void InstallBucketIds(uint32_t bucket, std::shared_ptr<uint32_t[]> ids, uint32_t count);

  // The slot of `id`, null when the table does not hold it.
  Node** FindSlot(uint32_t id) noexcept;
  bool Contains(uint32_t id) noexcept { return FindSlot(id) != nullptr; }
  uint32_t BucketCount(uint32_t bucket) const noexcept { return bucket < kBuckets ? counts_[bucket] : 0; }

  // A node holding `texture` becomes the head and the slot takes it.
  Node* Insert(Node** slot, uint32_t id, RDSmartPtr<ITexture> texture);
  void MoveToHead(Node* node) noexcept;
  // Unlinks the node, clears its id's slot (when the slot still holds it),
  // releases the texture and frees the node.
  void Remove(Node* node);
  // Empties the whole list.
  void Clear();

  Node* Head() const noexcept { return head_; }
  Node* Tail() const noexcept { return tail_; }
  uint32_t ListCount() const noexcept { return listCount_; }

private:
  Node* NewNode();
  void FreeNode(Node* node) noexcept;

  std::array<std::shared_ptr<Node*[]>, kBuckets> slots_;
  std::array<uint32_t, kBuckets> counts_{};
  std::array<std::shared_ptr<uint32_t[]>, kBuckets> ids_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  uint32_t listCount_ = 0;
  // Nodes are kept for reuse: the list churns at a few thousand a second.
  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::vector<Node*> freeNodes_;
};
