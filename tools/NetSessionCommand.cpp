#include "tools/NetSessionCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CGlobal.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameServerList.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/CommandLine.h"
#include "tools/PrintingSeams.h"

namespace GameTools {
namespace {

// Prints what the process log gained since the last call, in UTF-8. The
// seams' call lines can be left out (they are printed as they happen).
class LogFollower {
public:
  LogFollower() : path_(Os::ToSystemPath(GetExePath() + "\\OALog.txt")) { Print(false); }
  void SkipCallLines() { skipCalls_ = true; }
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
    std::istringstream lines(Os::Utf8FromGbk(std::string_view(text.data(), end + 1)));
    std::string out;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (skipCalls_ && line.find("] -- call ") != std::string::npos)
        continue;
      out += line;
      out += '\n';
    }
    std::cout << out << std::flush;
  }

private:
  std::string path_;
  size_t read_ = 0;
  bool skipCalls_ = false;
};

// What the client kept, printed at the end of a run with the handlers.
void PrintKept() {
  const ClientEnvCL& env = ClientEnvCL::Instance();
  std::cout << "env user_id=" << env.userId << " login_counter=" << env.loginCounter
            << " auto_reconnect=" << env.autoReconnect << " random_code_len=" << env.randomCode.size() << "\n";
  std::cout << "rolenames";
  for (const auto& [id, name] : RoleNameMap::Instance().Names())
    std::cout << ' ' << id << '=' << Os::Utf8FromGbk(name);
  std::cout << std::endl;
}

// A router whose handler objects take every message and do nothing: the
// session alone.
ProtocolRouter::Handlers EmptyHandlers() {
  return ProtocolRouter::Handlers{
      std::make_unique<CClientDB>(), std::make_unique<CClientGS>(), std::make_unique<CClientCS>(),
      std::make_unique<CGlobal>(),   std::make_unique<CClientDB>(), std::make_unique<CClientGS>(),
      std::make_unique<CClientCS>(), std::make_unique<CClientGS>(), std::make_unique<CGlobal>()};
}

// Whether the line begins a record of the text form: "<module>:<id>".
bool BeginsRecord(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9')
    ++i;
  return i > 0 && i < line.size() && line[i] == ':';
}

// The records of a --send file (UTF-8): each begins with its line
// "<module>:<id> ..." and takes the field lines up to the next record;
// blank lines and lines starting with '#' are skipped. UsageError names the
// line of a record that does not read.
std::vector<MessageRecord> ReadSendFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadAllBytes(path);
  const std::string text = Os::GbkFromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::vector<MessageRecord> records;
  std::string pending;
  int pendingLine = 0;
  auto finish = [&] {
    if (pending.empty())
      return;
    std::string error;
    auto record = ParseMessage(pending, &error);
    if (!record)
      throw UsageError(path + ": the record of line " + std::to_string(pendingLine) + ": " + error);
    records.push_back(std::move(*record));
    pending.clear();
  };
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
      continue;
    if (BeginsRecord(std::string_view(line).substr(start))) {
      finish();
      pendingLine = number;
    } else if (pending.empty()) {
      throw UsageError(path + ": line " + std::to_string(number) + " is not in a record");
    }
    pending += line;
    pending += '\n';
  }
  finish();
  return records;
}

// Sends the record as the windows do; a login request raises the login
// counter as the login window does after sending it.
void SendRecord(CNetMgr* net, const MessageRecord& record) {
  const bool sent = net->SendPkg(record.Data());
  std::cout << (sent ? "sent " : "not sent ") << record.Module().id << ':' << record.MessageId() << std::endl;
  if (record.Module().id == CClientDB::kModuleId && record.MessageId() == 0)
    ++ClientEnvCL::Instance().loginCounter;
}

// The game folder the handlers read (its tables and scripts), the
// program's own folder when none is given; the script host that raises the
// game's events.
void LoadProgram(const std::string& folder) {
  if (!folder.empty()) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(folder, ec);
    if (ec || !std::filesystem::is_directory(absolute))
      throw UsageError("--program: no folder " + folder);
    SetProgramFolder(Os::FromSystemPath(absolute.string()));
    ClientEnvCL::Instance().InitOverrideDirs();
    CDBManager::Instance()->SetDBDir(ClientEnvCL::Instance().GetDBDir());
    CDBManager::Instance()->LoadAll();
  }
  LuaScriptManager::GetInstance()->Init();
}

int NetSession(const std::vector<std::string>& args) {
  bool inGame = false;
  bool handlers = false;
  std::string program;
  int64_t seconds = 10;
  std::vector<MessageRecord> toSend;
  std::vector<std::string> rest;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--in-game") {
      inGame = true;
    } else if (args[i] == "--handlers") {
      handlers = true;
    } else if (args[i] == "--program") {
      if (i + 1 >= args.size())
        throw UsageError("--program takes a folder");
      program = args[++i];
    } else if (args[i] == "--send") {
      if (i + 1 >= args.size())
        throw UsageError("--send takes a file");
      toSend = ReadSendFile(args[++i]);
    } else if (args[i] == "--seconds") {
      if (i + 1 >= args.size())
        throw UsageError("--seconds takes a number");
      seconds = Number(args[++i], 0, 86400, "--seconds");
    } else {
      rest.push_back(args[i]);
    }
  }
  if (!program.empty() && !handlers)
    throw UsageError("--program goes with --handlers");
  if (rest.size() < 2)
    throw UsageError(
        "usage: net-session [--in-game] [--handlers [--program DIR]] [--send FILE] [--seconds S] AREA ENTRY...");

  RDLogCL::Instance();
  LogFollower log;
  Wnd::SetMessageBoxSink([&log](std::string_view text, std::string_view) {
    log.Print();
    std::cout << "box: " << Os::Utf8FromGbk(text) << std::endl;
  });
  // The game's handlers behind printing seams, or none.
  std::unique_ptr<PrintingSeams> seams;
  std::unique_ptr<ProtocolRouter> emptyRouter;
  if (handlers) {
    log.SkipCallLines();
    seams = std::make_unique<PrintingSeams>([&log](const std::string& line) {
      log.Print();
      std::cout << line << std::endl;
    });
    LoadProgram(program);
  } else {
    emptyRouter = std::make_unique<ProtocolRouter>(EmptyHandlers());
  }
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
  net->SetRouterForTest(emptyRouter.get());
  net->TestInitialize(Os::GbkFromUtf8(rest[0]));
  if (net->GetTestGateCount() == 0)
    std::cout << "no gate of " << rest[0] << " in the entries" << std::endl;

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  uint32_t lastKeepAlive = Os::GetTickCount();
  // The records go after the first handshake, one each 200 ms.
  size_t nextRecord = 0;
  bool sending = false;
  auto nextSend = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    net->Run();
    if (!sending && net->GetHandshakeState() == 3) {
      sending = true;
      nextSend = std::chrono::steady_clock::now();
    }
    if (sending && nextRecord < toSend.size() && std::chrono::steady_clock::now() >= nextSend) {
      log.Print();
      SendRecord(net, toSend[nextRecord++]);
      nextSend += std::chrono::milliseconds(200);
    }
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
  if (handlers)
    PrintKept();
  net->SetRouterForTest(nullptr);
  Wnd::ClearMessageBoxSink();
  return 0;
}

} // namespace

int RunNetSessionCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"net-session", NetSession}});
}

} // namespace GameTools
