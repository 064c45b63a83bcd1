/*
 * Puts one lock around each call to a buddy allocator, so that several threads can share a keyed
 * block cache. Until Init has run, lookups and allocations come back empty and the give-back calls
 * do nothing. The lock covers single calls only: a caller that needs lookup and fill as one step
 * brings its own lock.
 */
#include "Core/Loader/CacheBuffer.h"

#include "Core/Thread/AutoLock.h"

void CacheBuffer::Init(uint8_t* arena, uint32_t length) {
  AutoLock guard(&lock_);
  if (allocator_)
    return;
  allocator_ = std::make_unique<BuddyAllocator>();
  allocator_->Init(arena, length, kLevels);
}

CacheBlockInfo CacheBuffer::Find(uint32_t key) {
  AutoLock guard(&lock_);
  if (!allocator_)
    return {};
  const MemoryBlock* b = allocator_->Find(key);
  if (!b)
    return {};
  // The hold Find just added is now the caller's to give back, even if it rejects the block.
  return {b->address, b->blockSize, b->requestedSize, b->stamp};
}

uint8_t* CacheBuffer::Alloc(uint32_t size, uint32_t key, uint32_t stamp) {
  AutoLock guard(&lock_);
  if (!allocator_)
    return nullptr;
  uint8_t* block = allocator_->Alloc(size, key, 0);
  // Stamped under the same lock, so no other Find sees the block before its stamp.
  if (block)
    allocator_->SetStamp(key, stamp);
  return block;
}

void CacheBuffer::ReleaseBlock(const uint8_t* address) {
  AutoLock guard(&lock_);
  if (allocator_)
    allocator_->ReleaseBlock(address);
}

void CacheBuffer::Retire(uint32_t key) {
  AutoLock guard(&lock_);
  if (allocator_)
    allocator_->Retire(key);
}

void CacheBuffer::Release(uint32_t key) {
  AutoLock guard(&lock_);
  if (allocator_)
    allocator_->Release(key);
}

size_t CacheBuffer::IdleCount() {
  AutoLock guard(&lock_);
  return allocator_ ? allocator_->IdleCount() : 0;
}

uint32_t CacheBuffer::LeafSize() {
  AutoLock guard(&lock_);
  return allocator_ ? allocator_->LeafSize() : 0;
}

void CacheBuffer::Discard(uint32_t key) {
  AutoLock guard(&lock_);
  if (allocator_)
    allocator_->Discard(key);
}
