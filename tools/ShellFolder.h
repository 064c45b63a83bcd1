#pragma once
// The game folder the game shell's suites and the Game program run on, small
// and complete (later shell issues extend it):
//   Setting\   GameStartSetting.xml (read mode: packs, or loose files with
//              `loose`; window size index; full screen), ServerList.xml
//              (area "0", the server entries, the resource address),
//              CheckMPKId.xml (the required packs), SoundDownLoadSetting.xml
//              and ModelSelectRange.xml (empty lists)
//   db\        every data table of the catalogue, empty (".xml")
//   guiscript\ LoadAllFile.lua, which sets the global ShellFolderScripts = 1
//              and defines an empty OnGameLuaEvent
//   GUILayout\ the layouts of the game windows built so far (gametool
//              window-layouts)
//   resource2\ the GUI toolkit's fixed images and the game windows' pictures
//              as packs, an empty AvatarPartData.xml
//   image\     with `loose`: the game windows' pictures as loose files
//   GUIRes\Start\ the loading screen's pictures (LoadingArtWriter.h)
//   db\loadingup.xml  three loading words
//   db\ChatFace.xml, db\UserGuideMgr.xml  two chat faces (their pictures
//              in the packs) and a guide of two steps (LookupFiles.h)
//   Font\FontSetting.xml  the faces "system", "SIMLI18" and "SIMLI"
// With `withholdTo` the check packs (one 2 x 2 image each) and
// AvatarPartData.xml are written to <withholdTo>\resource\ instead, as a
// resource server holds them; the game then downloads them.
//   sound\     the empty sound project manifest
//   Task\      no quest files
// With `world` the world of ShellWorld.h besides (its body parts in the
// AvatarPartData.xml written; with `withholdTo` its map's ground pack too
// goes to the server's folder).
// With `hotkeys` also Setting\HotKeySetting.xml: every row of the default
// hot-key table with the key its table names ("商城" CTRL + B, ...).
// The `Game` program itself is not copied: callers put it there.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

struct ShellFolderOptions {
  bool loose = false;
  std::vector<uint32_t> checkPacks;
  int32_t sizeIndex = 0;
  bool fullScreen = false;
  std::vector<std::string> servers;          // "name|address|port[|id]", UTF-8
  std::string baseUrl = "http://127.0.0.1/"; // m_MiniClientUrl
  std::string registerUrl;                   // m_WndRegisterUrl; empty: none
  std::string withholdTo;                    // a system path; empty: none
  bool world = false;                        // the world of ShellWorld.h
  bool hotkeys = false;

  bool operator==(const ShellFolderOptions&) const = default;
};

// The loading words the folder's table holds (GB2312).
std::vector<std::string> ShellFolderLoadingWords();

// Writes the folder (a system path; made when missing). std::runtime_error
// when a file cannot be written.
void WriteShellFolder(const std::string& systemFolder, const ShellFolderOptions& options);

// Writes only the folder's Setting\ServerList.xml from the options' servers
// and download address.
void WriteShellServerList(const std::string& systemFolder, const ShellFolderOptions& options);

// gametool shell-folder OUT [--loose] [--check-packs ID,...] [--size-index N]
// [--full-screen] [--server ENTRY]... [--base-url URL] [--withhold-to DIR] [--hotkeys] [--world]: the exit
// status, or -1 when args[0] is not this command.
int RunShellFolderCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
