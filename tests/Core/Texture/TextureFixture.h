#pragma once
// Packs of pictures written by the tools into a temporary folder, read
// through a pack index, bridge and loader of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/PackFixture.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Os/Tick.h"
#include "tools/ImageRecordWriter.h"

// A picture with transparent holes and colours exact in 4 bits and 5:6:5,
// uniform over 4 x 4 blocks so that DXT5 keeps it exactly.
inline GameTools::Picture TestPicture(uint16_t w, uint16_t h) {
  static const uint32_t kColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0x00000000u, 0x88FF00FFu};
  GameTools::Picture p;
  p.width = w;
  p.height = h;
  p.argb.resize(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.argb[size_t(y) * w + x] = kColours[size_t((x / 4 + 3 * (y / 4)) % 6)];
  return p;
}

class PackTextureTest : public ::testing::Test {
protected:
  packfixture::TempFolder tmp{"textures"};
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  std::unique_ptr<ResourceLoaderManagerCL> loader;
  GameTools::MpkWriter pack{1};
  std::vector<GameTools::ContainerPack> packs;

  void Add(const GameTools::ImageRecordData& image) {
    const uint32_t d = pack.AddData(image.stored);
    pack.AddRecord(image.fields.id, GameTools::EncodePackRecord(image.fields), d);
  }
  // Writes the pack of group `packNumber` and opens the folder.
  void Open(uint32_t packNumber) {
    packs.push_back({packNumber, pack.Build()});
    const std::string dir = tmp.Path("resource2");
    ASSERT_FALSE(GameTools::WriteResourceFolder(dir, packs).empty());
    bridge.InitFolders(dir, nullptr);
    loader = std::make_unique<ResourceLoaderManagerCL>(8u << 20, 1u << 20, &bridge);
    TextureEnvironment::SetLoader(loader.get());
    TextureEnvironment::SetBridge(&bridge);
  }
  void TearDown() override {
    // The asynchronous load switch is process-wide: each test starts without.
    SetAsyncTextureLoadFlag(false);
    TextureEnvironment::SetLoader(nullptr);
    TextureEnvironment::SetBridge(nullptr);
  }
};

// Waits for another thread (loader, draw thread) to bring `done` about;
// false after a minute, so that a fault fails the test instead of hanging
// it until ctest's time-out.
template <class Done>
bool WaitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    Os::SleepMs(1);
  }
  return true;
}

// Pixels of a texture's level 0.
inline std::vector<uint32_t> Pixels(const Gfx::TexturePtr& t) {
  std::vector<uint32_t> argb;
  if (t)
    t->ReadPixels(argb);
  return argb;
}
