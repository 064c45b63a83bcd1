/*
 * Checks the way from an image's id to its bytes in memory. The bridge finds the record, and the
 * manager uses it to read the packed bytes into a cache block, which stays available after its
 * release. Some tests post requests to the loader's thread and wait on atomic counters, while
 * others call GetResourceData directly. Each manager built here takes a pointer to a bridge, and
 * the bridge one to an index, so they are created in the order index, bridge, manager. Loose image
 * files and the bridge's one-time start-up are covered at the end.
 */
#include "Core/Loader/ResourceLoaderManagerCL.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include "Core/Base/FileHelpers.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/PackIndex/PackFixture.h"
#include "Core/PackIndex/PackUpdater.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Platform/Os/Tick.h"
#include "tools/LooseImageWriter.h"

using namespace packfixture;

namespace {

// Small caches keep the tests light; the rules are the same at any size.
constexpr uint32_t kBig = 8 * 1024 * 1024;
constexpr uint32_t kSmall = 1024 * 1024;

// Waits until the loader has run everything; a loader that never gets
// there fails the test after a minute instead of hanging it.
void Drain(ResourceLoaderManagerCL& m, std::atomic<int>& done, int expected) {
  // The steady clock keeps the limit at a minute even if the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // A task raises the counter while it is still running, so the number of pending tasks has to
  // reach 0 as well.
  while ((done.load() < expected || m.PendingTasks() != 0) && std::chrono::steady_clock::now() < deadline)
    Os::SleepMs(1);
  ASSERT_GE(done.load(), expected) << "the loader thread did not run every task";
}

// The members depend on the ones above them: bridge holds a pointer to index and manager one to
// bridge. They are built in this order and destroyed in reverse, so keep it when adding members.
struct LoaderWithPacks : ::testing::Test {
  TempFolder tmp{"loader"};
  std::string dir = tmp.Path("resource2");
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  ResourceLoaderManagerCL manager{kBig, kSmall, &bridge};

  void SetUp() override {
    // A version 2 animation 512,300,000: frames 01-17 share one block.
    GameTools::MpkWriter anim(2);
    const auto block = StoredBytes(512300000, 4000);
    // The block is stored once, and its position d goes into all seventeen records. The records
    // differ in their id and in f * 100, which runs from 100 for frame 1 to 1700 for frame 17.
    const uint32_t d = anim.AddData(block);
    for (uint32_t f = 1; f <= 17; ++f) {
      const uint32_t id = 512300000 + f;
      anim.AddRecord(id, ImageRecord(id, 2, 32, 4000, 4000, 0, static_cast<int32_t>(f * 100), 100), d);
    }
    GameTools::WriteResourceFolder(dir, {{50005, anim.Build()}, {60005, SimplePack({612305001, 612305002}, 0, 300)}});
    bridge.InitFolders(dir, nullptr);
    // Started last, so the packs are already indexed when the thread takes its first task.
    manager.Start();
  }
  // Stops the thread before the members it works with are destroyed.
  void TearDown() override { manager.Stop(); }

