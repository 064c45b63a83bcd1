#include "OsTempDir.h"

#include "Platform/Os/LockFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

namespace {

using Result = Os::LockFile::WaitResult;

// A child process that takes the lock, says so on a pipe, then waits for
// one command byte: 'r' releases and exits, 'x' exits still holding it.
class Holder {
public:
  explicit Holder(const std::string& lockPath) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      Os::LockFile lock;
      char ok = lock.Open(lockPath) && lock.Wait(10000) == Result::Acquired ? 'y' : 'n';
      if (write(toParent_[1], &ok, 1) != 1)
        _exit(2);
      char cmd = 0;
      if (read(toChild_[0], &cmd, 1) != 1)
        _exit(3);
      if (cmd == 'r')
        lock.Release();
      _exit(0); // the kernel frees a lock still held
    }
  }
  bool Started() {
    char ok = 0;
    return pid_ > 0 && read(toParent_[0], &ok, 1) == 1 && ok == 'y';
  }
  // Sends the command and waits until the child has ended.
  bool Finish(char cmd) {
    if (write(toChild_[1], &cmd, 1) != 1)
      return false;
    int status = 0;
    return waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ~Holder() {
    for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
      if (fd >= 0)
        close(fd);
  }

private:
  pid_t pid_ = -1;
  int toParent_[2] = {-1, -1};
  int toChild_[2] = {-1, -1};
};

TEST(LockFile, WaitGivesUpWhileAnotherProcessHoldsIt) {
  OsTempDir dir;
  const std::string path = dir.Prog() + "\\Init.lock";
  Holder holder(path);
  ASSERT_TRUE(holder.Started());
  Os::LockFile lock;
  ASSERT_TRUE(lock.Open(path));
  EXPECT_EQ(Result::TimedOut, lock.Wait(0));
  EXPECT_EQ(Result::TimedOut, lock.Wait(30));
  EXPECT_FALSE(lock.IsHeld());
  ASSERT_TRUE(holder.Finish('r'));
  EXPECT_EQ(Result::Acquired, lock.Wait(0)); // released cleanly: not abandoned
  EXPECT_TRUE(lock.IsHeld());
  lock.Release();
}

TEST(LockFile, HolderThatDiesFreesItAndIsReportedAbandoned) {
  OsTempDir dir;
  const std::string path = dir.Prog() + "\\Init.lock";
  Holder holder(path);
  ASSERT_TRUE(holder.Started());
  ASSERT_TRUE(holder.Finish('x'));
  Os::LockFile lock;
  ASSERT_TRUE(lock.Open(path));
  EXPECT_EQ(Result::AcquiredAbandoned, lock.Wait(0));
  lock.Release();
  EXPECT_EQ(Result::Acquired, lock.Wait(0));
}

TEST(LockFile, WaitSucceedsWhenTheHolderLetsGoInTime) {
  OsTempDir dir;
  const std::string path = dir.Prog() + "\\Init.lock";
  Os::LockFile first, second;
  ASSERT_TRUE(first.Open(path));
  ASSERT_TRUE(second.Open(path));
  ASSERT_EQ(Result::Acquired, first.Wait(0));
  EXPECT_EQ(Result::Acquired, first.Wait(0));  // held already
  EXPECT_EQ(Result::TimedOut, second.Wait(0)); // two opens exclude each other
  pid_t child = fork();
  if (child == 0)
    _exit(0); // a forked copy ending does not free the parent's lock
  waitpid(child, nullptr, 0);
  EXPECT_EQ(Result::TimedOut, second.Wait(0));
  first.Close();
  EXPECT_EQ(Result::Acquired, second.Wait(60000));
}

TEST(LockFile, NamedLocksStayInTheirFolder) {
  std::string path = Os::LockFile::NamedLockPath("..\\..//etc/passwd\xB1\xED");
  size_t last = path.rfind('/');
  EXPECT_EQ("Game-..%5C..%2F%2Fetc%2Fpasswd%B1%ED.lock", path.substr(last + 1));
  Os::LockFile a, b;
  ASSERT_TRUE(a.OpenNamed("lockfile-test-name"));
  ASSERT_TRUE(b.OpenNamed("lockfile-test-name"));
  EXPECT_EQ(Result::Acquired, a.Wait(0));
  EXPECT_EQ(Result::TimedOut, b.Wait(0));
  a.Close();
  EXPECT_EQ(Result::Acquired, b.Wait(0));
  b.Close();
  unlink(Os::LockFile::NamedLockPath("lockfile-test-name").c_str());
  Os::LockFile closed;
  EXPECT_EQ(Result::Failed, closed.Wait(0));
}

// Without a runtime folder a named lock goes to the folder the caller gives
// (the user's own), never to a folder every user shares.
TEST(LockFile, WithoutARuntimeFolderANamedLockGoesToTheGivenFolder) {
  OsTempDir dir;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string runtime = saved ? saved : "";
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(Os::LockFile::NamedLockPath("a b", dir.Sys()), dir.Sys() + "/Game-a%20b.lock");
  EXPECT_EQ(Os::LockFile::NamedLockPath("a b", dir.Sys() + "/missing"), "/tmp/Game-a%20b.lock");
  setenv("XDG_RUNTIME_DIR", dir.Sys().c_str(), 1);
  EXPECT_EQ(Os::LockFile::NamedLockPath("a", "/elsewhere"), dir.Sys() + "/Game-a.lock");
  if (saved)
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

// Removing: kept while another process holds the lock; removed when free,
// and one that waited on the removed file goes over to the new one, so that
// two never hold the lock at once.
TEST(LockFile, RemovedOnlyWhenFreeAndAWaiterMovesToTheNewFile) {
  OsTempDir dir;
  const std::string path = dir.Prog() + "\\Init.lock";
  const std::string sys = dir.Sys() + "/Init.lock";
  {
    Holder holder(path);
    ASSERT_TRUE(holder.Started());
    Os::LockFile lock;
    ASSERT_TRUE(lock.Open(path));
    EXPECT_FALSE(lock.Remove());
    EXPECT_FALSE(lock.IsOpen());
    EXPECT_EQ(access(sys.c_str(), F_OK), 0);
    ASSERT_TRUE(holder.Finish('r'));
  }
  Os::LockFile holder, waiter, later;
  ASSERT_TRUE(holder.Open(path));
  ASSERT_TRUE(waiter.Open(path));
  ASSERT_EQ(Result::Acquired, holder.Wait(0));
  EXPECT_EQ(Result::TimedOut, waiter.Wait(0));
  EXPECT_TRUE(holder.Remove());
  EXPECT_NE(access(sys.c_str(), F_OK), 0);
  EXPECT_EQ(Result::Acquired, waiter.Wait(0)); // on a new file at the path
  EXPECT_EQ(access(sys.c_str(), F_OK), 0);
  ASSERT_TRUE(later.Open(path));
  EXPECT_EQ(Result::TimedOut, later.Wait(0));
  EXPECT_TRUE(waiter.Remove());
  EXPECT_EQ(Result::Acquired, later.Wait(0));
  EXPECT_TRUE(later.Remove());
  EXPECT_NE(access(sys.c_str(), F_OK), 0);
}

} // namespace
