#include "Core/PackIndex/PackDigester.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "Core/Pack/MD5.h"
#include "Core/Pack/MD5Lanes.h"
#include "Platform/Os/OsThread.h"
#include "Platform/Os/SystemPath.h"

PackDigester::PackDigester(std::vector<std::string> paths, unsigned threads)
    : paths_(std::move(paths)), results_(paths_.size()), taken_(paths_.size(), 0), done_(paths_.size(), 0) {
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

unsigned PackDigester::DefaultThreads() { return std::clamp(Os::UsableProcessorCount() - 1, 1u, 4u); }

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
  r.ok = std::ferror(f) == 0;
  std::fclose(f);
  MD5::Final(md5, r.md5);
  return r;
}

void PackDigester::DigestFiles(const std::vector<const std::string*>& paths, uint8_t* buffers,
                               std::vector<Result>& out) {
  const size_t n = paths.size();
  out.assign(n, Result{});
  struct Stream {
    std::FILE* file = nullptr;
    MD5 md5;
    const uint8_t* at = nullptr;
    size_t left = 0;    // bytes read and not hashed yet
    bool end = false;   // nothing more to read
    bool plain = false; // holds a partial block: hashed alone from now on
  };
  std::vector<Stream> streams(n);
  for (size_t i = 0; i < n; ++i) {
    streams[i].file = Os::OpenFile(*paths[i], "rb");
    streams[i].end = streams[i].file == nullptr;
  }
  for (;;) {
    bool busy = false;
    for (size_t i = 0; i < n; ++i) {
      Stream& s = streams[i];
      if (s.left == 0 && !s.end) {
        uint8_t* buffer = buffers + i * kLanePiece;
        s.left = std::fread(buffer, 1, kLanePiece, s.file);
        s.at = buffer;
        out[i].length += s.left;
        s.end = s.left == 0;
      }
      busy = busy || s.left != 0;
    }
    if (!busy)
      break;
    // Whole blocks of every stream that has some go through the lanes
    // together, as many as the shortest of them has.
    MD5* contexts[MD5Lanes::kLanes];
    const uint8_t* data[MD5Lanes::kLanes];
    int lanes = 0;
    size_t blocks = SIZE_MAX;
    for (size_t i = 0; i < n; ++i) {
      Stream& s = streams[i];
      if (!s.plain && s.left >= 64) {
        contexts[lanes] = &s.md5;
        data[lanes] = s.at;
        ++lanes;
        blocks = std::min(blocks, s.left / 64);
      }
    }
    if (lanes != 0) {
      MD5Lanes::UpdateBlocks(contexts, data, lanes, blocks);
      for (size_t i = 0; i < n; ++i) {
        Stream& s = streams[i];
        if (!s.plain && s.left >= 64) {
          s.at += 64 * blocks;
          s.left -= 64 * blocks;
        }
      }
    }
    // A piece that ends in a partial block (the end of the file) is
    // finished alone.
    for (Stream& s : streams)
      if (s.left != 0 && (s.plain || s.left < 64)) {
        MD5::Update(s.md5, s.at, static_cast<uint32_t>(s.left));
        s.left = 0;
        s.plain = true;
      }
  }
  for (size_t i = 0; i < n; ++i) {
    Stream& s = streams[i];
    if (!s.file)
      continue;
    out[i].ok = std::ferror(s.file) == 0;
    std::fclose(s.file);
    MD5::Final(s.md5, out[i].md5);
  }
}

size_t PackDigester::TakeBatch(size_t from, std::vector<size_t>& batch, std::vector<const std::string*>& paths) {
  batch.clear();
  paths.clear();
  for (size_t i = from; i < taken_.size() && batch.size() < MD5Lanes::kLanes; ++i)
    if (!taken_[i]) {
      taken_[i] = kWorker;
      batch.push_back(i);
      paths.push_back(&paths_[i]);
    }
  return batch.size();
}

void PackDigester::HashBatch(std::unique_lock<std::mutex>& lock, uint8_t* buffers, const std::vector<size_t>& batch,
                             const std::vector<const std::string*>& paths, std::vector<Result>& results) {
  lock.unlock();
  DigestFiles(paths, buffers, results);
  lock.lock();
  for (size_t k = 0; k < batch.size(); ++k) {
    results_[batch[k]] = results[k];
    done_[batch[k]] = 1;
  }
  doneChanged_.notify_all();
}

void PackDigester::Work() {
  // The merge's own thread copies the packs, and it alone bounds the
  // merge's time while the workers keep ahead: they run on what it leaves.
  Os::SetCurrentThreadPriority(Os::ThreadPriority::Background);
  // Buffers per worker for all its files: no allocation, zeroing or fresh
  // pages per file.
  const auto buffers = std::make_unique_for_overwrite<uint8_t[]>(kLanePiece * MD5Lanes::kLanes);
  std::vector<size_t> batch;
  std::vector<const std::string*> paths;
  std::vector<Result> results;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (next_ < taken_.size() && taken_[next_])
      ++next_;
    if (stop_ || TakeBatch(next_, batch, paths) == 0)
      return;
    HashBatch(lock, buffers.get(), batch, paths, results);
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
  if (taken_[index] == kCaller || (taken_[index] == 0 && workers_.empty())) {
    taken_[index] = kCaller;
    lock.unlock();
    return DigestFile(paths_[index]);
  }
  if (taken_[index] == 0) {
    // The workers are all busy: rather than wait, hash this file with the
    // next ones no one has taken, as a worker would.
    if (!callerBuffers_)
      callerBuffers_ = std::make_unique_for_overwrite<uint8_t[]>(kLanePiece * MD5Lanes::kLanes);
    std::vector<size_t> batch;
    std::vector<const std::string*> paths;
    std::vector<Result> results;
    TakeBatch(index, batch, paths);
    HashBatch(lock, callerBuffers_.get(), batch, paths, results);
  }
  doneChanged_.wait(lock, [&] { return done_[index] != 0; });
  return results_[index];
}
