/*
 * Maps ids to cached textures and keeps those textures in a doubly linked list ordered by use.
 * FindSlot gives the place for an id, Insert fills it and puts the node at the head, MoveToHead
 * renews it, and Remove takes it out of both. Replacing a bucket leaves its nodes in the list, so
 * a node can outlive its slot.
 */
#include "Core/Texture/ImageIdTable.h"

#include "Core/PackIndex/FileHashRecord.h"

ImageIdTable::~ImageIdTable() { Clear(); }

void ImageIdTable::InstallBucket(uint32_t bucket, const FileHashRecord* entries, uint32_t count) {
  if (bucket >= kBuckets)
    return;
  if (count == 0 || !entries) {
    InstallBucketIds(bucket, nullptr, 0);
    return;
  }
  std::shared_ptr<uint32_t[]> ids(new uint32_t[count]);
  for (uint32_t i = 0; i < count; ++i)
    ids[i] = entries[i].id;
  InstallBucketIds(bucket, std::move(ids), count);
}

void ImageIdTable::InstallBucketIds(uint32_t bucket, std::shared_ptr<uint32_t[]> ids, uint32_t count) {
  if (bucket >= kBuckets)
    return;
  // Null ids make the bucket empty whatever the count says.
  counts_[bucket] = ids ? count : 0;
  if (counts_[bucket] == 0) {
    ids_[bucket].reset();
    slots_[bucket].reset();
    return;
  }
  // The trailing parentheses set every slot to null; without them lookups would take garbage for
  // nodes.
  std::shared_ptr<Node*[]> slots(new Node*[count]());
  ids_[bucket] = std::move(ids);
  slots_[bucket] = std::move(slots);
}

ImageIdTable::Node** ImageIdTable::FindSlot(uint32_t id) noexcept {
  const uint32_t bucket = GetResourceBucket(id);
  if (bucket >= kBuckets)
    return nullptr;
  const uint32_t n = counts_[bucket];
  const uint32_t* ids = ids_[bucket].get();
  // The range test needs ascending ids. For 10, 20, 30 the id 31 ends here, 25 fails in the
  // search, and 20 yields slot 1, valid until the bucket is replaced.
  if (n == 0 || !ids || !slots_[bucket] || id < ids[0] || id > ids[n - 1])
    return nullptr;
  const int32_t at = BinarySearch(id, ids, int32_t(n));
  return at < 0 ? nullptr : &slots_[bucket][size_t(at)];
}

ImageIdTable::Node* ImageIdTable::NewNode() {
  if (freeNodes_.empty()) {
    constexpr size_t kChunk = 256;
    // Chunks stay until the table is destroyed, so node addresses remain fixed while the vectors
    // grow.
    chunks_.emplace_back(new Node[kChunk]);
    for (size_t i = 0; i < kChunk; ++i)
      freeNodes_.push_back(&chunks_.back()[i]);
  }
  Node* node = freeNodes_.back();
  freeNodes_.pop_back();
  return node;
}

void ImageIdTable::FreeNode(Node* node) noexcept {
  node->newer = node->older = nullptr;
  // Drops the table's hold on the texture now, not when the node is reused.
  node->texture = nullptr;
  node->id = 0;
  freeNodes_.push_back(node);
}

ImageIdTable::Node* ImageIdTable::Insert(Node** slot, uint32_t id, RDSmartPtr<ITexture> texture) {
  Node* node = NewNode();
  node->id = id;
  node->texture = std::move(texture);
  node->older = head_;
  node->newer = nullptr;
  if (head_)
    head_->newer = node;
  head_ = node;
  if (!tail_)
    tail_ = node;
  ++listCount_;
  if (slot)
    *slot = node;
  return node;
}

void ImageIdTable::MoveToHead(Node* node) noexcept {
  if (!node || node == head_)
    return;
  // Unlink.
  if (node->newer)
    node->newer->older = node->older;
  if (node->older)
    node->older->newer = node->newer;
  // The node is not the head, so a tail has a newer neighbour to take its place.
  if (tail_ == node)
    tail_ = node->newer;
  // Link at the head.
  node->newer = nullptr;
  node->older = head_;
  if (head_)
    head_->newer = node;
  head_ = node;
}

void ImageIdTable::Remove(Node* node) {
  if (!node)
    return;
  if (node->newer)
    node->newer->older = node->older;
  else
    head_ = node->older;
  if (node->older)
    node->older->newer = node->newer;
  else
    tail_ = node->newer;
  --listCount_;
  // A bucket replaced since the node was made may hold another node (or
  // none) for the id by now: only a slot that still points here is cleared.
  if (Node** slot = FindSlot(node->id); slot && *slot == node)
    *slot = nullptr;
  // This comes last because it zeroes the id that the slot lookup above needs.
  FreeNode(node);
}

void ImageIdTable::Clear() {
  while (tail_)
    Remove(tail_);
}
