#pragma once
// The baseline of the download benchmarks: curl writing the same file from
// the same server into the same place, and the one fsync and size check that
// both sides of each comparison pay.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Core/Base/FileHandle.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"

// Syncs `file` to disk; false when it cannot be opened or is not `size` bytes.
inline bool SyncAndCheck(const std::filesystem::path& file, int64_t size) {
  FileHandle f;
  if (!f.Open(Os::FromSystemPath(file.string()), false, false, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
              FILE_ATTRIBUTE_NORMAL))
    return false;
  return f.Sync() && f.GetSize() == size;
}

// One `curl -s -o target url` per iteration, each synced and checked.
inline void RunCurlBaseline(benchmark::State& state, bool serverReady, const std::filesystem::path& target,
                            const std::string& url, int64_t size) {
  if (!serverReady) {
    state.SkipWithError("nginx did not start");
    return;
  }
  for (auto _ : state) {
    std::filesystem::remove(target);
    const int rc = Os::RunProgram({"curl", "-s", "-o", target.string(), url});
    if (rc != 0 || !SyncAndCheck(target, size)) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
