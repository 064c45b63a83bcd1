#include "Core/PackIndex/ReadPackInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <unordered_map>

#include "Core/PackIndex/RecordCache.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/PackIndex/PackFixture.h"
#include "Core/PackIndex/PackLayout.h"

using namespace packfixture;
using GameTools::ContainerPack;

namespace {

std::string OALog() {
  auto bytes = ReadAll(Os::ToSystemPath(GetExePath() + "\\OALog.txt"));
  return std::string(bytes.begin(), bytes.end());
}

// The stored bytes of a record as the loader reads them.
std::vector<uint8_t> StoredOf(ReadPackInfo& index, const PackRecord& r) {
  std::vector<uint8_t> out(r.packedSize);
  if (!index.GetData(r.dataOffset, r.packedSize, out.data(), r.containerNumber, r.secondFolder))
    return {};
  return out;
}

TEST(PackIndexRules, BucketsContainersAndNames) {
  struct {
    uint32_t id;
    uint32_t bucket;
  } buckets[] = {{99999999, 0},     {100000000, 10},   {123456789, 10},   {512345678, 55},  {599999999, 59},
                 {1100005000, 115}, {1512345000, 155}, {1999999999, 190}, {2000000000, 200}};
  for (auto c : buckets)
    EXPECT_EQ(GetResourceBucket(c.id), c.bucket) << c.id;

  struct {
    uint32_t n;
    const char* name;
  } names[] = {{5, "F\\05.res"}, {55, "F\\055.res"}, {99, "F\\099.res"}, {100, "F\\100.res"}, {155, "F\\155.res"}};
  for (auto c : names)
    EXPECT_EQ(PackLayout::ContainerFileName("F", c.n), c.name);

  EXPECT_EQ(PackLayout::ContainerOfPack(12345), 15u);
  EXPECT_EQ(PackLayout::ContainerOfPack(50005), 55u);
  EXPECT_EQ(PackLayout::ContainerOfPack(150005), 155u);

  const uint32_t ids[] = {3, 5, 9, 12};
  EXPECT_EQ(BinarySearch(2u, ids, 4), -1);
  EXPECT_EQ(BinarySearch(13u, ids, 4), -1);
  EXPECT_EQ(BinarySearch(7u, ids, 4), -1);
  EXPECT_EQ(BinarySearch(3u, ids, 4), 0);
  EXPECT_EQ(BinarySearch(12u, ids, 4), 3);
  EXPECT_EQ(BinarySearch(9u, ids, 0), -1);
}

// Main folder: 055.res (pack 50005) and 155.res (pack 150005); area folder:
// 055.res (pack 55005) replacing group 5123 of the main folder.
struct TwoFolders : ::testing::Test {
  TempFolder tmp{"twofolders"};
  ReadPackInfo index;
  std::string mainDir = tmp.Path("resource2");
  std::string areaDir = tmp.Path("extra\\7\\resource2");

  void SetUp() override {
    ASSERT_EQ(
        GameTools::WriteResourceFolder(mainDir, {{50005, SimplePack({512305001, 512345678, 512400001, 512405001})},
                                                 {150005, SimplePack({1512345000}, 2)}}),
        (std::vector<uint32_t>{55, 155}));
    ASSERT_EQ(GameTools::WriteResourceFolder(areaDir, {{55005, SimplePack({512305777})}}), (std::vector<uint32_t>{55}));
  }
};

TEST_F(TwoFolders, FindsRecordsAndTheirStoredBytes) {
  index.Init(mainDir.c_str(), nullptr);
  EXPECT_EQ(index.GetProgress(), 200);
  EXPECT_TRUE(index.HasPack(50005));
  EXPECT_TRUE(index.HasPack(150005));
  EXPECT_FALSE(index.HasPack(55005));

  const PackRecord* r = index.FindRecord(512345678);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->id, 512345678u);
  EXPECT_EQ(r->width, 32);
  EXPECT_EQ(r->containerNumber, 55);
  EXPECT_FALSE(r->secondFolder);
  EXPECT_EQ(StoredOf(index, *r), StoredBytes(512345678, 64));

