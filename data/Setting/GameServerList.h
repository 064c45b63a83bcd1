#pragma once
// The server list ("Setting\ServerList.xml" in the program folder): the
// servers the client may log in to, the area it belongs to (which names
// its area folder "extra\<area>") and the web addresses it opens. Read once
// at start-up by the store (CGameSettingMgr::GetServerList) and never
// written by the client; a failed load leaves every member empty.
//
// A server entry (one text of m_ServerInfo) is "name|address|port[|id]":
// entries that share a name are the gates of one server. ParseServerEntry
// is the one reader of entries, for the server selection and the gate
// probe alike.
//
// A copy takes the members and keeps the copy's own description.
#include <cstdint>
#include <string>
#include <vector>

#include "Shared/XmlGenCode/ClassInfo.h"

class GameServerList {
public:
  std::vector<std::string> m_ServerInfo; // server entries
  std::string m_ServerList;              // unused by the client
  std::string m_AreaID;                  // the area folder's name
  std::string m_GroupResDir;             // unused
  std::string m_MiniClientUrl;           // base address of the resource downloads
  std::string m_GameWebsite;             // unused
  std::string m_PayMoneyUrl;             // link kind 3
  std::string m_ContactUsUrl;            // unused
  std::string m_RegisterUrl;             // link kind 1
  std::string m_ChgePswdUrl;             // link kind 2
  std::string m_FindPswdUrl;             // unused
  std::string m_DownloadUrl;             // unused
  std::string m_WndRegisterUrl;          // the login window's register page
  std::string m_BBSUrl;                  // unused
  CClassInfo m_ClassInfo;

  GameServerList();
  GameServerList(const GameServerList& other);
  GameServerList& operator=(const GameServerList& other);

  void InitClassInfo();
};

// One server entry as the selection window shows it.
struct ServerEntry {
  std::string name;
  std::string address;
  std::string port;
  std::string serverId; // empty when the entry has no fourth field
};

// One gate to probe.
struct ServerGate {
  std::string address;
  int32_t port = 0;
  int32_t serverId = 0; // 0 when the entry has none
};

// Removes every space, splits at "|" (a trailing "|" adds no empty field,
// an empty field between two separators counts) and takes the first four
// fields. False, leaving `out` untouched, for fewer than three fields.
bool ParseServerEntry(const std::string& text, ServerEntry& out);

// Every entry with at least three fields, in file order.
std::vector<ServerEntry> GetServerEntries(const GameServerList& list);

// The gates of the server of that name (compared byte for byte), in file
// order; port and id read as decimal numbers as atoi reads them.
std::vector<ServerGate> FindServerGates(const GameServerList& list, const std::string& serverName);

// The area step of start-up: an empty m_AreaID becomes "0" in the list
// (the file is not changed); one that cannot be a single folder name is
// logged and used as "0" too; then ClientEnvCL::SetAreaId with it.
void ApplyAreaId(GameServerList& list);
