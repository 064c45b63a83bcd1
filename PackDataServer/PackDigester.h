#pragma once
// MD5 digests of the pack files of a merge, shared between the merge and
// worker threads. Hashing is several times slower than copying, so workers
// hash the packs, in the order the merge copies them, while the merge
// copies: the merge only waits for a digest it needs. A pack that no worker
// has reached yet (they fell behind) the merge claims and hashes itself as
// it copies it, in one pass over its bytes.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PackDigester {
public:
  struct Result {
    bool ok = false;     // the whole file was read
    uint64_t length = 0; // bytes hashed
    uint8_t md5[16] = {};
  };

  // Starts up to `threads` workers on the files, in order.
  PackDigester(std::vector<std::string> paths, unsigned threads);
  // Stops the workers (a file being hashed is finished first).
  ~PackDigester();
  PackDigester(const PackDigester&) = delete;
  PackDigester& operator=(const PackDigester&) = delete;

  // Takes file `index` for the caller, who hashes it itself: false when
  // a worker has taken it already (ask Get for its digest).
  bool Claim(size_t index);
  // The digest of file `index`, waiting for the worker hashing it (a file
  // no worker took is hashed here).
  Result Get(size_t index);

  // One file hashed on the calling thread.
  static Result DigestFile(const std::string& path);

  // Workers for a merge on this machine.
  static unsigned DefaultThreads();

private:
  static constexpr size_t kPiece = 1 << 20; // bytes read at a time

  // The same through the caller's buffer of kPiece bytes.
  static Result DigestFile(const std::string& path, uint8_t* buffer);
  void Work();

  std::vector<std::string> paths_;
  std::vector<Result> results_;
  static constexpr uint8_t kWorker = 1;
  static constexpr uint8_t kCaller = 2;
  std::vector<uint8_t> taken_; // 0, or who hashes the file
  std::vector<uint8_t> done_;
  size_t next_ = 0; // no file before this is left for the workers
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable doneChanged_;
  std::vector<std::thread> workers_;
};
