/*
 * Reads or measures loose files and turns image ids into their paths. The base class answers by
 * path and refuses everything by id. The loose-file loader overrides the id calls, building a path
 * and handing it to the same helpers, while the pack loader keeps the refusals. Nothing but the
 * root is kept between calls.
 */
#include "Core/Loader/IResourceLoader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "Core/Base/FileCloser.h"
#include "Core/Base/FileHelpers.h"
#include "Platform/Os/SystemPath.h"

namespace {

using File = UniqueFile;

// Leaves the position at the start again; -1 when the first seek or ftell fails.
int64_t LengthOf(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0)
    return -1;
  const long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  return n;
}

bool ReadWhole(const std::string& path, void* buffer, uint32_t count) {
  File f(Os::OpenFile(path, "rb"));
  if (!f)
    return false;
  // Reading zero bytes of a file that opens succeeds, even with a null buffer.
  if (count == 0)
    return true;
  return buffer && std::fread(buffer, 1, count, f.get()) == count;
}

int32_t SizeOf(const std::string& path) {
  File f(Os::OpenFile(path, "rb"));
  if (!f)
    return 0;
  const int64_t n = LengthOf(f.get());
  // The result is 32 bits wide: a file of 3,000,000,000 bytes reports 0, like one that cannot be
  // opened.
  return n < 0 || n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

} // namespace

int32_t IResourceLoader::ReservedA(void*) { return 0; }
bool IResourceLoader::ReservedB(uint32_t, uint32_t, uint32_t) { return false; }
bool IResourceLoader::ReadFile(const char* path, void* buffer, uint32_t count) {
  return path && ReadWhole(path, buffer, count);
}
bool IResourceLoader::ReadById(uint32_t, void*, uint32_t) { return false; }
bool IResourceLoader::Exists(const char*, uint32_t) { return false; }
int32_t IResourceLoader::GetFileSize(const char* path) { return path ? SizeOf(path) : 0; }
int32_t IResourceLoader::GetSizeById(uint32_t) { return 0; }

void IResourceLoader::SetRoot(const char* path) {
  if (!path)
    path = "";
  std::strncpy(root_, path, sizeof root_ - 1);
  root_[sizeof root_ - 1] = '\0';
}

std::string IResourceLoader::LoosePath(const char* root, uint32_t id) {
  char tail[48];
  // The largest id, 4294967295, gives "\42\949\4294967295.tga": 22 characters, well inside the
  // buffer.
  std::snprintf(tail, sizeof tail, "\\%02u\\%03u\\%010u.tga", id / 100000000u, (id % 100000000u) / 100000u, id);
  return std::string(root ? root : "") + tail;
}

ResourceLoaderFileCL* ResourceLoaderFileCL::Instance() {
  static ResourceLoaderFileCL* const instance = new ResourceLoaderFileCL();
  return instance;
}

ResourceLoaderFileCL::ResourceLoaderFileCL() { SetRoot((GetExePath() + "\\image").c_str()); }

bool ResourceLoaderFileCL::ReadById(uint32_t id, void* buffer, uint32_t count) {
  return ReadWhole(LoosePath(root_, id), buffer, count);
}

int32_t ResourceLoaderFileCL::GetSizeById(uint32_t id) { return SizeOf(LoosePath(root_, id)); }

// Looks under the given folder, not under root_. With the error code, is_regular_file returns
// false instead of throwing.
bool ResourceLoaderFileCL::Exists(const char* folder, uint32_t id) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Os::ToSystemPath(LoosePath(folder, id)), ec);
}

ResourceLoaderPackCL* ResourceLoaderPackCL::Instance() {
  static ResourceLoaderPackCL* const instance = new ResourceLoaderPackCL();
  return instance;
}