  void Record(uint32_t id, PackRecord& r) { EXPECT_TRUE(bridge.GetRecord(id, r)) << id; }
  // Passes the record's own fields on, so a test can steer the read by changing r first, as
  // FailedReadIsNotCached does with the offset.
  uint8_t* Data(const PackRecord& r) {
    return manager.GetResourceData(r.id, r.packedSize, r.rawSize, r.compression, r.secondFolder, r.dataOffset,
                                   r.containerNumber, r.version);
  }
};

// Carries what a task needs, because a posted function receives nothing but the LoadRequest
// pointer and casts it back to this type. The counter is atomic since the loader's thread raises
// it while the test reads it.
struct FrameRequest : LoadRequest {
  ResourceLoaderManagerCL* manager = nullptr;
  uint8_t** out = nullptr;
  std::atomic<int>* done = nullptr;
};

TEST_F(LoaderWithPacks, AnimationFramesShareOneBlockReadOnce) {
  // Indexed by frame number, so slot 0 stays unused. Static storage starts out null, which lets a
  // task that never ran show up as a null result.
  static uint8_t* results[18];
  std::atomic<int> done{0};
  for (uint32_t f = 1; f <= 17; ++f) {
    // Handed over with PostTask; the test does not delete it.
    auto* req = new FrameRequest;
    Record(512300000 + f, req->record);
    req->manager = &manager;
    req->out = &results[f];
    req->done = &done;
    manager.PostTask(
        [](LoadRequest* r) {
          auto* fr = static_cast<FrameRequest*>(r);
          const PackRecord& rec = fr->record;
          *fr->out = fr->manager->GetResourceData(rec.id, rec.packedSize, rec.rawSize, rec.compression,
                                                  rec.secondFolder, rec.dataOffset, rec.containerNumber, rec.version);
          // Raised after the result is stored, so once the count reads 17 all the result slots are
          // filled and visible to the test.
          fr->done->fetch_add(1);
        },
        req);
  }
  Drain(manager, done, 17);

  ASSERT_NE(results[1], nullptr);
  for (uint32_t f = 2; f <= 17; ++f)
    EXPECT_EQ(results[f], results[1]) << f;
  // Equal pointers show one shared block; this count shows that the other sixteen requests did not
  // read the pack again.
  EXPECT_EQ(manager.PackReadCount(), 1u);
  const auto expected = StoredBytes(512300000, 4000);
  EXPECT_EQ(std::vector<uint8_t>(results[1], results[1] + 4000), expected);
  // With version 2 the frames are cached under their animation's id, with version 0 under their
  // own. Were the version left out of a call, frame 17 would be looked up under another key.
  EXPECT_EQ(ResourceLoaderManagerCL::CacheKey(512300017, 2), 512300000u);
  EXPECT_EQ(ResourceLoaderManagerCL::CacheKey(512300017, 0), 512300017u);
}

TEST_F(LoaderWithPacks, ReleasedBlocksStayCachedAndUnknownIdsAreIgnored) {
  PackRecord r;
  Record(612305001, r);
  uint8_t* first = Data(r);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(first, first + 300), StoredBytes(612305001, 300));
  // Gives back the hold taken by the first load. The block is then idle but keeps its bytes, so
  // the next request gets the same address.
  manager.FreeResourceData(r.id, r.version);
  manager.FreeResourceData(777, 0); // never loaded: nothing happens
  EXPECT_EQ(Data(r), first);        // served from memory
  EXPECT_EQ(manager.PackReadCount(), 1u);

  // Packed size 0: a smallest block of the small cache, no bytes read.
  uint8_t* small = manager.GetResourceData(612305002, 0, 0, 0, false, r.dataOffset, 65, 0);
  EXPECT_NE(small, nullptr);
  EXPECT_EQ(manager.PackReadCount(), 1u);
}

TEST_F(LoaderWithPacks, FailedReadIsNotCached) {
  PackRecord r;
  Record(612305001, r);
  r.dataOffset = 0x7FFFFF00; // past the end of the container
  EXPECT_EQ(Data(r), nullptr);
  EXPECT_EQ(Data(r), nullptr);
  // The count includes reads that failed, so two attempts make 2.
  EXPECT_EQ(manager.PackReadCount(), 2u); // tried again, nothing kept
}

TEST_F(LoaderWithPacks, ThrowingTaskDoesNotEndTheThread) {
  std::atomic<int> done{0};
  manager.PostTask([](LoadRequest*) { throw std::runtime_error("bad image"); }, new LoadRequest);
  // An int is not a std::exception, so a handler for that type alone would miss it, and an
  // exception leaving a thread's function ends the whole program.
  manager.PostTask([](LoadRequest*) { throw 0; }, new LoadRequest);
  auto* req = new FrameRequest;
  req->done = &done;
  // Posted behind the two throwing tasks: its counter can rise only if the thread is still
  // working.
  manager.PostTask([](LoadRequest* r) { static_cast<FrameRequest*>(r)->done->fetch_add(1); }, req);
  Drain(manager, done, 1);
  EXPECT_EQ(done.load(), 1);
  EXPECT_TRUE(manager.IsRunning());
}

