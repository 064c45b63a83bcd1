#include "Core/PackIndex/PackInitLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ChildProcess.h"
#include "Core/Base/FileHelpers.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "PackFixture.h"

using namespace packfixture;

namespace {

TEST(PackInitLock, NameIsTheProgramFolderWithoutSeparatorsInLowerCase) {
  struct {
    std::string folder;
    std::string name;
  } cases[] = {
      {"C:\\Games\\Client", "cgamesclient"},
      {"\\opt\\Game-1.2", "optgame-1.2"},
      // A trail byte 0x5C of a two-byte character is not a separator, and
      // two-byte characters are not lower-cased.
      {"\\\xD3\x5C\\A",
       "\xD3\x5C"
       "a"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PackInitLock::MakeName(c.folder), c.name) << c.folder;
  EXPECT_EQ(PackInitLock::MakeName("\\" + std::string(300, 'X')), std::string(255, 'x'));
}

TEST(PackInitLock, WaitsNestWithinOneHolder) {
  TempFolder tmp("initlock_nest");
  PackInitLock holder(tmp.Path());
  PackInitLock other(tmp.Path()); // the same lock through another handle
  ASSERT_TRUE(holder.Wait(0));
  ASSERT_TRUE(holder.Wait(0));
  EXPECT_FALSE(other.Wait(0));
  holder.Release();
  EXPECT_FALSE(other.Wait(0)); // still held once
  holder.Release();
  EXPECT_TRUE(other.Wait(0));
  other.Release();
  holder.Release(); // not held: nothing happens
}

// Without a runtime folder the lock's file is in the user folder; removed
// at the end, and a later wait opens it anew.
TEST(PackInitLock, WithoutARuntimeFolderTheFileIsInTheUserFolderAndGoesOnRemove) {
  TempFolder tmp("initlock_user");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtime = saved ? saved : "";
  unsetenv("XDG_RUNTIME_DIR");
  setenv("GAME_USER_DIR", tmp.System().c_str(), 1);
  {
    PackInitLock lock("\\opt\\client");
    const std::filesystem::path file = tmp.System() / "Game-optclient.lock";
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(lock.Wait(0));
    lock.Remove();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.Wait(0));
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(std::filesystem::exists(file));
    lock.Remove();
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  unsetenv("GAME_USER_DIR");
  if (saved)
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// The child holds the lock of a program folder until told to go, then
// releases it or ends while holding it.
class HeldElsewhere : public ::testing::TestWithParam<const char*> {};

TEST_P(HeldElsewhere, SecondClientGivesUpThenGetsTheLockOnceTheHolderIsGone) {
  TempFolder tmp(std::string("initlock_") + GetParam());
  const std::string program = tmp.Path("client");
  childprocess::Start({"hold", tmp.System().string() + "/client", tmp.System().string(), GetParam()});
  ASSERT_TRUE(childprocess::WaitForFile(tmp.System() / "held"));

  PackInitLock second(program);
  EXPECT_FALSE(second.Wait(300)); // the entry waits 5,000 ms; a shorter wait shows the same
  PackInitLock elsewhere(tmp.Path("other"));
  EXPECT_TRUE(elsewhere.Wait(0)); // another program folder has a lock of its own
  elsewhere.Release();

  WriteAll(tmp.System() / "go", {1});
  EXPECT_TRUE(second.Wait(60000)); // also when the holder died holding it
  EXPECT_TRUE(second.IsHeld());
  second.Release();
}

INSTANTIATE_TEST_SUITE_P(Holder, HeldElsewhere, ::testing::Values("release", "die"));

TEST(PackInitLock, TheIndexWaitsOnTheLockOfItsProgramFolder) {
  TempFolder tmp("initlock_index");
  childprocess::Start({"hold", Os::ToSystemPath(GetExePath()), tmp.System().string(), "release"});
  ASSERT_TRUE(childprocess::WaitForFile(tmp.System() / "held"));
  ReadPackInfo index;
  EXPECT_FALSE(index.WaitInitLock(200));
  WriteAll(tmp.System() / "go", {1});
  EXPECT_TRUE(index.WaitInitLock(60000));
  index.ReleaseInitLock();
}

} // namespace
