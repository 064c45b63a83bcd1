#pragma once
// The loading-screen texts: a plain list of 4096-byte text buffers in file
// order, without indexes. Each buffer holds one NUL-terminated text (GB2312)
// and zeros after it. The list owns its buffers: one allocation per text
// from an XML read, one block from a ".db" read; Clear and the destructor
// free each allocation exactly once.
//
// Not thread-safe: the game thread owns it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class LoadingWordsTable {
public:
  static constexpr size_t kTextSize = 4096;

  LoadingWordsTable() = default;
  LoadingWordsTable(const LoadingWordsTable&) = delete;
  LoadingWordsTable& operator=(const LoadingWordsTable&) = delete;

  // One buffer of kTextSize bytes, owned from now on.
  void Append(std::unique_ptr<uint8_t[]> text);
  // `count` buffers end to end in one block, owned from now on.
  void AppendBlock(std::unique_ptr<uint8_t[]> block, size_t count);

  const std::vector<const char*>& Texts() const { return texts_; }
  size_t Size() const { return texts_.size(); }
  bool Empty() const { return texts_.empty(); }

  // Frees every buffer and empties the list.
  void Clear();

private:
  std::vector<const char*> texts_;
  std::vector<std::unique_ptr<uint8_t[]>> allocations_;
};