  const PackRecord* v2 = index.FindRecord(1512345000);
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->version, 2);
  EXPECT_EQ(v2->containerNumber, 155);
  EXPECT_EQ(StoredOf(index, *v2), StoredBytes(1512345000, 64));

  EXPECT_EQ(index.FindRecord(512345679), nullptr);
  EXPECT_EQ(index.FindRecord(2000000000), nullptr);
  EXPECT_EQ(index.CachedRecordCount(), 2u); // misses are not remembered
}

TEST_F(TwoFolders, AreaRecordsReplaceTheirGroupOnly) {
  index.Init(mainDir.c_str(), areaDir.c_str());
  EXPECT_TRUE(index.HasPack(55005));

  auto view = index.GetIndexView();
  ASSERT_EQ(view->counts[55], 2);
  EXPECT_EQ(view->buckets[55][0].id, 512305777u);
  EXPECT_EQ(view->buckets[55][0].secondFolder, 1);
  EXPECT_EQ(view->buckets[55][1].id, 512405001u);
  EXPECT_EQ(view->buckets[55][1].secondFolder, 0);
  // Buckets without area records share the main folder's array.
  EXPECT_EQ(view->buckets[155].get(), index.MainPack().BucketRecords(155).get());

  EXPECT_EQ(index.FindRecord(512305001), nullptr); // group 5123 is the area's
  EXPECT_EQ(index.FindRecord(512345678), nullptr);
  const PackRecord* area = index.FindRecord(512305777);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(area->secondFolder);
  EXPECT_EQ(StoredOf(index, *area), StoredBytes(512305777, 64));
  const PackRecord* main = index.FindRecord(512405001);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->secondFolder);
  EXPECT_EQ(StoredOf(index, *main), StoredBytes(512405001, 64));
  EXPECT_TRUE(index.Contains(512305001)); // still held by the main folder
}

TEST_F(TwoFolders, ReplacedContainerIsReadFromItsNewFile) {
  index.Init(mainDir.c_str(), nullptr);
  ASSERT_NE(index.FindRecord(512405001), nullptr);
  ASSERT_TRUE(index.Contains(512400001)); // bucket 50, held by container 55

  // An update writes a new 055.res beside and renames it over the old one.
  const auto sys = Os::ToSystemPath(PackLayout::ContainerFileName(mainDir, 55));
  WriteAll(sys + ".new", GameTools::BuildContainer({{50005, SimplePack({512355555}, 0, 100)}}));
  std::filesystem::rename(sys + ".new", sys);

  index.MainPack().ReadContainer(mainDir, 55);
  index.BuildIndex();
  const PackRecord* r = index.FindRecord(512355555);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(StoredOf(index, *r), StoredBytes(512355555, 100));
  EXPECT_FALSE(index.Contains(512405001));
  EXPECT_EQ(index.FindRecord(512405001), nullptr); // cached before, gone now
  // The old file's record that lay outside bucket 55 went with it too.
  EXPECT_FALSE(index.Contains(512400001));
  EXPECT_EQ(index.FindRecord(512400001), nullptr);
}

TEST(ReadPackInfo, EmptyAndMissingContainers) {
  TempFolder tmp("empty");
  const std::string dir = tmp.Path("resource2");
  GameTools::WriteContainer(dir, 55, {}, 3);                     // all entries free
  GameTools::WriteContainer(dir, 65, {{60005, SimplePack({})}}); // no records
  ReadPackInfo index;
  index.Init(dir.c_str(), nullptr);
  auto view = index.GetIndexView();
  for (int b = 0; b < kResourceBucketCount; ++b)
    EXPECT_EQ(view->counts[b], 0) << b;
  EXPECT_TRUE(index.HasPack(60005));

  ReadPackInfo none;
  none.Init(tmp.Path("missing").c_str(), nullptr);
  EXPECT_EQ(none.FindRecord(512345678), nullptr);
  EXPECT_FALSE(none.GetData(0, 1, nullptr, 55, false));
}

