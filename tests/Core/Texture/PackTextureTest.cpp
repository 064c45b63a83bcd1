#include <gtest/gtest.h>

#include <stb_image.h>
#include <cstring>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/PackUpdater.h"
#include "Core/Texture/DXMultiTextureCL.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/ImageLoadHandle.h"
#include "Core/Texture/InfoTexture.h"
#include "Core/Texture/RenderStatistics.h"
#include "Core/Texture/TextureFactory.h"
#include "Core/Texture/TextureTilePool.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "TextureFixture.h"
#include "tools/LooseImageWriter.h"

using GameTools::BlockCompression;

namespace {

// The texture of `id` built as the draw side builds it.
RDSmartPtr<ITexture> Build(uint32_t id) {
  RDSmartPtr<ITexture> t = CreateTextureById(id, nullptr, false);
  if (!t || !t->LoadById(id, 0, nullptr) || !t->GetLoadHandle())
    return {};
  t->MakeTinyToImage(nullptr);
  return t;
}

// The picture's pixel as the texture format keeps it.
uint32_t Expected(uint32_t argb, uint32_t format) {
  if (format == 26 || argb >> 24 == 0)
    return argb >> 24 == 0 && format != 21 ? 0 : argb;
  return argb;
}

void ExpectPart(ITexture* part, const GameTools::Picture& p, uint32_t format) {
  int32_t ox = 0, oy = 0;
  part->GetOffset(&ox, &oy);
  const Gfx::TexturePtr t = part->GetD3DTexture();
  ASSERT_TRUE(t);
  const std::vector<uint32_t> px = Pixels(t);
  for (int y = 0; y < int(t->Height()); ++y)
    for (int x = 0; x < int(t->Width()); ++x) {
      const int sx = ox + x, sy = oy + y;
      const uint32_t want = sx < p.width && sy < p.height ? Expected(p.At(sx, sy), format) : 0;
      ASSERT_EQ(px[size_t(y) * t->Width() + x], want) << "at " << sx << "," << sy;
    }
}

} // namespace

TEST_F(PackTextureTest, TiledRecordsBuildThePicture) {
  struct Case {
    uint32_t id, format;
    uint8_t exponent;
    BlockCompression compression;
    uint16_t w, h;
  };
  const Case cases[] = {
      {100000001, 21, 4, BlockCompression::Stored, 40, 20},    {100000002, 26, 4, BlockCompression::Deflate, 40, 20},
      {100000003, 21, 5, BlockCompression::Lzma, 100, 20},     {100000004, 26, 5, BlockCompression::Stored, 64, 64},
      {100000005, 21, 7, BlockCompression::Deflate, 100, 100}, // one 128 x 128 x 4 tile: 65,536 bytes
  };
  for (const Case& c : cases)
    Add(GameTools::MakeTiledImage(c.id, TestPicture(c.w, c.h), c.format, c.exponent, c.compression));
  Open(10000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RDSmartPtr<ITexture> t = Build(c.id);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->IsLoaded());
    EXPECT_EQ(t->GetLoadHandle(), nullptr);
    const Gfx::TexturePtr tex = t->GetD3DTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), DXTextureCL::RoundTextureSize(c.w));
    EXPECT_EQ(tex->Height(), DXTextureCL::RoundTextureSize(c.h));
    EXPECT_EQ(uint32_t(tex->GetFormat()), c.format);
    ExpectPart(t.get(), TestPicture(c.w, c.h), c.format);
  }
}

TEST_F(PackTextureTest, LargeTiledRecordIsDrawnAsParts) {
  const GameTools::Picture big = TestPicture(300, 300), tall = TestPicture(50, 300);
  Add(GameTools::MakeTiledImage(100000010, big, 26, 5, BlockCompression::Lzma, 3, -2));
  Add(GameTools::MakeTiledImage(100000011, tall, 21, 4, BlockCompression::Deflate));
  Open(10000);
  RDSmartPtr<ITexture> t = Build(100000010);
  ASSERT_TRUE(dynamic_cast<DXMultiTextureCL*>(t.get()));
  ASSERT_EQ(t->GetPartCount(), 9);
  for (int32_t i = 0; i < t->GetPartCount(); ++i) {
    RDSmartPtr<ITexture> part;
    t->GetPart(part, i);
    ASSERT_TRUE(part);
    int32_t ox = 0, oy = 0;
    part->GetOffset(&ox, &oy);
    part->SetOffset(ox - 3, oy + 2); // the record's offset moves every part
    ExpectPart(part.get(), big, 26);
  }
  RDSmartPtr<ITexture> narrow = Build(100000011);
  ASSERT_EQ(narrow->GetPartCount(), 2);
  RDSmartPtr<ITexture> second;
  narrow->GetPart(second, 1);
  EXPECT_EQ(second->GetD3DTexture()->Height(), 64u);
  ExpectPart(second.get(), tall, 21);
}