// A run-time merge replaces pack 55,005, whose image had 64 stored bytes,
// with one whose image has 5,000: the bytes are read anew from the new
// record, also while a holder of the old bytes still reads them, and a
// block is never served for a request larger than itself.
TEST(ResourceLoaderManager, BytesOfAReplacedPackAreReadAnew) {
  constexpr uint32_t kId = 500005001, kOther = 500005002;
  TempFolder tmp("loader_update");
  const std::string dir = tmp.Path("resource2");
  GameTools::WriteResourceFolder(dir, {{55005, SimplePack({kId, kOther}, 0, 64)}});
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  bridge.InitFolders(dir, nullptr);
  index.SetUpdatesAllowed(1);
  ResourceLoaderManagerCL manager{kBig, kSmall, &bridge};
  // The size is a separate argument so that a request can ask for fewer bytes than the record
  // names, as done further down with 16 of 64.
  auto data = [&](const PackRecord& r, uint32_t packedSize) {
    return manager.GetResourceData(r.id, packedSize, r.rawSize, r.compression, r.secondFolder, r.dataOffset,
                                   r.containerNumber, r.version);
  };
  auto bytes = [](const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); };

  PackRecord before;
  ASSERT_TRUE(bridge.GetRecord(kId, before));
  uint8_t* old = data(before, before.packedSize);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(bytes(old, 64), StoredBytes(kId, 64));
  EXPECT_EQ(bridge.DataGeneration(55, false), 0u);

  // The old block stays held across the merge (a texture not built yet).
  GameTools::MpkWriter replacing(0);
  // Filled from 55005 instead of kId, so that the new bytes cannot pass for a longer run of the
  // old ones.
  const uint32_t d = replacing.AddData(StoredBytes(55005, 5000));
  replacing.AddRecord(kId, ImageRecord(kId, 0, 32, 5000, 5000), d);
  replacing.AddRecord(kOther, ImageRecord(kOther, 0, 32, 64, 64), replacing.AddData(StoredBytes(kOther, 64)));
  ASSERT_TRUE(GameTools::MpkWriter::WriteFile(PackUpdater::PackFileName(dir, 55005), replacing.Build()));
  bridge.UpdataMPKFiles(dir.c_str(), nullptr);
  // The generation belongs to one container in one folder: the merge raises that of container 55
  // in the main folder from 0 to 1.
  EXPECT_EQ(bridge.DataGeneration(55, false), 1u);
  EXPECT_EQ(bridge.DataGeneration(55, true), 0u); // the area folder is never merged at run time

  PackRecord after;
  ASSERT_TRUE(bridge.GetRecord(kId, after));
  ASSERT_EQ(after.packedSize, 5000u);
  const uint64_t readsBefore = manager.PackReadCount();
  uint8_t* fresh = data(after, after.packedSize);
  ASSERT_NE(fresh, nullptr);
  // The old block is still held, so the new bytes need a block of their own.
  EXPECT_NE(fresh, old);
  EXPECT_EQ(manager.PackReadCount(), readsBefore + 1);
  EXPECT_EQ(bytes(fresh, 5000), StoredBytes(55005, 5000));
  EXPECT_EQ(bytes(old, 64), StoredBytes(kId, 64)); // its holder still reads its own bytes

  // The old holder lets go by address: the new block keeps its hold and
  // bytes, and is served from memory afterwards.
  manager.FreeResourceBlock(old);
  manager.FreeResourceBlock(fresh);
  EXPECT_EQ(data(after, after.packedSize), fresh);
  EXPECT_EQ(manager.PackReadCount(), readsBefore + 1);
  EXPECT_EQ(bytes(fresh, 5000), StoredBytes(55005, 5000));
  manager.FreeResourceBlock(fresh);

  // Fewer bytes cached than a later request asks for: read again.
  PackRecord other;
  ASSERT_TRUE(bridge.GetRecord(kOther, other));
  // Leaves a released block with 16 of the image's 64 bytes under the key that the next request
  // looks up.
  uint8_t* part = data(other, 16);
  ASSERT_NE(part, nullptr);
  manager.FreeResourceBlock(part);
  uint8_t* whole = data(other, 64);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(bytes(whole, 64), StoredBytes(kOther, 64));
  // Three reads since the merge: the replaced image, the 16 bytes and the full 64. A count of 2
  // would mean the short block had answered the longer request.
  EXPECT_EQ(manager.PackReadCount(), readsBefore + 3);
  manager.FreeResourceBlock(whole);
}

