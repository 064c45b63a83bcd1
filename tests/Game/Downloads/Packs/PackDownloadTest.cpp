// The pack download against nginx: addresses and files, the order of the
// queues, expiry on the fake tick, failures and the wait list.
#include <gtest/gtest.h>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "DownloadFixture.h"
#include "Game/Shell/ImagePackRule.h"
#include "GameBaseLib/GameRandom.h"

namespace {

TEST(PackAddress, PacksBelowAHundredThousandGetALeadingZero) {
  struct Case {
    uint32_t pack;
    const char* base;
    const char* url;
    const char* target;
  } cases[] = {
      {1234, "http://h/", "http://h/resource/01234.mpk?7", "D\\01234.mpk"},
      {123456, "http://h/", "http://h/resource/123456.mpk?7", "D\\123456.mpk"},
      {99999, "http://h", "http://h/resource/099999.mpk?7", "D\\099999.mpk"},
      {100000, "http://h/a/", "http://h/a/resource/100000.mpk?7", "D\\100000.mpk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResourceDownLoadThread::PackUrl(c.base, c.pack, 7), c.url);
    EXPECT_EQ(ResourceDownLoadThread::PackTarget("D", c.pack), c.target);
  }
}

TEST_F(DownloadTest, APackIsFetchedIntoTheDownloadFolderAndListedFinished) {
  const std::string small = ServePack(1234), large = ServePack(123456, 70000);
  ResourceDownLoadThread thread(&manager);
  ASSERT_TRUE(manager.QueueDownload(1234));
  ASSERT_TRUE(manager.QueueDownload(123456));
  EXPECT_TRUE(thread.RunOnce());
  EXPECT_TRUE(thread.RunOnce());
  EXPECT_FALSE(thread.RunOnce()); // nothing left
  EXPECT_EQ(Downloaded("01234.mpk"), small);
  EXPECT_EQ(Downloaded("123456.mpk"), large);
  std::vector<uint32_t> finished;
  manager.TakeFinished(finished);
  EXPECT_EQ(finished, (std::vector<uint32_t>{1234, 123456}));
  EXPECT_EQ(manager.GetState(1234), ResourceDownloadMgr::kDownloading);
  const std::vector<std::string> served = Served(2);
  ASSERT_EQ(served.size(), 2u);
  for (const auto& [line, path] : {std::pair{served[0], std::string("/resource/01234.mpk?")},
                                   std::pair{served[1], std::string("/resource/123456.mpk?")}}) {
    ASSERT_EQ(line.find("GET " + path), 0u) << line;
    const std::string number = line.substr(4 + path.size(), line.find(' ', 4) - 4 - path.size());
    EXPECT_LT(std::stol(number), 900000) << line;
  }
  const std::string log = NewLog();
  EXPECT_NE(log.find("Start Down Load MPK File:1234"), std::string::npos);
  EXPECT_NE(log.find("End Down Load MPK File:1234"), std::string::npos);
}

TEST_F(DownloadTest, TheMostUrgentQueueIsServedFirst) {
  for (uint32_t pack : {150000u, 1234u, 190000u})
    ServePack(pack, 100);
  ResourceDownLoadThread thread(&manager);
  for (uint32_t pack : {150000u, 1234u, 190000u})
    manager.QueueDownload(pack);
  while (thread.RunOnce()) {}
  const std::vector<std::string> served = Served(3);
  ASSERT_EQ(served.size(), 3u);
  EXPECT_EQ(served[0].rfind("GET /resource/190000.mpk", 0), 0u);
  EXPECT_EQ(served[1].rfind("GET /resource/01234.mpk", 0), 0u);
  EXPECT_EQ(served[2].rfind("GET /resource/150000.mpk", 0), 0u);
}

TEST_F(DownloadTest, ARequestNobodyRenewedForTenSecondsExpires) {
  ServePack(1234, 100);
  ServePack(40000, 100);
  ResourceDownLoadThread thread(&manager);
  manager.QueueDownload(1234);
  manager.QueueDownload(40000);
  Advance(9000);
  manager.TouchQueue(40001); // the queue of 4xxxx: its own requests stay
  Advance(1000);
  EXPECT_FALSE(thread.RunOnce()); // 1234: exactly 10 s old
  EXPECT_TRUE(thread.RunOnce());  // 40000: renewed 1 s ago
  EXPECT_FALSE(DownloadedExists("01234.mpk"));
  EXPECT_TRUE(DownloadedExists("040000.mpk"));
  // An expired pack is unknown again: the next miss of one of its pictures
  // asks for it anew, and this time it comes.
  EXPECT_EQ(manager.GetState(1234), ResourceDownloadMgr::kUnknown);
  ServePack(91235, 100);
  ReadPackInfo::Instance()->SetUpdatesAllowed(1);
  RequestPackOfImage(912345678);
  Advance(10000);
  EXPECT_FALSE(thread.RunOnce());
  EXPECT_EQ(manager.GetState(91235), ResourceDownloadMgr::kUnknown);
  RequestPackOfImage(912345678);
  EXPECT_EQ(manager.GetState(91235), ResourceDownloadMgr::kQueued);
  EXPECT_TRUE(thread.RunOnce());
  EXPECT_TRUE(DownloadedExists("091235.mpk"));
}

// A pack waited for again while it downloads (the player moved on and the
// map asks once more) is not fetched a second time, and the download folder
// never holds a pack under its real name before it is whole: the frame
// copies whatever it finds there. The server sends slowly, so that the
// download is caught half way.
TEST_F(DownloadTest, APackWaitedForAgainIsFetchedOnceAndAppearsOnlyWhole) {
  nginx->Stop();
  ASSERT_TRUE(nginx->Start("limit_rate 100k;")) << nginx->Error();
  std::filesystem::create_directories(nginx->Root() / "resource");
  manager.SetBaseUrl(nginx->Url("/"));
  const std::string bytes = ServePack(2000, 200000);
  manager.AddWait(2000);
  manager.AddWait(2000); // queued already: not again
  EXPECT_EQ(manager.GetQueuedCount(), 1);
  manager.StartThreads();
  const std::filesystem::path partial = folder.System("DownloadData/02000.mpk.tmp");
  ASSERT_TRUE(WaitFor([&] {
    manager.TouchQueue(2000);
    std::error_code ec;
    return std::filesystem::file_size(partial, ec) > 0 && !ec;
  }));
  EXPECT_EQ(manager.GetState(2000), ResourceDownloadMgr::kDownloading);
  EXPECT_FALSE(DownloadedExists("02000.mpk"));
  manager.AddWait(2000);
  EXPECT_EQ(manager.GetQueuedCount(), 0);
  std::vector<uint32_t> finished;
  ASSERT_TRUE(WaitFor([&] {
    manager.TakeFinished(finished);
    return !finished.empty();
  }));
  EXPECT_EQ(finished, std::vector<uint32_t>{2000});
  EXPECT_EQ(Downloaded("02000.mpk"), bytes);
  EXPECT_FALSE(std::filesystem::exists(partial));
  // Nothing more is fetched.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(manager.GetQueuedCount(), 0);
  EXPECT_EQ(Served(1).size(), 1u);
}

TEST_F(DownloadTest, AMissingPackFailsAndItsWaitEndsAtTheRevisitButOne) {
  ResourceDownLoadThread thread(&manager);
  manager.AddWait(4321);
  manager.SetWaitTotal(1);
  EXPECT_TRUE(thread.RunOnce());
  EXPECT_EQ(manager.GetState(4321), ResourceDownloadMgr::kFailed);
  EXPECT_NE(NewLog().find("Error Code:"), std::string::npos);
  EXPECT_NE(NewLog().find(" MPK File:4321"), std::string::npos);
  std::vector<uint32_t> finished;
  manager.TakeFinished(finished);
  EXPECT_TRUE(finished.empty());
  manager.RevisitWaitList();
  EXPECT_EQ(manager.GetWaitCount(), 1);
  manager.RevisitWaitList();
  EXPECT_EQ(manager.GetWaitCount(), 0);
}

// A request the downloader refuses at once (a target with a ".." segment):
// both downloads end with its code, the pack failed, nothing written.
TEST_F(DownloadTest, ARequestTheDownloaderRefusesEndsAtOnceWithItsCode) {
  ServePack(1234, 100);
  const std::string escaping = folder.Path() + "\\DownloadData\\..\\DownloadData";
  manager.SetDownloadDir(escaping);
  ResourceDownLoadThread thread(&manager);
  manager.QueueDownload(1234);
  EXPECT_TRUE(thread.RunOnce());
  EXPECT_EQ(manager.GetState(1234), ResourceDownloadMgr::kFailed);
  EXPECT_NE(NewLog().find("Error Code:10 MPK File:1234"), std::string::npos);
  EXPECT_FALSE(DownloadedExists("01234.mpk"));
  const DownloadRequest request{nginx->Url("/resource/01234.mpk"), folder.Path() + "\\resource2\\01234.mpk", nullptr};
  EXPECT_EQ(GameDataDownloadThread::Fetch(request, escaping), 10);
  EXPECT_FALSE(std::filesystem::exists(folder.System("resource2/01234.mpk")));
}

// The game thread queues, renews, reads states and draws its own random
// numbers while the pack thread fetches (the thread has a generator of its
// own).
TEST_F(DownloadTest, TheThreadFetchesWhatTheGameQueuesWhileItRuns) {
  ServePack(2000, 10000);
  manager.StartThreads();
  manager.QueueDownload(2000);
  std::vector<uint32_t> finished;
  ASSERT_TRUE(WaitFor([&] {
    GameRandom::Instance().Next(100);
    manager.TouchQueue(2000);
    manager.GetState(2000);
    manager.TakeFinished(finished);
    return !finished.empty();
  }));
  EXPECT_EQ(finished, std::vector<uint32_t>{2000});
  EXPECT_EQ(Downloaded("02000.mpk").size(), 10000u);
}

// The canvas's requests: the pack of the rule, once, only with the mark file.
TEST_F(DownloadTest, AMissingImageQueuesThePackOfItsRuleOnce) {
  struct Case {
    uint32_t image;
    uint32_t pack;
  } cases[] = {
      {512345678, 51230 + 5}, {1187654321, 118760 + 4}, {1512003000, 151200 + 3},
      {412345678, 41230},     {1012345678, 101230},     {1312345678, 131230},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PackOfImage(c.image), c.pack) << c.image;

  ReadPackInfo::Instance()->SetUpdatesAllowed(0);
  RequestPackOfImage(512345678);
  EXPECT_EQ(manager.GetQueuedCount(), 0);
  ReadPackInfo::Instance()->SetUpdatesAllowed(1);
  RequestPackOfImage(512345678);
  RequestPackOfImage(512345678);
  EXPECT_EQ(manager.GetQueuedCount(), 1);
  EXPECT_EQ(manager.GetState(51235), ResourceDownloadMgr::kQueued);
  ReadPackInfo::Instance()->AddPack(41230);
  RequestPackOfImage(412345678);
  EXPECT_EQ(manager.GetQueuedCount(), 1); // present: not queued
  // The canvas asks as it misses the image.
  DXCanvasCL canvas(nullptr, 0, 64, 64, 0, 0);
  canvas.Init(0);
  canvas.SetImagePackRequester(&RequestPackOfImage);
  EXPECT_FALSE(canvas.GetImageTexture(712345678));
  EXPECT_EQ(manager.GetState(71235), ResourceDownloadMgr::kQueued);
  ReadPackInfo::Instance()->SetUpdatesAllowed(0);
}

} // namespace

// Idle, the download threads and the downloader under them sleep on their
// queues: an idle second costs a few wake-ups, not one a millisecond, and
// work queued afterwards is still taken at once.
TEST_F(DownloadTest, AnIdleDownloaderSleepsUntilWorkComes) {
  ServePack(2001, 3000);
  std::ofstream(nginx->Root() / "resource" / "Idle.xml", std::ios::binary) << "idle";
  HttpDownloadMgr& downloader = HttpDownloadMgr::Instance();
  manager.StartThreads();
  std::this_thread::sleep_for(std::chrono::milliseconds(100)); // both threads reach their wait
  const auto idleSecond = [&](uint64_t& threads, uint64_t& downloads) {
    const uint64_t t0 = manager.ThreadRounds(), d0 = downloader.Wakeups();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    threads = manager.ThreadRounds() - t0;
    downloads = downloader.Wakeups() - d0;
  };
  uint64_t threads = 0, downloads = 0;
  idleSecond(threads, downloads);
  EXPECT_LE(threads, 2u);
  EXPECT_LE(downloads, 4u);

  WaitObject done(true);
  manager.QueueGameData({nginx->Url("/resource/Idle.xml"), folder.Path() + "\\Idle.xml", &done});
  manager.QueueDownload(2001);
  std::vector<uint32_t> finished;
  ASSERT_TRUE(WaitFor([&] {
    manager.TakeFinished(finished);
    return !finished.empty() && done.Wait(0);
  }));
  EXPECT_EQ(done.Result(), 0);
  EXPECT_EQ(Downloaded("02001.mpk").size(), 3000u);

  // After the work: the game's threads sleep again at once; the downloader
  // looks in on its idle workers only until it retires them.
  idleSecond(threads, downloads);
  EXPECT_LE(threads, 2u);
  EXPECT_LE(downloads, 10u);
}