TEST_F(PackTextureTest, Dxt5RecordsSingleAndMultiPart) {
  const GameTools::Picture small = TestPicture(64, 32), big = TestPicture(300, 300);
  Add(GameTools::MakeDxt5Image(100000020, small, BlockCompression::Deflate));
  Add(GameTools::MakeDxt5PartsImage(100000021, big, BlockCompression::Lzma));
  Add(GameTools::MakeDxt5Image(100000022, small, BlockCompression::Stored));
  Open(10000);
  for (uint32_t id : {100000020u, 100000022u}) {
    RDSmartPtr<ITexture> t = Build(id);
    ASSERT_TRUE(t && t->GetD3DTexture());
    EXPECT_EQ(t->GetFormat(), PackRecord::kFormatDxt5);
    EXPECT_EQ(Pixels(t->GetD3DTexture()), small.argb);
  }
  RDSmartPtr<ITexture> multi = Build(100000021);
  ASSERT_TRUE(dynamic_cast<DXMultiTextureCL*>(multi.get()));
  ASSERT_EQ(multi->GetPartCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    RDSmartPtr<ITexture> part;
    multi->GetPart(part, i);
    ExpectPart(part.get(), big, 21);
  }
}

// Pack 55,005 replaced while the game runs: image 500,005,001 had 64
// stored bytes and now has 6,144. Loaded again on the loader thread after
// the merge, it is built from the new pack's bytes, not from the cached
// block of the old ones.
TEST_F(PackTextureTest, ImageOfAReplacedPackIsBuiltFromTheNewPack) {
  constexpr uint32_t kId = 500005001;
  const GameTools::Picture before = TestPicture(4, 4), after = TestPicture(40, 24);
  Add(GameTools::MakeTiledImage(kId, before, 21, 2, BlockCompression::Stored));
  Open(55005);
  index.SetUpdatesAllowed(1);
  loader->Start();
  SetAsyncTextureLoadFlag(true);
  // Made and loaded as the draw side does; the bytes come from the loader
  // thread.
  auto load = [&] {
    RDSmartPtr<ITexture> t = CreateTextureById(kId, nullptr, false);
    if (!t || !t->LoadById(kId, 0, nullptr) || !WaitUntil([&] { return t->GetLoadHandle() != nullptr; }))
      return RDSmartPtr<ITexture>();
    return t;
  };
  RDSmartPtr<ITexture> first = load();
  ASSERT_TRUE(first);
  first->MakeTinyToImage(nullptr);
  ExpectPart(first.get(), before, 21);
  first.Reset();

  const GameTools::ImageRecordData image = GameTools::MakeTiledImage(kId, after, 21, 4, BlockCompression::Stored);
  ASSERT_EQ(image.stored.size(), 6144u);
  GameTools::MpkWriter replacing(1);
  const uint32_t d = replacing.AddData(image.stored);
  replacing.AddRecord(kId, GameTools::EncodePackRecord(image.fields), d);
  const std::string dir = tmp.Path("resource2");
  ASSERT_TRUE(GameTools::MpkWriter::WriteFile(PackUpdater::PackFileName(dir, 55005), replacing.Build()));
  bridge.UpdataMPKFiles(dir.c_str(), nullptr);

  RDSmartPtr<ITexture> second = load();
  ASSERT_TRUE(second);
  const uint8_t* bytes = second->GetLoadHandle()->Bytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + image.stored.size()), image.stored);
  second->MakeTinyToImage(nullptr);
  ExpectPart(second.get(), after, 21);
  second.Reset();
  loader->Stop();
}

