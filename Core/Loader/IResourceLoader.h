#pragma once
// How the texture code reads image bytes: loose files by image id, or packs
// (whose records come through the pack bridge instead).
#include <cstdint>
#include <string>

class IResourceLoader {
public:
  virtual ~IResourceLoader() = default;

  virtual int32_t ReservedA(void* unused);
  // Reads exactly `count` bytes of the file at the start of `buffer`.
  // False when the file cannot be opened or holds fewer bytes.
  virtual bool ReadFile(const char* path, void* buffer, uint32_t count);
  virtual bool ReadById(uint32_t id, void* buffer, uint32_t count);
  virtual bool ReservedB(uint32_t a, uint32_t b, uint32_t c);
  virtual bool Exists(const char* folder, uint32_t id);
  // Size of the file, 0 when it cannot be opened.
  virtual int32_t GetFileSize(const char* path);
  virtual int32_t GetSizeById(uint32_t id);
  // At most 255 characters are kept.
  virtual void SetRoot(const char* path);

  const char* GetRoot() const { return root_; }

  // "<root>\05\123\0512345678.tga" for image 512,345,678.
  static std::string LoosePath(const char* root, uint32_t id);

protected:
  char root_[256] = {};
};

// Loose ".tga" files under the program folder's "\image".
class ResourceLoaderFileCL : public IResourceLoader {
public:
  static ResourceLoaderFileCL* Instance();
  ResourceLoaderFileCL();

  bool ReadById(uint32_t id, void* buffer, uint32_t count) override;
  bool Exists(const char* folder, uint32_t id) override;
  int32_t GetSizeById(uint32_t id) override;
};

// Pack mode: the by-id operations answer nothing, records come from the
// pack index.
class ResourceLoaderPackCL : public IResourceLoader {
public:
  static ResourceLoaderPackCL* Instance();
};
