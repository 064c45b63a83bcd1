#include "tools/NetSessionCommand.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "data/Setting/GameServerList.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/CommandLine.h"

namespace GameTools {
namespace {

// Prints what the process log gained since the last call, in UTF-8.
class LogFollower {
public:
  LogFollower() : path_(Os::ToSystemPath(GetExePath() + "\\OALog.txt")) { Print(false); }
  void Print(bool show = true) {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(read_));
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    // Only whole lines; a line still being written waits for the next call.
    const size_t end = text.rfind('\n');
    if (end == std::string::npos)
      return;
    read_ += end + 1;
    if (!show)
      return;
    std::string lines = Os::Utf8FromGbk(std::string_view(text.data(), end + 1));
    std::string out;
    for (char c : lines)
      if (c != '\r')
        out += c;
    std::cout << out << std::flush;
  }

private:
  std::string path_;
  size_t read_ = 0;
};

int NetSession(const std::vector<std::string>& args) {
  bool inGame = false;
  int64_t seconds = 10;
  std::vector<std::string> rest;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--in-game") {
      inGame = true;
    } else if (args[i] == "--seconds") {
      if (i + 1 >= args.size())
        throw UsageError("--seconds takes a number");
      seconds = Number(args[++i], 0, 86400, "--seconds");
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() < 2)
    throw UsageError("usage: net-session [--in-game] [--seconds S] AREA ENTRY...");

  RDLogCL::Instance();
  LogFollower log;
  Wnd::SetMessageBoxSink(
      [](std::string_view text, std::string_view) { std::cout << "box: " << Os::Utf8FromGbk(text) << std::endl; });
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  for (size_t i = 1; i < rest.size(); ++i)
    list->m_ServerInfo.push_back(Os::GbkFromUtf8(rest[i]));
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.inGame = 0;
  env.autoReconnect = 0;
  CNetMgr* net = CNetMgr::GetInstance();
  if (!net->Initialize()) {
    std::cerr << "net-session: no socket manager\n";
    return 1;
  }
  net->TestInitialize(Os::GbkFromUtf8(rest[0]));
  if (net->GetTestGateCount() == 0)
    std::cout << "no gate of " << rest[0] << " in the entries" << std::endl;

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  uint32_t lastKeepAlive = Os::GetTickCount();
  while (std::chrono::steady_clock::now() < end) {
    net->Run();
    if (inGame && !env.inGame && net->GetHandshakeState() == 3) {
      env.inGame = 1;
      env.gameServerEntered = 1;
      env.autoReconnect = 1;
    }
    const uint32_t now = Os::GetTickCount();
    if (now - lastKeepAlive > 1000) {
      lastKeepAlive = now;
      net->SendKeepAlive();
    }
    log.Print();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  net->Disconnect(nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  log.Print();
  Wnd::ClearMessageBoxSink();
  return 0;
}

} // namespace

int RunNetSessionCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"net-session", NetSession}});
}

} // namespace GameTools