TEST(PackTextureBounds, TilesAndEmbeddedImagesStayInsideTheData) {
  // Cell entries 0x0000 and 0x0102 with exponent 4: tile 1 lands at (32, 16).
  PackRecord r;
  r.id = 1;
  r.format = 21;
  r.storedWidth = r.width = 48;
  r.storedHeight = r.height = 32;
  r.tileExponent = 4;
  r.partCount = 3; // one more tile than the data holds
  r.cells.reset(new uint16_t[3]{0x0000, 0x0102, 0x0101});
  std::vector<uint8_t> raw(2 * 16 * 16 * 4);
  for (size_t i = 0; i < raw.size() / 4; ++i) {
    const uint32_t v = i < 256 ? 0xFF112233u : 0xFF445566u;
    std::memcpy(raw.data() + i * 4, &v, 4);
  }
  r.rawSize = r.packedSize = uint32_t(raw.size());
  r.compression = 0;
  DXTextureCL t(nullptr, r);
  t.SetLoadHandle(new ImageLoadHandle(raw.data(), 1));
  EXPECT_EQ(t.MakeTinyToImage(nullptr), 1);
  const std::vector<uint32_t> px = Pixels(t.GetD3DTexture());
  ASSERT_EQ(px.size(), 64u * 32u);
  EXPECT_EQ(px[0], 0xFF112233u);
  EXPECT_EQ(px[16 * 64 + 32], 0xFF445566u);
  EXPECT_EQ(px[16 * 64 + 16], 0u); // the third cell has no data
  EXPECT_EQ(px[20], 0u);
  EXPECT_EQ(t.MakeTinyToImage(nullptr), 0); // no handle any more

  // An embedded image beyond the decoded data is not read.
  PackRecord d;
  d.id = 2;
  d.format = PackRecord::kFormatDxt5;
  d.partCount = 1;
  d.rawSize = d.packedSize = uint32_t(raw.size());
  d.embeddedOffset = int32_t(raw.size()) - 10;
  d.embeddedSize = 100;
  DXTextureCL dxt(nullptr, d);
  dxt.SetLoadHandle(new ImageLoadHandle(raw.data(), 2));
  dxt.MakeTinyToImage(nullptr);
  EXPECT_FALSE(dxt.GetD3DTexture());
  EXPECT_TRUE(dxt.IsLoaded());
}

TEST(PackTextureBounds, TilesOfAnOddFormatWordAreNotWrittenPastTheTexture) {
  // Format 28 keeps one byte per pixel, while tiles of any format but 21 are
  // laid out with two: the rows would run past the texture. Built whole and
  // as parts (stored width over 128), under ASan this must stay inside.
  for (uint16_t width : {uint16_t(48), uint16_t(300)}) {
    PackRecord r;
    r.id = 1;
    r.format = 28;
    r.storedWidth = r.width = width;
    r.storedHeight = r.height = 32;
    r.tileExponent = 4;
    r.partCount = 2;
    r.cells.reset(new uint16_t[2]{0x0000, 0x0102});
    std::vector<uint8_t> raw(2 * 16 * 16 * 2, 0xAB);
    r.rawSize = r.packedSize = uint32_t(raw.size());
    if (width <= 128) {
      DXTextureCL t(nullptr, r);
      t.SetLoadHandle(new ImageLoadHandle(raw.data(), 1));
      EXPECT_EQ(t.MakeTinyToImage(nullptr), 1);
    } else {
      DXMultiTextureCL t(nullptr, r);
      t.SetLoadHandle(new ImageLoadHandle(raw.data(), 1));
      t.MakeTinyToImage(nullptr);
    }
  }
}

TEST(PackTextureBounds, HitTestReadsAlphaByFormat) {
  DXTextureCL t16(nullptr);
  ASSERT_TRUE(t16.CreateTextureM(16, 16, 1, 0, 26, 1, false));
  void* bits = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(t16.LockAll(&bits, 0));
  static_cast<uint16_t*>(bits)[0] = 0x0FFF;
  static_cast<uint16_t*>(bits)[1] = 0x1000;
  t16.Unlock();
  EXPECT_FALSE(t16.HitTest(0, 0));
  EXPECT_TRUE(t16.HitTest(1, 0));
  EXPECT_FALSE(t16.HitTest(16, 0));
  DXTextureCL t32(nullptr);
  ASSERT_TRUE(t32.CreateTextureM(16, 16, 1, 0, 21, 1, false));
  t32.SetOffset(5, 5);
  ASSERT_TRUE(t32.Lock(0, 0, 1, 2, &bits, 0, &pitch));
  static_cast<uint32_t*>(bits)[0] = 0x1EFFFFFFu; // alpha 30
  static_cast<uint32_t*>(bits)[1] = 0x1F000000u; // alpha 31
  t32.Unlock();
  EXPECT_FALSE(t32.HitTest(5, 5));
  EXPECT_TRUE(t32.HitTest(6, 5));
  EXPECT_FALSE(t32.IsPointIn(4, 5));
  EXPECT_FALSE(t32.Lock(0, 0, 1, 17, &bits, 0, &pitch)); // outside: refused, logged
}

