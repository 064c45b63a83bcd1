#pragma once
// What the download benchmarks share: the file they serve (a fixed
// pseudo-random pattern) from a loopback nginx, and their baseline, curl
// writing the same file from the same server into the same place, with the
// one fsync and size check that both sides of each comparison pay.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHandle.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "tools/httpserver/NginxServer.h"

// The served file's size: a smoke run moves 4 MiB instead of 256.
inline size_t ServedFileSize() { return BenchSmokeRun() ? 4u << 20 : 256u << 20; }

// The longest one transfer of a run may take (the whole file at 2 MiB/s on
// loopback): past it the run fails with a message instead of waiting on.
constexpr int kTransferLimitSeconds = 120;

// Writes `size` bytes of the benchmarks' pseudo-random pattern to `path`.
inline void WritePattern(const std::filesystem::path& path, size_t size) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  uint32_t x = 7;
  for (size_t done = 0; done < size; done += block.size()) {
    for (char& c : block) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 23);
    }
    out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
  }
}

// Syncs `file` to disk; false when it cannot be opened or is not `size` bytes.
inline bool SyncAndCheck(const std::filesystem::path& file, int64_t size) {
  FileHandle f;
  if (!f.Open(Os::FromSystemPath(file.string()), false, false, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
              FILE_ATTRIBUTE_NORMAL))
    return false;
  return f.Sync() && f.GetSize() == size;
}

// A loopback nginx (started with `serverConfig`) serving `fileName`, a pattern
// of ServedFileSize() bytes, from <program folder>/<benchFolder>/nginx; both
// sides of a comparison write it to `target` in <benchFolder>/out. The
// folder goes with the object.
struct ServedFile {
  std::filesystem::path folder;
  std::unique_ptr<GameTools::NginxServer> nginx;
  std::string url;
  std::filesystem::path target;
  bool ok = false;

  ServedFile(const std::string& benchFolder, const std::string& fileName, const std::string& serverConfig) {
    folder = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / benchFolder;
    nginx = std::make_unique<GameTools::NginxServer>(folder / "nginx");
    WritePattern(nginx->Root() / fileName, ServedFileSize());
    std::filesystem::create_directories(folder / "out");
    target = folder / "out" / fileName;
    ok = nginx->Start(serverConfig);
    if (!ok)
      std::fprintf(stderr, "nginx: %s\n", nginx->Error().c_str());
    url = nginx->Url("/" + fileName);
  }
  ~ServedFile() {
    nginx.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  ServedFile(const ServedFile&) = delete;
  ServedFile& operator=(const ServedFile&) = delete;
};

// One `curl -s -o target url` per iteration (within the transfer limit),
// each synced and checked.
inline void RunCurlBaseline(benchmark::State& state, bool serverReady, const std::filesystem::path& target,
                            const std::string& url, int64_t size) {
  if (!serverReady) {
    state.SkipWithError("nginx did not start");
    return;
  }
  for (auto _ : state) {
    std::filesystem::remove(target);
    const int rc =
        Os::RunProgram({"curl", "-s", "--max-time", std::to_string(kTransferLimitSeconds), "-o", target.string(), url});
    if (rc != 0 || !SyncAndCheck(target, size)) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

inline void RunCurlBaseline(benchmark::State& state, const ServedFile& served) {
  RunCurlBaseline(state, served.ok, served.target, served.url, int64_t(ServedFileSize()));
}