TEST(ReadPackInfo, UnknownVersionBitsReadAsVersionZero) {
  TempFolder tmp("version");
  const std::string dir = tmp.Path("resource2");
  auto pack = SimplePack({512345678});
  PackLayout::StoreU32(pack.data() + 8, 5u << 20);
  GameTools::WriteContainer(dir, 55, {{50005, pack}});
  ReadPackInfo index;
  index.Init(dir.c_str(), nullptr);
  const PackRecord* r = index.FindRecord(512345678);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->version, 0);
  EXPECT_EQ(r->width, 32);
}

TEST(ReadPackInfo, RecordCacheKeepsTheNewest20000) {
  TempFolder tmp("cache");
  const std::string dir = tmp.Path("resource2");
  std::vector<uint32_t> ids;
  for (uint32_t g = 0; g < 21; ++g)
    for (uint32_t k = 0; k < 1000 && ids.size() < 20001; ++k)
      ids.push_back(512000000 + g * 100000 + 5000 + k);
  GameTools::MpkWriter w(0);
  const uint32_t shared = w.AddData(StoredBytes(1, 16));
  for (uint32_t id : ids)
    w.AddRecord(id, ImageRecord(id, 0, 32, 16, 16), shared);
  GameTools::WriteContainer(dir, 55, {{50005, w.Build()}});

  ReadPackInfo index;
  index.Init(dir.c_str(), nullptr);
  for (uint32_t id : ids)
    ASSERT_NE(index.FindRecord(id), nullptr) << id;
  EXPECT_EQ(index.CachedRecordCount(), 20000u);

  // Change the width of the first and the second record on disk, in place:
  // the evicted first one is read again, the cached second one is not.
  const auto sys = Os::ToSystemPath(PackLayout::ContainerFileName(dir, 55));
  auto bytes = ReadAll(sys);
  auto view = index.GetIndexView();
  for (int i = 0; i < 2; ++i)
    PackLayout::StoreU16(bytes.data() + view->buckets[55][i].recordOffset + 8, 99);
  std::FILE* f = std::fopen(sys.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  EXPECT_EQ(index.FindRecord(ids[1])->width, 32);
  EXPECT_EQ(index.FindRecord(ids[0])->width, 99);
}

// The cache against a plain model (a queue of ids and a map): random ids
// from a small range so that hits, misses, evictions and the table's probe
// runs (deletions inside them) all happen, with a small capacity and with
// Clear in between. A record handed out keeps its content until pushed out.
// The crowded tables (one or two buckets for many records) make entries
// live far past their home bucket and leave it again.
TEST(RecordCache, FirstInFirstOutAgreesWithAModel) {
  struct {
    uint32_t capacity;
    uint32_t buckets;
  } cases[] = {{1, 0}, {7, 0}, {64, 0}, {1000, 0}, {40, 1}, {100, 2}, {300, 64}};
  for (const auto [capacity, buckets] : cases) {
    RecordCache cache(capacity, buckets);
    std::deque<uint32_t> order;
    std::unordered_map<uint32_t, const PackRecord*> model;
    std::mt19937 rng(capacity);
    for (int step = 0; step < 40000; ++step) {
      if (step == 25000) {
        cache.Clear();
        order.clear();
        model.clear();
      }
      // Ids that collide in the table's home slots as well as spread ones.
      const uint32_t id = step % 3 == 0 ? (rng() % (3 * capacity + 5)) << 16 : rng() % (3 * capacity + 5);
      const PackRecord* hit = cache.Find(id);
      const auto m = model.find(id);
      ASSERT_EQ(hit != nullptr, m != model.end()) << "capacity " << capacity << "/" << buckets << " step " << step;
      if (hit) {
        ASSERT_EQ(hit, m->second);
        ASSERT_EQ(hit->id, id);
        continue;
      }
      cache.Scratch().id = id;
      const PackRecord* entered = cache.Commit(id);
      ASSERT_EQ(entered->id, id);
      if (order.size() == capacity) {
        model.erase(order.front());
        order.pop_front();
      }
      order.push_back(id);
      model[id] = entered;
      ASSERT_EQ(cache.Size(), order.size());
    }
    for (const auto& [id, record] : model)
      EXPECT_EQ(record->id, id); // nothing still cached was overwritten
  }
}

// Buckets large enough for a hash guide, in the merged index and in a
// folder's own: every record is found with its own pack's version and base
// offset (its stored bytes are read back through the data offset), from the
// folder that holds it, also where several packs and both folders mix.
TEST(ReadPackInfo, GuidedBucketsFindEveryRecordOfEveryPack) {
  TempFolder tmp("guided");
  const std::string mainDir = tmp.Path("resource2");
  const std::string areaDir = tmp.Path("extra\\7\\resource2");
  auto run = [](uint32_t first, uint32_t n) {
    std::vector<uint32_t> ids;
    for (uint32_t k = 0; k < n; ++k)
      ids.push_back(first + k);
    return ids;
  };
  const auto replaced = run(512305000, 20); // main, group 5123: the area's
  const auto mainV0 = run(512405000, 40);   // pack 50005, version 0
  const auto mainV2 = run(512505000, 40);   // pack 50015, version 2
  const auto mainV1 = run(512605000, 40);   // pack 50025, version 1
  const auto area = run(512305100, 40);     // area pack 55005, version 2
  std::vector<uint32_t> first = replaced;
  first.insert(first.end(), mainV0.begin(), mainV0.end());
  ASSERT_EQ(GameTools::WriteResourceFolder(
                mainDir, {{50005, SimplePack(first)}, {50015, SimplePack(mainV2, 2)}, {50025, SimplePack(mainV1, 1)}}),
            (std::vector<uint32_t>{55}));
  ASSERT_EQ(GameTools::WriteResourceFolder(areaDir, {{55005, SimplePack(area, 2)}}), (std::vector<uint32_t>{55}));

  struct Expect {
    const std::vector<uint32_t>* ids;
    uint16_t version;
    bool secondFolder;
  };
  auto check = [](ReadPackInfo& index, const std::vector<Expect>& expect, int round) {
    for (const Expect& e : expect)
      for (uint32_t id : *e.ids) {
        const PackRecord* r = index.FindRecord(id);
        ASSERT_NE(r, nullptr) << id << " round " << round;
        EXPECT_EQ(r->id, id);
        EXPECT_EQ(r->width, 32);
        EXPECT_EQ(r->version, e.version) << id;
        EXPECT_EQ(r->secondFolder, e.secondFolder) << id;
        EXPECT_EQ(r->containerNumber, 55);
        EXPECT_EQ(StoredOf(index, *r), StoredBytes(id, 64)) << id << " round " << round;
      }
  };

  {
    // The main folder alone: the merged index takes its bucket whole.
    ReadPackInfo index;
    index.Init(mainDir.c_str(), nullptr);
    EXPECT_EQ(index.GetIndexView()->buckets[55].get(), index.MainPack().BucketRecords(55).get());
    for (int round = 0; round < 2; ++round) // misses, then cache hits
      check(index, {{&replaced, 0, false}, {&mainV0, 0, false}, {&mainV2, 2, false}, {&mainV1, 1, false}}, round);
  }
  {
    ReadPackInfo index;
    index.Init(mainDir.c_str(), areaDir.c_str());
    ASSERT_EQ(index.GetIndexView()->counts[55], 160);
    for (int round = 0; round < 2; ++round)
      check(index, {{&area, 2, true}, {&mainV0, 0, false}, {&mainV2, 2, false}, {&mainV1, 1, false}}, round);
    for (uint32_t id : replaced)
      EXPECT_EQ(index.FindRecord(id), nullptr) << id;
    EXPECT_EQ(index.FindRecord(512305099), nullptr);
    EXPECT_EQ(index.FindRecord(512405040), nullptr);
  }
}

// Broken input is refused with a log line; other packs keep working.
TEST(ReadPackInfo, CorruptInputIsRefusedAndLogged) {
  TempFolder tmp("corrupt");
  const std::string dir = tmp.Path("resource2");
  const auto good = SimplePack({512345678});
  const auto sysOf = [&](uint32_t n) { return Os::ToSystemPath(PackLayout::ContainerFileName(dir, n)); };

  // 055.res: a good pack, then an entry pointing past the end of the file.
  auto c55 = GameTools::BuildContainer({{50005, good}, {55005, SimplePack({512355555})}});
  PackLayout::StoreU32(c55.data() + 8 + 28 + 8, static_cast<uint32_t>(c55.size()) - 10);
  GameTools::WriteContainer(dir, 65, {}); // placeholder, rewritten below
  WriteAll(sysOf(55), c55);

  // 065.res: a pack whose directory is cut short, a good pack.
  auto cut = SimplePack({612365001, 612365002});
  PackLayout::StoreU32(cut.data() + 12, 1000); // 1000 records claimed
  GameTools::WriteContainer(dir, 65, {{60005, cut}, {60015, SimplePack({612365003})}});

  // 075.res: a pack with a broken (short) header, then a good pack.
  GameTools::WriteContainer(dir, 75, {{70005, {1, 2, 3}}, {70015, SimplePack({712375001})}});

  // 085.res: one record larger than the record buffer, one fine.
  GameTools::MpkWriter big(0);
  const uint32_t d = big.AddData(StoredBytes(9, 8));
  auto huge = ImageRecord(812385001, 0, 32, 8, 8);
  huge.resize(90000);
  big.AddRecord(812385001, huge, d);
  big.AddRecord(812385002, ImageRecord(812385002, 0, 32, 8, 8), d);
  GameTools::WriteContainer(dir, 85, {{80005, big.Build()}});

  // 095.res: entry table claims more entries than the file holds.
  auto c95 = GameTools::BuildContainer({{90005, SimplePack({912395001})}});
  PackLayout::StoreU16(c95.data() + 4, 60000);
  WriteAll(sysOf(95), c95);

  ReadPackInfo index;
  index.Init(dir.c_str(), nullptr);

  EXPECT_NE(index.FindRecord(512345678), nullptr);
  EXPECT_EQ(index.FindRecord(512355555), nullptr);
  EXPECT_EQ(index.FindRecord(612365001), nullptr);
  EXPECT_NE(index.FindRecord(612365003), nullptr);
  EXPECT_NE(index.FindRecord(712375001), nullptr);
  EXPECT_EQ(index.FindRecord(812385001), nullptr);
  EXPECT_NE(index.FindRecord(812385002), nullptr);
  EXPECT_NE(index.FindRecord(912395001), nullptr);

  // Reads of stored data past the end of a container fail.
  std::vector<uint8_t> buf(64);
  EXPECT_FALSE(index.GetData(static_cast<uint32_t>(c55.size()) - 10, 64, buf.data(), 55, false));

  const std::string log = OALog();
  EXPECT_NE(log.find("pack 55005 lies outside the file"), std::string::npos) << log;
  EXPECT_NE(log.find("pack 60005"), std::string::npos);
  EXPECT_NE(log.find("directory of 1000 records"), std::string::npos);
  EXPECT_NE(log.find("pack 70005"), std::string::npos);
  EXPECT_NE(log.find("image 812385001: record of 90000 bytes"), std::string::npos);
  EXPECT_NE(log.find("entry table of 60000 entries"), std::string::npos);
}

} // namespace