// The last pixel of a 16 x 16 texture of every format the device takes,
// on a plain texture and on a proxy's hit image: decoded by its format
// (without alpha: opaque), and under ASan nothing past the pixel copy is
// read (a 16-bit pixel has no fourth byte).
// A tiled record with parts whose raw size is 0 holds empty data, not no
// data: it becomes an empty, transparent texture.
TEST(PackTextureBounds, TiledRecordOfRawSizeZeroIsAnEmptyTexture) {
  for (uint32_t format : {21u, 26u}) {
    PackRecord r;
    r.id = 1;
    r.format = format;
    r.storedWidth = r.width = 40;
    r.storedHeight = r.height = 20;
    r.tileExponent = 4;
    r.partCount = 2;
    r.cells.reset(new uint16_t[2]{0x0000, 0x0102});
    r.rawSize = r.packedSize = 0;
    const uint8_t none = 0;
    DXTextureCL t(nullptr, r);
    t.SetLoadHandle(new ImageLoadHandle(&none, 1));
    EXPECT_EQ(t.MakeTinyToImage(nullptr), 1);
    EXPECT_TRUE(t.IsLoaded()) << format;
    EXPECT_EQ(t.GetLoadHandle(), nullptr);
    const Gfx::TexturePtr tex = t.GetD3DTexture();
    ASSERT_TRUE(tex) << format;
    EXPECT_EQ(tex->Width(), 64u);
    EXPECT_EQ(tex->Height(), 32u);
    for (uint32_t p : Pixels(tex))
      ASSERT_EQ(p, 0u) << format;
  }
}

TEST(PackTextureBounds, HitTestDecodesTheLastPixelOfEveryFormat) {
  struct Case {
    Gfx::Format format;
    std::vector<uint8_t> clear, solid; // the pixel's bytes (its 4 x 4 block's for DXT5)
    bool clearHits;
  };
  std::vector<uint8_t> dxtClear(16, 0), dxtSolid(16, 0);
  dxtSolid[0] = 0xFF; // alpha endpoint 0 opaque, every index 0
  const Case cases[] = {
      {Gfx::Format::A8R8G8B8, {0xFF, 0xFF, 0xFF, 0x00}, {0, 0, 0, 0x1F}, false},
      {Gfx::Format::X8R8G8B8, {0, 0, 0, 0}, {0xFF, 0, 0, 0}, true},
      {Gfx::Format::R5G6B5, {0, 0}, {0xFF, 0xFF}, true},
      {Gfx::Format::A4R4G4B4, {0xFF, 0x0F}, {0x00, 0x10}, false},
      {Gfx::Format::A8, {0x00}, {0x1F}, false},
      {Gfx::Format::DXT5, dxtClear, dxtSolid, false},
  };
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  ResourceLoaderManagerCL looseFiles(1u << 20, 1u << 20, &bridge);
  looseFiles.SetPackMode(0); // proxies test their hit image in loose-file mode
  TextureEnvironment::SetLoader(&looseFiles);
  PackRecord sized;
  sized.storedWidth = sized.width = 16;
  sized.storedHeight = sized.height = 16;
  for (const Case& c : cases) {
    ASSERT_TRUE(Gfx::IsSupportedTextureFormat(c.format));
    DXTextureCL plain(nullptr);
    InfoTexture proxy(sized, nullptr);
    for (ITexture* t : {static_cast<ITexture*>(&plain), static_cast<ITexture*>(&proxy)}) {
      SCOPED_TRACE(testing::Message() << "format " << uint32_t(c.format) << (t == &plain ? " plain" : " proxy"));
      t->CreateTextureM(16, 16, 1, 0, uint32_t(c.format), 1, false);
      const int32_t at = c.format == Gfx::Format::DXT5 ? 12 : 15;
      for (const auto* bytes : {&c.clear, &c.solid}) {
        void* bits = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(t->Lock(at, at, 16, 16, &bits, 0, &pitch));
        std::memcpy(bits, bytes->data(), bytes->size());
        t->Unlock();
        EXPECT_EQ(t->HitTest(15, 15), bytes == &c.solid || c.clearHits);
      }
      EXPECT_FALSE(t->HitTest(16, 15));
    }
  }
  TextureEnvironment::SetLoader(nullptr);
}

