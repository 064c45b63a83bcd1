#pragma once
// MD5 digests of the pack files of a merge, shared between the merge and
// worker threads. Hashing is several times slower than copying, so the
// merge hashes a pack while it copies it (one pass over its bytes) and
// workers hash the packs at the other end of the list at the same time:
// the merge finds the later packs' digests done and only copies them.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PackDigester {
public:
    struct Result {
        bool ok = false;        // the whole file was read
        uint64_t length = 0;    // bytes hashed
        uint8_t md5[16] = {};
    };

    // Starts up to `threads` workers on the files, last file first.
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
    void Work();

    std::vector<std::string> paths_;
    std::vector<Result> results_;
    static constexpr uint8_t kWorker = 1;
    static constexpr uint8_t kCaller = 2;
    std::vector<uint8_t> taken_;   // 0, or who hashes the file
    std::vector<uint8_t> done_;
    size_t back_;   // workers take files below this, from the end
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::vector<std::thread> workers_;
};
