// The background download's queues as the frame and the download threads
// use them: priorities, the full ring, renewals, the wait list, and the
// hand-over across threads; the pack merge's installs handed to the game
// thread.
#include "Game/Shell/Start/ShellFixture.h"

#include <thread>

#include "Game/Downloads/PackInstallQueue.h"

namespace {

class DownloadQueueTest : public ShellTest {
protected:
  ResourceDownloadMgr* manager = ResourceDownloadMgr::Instance();
};

TEST_F(DownloadQueueTest, PacksAreFetchedByTheirQueuesOrder) {
  struct Case {
    uint32_t pack;
    int queue;
  } cases[] = {{190000, 0}, {0, 1},      {39999, 1}, {40000, 2}, {50000, 4},
               {69999, 4},  {100000, 5}, {70000, 3}, {150000, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(ResourceDownloadMgr::QueueOf(c.pack), c.queue) << c.pack;
  manager->QueueDownload(150001);
  manager->QueueDownload(1);
  manager->QueueDownload(190001);
  EXPECT_EQ(manager->GetQueuedCount(), 3);
  std::vector<uint32_t> order;
  for (ResourceDownloadMgr::Request r = manager->PopRequest(); r.pack != 0; r = manager->PopRequest())
    order.push_back(r.pack);
  EXPECT_EQ(order, (std::vector<uint32_t>{190001, 1, 150001}));
  EXPECT_EQ(manager->GetQueuedCount(), 0);
}

TEST_F(DownloadQueueTest, AFullQueueRefusesMoreInsteadOfOverwriting) {
  for (uint32_t i = 0; i < ResourceDownloadMgr::kRingSize; ++i)
    ASSERT_TRUE(manager->QueueDownload(10 + i));
  EXPECT_FALSE(manager->QueueDownload(5000));
  EXPECT_EQ(manager->GetState(5000), uint32_t(ResourceDownloadMgr::kUnknown));
  EXPECT_EQ(manager->GetQueueCount(1), int(ResourceDownloadMgr::kRingSize));
  const std::vector<std::string> lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Download Queue Full, MPK ID:5000"), lines.end());
  // The first request is still the first out.
  EXPECT_EQ(manager->PopRequest().pack, 10u);
  EXPECT_TRUE(manager->QueueDownload(5000));
}

TEST_F(DownloadQueueTest, TouchingRenewsTheWholeQueueAndTheWaitEndsForAFailedPack) {
  manager->QueueDownload(11);
  g_shellTick += 5000;
  manager->QueueDownload(12);
  manager->QueueDownload(150000);
  g_shellTick += 3000;
  manager->TouchQueue(13); // queue 1: both its requests renewed
  EXPECT_EQ(manager->PopRequest().time, g_shellTick.load());
  EXPECT_EQ(manager->PopRequest().time, g_shellTick.load());
  EXPECT_EQ(manager->PopRequest().time, g_shellTick - 3000);
  // The wait list: a failed pack counts as present from the next visit on.
  manager->AddWait(21);
  manager->AddWait(22);
  manager->SetWaitTotal(2);
  manager->SetState(21, ResourceDownloadMgr::kFailed);
  ReadPackInfo::Instance()->AddPack(22);
  manager->RevisitWaitList();
  EXPECT_EQ(manager->GetWaitCount(), 1);
  manager->RevisitWaitList();
  EXPECT_EQ(manager->GetWaitCount(), 0);
}

// A pack waited for that a full queue refused, or whose request expired
// (state 0 again), is queued anew by the next visit; one queued or on its
// way is not queued twice.
TEST_F(DownloadQueueTest, TheWaitQueuesAgainWhatWasRefusedOrExpired) {
  for (uint32_t i = 0; i < ResourceDownloadMgr::kRingSize; ++i)
    ASSERT_TRUE(manager->QueueDownload(10 + i));
  manager->AddWait(5000);
  manager->SetWaitTotal(1);
  EXPECT_EQ(manager->GetState(5000), uint32_t(ResourceDownloadMgr::kUnknown));
  manager->RevisitWaitList(); // still full
  EXPECT_EQ(manager->GetState(5000), uint32_t(ResourceDownloadMgr::kUnknown));
  EXPECT_EQ(manager->PopRequest().pack, 10u);
  manager->RevisitWaitList();
  EXPECT_EQ(manager->GetState(5000), uint32_t(ResourceDownloadMgr::kQueued));
  EXPECT_EQ(manager->GetQueueCount(1), int(ResourceDownloadMgr::kRingSize));
  manager->RevisitWaitList(); // queued: only renewed
  EXPECT_EQ(manager->PopRequest().pack, 11u);
  manager->SetState(11, ResourceDownloadMgr::kDownloading);
  manager->AddWait(5000);
  manager->AddWait(11);
  EXPECT_EQ(manager->GetQueueCount(1), int(ResourceDownloadMgr::kRingSize) - 1);
  // An expired request leaves its pack unknown: queued at the next visit.
  manager->SetState(5000, ResourceDownloadMgr::kUnknown);
  while (manager->PopRequest().pack != 0) {}
  manager->RevisitWaitList();
  EXPECT_EQ(manager->GetQueuedCount(), 1);
  EXPECT_EQ(manager->PopRequest().pack, 5000u);
}

TEST_F(DownloadQueueTest, ThreadsHandPacksOverThroughTheQueues) {
  constexpr uint32_t kPacks = 3000;
  std::atomic<bool> done{false};
  std::vector<uint32_t> fetched;
  std::thread download([&] {
    uint32_t got = 0;
    while (got < kPacks) {
      const ResourceDownloadMgr::Request r = manager->PopRequest();
      if (r.pack == 0) {
        std::this_thread::yield();
        continue;
      }
      manager->SetState(r.pack, ResourceDownloadMgr::kDownloading);
      manager->AddFinished(r.pack);
      manager->SetGameDataBusy(got % 2 == 0);
      ++got;
    }
    done = true;
  });
  std::vector<uint32_t> finished;
  for (uint32_t i = 1; i <= kPacks; ++i) {
    while (!manager->QueueDownload(i))
      std::this_thread::yield(); // the ring is full for a moment
    manager->IsGameDataBusy();
    if (i % 100 == 0)
      manager->TakeFinished(finished);
  }
  while (!done)
    manager->TakeFinished(finished);
  download.join();
  manager->TakeFinished(finished);
  ASSERT_EQ(finished.size(), size_t(kPacks));
  for (uint32_t i = 0; i < kPacks; ++i)
    EXPECT_EQ(finished[i], i + 1);
  EXPECT_EQ(manager->GetState(kPacks), uint32_t(ResourceDownloadMgr::kDownloading));
}

class NotingReceiver : public IImageTableReceiver {
public:
  void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>&, int32_t count,
                            const std::vector<uint32_t>& packs) override {
    buckets.push_back(bucket);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<uint32_t> buckets;
  std::vector<std::thread::id> threads;
};

TEST_F(DownloadQueueTest, AMergeOnAnotherThreadInstallsOnTheGameThreadsNextFrame) {
  NotingReceiver canvas;
  PackInstallQueue queue(&canvas);
  queue.UpdataImageHashTable(5, {}, 0, {50});
  EXPECT_EQ(canvas.buckets, std::vector<uint32_t>{5}); // the game thread's own: at once
  std::thread merge([&] {
    for (uint32_t b = 60; b < 70; ++b)
      queue.UpdataImageHashTable(b, {}, 0, {b * 10});
  });
  merge.join();
  EXPECT_EQ(canvas.buckets.size(), 1u);
  EXPECT_EQ(queue.Pending(), 10u);
  EXPECT_EQ(queue.Drain(), 10u);
  ASSERT_EQ(canvas.buckets.size(), 11u);
  for (uint32_t b = 60; b < 70; ++b)
    EXPECT_EQ(canvas.buckets[b - 59], b);
  for (const std::thread::id id : canvas.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
}

} // namespace