TEST(PackTextureBounds, SaveAsTgaOpensWithTheSamePixels) {
  const GameTools::Picture p = TestPicture(20, 12);
  const std::vector<uint8_t> tga = GameTools::EncodeTga(p.width, p.height, p.argb);
  DXTextureCL t(nullptr);
  ASSERT_TRUE(t.CreateFromMemory(tga.data(), uint32_t(tga.size()), 0));
  ASSERT_TRUE(t.GetD3DTexture());
  EXPECT_EQ(t.GetWidth(), 20);
  packfixture::TempFolder tmp{"save"};
  const std::string path = tmp.Path("out.tga");
  ASSERT_TRUE(t.SaveAsTGA(path.c_str()));
  int w = 0, h = 0, n = 0;
  stbi_uc* rgba = stbi_load(Os::ToSystemPath(path).c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(rgba);
  ASSERT_EQ(w, 20);
  ASSERT_EQ(h, 12);
  for (int i = 0; i < w * h; ++i) {
    const uint32_t got = uint32_t(rgba[i * 4 + 3]) << 24 | uint32_t(rgba[i * 4]) << 16 |
                         uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
    ASSERT_EQ(got, p.argb[size_t(i)]) << i;
  }
  stbi_image_free(rgba);
  // DDS written by the project's writer reads back the same, in 32 and 16 bits.
  const std::string dds = tmp.Path("out.dds");
  ASSERT_TRUE(t.SaveAsDDS(dds.c_str()));
  DXTextureCL again(nullptr);
  ASSERT_TRUE(again.LoadFromFile(dds.c_str(), 0, nullptr));
  ASSERT_TRUE(again.GetD3DTexture());
  EXPECT_EQ(again.GetFormat(), 21u);
  EXPECT_EQ(Pixels(again.GetD3DTexture()), p.argb);
  DXTextureCL sixteen(nullptr);
  ASSERT_TRUE(sixteen.CreateFromMemory(tga.data(), uint32_t(tga.size()), 26));
  ASSERT_TRUE(sixteen.SaveAsDDS(dds.c_str()));
  ASSERT_TRUE(again.LoadFromFile(dds.c_str(), 0, nullptr));
  EXPECT_EQ(again.GetFormat(), 26u);
  EXPECT_EQ(Pixels(again.GetD3DTexture()), Pixels(sixteen.GetD3DTexture()));
  // Bytes that are no image: true, and no texture.
  const uint8_t junk[8] = {1, 2, 3};
  EXPECT_TRUE(t.CreateFromMemory(junk, 8, 0));
  EXPECT_FALSE(t.GetD3DTexture());
  EXPECT_FALSE(t.SaveAsTGA(path.c_str()));
}

TEST_F(PackTextureTest, ProxyPointAndHitTests) {
  GameTools::Picture p = TestPicture(40, 20);
  Add(GameTools::MakeTiledImage(100000030, p, 26, 4, BlockCompression::Deflate));
  Add(GameTools::MakeTiledImage(100000031, TestPicture(20, 20), 21, 4, BlockCompression::Stored));
  Add(GameTools::MakeDxt5Image(100000032, p, BlockCompression::Lzma));
  // The same 16-bit tiles under format 23 (R5G6B5, no alpha): every stored
  // pixel is opaque, whatever its top bits.
  GameTools::ImageRecordData noAlpha = GameTools::MakeTiledImage(100000033, p, 26, 4, BlockCompression::Stored);
  noAlpha.fields.format = 23;
  Add(noAlpha);
  Open(10000);
  RDSmartPtr<ITexture> opaque = CreateTextureById(100000033, nullptr, true);
  ASSERT_TRUE(opaque && opaque->IsProxy());
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 40; x += 5)
      EXPECT_TRUE(opaque->HitTest(x, y)) << x << "," << y;
  RDSmartPtr<ITexture> small = CreateTextureById(100000031, nullptr, true);
  ASSERT_TRUE(small && small->IsProxy());
  EXPECT_TRUE(small->IsPointIn(50, 5)); // narrow images answer for 64 pixels
  EXPECT_FALSE(small->IsPointIn(5, 25));
  for (uint32_t id : {100000030u, 100000032u}) {
    RDSmartPtr<ITexture> proxy = CreateTextureById(id, nullptr, true);
    ASSERT_TRUE(proxy);
    for (int y = 0; y < 20; y += 3)
      for (int x = 0; x < 40; x += 5)
        EXPECT_EQ(proxy->HitTest(x, y), (p.At(x, y) >> 24) != 0) << id << " " << x << "," << y;
  }
  // No stored cell over the point: a miss.
  GameTools::Picture holes = TestPicture(40, 20);
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x)
      holes.argb[size_t(y) * 40 + x] = 0;
  EXPECT_FALSE(CreateTextureById(100000030, nullptr, true)->HitTest(45, 5));
}

