#pragma once
// The settings store: the one owner of the client's persisted settings. It
// hands out one object per settings kind, made and loaded from its XML file
// on the first request (through the object's class description), and
// writes it back on request. The objects live until the program ends, but
// the protect and battle settings, which their release operations free so
// that the next role reads its own files.
//
// Where the files are (program form; "<user>" is GetUserPath(), "<program>"
// GetExePath(), "<area>" the area id of ClientEnvCL):
//   - start, audio, basic: "<user>\Setting\...", read from the program's
//     "Setting" folder (the shipped defaults) while the user has none;
//   - the server list: "<program>\Setting\ServerList.xml", never written;
//   - item settings: "<user>\extra\<area>\Config\GameItemSettingData.xml";
//   - protect and battle settings of a role: in the role folder
//     "<user>\extra\<area>\Config\<role>", filled the first time from
//     the default in the program's "extra\<area>\DB" folder when there is
//     one, else (protect) the program's "DB" folder, else the program's
//     "Setting" folder;
//   - without a local player, protect and battle settings are the defaults
//     "DB\GameProtectSetting.xml" and "Setting\GameBattleSettingData.xml",
//     read as the start settings are and saved below "<user>".
// When the program folder is the user folder (a writable install) every
// file lies where the game always put it.
//
// A file counts as present when it is a regular file. A missing or
// unreadable file leaves the object at its initial values (start, audio
// and basic settings are then made fresh); nothing is reported. Every save
// writes beside the file and renames over it: a failed save returns false
// and keeps the old file. The role name becomes a folder name only when it
// is one safe name (IsSafePathComponent); otherwise the protect and battle
// gets behave as for a player without a name and log why.
//
// Not thread-safe: the game thread uses the store and its objects (the
// web-link opener reads one text of the server list, which exists from
// start-up on and is never written after it).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Setting/AvatarSetting.h"
#include "data/Setting/GameAudioSetting.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameBattleSettingData.h"
#include "data/Setting/GameItemSettingData.h"
#include "data/Setting/GameProtectSettingData.h"
#include "data/Setting/GameServerList.h"
#include "data/Setting/GameStartSetting.h"

// One item the pick-up settings offer, from the Item table.
struct ItemSettingEntry {
  std::string strName;
  int32_t nItemID = 0;
  int32_t nPick = 0;        // WhetherPick
  int32_t nShowInEarth = 0; // WhetherShowinEarth
  int32_t nTip = 0;         // WhetherAcuraTip
};

// The pick-up choices the ground-item code reads, item id -> 0 or 1: pick
// the item up, show its name on the ground, draw its name in the tip
// colour. GetItemSetting fills them once; the item settings window refills
// them when the player applies the page.
extern std::map<int32_t, int32_t> ItemPickFlagMap;
extern std::map<int32_t, int32_t> ItemShowFlagMap;
extern std::map<int32_t, int32_t> ItemTipFlagMap;

class CGameSettingMgr {
public:
  // The store, made on the first call.
  static CGameSettingMgr* Instance();
  // A fresh store in place of the old one, for tests that start over
  // against another game folder. The game never calls it.
  static void ResetForTest();

  CGameSettingMgr();
  CGameSettingMgr(const CGameSettingMgr&) = delete;
  CGameSettingMgr& operator=(const CGameSettingMgr&) = delete;

  // Start-up passes ClientEnvCL::GetSettingDir; no get reads it.
  void SetSettingDir(const std::string& folder) { m_strSettingDir = folder; }
  // 1 from construction; other-player drawing asks it before basic switch 8.
  int32_t GetDrawSwitch() const { return m_nDrawSwitch; }

  // Never null. The saves copy the members of `from` into the held object
  // (made with its initial values when none is held; null copies nothing)
  // and write it.
  GameStartSetting* GetStartSetting();
  bool SaveStartSetting(const GameStartSetting* from);
  GameAudioSetting* GetAudioSetting();
  bool SaveAudioSetting(const GameAudioSetting* from);
  // m_BasicSettingData holds at least 14 switches.
  GameBasicSetting* GetBasicSetting();
  bool SaveBasicSetting(const GameBasicSetting* from);

  // Never null; a failed load leaves every member empty. Never saved.
  GameServerList* GetServerList();

  // The current role's settings, or null while the local player has no
  // (usable) name; without a local player the program-wide default. Item
  // lists of the protect default replace the role's when they changed; a
  // role's battle file, once there, is never replaced. The saves write to
  // the file the object came from; false when none is held.
  GameProtectSettingData* GetProtectSetting();
  bool SaveProtectSetting();
  void ReleaseProtectSetting();
  GameBattleSettingData* GetBattleSetting();
  bool SaveBattleSetting();
  void ReleaseBattleSetting();

  // The items of the Item table whose WhetherShowinHack is set, in table
  // order; built once (empty without an Item table).
  std::vector<ItemSettingEntry>* GetItemSettingList();
  // Loaded, checked against the settable-item list (rebuilt from it and
  // saved when the counts differ or the file did not load) and applied to
  // the three flag maps on the first call: the stored texts, or the items'
  // defaults when rebuilt.
  GameItemSettingData* GetItemSetting();
  // The item settings file, which the item settings window saves the object
  // to with SaveSettingFile.
  std::string GetItemSettingPath() const;
  // Changes whenever the item settings' texts and the three flag maps are
  // written together (GetItemSetting's fill, the item settings window's
  // save); no two writings, in any store, share a value. A window that
  // keeps its own record of them compares it to know that record is still
  // right. NoteItemFlagsWritten takes a new value after such a writing.
  uint64_t GetItemFlagsStamp() const { return m_nItemFlagsStamp; }
  uint64_t NoteItemFlagsWritten();

  // Made and loaded on the first call.
  AvatarSetting* GetAvatarSetting();

  // Writes a described object to `path` beside-and-rename, making its
  // folder (and the user folder) when the write finds one missing. False,
  // with the old file kept, when it cannot be written.
  static bool SaveSettingFile(CClassInfo& info, const std::string& path);

private:
  template <class T>
  static bool LoadOrFresh(std::unique_ptr<T>& held, const std::string& path);
  template <class T>
  bool SaveCopy(std::unique_ptr<T>& held, const T* from, const std::string& path);
  // The role folder of the local player: false to hold nothing (a player
  // whose name is empty or unusable); `folder` empty without a player.
  bool RoleFolder(const char* what, std::string& folder) const;

  int32_t m_nDrawSwitch = 1;
  uint64_t m_nItemFlagsStamp = 0;
  std::string m_strSettingDir;
  std::string m_strProgramSettingDir; // "<program>\Setting\"
  std::string m_strBattlePath;
  std::string m_strProtectPath;
  std::unique_ptr<AvatarSetting> m_pAvatarSetting;
  std::unique_ptr<GameStartSetting> m_pStartSetting;
  std::unique_ptr<GameAudioSetting> m_pAudioSetting;
  std::unique_ptr<GameServerList> m_pServerList;
  std::unique_ptr<GameProtectSettingData> m_pProtectSetting;
  std::unique_ptr<GameBasicSetting> m_pBasicSetting;
  std::unique_ptr<std::vector<ItemSettingEntry>> m_pItemSettingList;
  std::unique_ptr<GameItemSettingData> m_pItemSetting;
  std::unique_ptr<GameBattleSettingData> m_pBattleSetting;
};