TEST(ResourceLoaderManager, PlainAndTiledLoadsRunTheirFunctions) {
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  ResourceLoaderManagerCL manager{kBig, kSmall, &bridge};
  // Static because the lambdas below capture nothing and can reach no local variables.
  static std::atomic<int> plain{0}, tiled{0};
  manager.SetLoadFunctions([](LoadRequest*) { plain.fetch_add(1); }, [](LoadRequest*) { tiled.fetch_add(1); });
  manager.Start();
  manager.PostLoad(new LoadRequest);
  manager.PostTiledLoad(new LoadRequest);
  manager.PostLoad(new LoadRequest);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (plain.load() + tiled.load() < 3 && std::chrono::steady_clock::now() < deadline)
    Os::SleepMs(1);
  EXPECT_EQ(plain.load(), 2);
  EXPECT_EQ(tiled.load(), 1);
  // Stopping here ends the thread while the bridge and index still exist.
  manager.Stop();
  EXPECT_FALSE(manager.IsRunning());
}

TEST(ResourceLoaderManager, ModesPickTheirLoaders) {
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  ResourceLoaderManagerCL manager{kBig, kSmall, &bridge};
  EXPECT_EQ(manager.IsPackMode(), 1);
  EXPECT_EQ(manager.GetLoader(), ResourceLoaderPackCL::Instance());
  // Mode 2 is treated like 0: only mode 1 has been seen to choose the packs here.
  manager.SetPackMode(2);
  EXPECT_EQ(manager.IsPackMode(), 0);
  EXPECT_EQ(manager.GetLoader(), ResourceLoaderFileCL::Instance());
  manager.SetPackMode(1);
  EXPECT_EQ(manager.GetLoader(), ResourceLoaderPackCL::Instance());
  EXPECT_EQ(manager.GetFolder(), GetExePath() + "\\resource2");

  // Loose mode hands out the block unfilled: the caller reads the file.
  manager.SetPackMode(0);
  EXPECT_NE(manager.GetResourceData(512345678, 100, 100, 0, false, 0, 55, 0), nullptr);
  EXPECT_EQ(manager.PackReadCount(), 0u);
}