TEST(PackTextureBounds, Format26TexturesBorrowFromThePoolAndGiveBack) {
  std::unique_ptr<Gfx::Device> device = Gfx::Device::CreateOffline(Gfx::PresentParams{});
  TextureTilePool pool;
  pool.Fill(device.get());
  TextureEnvironment::SetStandalonePool(&pool);
  const int32_t cls = TextureTilePool::ClassOf(64, 32);
  {
    DXTextureCL t(nullptr);
    ASSERT_TRUE(t.CreateTextureM(64, 32, 1, 0, 26, 1, true));
    EXPECT_TRUE(t.IsPooled());
    EXPECT_EQ(t.GetTextureWidth(), 64);
    EXPECT_EQ(pool.FreeCount(cls), pool.AllocCount(cls) - 1);
    DXTextureCL own(nullptr);
    ASSERT_TRUE(own.CreateTextureM(64, 32, 1, 0, 21, 1, false));
    EXPECT_FALSE(own.IsPooled());
    EXPECT_EQ(own.GetTextureWidth(), 0);
  }
  // Released with its image; the pool keeps it (the class is mostly free,
  // so it is let go and the class shrinks by one).
  EXPECT_EQ(pool.AllocCount(cls), 99);
  EXPECT_EQ(pool.FreeCount(cls), 99);
  TextureEnvironment::SetStandalonePool(nullptr);
}

TEST(PackTextureBounds, Dxt5PartsPastTheDataStayEmpty) {
  GameTools::Picture p = TestPicture(8, 8);
  const std::vector<uint8_t> file = GameTools::EncodeDxt5Dds(p);
  std::vector<uint8_t> raw = file;
  raw.insert(raw.end(), file.begin(), file.begin() + 40); // the second part is cut short
  PackRecord r;
  r.id = 5;
  r.format = PackRecord::kFormatDxt5;
  r.width = r.storedWidth = 300;
  r.height = r.storedHeight = 8;
  r.partCount = 3;
  r.parts.reset(new PackPart[3]);
  r.parts[0] = {0, 0, 0, uint32_t(file.size())};
  r.parts[1] = {1, 0, 0, uint32_t(file.size())}; // claims more than is left
  r.parts[2] = {2, 0, 0, 0xFFFFFFF0u};           // would wrap a 32-bit sum
  r.rawSize = r.packedSize = uint32_t(raw.size());
  DXMultiTextureCL t(nullptr, r);
  t.SetLoadHandle(new ImageLoadHandle(raw.data(), 5));
  t.MakeTinyToImage(nullptr);
  ASSERT_EQ(t.GetPartCount(), 3);
  RDSmartPtr<ITexture> part;
  EXPECT_EQ(Pixels(t.GetPart(part, 0)->GetD3DTexture()), p.argb);
  EXPECT_FALSE(t.GetPart(part, 1)->GetD3DTexture());
  EXPECT_FALSE(t.GetPart(part, 2)->GetD3DTexture());
  int32_t ox = 0, oy = 0;
  t.GetPart(part, 1)->GetOffset(&ox, &oy);
  EXPECT_EQ(ox, 256);
}

