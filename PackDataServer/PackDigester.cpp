/*
 * Splits a fixed list of files between worker threads and callers, with one mutex over the shared
 * state: taken_ says who hashes a file, done_ that a worker's result is stored. Work takes the
 * next free index, hashes it and publishes the result. Claim keeps a file from the workers, and
 * Get waits for a worker or hashes the file itself.
 */
#include "PackDataServer/PackDigester.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Core/Pack/MD5.h"
#include "Platform/Os/SystemPath.h"

PackDigester::PackDigester(std::vector<std::string> paths, unsigned threads)
    : paths_(std::move(paths)), results_(paths_.size()), taken_(paths_.size(), 0), done_(paths_.size(), 0) {
  // No more workers than files; with 0 threads Get hashes each file on the calling thread.
  const size_t n = std::min<size_t>(threads, paths_.size());
  for (size_t i = 0; i < n; ++i)
    workers_.emplace_back([this] { Work(); });
}

PackDigester::~PackDigester() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  for (std::thread& t : workers_)
    t.join();
}

unsigned PackDigester::DefaultThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

PackDigester::Result PackDigester::DigestFile(const std::string& path) {
  return DigestFile(path, std::make_unique_for_overwrite<uint8_t[]>(kPiece).get());
}

PackDigester::Result PackDigester::DigestFile(const std::string& path, uint8_t* buffer) {
  Result r;
  std::FILE* f = Os::OpenFile(path, "rb");
  if (!f)
    return r;
  MD5 md5;
  size_t n;
  while ((n = std::fread(buffer, 1, kPiece, f)) != 0) {
    MD5::Update(md5, buffer, static_cast<uint32_t>(n));
    r.length += n;
  }
  // fread returns 0 on an error as well as at the end of the file; ferror tells the two apart.
  r.ok = std::ferror(f) == 0;
  std::fclose(f);
  MD5::Final(md5, r.md5);
  return r;
}

void PackDigester::Work() {
  // One read buffer per worker for all its files: no allocation, zeroing
  // or fresh pages per file.
  const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kPiece);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Passes over files that callers took ahead of the workers.
    while (next_ < taken_.size() && taken_[next_])
      ++next_;
    if (stop_ || next_ == taken_.size())
      return;
    const size_t i = next_++;
    taken_[i] = kWorker;
    // Hashing runs without the mutex, so that Claim, Get and the other workers need not wait for
    // file reads.
    lock.unlock();
    const Result r = DigestFile(paths_[i], buffer.get());
    lock.lock();
    results_[i] = r;
    done_[i] = 1;
    doneChanged_.notify_all();
  }
}

bool PackDigester::Claim(size_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= taken_.size() || taken_[index])
    return false;
  taken_[index] = kCaller;
  return true;
}

PackDigester::Result PackDigester::Get(size_t index) {
  if (index >= paths_.size())
    return {};
  std::unique_lock<std::mutex> lock(mutex_);
  // No worker will set done_ for a file that is free or the caller's, so waiting would never end.
  // The digest is not stored: a second Get hashes again.
  if (taken_[index] != kWorker) {
    taken_[index] = kCaller;
    lock.unlock();
    return DigestFile(paths_[index]);
  }
  doneChanged_.wait(lock, [&] { return done_[index] != 0; });
  return results_[index];
}
