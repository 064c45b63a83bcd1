// The messenger between two starts of a program, and starting programs:
// commands are handled on the main loop before the sender hears back, only
// the same user is talked to, and started programs get their arguments
// untouched, with this process's environment and current folder.
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Platform/Desktop/InstanceMessenger.h"
#include "Platform/Desktop/OpenAddress.h"
#include "Platform/Desktop/ProgramStart.h"
#include "TestProgramFolder.h"

namespace {

using Desktop::InstanceCommand;
using Desktop::SendResult;

// A name no other run on this machine uses: abstract sockets are shared by
// every process of the machine.
std::string UniqueName(const char* what) { return std::string("test.") + what + "." + std::to_string(getpid()); }

// Runs the main loop until done() or about ten seconds have passed.
template <class Done>
bool RunLoopUntil(Done done) {
  for (int i = 0; i < 10000 && !done(); ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {}
    if (!done())
      g_usleep(1000);
  }
  return done();
}

int ConnectRaw(const std::string& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path + 1, address.data(), address.size());
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string ReadMessengerText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WaitForFile(const std::filesystem::path& p) {
  for (int i = 0; i < 10000; ++i) {
    if (std::filesystem::exists(p))
      return true;
    g_usleep(1000);
  }
  return false;
}

} // namespace

TEST(InstanceMessenger, CommandIsHandledOnTheMainLoopBeforeTheSenderHearsBack) {
  const std::string name = UniqueName("deliver");
  Desktop::InstanceMessenger messenger;
  std::atomic<int> handled{0};
  std::atomic<bool> onLoopThread{false};
  const std::thread::id loopThread = std::this_thread::get_id();
  ASSERT_TRUE(messenger.Listen(name, [&](InstanceCommand c) {
    onLoopThread = std::this_thread::get_id() == loopThread;
    handled = static_cast<int>(c);
  }));
  // One listener per name and user.
  Desktop::InstanceMessenger second;
  EXPECT_FALSE(second.Listen(name, [](InstanceCommand) {}));

  for (InstanceCommand command : {InstanceCommand::Restore, InstanceCommand::Close}) {
    handled = 0;
    std::atomic<bool> sent{false};
    SendResult result = SendResult::NoInstance;
    int handledWhenAnswered = -1;
    std::thread sender([&] {
      result = Desktop::SendInstanceCommand(name, command, 10000);
      handledWhenAnswered = handled.load();
      sent = true;
    });
    EXPECT_TRUE(RunLoopUntil([&] { return sent.load(); }));
    sender.join();
    EXPECT_EQ(result, SendResult::Delivered);
    EXPECT_EQ(handledWhenAnswered, static_cast<int>(command));
    EXPECT_TRUE(onLoopThread);
  }
}

TEST(InstanceMessenger, NobodyListeningOrNobodyAnswering) {
  const std::string name = UniqueName("silent");
  EXPECT_EQ(Desktop::SendInstanceCommand(name, InstanceCommand::Restore, 1000), SendResult::NoInstance);

  // A listener whose main loop does not run takes the connection but cannot
  // answer: the sender gives up after its time.
  Desktop::InstanceMessenger messenger;
  bool handled = false;
  ASSERT_TRUE(messenger.Listen(name, [&](InstanceCommand) { handled = true; }));
  EXPECT_EQ(Desktop::SendInstanceCommand(name, InstanceCommand::Restore, 100), SendResult::NoAnswer);
  // The command is still handled once the loop runs; the late answer harms
  // nobody.
  EXPECT_TRUE(RunLoopUntil([&] { return handled; }));

  // A stopped messenger frees its name at once.
  messenger.Stop();
  EXPECT_EQ(Desktop::SendInstanceCommand(name, InstanceCommand::Restore, 1000), SendResult::NoInstance);
  EXPECT_TRUE(messenger.Listen(name, [](InstanceCommand) {}));
}

TEST(InstanceMessenger, HandlerMayStopItsMessenger) {
  const std::string name = UniqueName("close");
  auto messenger = std::make_unique<Desktop::InstanceMessenger>();
  bool closed = false;
  ASSERT_TRUE(messenger->Listen(name, [&](InstanceCommand) {
    messenger.reset(); // the window and its messenger go while handling close
    closed = true;
  }));
  std::atomic<bool> sent{false};
  SendResult result = SendResult::NoInstance;
  std::thread sender([&] {
    result = Desktop::SendInstanceCommand(name, InstanceCommand::Close, 10000);
    sent = true;
  });
  EXPECT_TRUE(RunLoopUntil([&] { return sent.load(); }));
  sender.join();
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, SendResult::Delivered);
  EXPECT_EQ(Desktop::SendInstanceCommand(name, InstanceCommand::Restore, 1000), SendResult::NoInstance);
}