TEST_F(PackTextureTest, TiledHitTestOutsideTheDataIsAMiss) {
  // A record whose cell table names more tiles than its data holds.
  GameTools::ImageRecordData image =
      GameTools::MakeTiledImage(100000040, TestPicture(32, 16), 21, 4, BlockCompression::Stored);
  image.fields.cells.push_back(GameTools::CellOf(0, 3)); // tile 2 at x 48: no bytes
  image.fields.width = image.fields.storedWidth = 64;
  Add(image);
  Open(10000);
  RDSmartPtr<ITexture> proxy = CreateTextureById(100000040, nullptr, true);
  ASSERT_TRUE(proxy);
  EXPECT_TRUE(proxy->HitTest(1, 1));
  EXPECT_FALSE(proxy->HitTest(50, 2));
  RDSmartPtr<ITexture> t = Build(100000040); // the texture keeps the tiles it has
  ASSERT_TRUE(t && t->GetD3DTexture());
  EXPECT_EQ(Pixels(t->GetD3DTexture())[0], TestPicture(32, 16).At(0, 0));
}

TEST(PackTextureBounds, DrawCullsByStoredSizeAndOffsetAndDrawRegionNever) {
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  canvas.SetCullEnabled(1);
  PackRecord r;
  r.id = 100000001; // group 1
  r.width = r.storedWidth = 64;
  r.height = r.storedHeight = 64;
  DXTextureCL t(&canvas, r);
  ASSERT_TRUE(t.CreateTextureM(64, 64, 1, 0, 21, 1, false));
  // Without a sprite a draw that is not culled is counted and fails; a
  // culled one is not counted and reports success.
  auto counted = [] { return GetRenderStatistics().drawCounts[1].load(); };
  const int32_t before = counted();
  EXPECT_TRUE(t.Draw(-100, 0, 0xFFFFFFFFu, 0)); // -100 + 64 < 0
  EXPECT_TRUE(t.Draw(0, -65, 0xFFFFFFFFu, 0));
  EXPECT_EQ(counted(), before);
  EXPECT_FALSE(t.Draw(0, 0, 0xFFFFFFFFu, 0));
  EXPECT_EQ(counted(), before + 1);
  t.SetOffset(50, 0); // -100 + 50 + 64 >= 0: in view
  EXPECT_FALSE(t.Draw(-100, 0, 0xFFFFFFFFu, 0));
  EXPECT_EQ(counted(), before + 2);
  t.DrawRegion(-1000, -1000, 0xFFFFFFFFu, 0, 0, 8, 8, 0); // never culled
  EXPECT_EQ(counted(), before + 3);
  canvas.SetCullEnabled(0);
  EXPECT_FALSE(t.Draw(-1000, 0, 0xFFFFFFFFu, 0));
  EXPECT_EQ(counted(), before + 4);

  // Bytes that are no image: success, and no texture to draw.
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(t.CreateFromMemory(junk, sizeof junk, 0));
  EXPECT_FALSE(t.GetD3DTexture());
  EXPECT_EQ(t.GetFormat(), 0u);
  EXPECT_FALSE(t.Draw(0, 0, 0xFFFFFFFFu, 0));
  EXPECT_EQ(counted(), before + 4);
}

TEST_F(PackTextureTest, LooseProxyHitTestReadsTheAlphaByte) {
  GameTools::Picture p;
  p.width = 3;
  p.height = 1;
  p.argb = {0x00FFFFFFu, 0x01000000u, 0xFF000000u};
  const std::string root = tmp.Path("image");
  ASSERT_FALSE(GameTools::WriteLooseImage(root, 100000007, GameTools::EncodeTga(3, 1, p.argb)).empty());
  loader = std::make_unique<ResourceLoaderManagerCL>(1u << 20, 1u << 20, &bridge);
  loader->SetPackMode(0);
  loader->GetLoader()->SetRoot(root.c_str());
  TextureEnvironment::SetLoader(loader.get());
  RDSmartPtr<ITexture> proxy = CreateTextureById(100000007, nullptr, true);
  ASSERT_TRUE(proxy && proxy->IsProxy());
  EXPECT_FALSE(proxy->HitTest(0, 0)); // white, alpha 0
  EXPECT_TRUE(proxy->HitTest(1, 0));  // black, alpha 1
  EXPECT_TRUE(proxy->HitTest(2, 0));
  // The hit image is kept: a lock of the last column succeeds, one past it
  // is refused.
  void* bits = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(proxy->Lock(0, 2, 1, 3, &bits, 0, &pitch));
  proxy->Unlock();
  EXPECT_FALSE(proxy->Lock(0, 3, 1, 4, &bits, 0, &pitch));
  loader->GetLoader()->SetRoot("");
}