TEST(ResourceLoaderFile, LooseImagesById) {
  EXPECT_EQ(IResourceLoader::LoosePath("R", 7), "R\\00\\000\\0000000007.tga");
  // The id is padded to ten digits, 0512345678. The first two name the outer folder, 05, and the
  // next three the inner one, 123.
  EXPECT_EQ(IResourceLoader::LoosePath("R", 512345678), "R\\05\\123\\0512345678.tga");

  TempFolder tmp("loose");
  const std::string root = tmp.Path("image");
  const auto tga = GameTools::EncodeTga(2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80808080u});
  ASSERT_FALSE(GameTools::WriteLooseImage(root, 512345678, tga).empty());

  ResourceLoaderFileCL loader;
  loader.SetRoot(root.c_str());
  EXPECT_EQ(loader.GetSizeById(512345678), static_cast<int32_t>(tga.size()));
  std::vector<uint8_t> buf(tga.size());
  EXPECT_TRUE(loader.ReadById(512345678, buf.data(), static_cast<uint32_t>(buf.size())));
  EXPECT_EQ(buf, tga);
  // Asking for more bytes than the file holds is a failed read.
  std::vector<uint8_t> more(tga.size() + 10);
  EXPECT_FALSE(loader.ReadById(512345678, more.data(), static_cast<uint32_t>(more.size())));
  EXPECT_TRUE(loader.Exists(root.c_str(), 512345678));
  EXPECT_FALSE(loader.Exists(root.c_str(), 512345679));
  // The folder passed in decides, not the root set above: the image lies under "image", so looking
  // in its parent finds nothing.
  EXPECT_FALSE(loader.Exists(tmp.Path().c_str(), 512345678));
  EXPECT_EQ(loader.GetSizeById(512345679), 0);
  EXPECT_FALSE(loader.ReadById(512345679, buf.data(), 1));

  // With packs off, the manager's loader is the loose-file loader.
  ReadPackInfo index;
  PackDataGetBridge bridge{&index};
  ResourceLoaderManagerCL manager{kBig, kSmall, &bridge};
  manager.SetPackMode(0);
  IResourceLoader* current = manager.GetLoader();
  // GetLoader hands out the shared loader, so its root is copied here and put back afterwards;
  // otherwise later tests would look in this temporary folder.
  const std::string oldRoot = current->GetRoot();
  current->SetRoot(root.c_str());
  EXPECT_EQ(current->GetSizeById(512345678), static_cast<int32_t>(tga.size()));
  EXPECT_TRUE(current->Exists(root.c_str(), 512345678));
  current->SetRoot(oldRoot.c_str());

  ResourceLoaderPackCL pack;
  // The pack loader answers nothing by id, even for an image that exists as a loose file.
  EXPECT_FALSE(pack.ReadById(512345678, buf.data(), 1));
  EXPECT_EQ(pack.GetSizeById(512345678), 0);
  EXPECT_FALSE(pack.Exists(root.c_str(), 512345678));
  EXPECT_EQ(pack.ReservedA(nullptr), 0);
  EXPECT_FALSE(pack.ReservedB(1, 2, 3));

  const std::string longRoot(400, 'x');
  loader.SetRoot(longRoot.c_str());
  // A root of 400 characters is cut to 255 and does not run past the loader's limit.
  EXPECT_EQ(std::string(loader.GetRoot()).size(), 255u);
}

} // namespace

namespace {

TEST(PackDataGetBridge, InitOnlyInPackModeAndOnce) {
  TempFolder tmp("bridge");
  const std::string dir = tmp.Path("resource2");
  GameTools::WriteResourceFolder(dir, {{50005, SimplePack({512345678})}});
  const std::string area = tmp.Path("area");
  GameTools::WriteResourceFolder(area + "\\resource2", {{50005, SimplePack({512405555})}});

  ResourceLoaderManagerCL* manager = ResourceLoaderManagerCL::Instance();
  EXPECT_TRUE(manager->IsRunning());
  ReadPackInfo index;
  PackDataGetBridge bridge(&index);
  // Init goes by the mode of the shared manager, which is why that one is switched and not a local
  // one. Outside pack mode the bridge stays uninitialised, so InitFolders can still start it
  // below.
  manager->SetPackMode(0);
  bridge.Init(nullptr);
  EXPECT_FALSE(bridge.IsInitialised());
  manager->SetPackMode(1);

  bridge.InitFolders(dir, area.c_str());
  EXPECT_TRUE(bridge.IsInitialised());
  PackRecord r;
  EXPECT_TRUE(bridge.GetRecord(512405555, r)); // "<area>\resource2" was read
  // Tells the two folders apart: both hold a pack 50,005, so GetData needs this flag besides the
  // container number to read from the right one.
  EXPECT_TRUE(r.secondFolder);
  PackRecord main;
  EXPECT_TRUE(bridge.GetRecord(512345678, main));
  EXPECT_FALSE(main.secondFolder);
  std::vector<uint8_t> bytes(64);
  EXPECT_TRUE(bridge.GetData(main.dataOffset, 64, bytes.data(), 64, main.containerNumber, 0, false));
  EXPECT_EQ(bytes, StoredBytes(512345678, 64));

  // A second start-up does nothing.
  bridge.InitFolders(tmp.Path("elsewhere"), nullptr);
  PackRecord again;
  // Still found, so the second call neither replaced nor emptied the index.
  EXPECT_TRUE(bridge.GetRecord(512345678, again));
  PackRecord none;
  EXPECT_FALSE(bridge.GetRecord(512345679, none));
}

} // namespace
