#pragma once
// The launcher's downloader interface: one address into one local file, in
// blocks, with progress, cancel between blocks, a length check and retries.
// CINetDownLoad (INetDownLoad.h) is the one implementation.
#include <cstdint>
#include <string>

// Called after every read with (announced length or 0, bytes so far), on
// the downloading thread.
using DownloadProgressCallback = void (*)(uint64_t total, uint64_t received);

// Results of DownLoad.
constexpr int kDownloadComplete = 0;  // the file's length is the announced one
constexpr int kDownloadCancelled = 2; // the owner set cancel
constexpr int kDownloadFailed = 3;

class IDownLoad {
public:
  virtual ~IDownLoad() = default;
  virtual bool Init() = 0;
  virtual bool Uninit() = 0;
  // Blocking: address (program text) into the file at a program path.
  virtual int DownLoad(const std::string& address, const std::string& target) = 0;
  virtual void SetProgressCallback(DownloadProgressCallback callback) = 0;
};
