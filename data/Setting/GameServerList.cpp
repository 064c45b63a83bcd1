/*
 * Fills the server settings through a class description and turns the raw server entries into
 * gates to connect to. Each constructor builds a description for the object's own members, and
 * loading through it sets them. The entry texts then pass through ParseServerEntry into
 * GetServerEntries, whose result FindServerGates narrows to one server name. ApplyAreaId settles
 * the area id and hands it to the client environment.
 */
#include "data/Setting/GameServerList.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/StringHelpers.h"
#include "data/Setting/SettingGlobals.h"
#include "data/Table/FieldConversion.h"

GameServerList::GameServerList() { InitClassInfo(); }

// Delegating to the default constructor builds the new object's own description first; the
// assignment then brings only the values.
GameServerList::GameServerList(const GameServerList& other) : GameServerList() { *this = other; }

// m_ClassInfo is left out because a description loads into the members it was built for. A new
// member needs a line here as well as in InitClassInfo.
GameServerList& GameServerList::operator=(const GameServerList& other) {
  m_ServerInfo = other.m_ServerInfo;
  m_ServerList = other.m_ServerList;
  m_AreaID = other.m_AreaID;
  m_GroupResDir = other.m_GroupResDir;
  m_MiniClientUrl = other.m_MiniClientUrl;
  m_GameWebsite = other.m_GameWebsite;
  m_PayMoneyUrl = other.m_PayMoneyUrl;
  m_ContactUsUrl = other.m_ContactUsUrl;
  m_RegisterUrl = other.m_RegisterUrl;
  m_ChgePswdUrl = other.m_ChgePswdUrl;
  m_FindPswdUrl = other.m_FindPswdUrl;
  m_DownloadUrl = other.m_DownloadUrl;
  m_WndRegisterUrl = other.m_WndRegisterUrl;
  m_BBSUrl = other.m_BBSUrl;
  return *this;
}

void GameServerList::InitClassInfo() {
  CClassInfo& c = m_ClassInfo;
  c.SetClass(1, "服务器列表", "GameServerList.h", "GameServerList", "", "");
  AddSettingGlobals(c, true);
  c.AddGroup("ServerList", "");
  CLASS_MEMBER(c, m_ServerInfo, "", "登录服务器列表");
  c.AddGroup("website", "网站");
  CLASS_MEMBER(c, m_ServerList, "", "原始的服务器列表");
  CLASS_MEMBER(c, m_AreaID, "", "区ID(资源文件夹名)");
  CLASS_MEMBER(c, m_GroupResDir, "", "子文件夹(可以为空)");
  CLASS_MEMBER(c, m_MiniClientUrl, "", "微端网址");
  CLASS_MEMBER(c, m_GameWebsite, "", "游戏主页");
  CLASS_MEMBER(c, m_PayMoneyUrl, "", "元宝充值");
  CLASS_MEMBER(c, m_ContactUsUrl, "", "联系客服");
  CLASS_MEMBER(c, m_RegisterUrl, "", "注册账户");
  CLASS_MEMBER(c, m_ChgePswdUrl, "", "修改密码");
  CLASS_MEMBER(c, m_FindPswdUrl, "", "找回密码");
  CLASS_MEMBER(c, m_DownloadUrl, "", "下载游戏");
  CLASS_MEMBER(c, m_WndRegisterUrl, "", "游戏窗口注册账户");
  CLASS_MEMBER(c, m_BBSUrl, "", "论坛网址");
}

bool ParseServerEntry(const std::string& text, ServerEntry& out) {
  std::vector<std::string> fields;
  // "S1|host|7000|5" gives four fields and serverId "5"; "S1|host|7000" passes with an empty
  // serverId; "S1|host" is refused before `out` is touched.
  if (SplitString(text, &fields, '|', true) < 3)
    return false;
  out.name = fields[0];
  out.address = fields[1];
  out.port = fields[2];
  out.serverId = fields.size() > 3 ? fields[3] : std::string();
  return true;
}

std::vector<ServerEntry> GetServerEntries(const GameServerList& list) {
  std::vector<ServerEntry> entries;
  for (const std::string& text : list.m_ServerInfo) {
    ServerEntry entry;
    if (ParseServerEntry(text, entry))
      entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<ServerGate> FindServerGates(const GameServerList& list, const std::string& serverName) {
  std::vector<ServerGate> gates;
  // "S1|hostA|7000|1" and "S1|hostB|7001|2" yield two gates for "S1".
  for (const ServerEntry& entry : GetServerEntries(list))
    if (entry.name == serverName)
      gates.push_back(ServerGate{entry.address, TextToInt32(entry.port.c_str()), TextToInt32(entry.serverId.c_str())});
  return gates;
}

void ApplyAreaId(GameServerList& list) {
  if (list.m_AreaID.empty()) {
    list.m_AreaID = "0";
  } else if (!IsSafePathComponent(list.m_AreaID)) {
    RDLogCL::Instance()->LogF("ServerList m_AreaID is not a single folder name; area 0 is used");
    list.m_AreaID = "0";
  }
  // Comes last so that the environment gets the same settled id the list now holds.
  ClientEnvCL::Instance().SetAreaId(list.m_AreaID);
}
