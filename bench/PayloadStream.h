#pragma once
// Payloads laid end to end in one buffer, as the transport hands frames over
// from its receive buffer: a dispatch benchmark walks them in order instead
// of chasing one heap block per message.
#include <cstddef>
#include <cstdint>
#include <vector>

class PayloadStream {
public:
  void Add(const uint8_t* bytes, size_t length) {
    offsets_.push_back(bytes_.size());
    bytes_.insert(bytes_.end(), bytes, bytes + length);
  }
  size_t size() const { return offsets_.size(); }

  // Calls f(payload, length) for each payload in order.
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < offsets_.size(); ++i) {
      const size_t end = i + 1 < offsets_.size() ? offsets_[i + 1] : bytes_.size();
      f(bytes_.data() + offsets_[i], int(end - offsets_[i]));
    }
  }

private:
  std::vector<uint8_t> bytes_;
  std::vector<size_t> offsets_;
};
