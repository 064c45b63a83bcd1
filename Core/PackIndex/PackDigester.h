#pragma once
// MD5 digests of the pack files of a merge, shared between the merge and
// worker threads. Hashing one stream is several times slower than copying,
// so workers hash the packs, in the order the merge copies them, while the
// merge copies: the merge only waits for a digest it needs. A worker takes
// up to eight files at a time and hashes them together, one per lane of the
// vector unit (MD5Lanes). Without workers the merge claims each pack and
// hashes it itself as it copies it, in one pass over its bytes.
//
// Threads: the merge's thread calls Claim and Get; the workers hand each
// digest over under the one lock, and Get waits for it there. Workers run
// below the process's priority (Os::ThreadPriority::Background): the merge's
// own thread bounds its time, and they keep ahead of it on what it leaves.
#include <condition_variable>
#include <cstdint>
#include <memory>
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
  // Whether workers run: the caller then leaves hashing to them.
  bool HasWorkers() const { return !workers_.empty(); }
  // The digest of file `index`, waiting for the worker hashing it. A file
  // no worker took yet is hashed here, with the next ones no one took
  // (or alone, when the caller claimed it or there are no workers).
  Result Get(size_t index);

  // One file hashed on the calling thread.
  static Result DigestFile(const std::string& path);

  // Workers for a merge: one per processor this process may use beside
  // the merge's own, at least one, at most four.
  static unsigned DefaultThreads();

private:
  static constexpr size_t kPiece = 1 << 20;       // bytes read at a time (one stream)
  static constexpr size_t kLanePiece = 256 << 10; // per stream when hashed together

  // The same through the caller's buffer of kPiece bytes.
  static Result DigestFile(const std::string& path, uint8_t* buffer);
  // Files hashed together through buffers of kLanePiece bytes each.
  static void DigestFiles(const std::vector<const std::string*>& paths, uint8_t* buffers, std::vector<Result>& out);
  void Work();
  // Under the lock: takes up to kLanes files no one has taken, from `from`
  // on, in order; their number.
  size_t TakeBatch(size_t from, std::vector<size_t>& batch, std::vector<const std::string*>& paths);
  // Hashes a taken batch outside the lock and hands the digests over.
  void HashBatch(std::unique_lock<std::mutex>& lock, uint8_t* buffers, const std::vector<size_t>& batch,
                 const std::vector<const std::string*>& paths, std::vector<Result>& results);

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
  std::unique_ptr<uint8_t[]> callerBuffers_; // Get's buffers when it hashes a batch itself
};