TEST(InstanceMessenger, AnotherUserNeitherCommandsNorIsCommanded) {
  if (getuid() != 0)
    GTEST_SKIP() << "needs to act as another user";
  constexpr uid_t kOther = 65534;
  const std::string name = UniqueName("users");

  // Another user's process reaching this user's listener is dropped unheard.
  {
    Desktop::InstanceMessenger messenger;
    bool handled = false;
    ASSERT_TRUE(messenger.Listen(name, [&](InstanceCommand) { handled = true; }));
    const std::string address = Desktop::InstanceMessenger::AddressFor(name, getuid());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setresgid(kOther, kOther, kOther) != 0 || setresuid(kOther, kOther, kOther) != 0)
        _exit(2);
      const int fd = ConnectRaw(address);
      if (fd < 0)
        _exit(3);
      const uint8_t byte = static_cast<uint8_t>(InstanceCommand::Close);
      send(fd, &byte, 1, MSG_NOSIGNAL);
      uint8_t answer = 0;
      _exit(recv(fd, &answer, 1, 0) == 1 ? 4 : 0); // dropped: end of stream, no answer
    }
    int status = 0;
    bool reaped = false;
    EXPECT_TRUE(RunLoopUntil([&] {
      reaped = reaped || waitpid(child, &status, WNOHANG) == child;
      return reaped;
    }));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int i = 0; i < 50; ++i)
      g_main_context_iteration(nullptr, FALSE);
    EXPECT_FALSE(handled);
  }

  // A socket another user bound under this user's name is no instance of
  // this user's: nothing is sent to it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const std::string address = Desktop::InstanceMessenger::AddressFor(name, getuid());
  const pid_t squatter = fork();
  ASSERT_GE(squatter, 0);
  if (squatter == 0) {
    close(ready[0]);
    if (setresgid(kOther, kOther, kOther) != 0 || setresuid(kOther, kOther, kOther) != 0)
      _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, address.data(), address.size());
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 4) != 0)
      _exit(3);
    const char go = 1;
    if (write(ready[1], &go, 1) != 1)
      _exit(3);
    const int peer = accept(fd, nullptr, nullptr);
    uint8_t got = 0;
    const ssize_t n = recv(peer, &got, 1, 0);
    _exit(n == 1 ? 5 : 0); // 5: the sender talked to us
  }
  close(ready[1]);
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  close(ready[0]);
  EXPECT_EQ(Desktop::SendInstanceCommand(name, InstanceCommand::Close, 1000), SendResult::NoInstance);
  int status = 0;
  ASSERT_EQ(waitpid(squatter, &status, 0), squatter);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProgramStart, ArgumentsAreNeverInterpretedByAShell) {
  TestProgramFolder folder;
  const std::string dir = folder.System().string();
  const std::vector<std::string> args = {dir + "/a b; touch c", dir + "/$(touch d)", dir + "/*", dir + "/last"};
  // Where a shell would have made c and d.
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.System());
  const int pid = Desktop::StartProgram("\\usr\\bin\\touch", args);
  std::filesystem::current_path(before);
  EXPECT_GT(pid, 0);
  ASSERT_TRUE(WaitForFile(folder.System("last")));
  EXPECT_TRUE(std::filesystem::exists(args[0]));
  EXPECT_TRUE(std::filesystem::exists(args[1]));
  EXPECT_TRUE(std::filesystem::exists(args[2]));
  EXPECT_FALSE(std::filesystem::exists(folder.System("c")));
  EXPECT_FALSE(std::filesystem::exists(folder.System("d")));
}

TEST(ProgramStart, ChildInheritsEnvironmentAndCurrentFolder) {
  TestProgramFolder folder;
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.System());
  setenv("DESKTOP_TEST_VALUE", "inherited value", 1);
  // The script writes elsewhere first and renames, so a seen file is whole.
  const int pid =
      Desktop::StartProgram("\\bin\\sh", {"-c", "{ pwd; printf %s \"$DESKTOP_TEST_VALUE\"; } > t && mv t out"});
  unsetenv("DESKTOP_TEST_VALUE");
  std::filesystem::current_path(before);
  EXPECT_GT(pid, 0);
  ASSERT_TRUE(WaitForFile(folder.System("out")));
  EXPECT_EQ(ReadMessengerText(folder.System("out")), folder.System().string() + "\ninherited value");
}

TEST(ProgramStart, WhatCannotRunIsNotStarted) {
  TestProgramFolder folder;
  std::ofstream(folder.System("plain.txt")) << "text";
  EXPECT_EQ(Desktop::StartProgram(folder.Path() + "\\missing", {}), 0);
  EXPECT_EQ(Desktop::StartProgram(folder.Path(), {}), 0);
  EXPECT_EQ(Desktop::StartProgram(folder.Path() + "\\plain.txt", {}), 0);
}

TEST(OpenAddress, OnlyWebAddressesReachTheOpenerAsOneArgument) {
  TestProgramFolder folder;
  // A stand-in opener first in PATH: it appends its arguments, one per line.
  const std::string bin = folder.System("bin").string();
  std::filesystem::create_directories(bin);
  const std::string log = folder.System("opened.txt").string();
  {
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << "'; done\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"http://example.test/a?b=1&c=$(touch${IFS}x);touch${IFS}x", true}, // a shell would make x
      {"HTTPS://example.test/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.test/", false},
      {"http://", false},
      {"http://example.test/a b", false},
      {"http://example.test/\nfile:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"-e http://example.test/", false},
  };
  std::string expected;
  for (const auto& c : cases) {
    EXPECT_EQ(Desktop::IsOpenableAddress(c.address), c.opened) << c.address;
    EXPECT_EQ(Desktop::OpenAddress(c.address), c.opened) << c.address;
    if (c.opened) {
      expected += std::string(c.address) + "\n";
      // One at a time, so the lines come in order.
      ASSERT_TRUE(RunLoopUntil([&] { return ReadText(log) == expected; })) << ReadText(log);
    }
  }
  EXPECT_EQ(ReadText(log), expected);
  EXPECT_FALSE(std::filesystem::exists(folder.System("x")));

  // No opener: nothing to start.
  setenv("PATH", folder.System("empty").string().c_str(), 1);
  EXPECT_FALSE(Desktop::OpenAddress("http://example.test/"));
  setenv("PATH", oldPath.c_str(), 1);
}
