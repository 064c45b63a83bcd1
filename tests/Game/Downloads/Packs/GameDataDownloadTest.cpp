// The game-data download: files moved into place only when whole, the two
// lists fetched at start-up, and a server that never answers.
#include <gtest/gtest.h>

#include "Core/Thread/WaitObject.h"
#include "DownloadFixture.h"
#include "Platform/Window/MessageBox.h"
#include "tools/ShellFolder.h"
#include "tools/httpserver/ScriptedHttpServer.h"

namespace {

TEST_F(DownloadTest, AFetchedFileReplacesItsTargetOnlyWhenWhole) {
  std::ofstream(nginx->Root() / "resource" / "List.xml", std::ios::binary) << "<new/>";
  std::filesystem::create_directories(folder.System("resource2"));
  const std::string target = folder.Path() + "\\resource2\\List.xml";
  std::ofstream(folder.System("resource2/List.xml"), std::ios::binary) << "<old/>";
  struct Case {
    const char* url;
    bool ok;
    const char* content;
  } cases[] = {
      {"/resource/Missing.xml", false, "<old/>"},
      {"/resource/List.xml", true, "<new/>"},
  };
  for (const Case& c : cases) {
    DownloadRequest request{nginx->Url(c.url), target, nullptr};
    EXPECT_EQ(GameDataDownloadThread::Fetch(request, folder.Path() + "\\DownloadData") == 0, c.ok) << c.url;
    std::ifstream in(folder.System("resource2/List.xml"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), c.content) << c.url;
    EXPECT_FALSE(DownloadedExists("List.xml.tmp")) << c.url;
  }
  // A whole file that cannot reach its target (its folder is missing) is a
  // failure, and its temporary file goes.
  const DownloadRequest nowhere{nginx->Url("/resource/List.xml"), folder.Path() + "\\gone\\List.xml", nullptr};
  EXPECT_NE(GameDataDownloadThread::Fetch(nowhere, folder.Path() + "\\DownloadData"), 0);
  EXPECT_FALSE(DownloadedExists("List.xml.tmp"));
  EXPECT_FALSE(std::filesystem::exists(folder.System("gone")));
  EXPECT_NE(NewLog().find("Move File Failed"), std::string::npos);
  // A path without a file name fetches nothing.
  EXPECT_EQ(GameDataDownloadThread::Fetch({nginx->Url("/resource/List.xml"), "nofolder", nullptr}, "D"), 0);
}

TEST_F(DownloadTest, QueuedRequestsAreFetchedInOrderAndTheirWaitsSignalled) {
  std::ofstream(nginx->Root() / "resource" / "A.xml", std::ios::binary) << "a";
  GameDataDownloadThread thread(&manager);
  WaitObject first(true), second(true);
  manager.QueueGameData({nginx->Url("/resource/A.xml"), folder.Path() + "\\A.xml", &first});
  manager.QueueGameData({nginx->Url("/resource/B.xml"), folder.Path() + "\\B.xml", &second});
  EXPECT_TRUE(manager.IsGameDataBusy());
  EXPECT_TRUE(thread.RunOnce());
  EXPECT_TRUE(first.Wait(0));
  EXPECT_EQ(first.Result(), 0);
  EXPECT_FALSE(second.Wait(0));
  EXPECT_TRUE(thread.RunOnce());
  EXPECT_TRUE(second.Wait(0));
  EXPECT_NE(second.Result(), 0);
  EXPECT_FALSE(manager.IsGameDataBusy());
  EXPECT_TRUE(std::filesystem::exists(folder.System("A.xml")));
  EXPECT_FALSE(std::filesystem::exists(folder.System("B.xml")));
}

// Start-up: a missing "AvatarPartData.xml" is fetched from the server list's
// address; a missing "MPKFileData.xml" that the server lacks leaves neither
// file nor temporary file and no box; the threads run afterwards.
TEST_F(DownloadTest, StartFetchesTheMissingListsAndStartsTheThreads) {
  GameTools::ShellFolderOptions options;
  options.loose = true;
  options.baseUrl = nginx->Url("/");
  options.withholdTo = nginx->Folder().string() + "/www";
  GameTools::WriteShellFolder(folder.System().string(), options);
  CGameSettingMgr::ResetForTest();
  std::vector<std::string> boxes;
  Wnd::SetMessageBoxSink([&](std::string_view text, std::string_view) { boxes.emplace_back(text); });
  manager.Start();
  Wnd::ClearMessageBoxSink();
  EXPECT_EQ(manager.GetBaseUrl(), nginx->Url("/"));
  EXPECT_TRUE(std::filesystem::exists(folder.System("resource2/AvatarPartData.xml")));
  EXPECT_FALSE(std::filesystem::exists(folder.System("resource2/MPKFileData.xml")));
  EXPECT_FALSE(std::filesystem::exists(folder.System("DownloadData/MPKFileData.xml.tmp")));
  EXPECT_TRUE(boxes.empty());
  ServePack(3000, 100);
  manager.QueueDownload(3000);
  std::vector<uint32_t> finished;
  EXPECT_TRUE(WaitFor([&] {
    manager.TakeFinished(finished);
    return !finished.empty();
  }));
}

// A server that never answers: the box after 3 s, and the start-up goes on.
TEST_F(DownloadTest, ASilentServerGivesTheBoxAfterThreeSecondsAndStartUpGoesOn) {
  GameTools::ScriptedHttpServer silent;
  ASSERT_TRUE(silent.Start([](GameTools::ScriptedConnection& c) { c.StaySilent(); }));
  GameTools::ShellFolderOptions options;
  options.loose = true;
  options.baseUrl = silent.Url("/");
  GameTools::WriteShellFolder(folder.System().string(), options);
  std::filesystem::remove(folder.System("resource2/AvatarPartData.xml"));
  CGameSettingMgr::ResetForTest();
  std::vector<std::string> boxes;
  Wnd::SetMessageBoxSink([&](std::string_view text, std::string_view) { boxes.emplace_back(text); });
  const auto start = std::chrono::steady_clock::now();
  manager.Start();
  const auto took = std::chrono::steady_clock::now() - start;
  Wnd::ClearMessageBoxSink();
  EXPECT_EQ(boxes, std::vector<std::string>{"下载AvatarPartData.xml文件失败"});
  EXPECT_GE(took, std::chrono::milliseconds(5900)); // both lists waited for
  EXPECT_NE(NewLog().find("下载MPKFileData.xml文件失败"), std::string::npos);
  // The fetches end when the server goes; then the threads can stop.
  silent.Stop();
  EXPECT_TRUE(WaitFor([&] { return !manager.IsGameDataBusy(); }));
  EXPECT_FALSE(std::filesystem::exists(folder.System("resource2/AvatarPartData.xml")));
}

} // namespace
