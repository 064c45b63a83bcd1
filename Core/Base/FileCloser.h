#pragma once
// Owning C streams: a stream held by UniqueFile is closed when its owner
// goes, whatever way the owner leaves. A caller that must know whether a
// written stream's last bytes reached the file releases it and closes it
// itself.
#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(std::FILE* f) const noexcept {
    if (f)
      std::fclose(f);
  }
};

using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
