/*
 * Loads client settings on first request, keeps the objects and writes them back on demand. A get
 * returns the held object when there is one; otherwise the usual path picks a file, reads it
 * through the object's class description and pads lists that are too short. Saves print that same
 * description to text and put it in place of the old file. Protect and battle settings depend on
 * the player's name and remember the file they belong to, so they must be released before another
 * role's can load. Item settings also feed the three flag maps.
 */
#include "data/Setting/GameSettingMgr.h"

#include <atomic>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/PathText.h"
#include "Core/Base/SafeSave.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Os/FileReplace.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/PlayerSelfName.h"

std::map<int32_t, int32_t> ItemPickFlagMap;
std::map<int32_t, int32_t> ItemShowFlagMap;
std::map<int32_t, int32_t> ItemTipFlagMap;

namespace {

// Below the program or the user folder. The doubled separators are the
// game's own joins of "\Setting\" and "\<file>"; the file system takes them.
constexpr const char* kStartFile = "\\Setting\\GameStartSetting.xml";
constexpr const char* kAudioFile = "\\Setting\\\\GameAudioSetting.xml";
constexpr const char* kBasicFile = "\\Setting\\\\GameBasicSetting.xml";
constexpr const char* kServerListFile = "\\Setting\\ServerList.xml";
constexpr const char* kProtectDefaultFile = "\\DB\\GameProtectSetting.xml";
constexpr const char* kBattleDefaultFile = "\\Setting\\\\GameBattleSettingData.xml";
// Kept in the Config folder beside the role folders.
constexpr const char* kItemSettingFile = "GameItemSettingData.xml";

// A function-local static, so the store exists only once asked for. Returning the pointer by
// reference lets ResetForTest swap the store behind Instance.
std::unique_ptr<CGameSettingMgr>& Slot() {
  static std::unique_ptr<CGameSettingMgr> store;
  return store;
}

bool Present(const std::string& path) { return IsArchiveFile(path.c_str()); }

// A file the user may have saved: the user folder's copy when there is one,
// else the program's.
std::string UserCopyOrProgram(const char* relative) {
  // `relative` starts with its own separator, so it is joined to the folder as it is.
  std::string path = GetUserPath() + relative;
  return Present(path) ? path : GetExePath() + relative;
}

bool Load(CClassInfo& info, const std::string& path) { return info.LoadValue(path, 1); }

// Users read these lists by index without a length check.
template <class T>
void PadTo(std::vector<T>& list, size_t count) {
  // Only ever grows the list: 10 entries padded to 14 gain four zero (or false) entries, while a
  // longer list keeps its extra ones.
  if (list.size() < count)
    list.resize(count, T());
}

// Makes the role folder (and its "Config" parent) when it is not there;
// true when it was not there.
bool MakeRoleFolder(const std::string& roleFolder) {
  // The result tells GetProtectSetting whether the role can have a file to compare with the
  // default at all.
  if (IsDirectory(roleFolder.c_str()))
    return false;
  EnsureUserFolder();
  const std::string config = ClientEnvCL::Instance().GetUserAreaDir() + "\\Config";
  if (!IsDirectory(config.c_str()))
    CreateDirectoryTree(config.c_str());
  CreateDirectoryTree(roleFolder.c_str());
  return true;
}

// The role's item lists are out of date when a list's length differs, or
// an id before a longer list's last entry (the player's choice) differs.
bool ItemListsDiffer(const GameProtectSettingData& defaults, const GameProtectSettingData& role) {
  // Defaults {101, 102, 103, 0} and role {101, 102, 103, 2} count as equal, since k stops at index
  // 2 and the last entry is only the choice. A changed 102, or a fourth id, makes them differ.
  for (size_t i = 0; i < GameProtectSettingData::kProtectEntryCount; ++i) {
    const std::vector<int32_t>& a = defaults.ItemList(i);
    const std::vector<int32_t>& b = role.ItemList(i);
    if (a.size() != b.size())
      return true;
    if (a.size() > 2)
      for (size_t k = 0; k + 1 < a.size(); ++k)
        if (a[k] != b[k])
          return true;
  }
  return false;
}

} // namespace

CGameSettingMgr* CGameSettingMgr::Instance() {
  auto& store = Slot();
  if (!store)
    store = std::make_unique<CGameSettingMgr>();
  return store.get();
}

// The old store and the objects it held are destroyed here, so pointers taken from it dangle. The
// three flag maps live outside the store and keep their contents until the new store's
// GetItemSetting runs.
void CGameSettingMgr::ResetForTest() { Slot() = std::make_unique<CGameSettingMgr>(); }

// This folder ends in a separator, and the joins further down add another one.
CGameSettingMgr::CGameSettingMgr() : m_strProgramSettingDir(GetExePath() + "\\Setting\\") {
  m_strSettingDir = m_strProgramSettingDir;
}

bool CGameSettingMgr::SaveSettingFile(CClassInfo& info, const std::string& path) {
  // Pages save on every click: the text is printed into one buffer that
  // keeps its storage, and the folders are looked at only when the write
  // finds one missing.
  thread_local std::string text;
  // A failed print returns before the file is touched, so the old settings stay.
  if (!CClassInfo::PrintXML(text, &info, false, true))
    return false;
  if (WriteFileReplacing(path, text))
    return true;
  // Reached only after a failed first write. A missing folder is the case that can be mended here,
  // so the folders are made and the write is tried once more; that second result is final.
  if (IsPathInsideFolder(path, GetUserPath()))
    EnsureUserFolder();
  const PathParts parts = SplitPath(path);
  const std::string folder = parts.drive + parts.dir;
  if (!folder.empty() && !IsDirectory(folder.c_str()))
    CreateDirectoryTree(folder.c_str());
  return WriteFileReplacing(path, text);
}

template <class T>
bool CGameSettingMgr::LoadOrFresh(std::unique_ptr<T>& held, const std::string& path) {
  // The object is replaced before loading, so `held` is set whether or not the file can be read,
  // and the gets do not try the file again.
  held = std::make_unique<T>();
  if (Load(held->m_ClassInfo, path))
    return true;
  // Whatever a half-read file left behind goes.
  held = std::make_unique<T>();
  return false;
}

template <class T>
bool CGameSettingMgr::SaveCopy(std::unique_ptr<T>& held, const T* from, const std::string& path) {
  // With nothing held, the object starts from its initial values without reading the file; a null
  // `from` then writes just those.
  if (!held)
    held = std::make_unique<T>();
  // A caller may edit the held object and pass it back; it then needs no copy and is written as it
  // stands.
  if (from && from != held.get())
    *held = *from;
  return SaveSettingFile(held->m_ClassInfo, path);
}

// ---- program-wide settings ----

GameStartSetting* CGameSettingMgr::GetStartSetting() {
  if (!m_pStartSetting)
    LoadOrFresh(m_pStartSetting, UserCopyOrProgram(kStartFile));
  return m_pStartSetting.get();
}

bool CGameSettingMgr::SaveStartSetting(const GameStartSetting* from) {
  // Saving goes to the user folder even if the values were read from the program's, and from then
  // on UserCopyOrProgram finds the user's copy first.
  return SaveCopy(m_pStartSetting, from, GetUserPath() + kStartFile);
}

GameAudioSetting* CGameSettingMgr::GetAudioSetting() {
  if (!m_pAudioSetting)
    LoadOrFresh(m_pAudioSetting, UserCopyOrProgram(kAudioFile));
  return m_pAudioSetting.get();
}

bool CGameSettingMgr::SaveAudioSetting(const GameAudioSetting* from) {
  return SaveCopy(m_pAudioSetting, from, GetUserPath() + kAudioFile);
}

GameBasicSetting* CGameSettingMgr::GetBasicSetting() {
  if (!m_pBasicSetting) {
    LoadOrFresh(m_pBasicSetting, UserCopyOrProgram(kBasicFile));
    // Padding has to follow the load, which can leave the list shorter than the switches that are
    // read by index.
    PadTo(m_pBasicSetting->m_BasicSettingData, GameBasicSetting::kBasicSettingCount);
  }
  return m_pBasicSetting.get();
}

bool CGameSettingMgr::SaveBasicSetting(const GameBasicSetting* from) {
  return SaveCopy(m_pBasicSetting, from, GetUserPath() + kBasicFile);
}

GameServerList* CGameSettingMgr::GetServerList() {
  if (!m_pServerList) {
    m_pServerList = std::make_unique<GameServerList>();
    Load(m_pServerList->m_ClassInfo, GetExePath() + kServerListFile);
  }
  return m_pServerList.get();
}

// ---- role settings ----

bool CGameSettingMgr::RoleFolder(const char* what, std::string& folder) const {
  // Three outcomes: true with an empty folder (no local player, use the program-wide default),
  // false (the name is empty or unusable, hold nothing), and true with a path, so role "Ann" gives
  // a folder ending in "\Config\Ann".
  folder.clear();
  const std::optional<std::string> name = GetPlayerSelfName();
  if (!name)
    return true;
  if (name->empty())
    return false;
  // The item settings file lies in the same Config folder, so its name is passed along as one a
  // role folder would collide with.
  if (!IsSafePathComponent(*name, {kItemSettingFile})) {
    RDLogCL::Instance()->LogF("The role name is not a single folder name; %s settings are not loaded", what);
    return false;
  }
  folder = ClientEnvCL::Instance().GetUserAreaDir() + "\\Config\\" + *name;
  return true;
}

GameProtectSettingData* CGameSettingMgr::GetProtectSetting() {
  if (m_pProtectSetting)
    return m_pProtectSetting.get();
  const std::string areaDb = ClientEnvCL::Instance().GetAreaDir() + "\\DB\\";
  const std::string dbFolder = IsDirectory(areaDb.c_str()) ? areaDb : GetExePath() + "\\DB";
  std::string roleFolder;
  // Returning before anything is held lets a later call try again once the player has a usable
  // name.
  if (!RoleFolder("protect", roleFolder))
    return nullptr;
  m_pProtectSetting = std::make_unique<GameProtectSettingData>();
  GameProtectSettingData& held = *m_pProtectSetting;
  if (roleFolder.empty()) {
    Load(held.m_ClassInfo, UserCopyOrProgram(kProtectDefaultFile));
    m_strProtectPath = GetUserPath() + kProtectDefaultFile;
  } else {
    // The folder is made before the copy, which needs a place to write to.
    const bool isNew = MakeRoleFolder(roleFolder);
    const std::string roleFile = roleFolder + "\\GameProtectSetting.xml";
    std::string defaultFile = dbFolder + "\\GameProtectSetting.xml";
    // The area's "DB" folder is chosen by its existence alone, so it may lack this file; the
    // program's "Setting" folder is the last resort.
    if (!Present(defaultFile))
      defaultFile = m_strProgramSettingDir + "\\GameProtectSetting.xml";
    if (isNew) {
      Os::CopyFile(defaultFile, roleFile, true);
    } else {
      // Both files are read into temporaries, as the role file may still be replaced before the
      // held object loads. If GetBattleSetting made the folder first, the role file is missing and
      // its lists stay empty; they differ from a filled default, which is then copied here.
      GameProtectSettingData defaults, role;
      Load(defaults.m_ClassInfo, defaultFile);
      Load(role.m_ClassInfo, roleFile);
      if (ItemListsDiffer(defaults, role))
        Os::CopyFile(defaultFile, roleFile, true);
    }
    Load(held.m_ClassInfo, roleFile);
    // Remembered so that SaveProtectSetting writes to this role's file without asking for the name
    // again.
    m_strProtectPath = roleFile;
  }
  PadTo(held.m_HPData, GameProtectSettingData::kProtectEntryCount);
  PadTo(held.m_CheckData, GameProtectSettingData::kProtectEntryCount);
  return &held;
}

bool CGameSettingMgr::SaveProtectSetting() {
  return m_pProtectSetting && SaveSettingFile(m_pProtectSetting->m_ClassInfo, m_strProtectPath);
}

// Edits not yet saved are lost, and pointers from an earlier get become invalid; the next get
// works out the role folder anew.
void CGameSettingMgr::ReleaseProtectSetting() { m_pProtectSetting.reset(); }

GameBattleSettingData* CGameSettingMgr::GetBattleSetting() {
  if (m_pBattleSetting)
    return m_pBattleSetting.get();
  // Without the area's "DB" folder there is no DB candidate at all (it
  // would be a file at the root of the file system).
  const std::string areaDb = ClientEnvCL::Instance().GetAreaDir() + "\\DB\\";
  const bool hasAreaDb = IsDirectory(areaDb.c_str());
  std::string roleFolder;
  if (!RoleFolder("battle", roleFolder))
    return nullptr;
  m_pBattleSetting = std::make_unique<GameBattleSettingData>();
  GameBattleSettingData& held = *m_pBattleSetting;
  if (roleFolder.empty()) {
    Load(held.m_ClassInfo, UserCopyOrProgram(kBattleDefaultFile));
    m_strBattlePath = GetUserPath() + kBattleDefaultFile;
  } else {
    // Whether the folder is new does not matter here: GetProtectSetting may have made it already,
    // so only the presence of the battle file decides about copying.
    MakeRoleFolder(roleFolder);
    const std::string roleFile = roleFolder + "\\GameBattleSettingData.xml";
    if (!Present(roleFile)) {
      std::string defaultFile = areaDb + "\\GameBattleSettingData.xml";
      if (!hasAreaDb || !Present(defaultFile))
        defaultFile = m_strProgramSettingDir + "\\GameBattleSettingData.xml";
      Os::CopyFile(defaultFile, roleFile, false);
    }
    Load(held.m_ClassInfo, roleFile);
    m_strBattlePath = roleFile;
  }
  PadTo(held.m_BattleSettingData, GameBattleSettingData::kBattleSwitchCount);
  return &held;
}

bool CGameSettingMgr::SaveBattleSetting() {
  return m_pBattleSetting && SaveSettingFile(m_pBattleSetting->m_ClassInfo, m_strBattlePath);
}

void CGameSettingMgr::ReleaseBattleSetting() { m_pBattleSetting.reset(); }

// ---- pick-up settings ----

std::vector<ItemSettingEntry>* CGameSettingMgr::GetItemSettingList() {
  if (m_pItemSettingList)
    return m_pItemSettingList.get();
  m_pItemSettingList = std::make_unique<std::vector<ItemSettingEntry>>();
  // Without a table the empty list is still held, so a table that arrives later is not picked up
  // by this store.
  if (const DBTable* table = CDBManager::Instance()->GetItemTable()) {
    for (const void* record : table->Records()) {
      const auto& item = *static_cast<const ItemRecord*>(record);
      if (item.WhetherShowinHack == 0)
        continue;
      // The length is bounded because a name may fill its whole array with no terminator.
      m_pItemSettingList->push_back(ItemSettingEntry{std::string(item.Name, strnlen(item.Name, sizeof item.Name)),
                                                     int32_t(item.Id), int32_t(item.WhetherPick),
                                                     int32_t(item.WhetherShowinEarth), int32_t(item.WhetherAcuraTip)});
    }
  }
  return m_pItemSettingList.get();
}

uint64_t CGameSettingMgr::NoteItemFlagsWritten() {
  // Static, so the count goes on across stores: one made by ResetForTest starts at stamp 0 but
  // takes numbers no earlier store had. The first value is 1, which leaves 0 to mean nothing
  // written yet.
  static std::atomic<uint64_t> last{0};
  m_nItemFlagsStamp = ++last;
  return m_nItemFlagsStamp;
}

std::string CGameSettingMgr::GetItemSettingPath() const {
  return ClientEnvCL::Instance().GetUserAreaDir() + "\\Config\\" + kItemSettingFile;
}

GameItemSettingData* CGameSettingMgr::GetItemSetting() {
  if (m_pItemSetting)
    return m_pItemSetting.get();
  m_pItemSetting = std::make_unique<GameItemSettingData>();
  GameItemSettingData& held = *m_pItemSetting;
  const std::string file = GetItemSettingPath();
  const bool loaded = Present(file) && Load(held.m_ClassInfo, file);
  const std::vector<ItemSettingEntry>& list = *GetItemSettingList();
  ItemPickFlagMap.clear();
  ItemShowFlagMap.clear();
  ItemTipFlagMap.clear();
  NoteItemFlagsWritten();
  // Text i belongs to list item i by position alone, so the counts must match. With 120 stored
  // texts and 121 offered items, every text is rebuilt from the item defaults.
  if (!loaded || held.m_CheckInfo.size() != list.size()) {
    held.m_CheckInfo.clear();
    // The arguments go in the order tip, pick, show, unlike the fields of ItemSettingEntry.
    for (const ItemSettingEntry& entry : list)
      held.m_CheckInfo.push_back(FormatItemCheckInfo(entry.nTip, entry.nPick, entry.nShowInEarth));
    SaveSettingFile(held.m_ClassInfo, file);
    // The maps are filled whether or not the save worked. Comparing with 0 turns any non-zero
    // table value into 1.
    for (const ItemSettingEntry& entry : list) {
      ItemPickFlagMap[entry.nItemID] = entry.nPick != 0;
      ItemShowFlagMap[entry.nItemID] = entry.nShowInEarth != 0;
      ItemTipFlagMap[entry.nItemID] = entry.nTip != 0;
    }
    return &held;
  }
  // The player's own choices, as the pickup page saved them, act again
  // after a restart.
  for (size_t i = 0; i < list.size(); ++i) {
    const ItemCheckFlags flags = ParseItemCheckInfo(held.m_CheckInfo[i]);
    ItemPickFlagMap[list[i].nItemID] = flags.pick ? 1 : 0;
    ItemShowFlagMap[list[i].nItemID] = flags.show ? 1 : 0;
    ItemTipFlagMap[list[i].nItemID] = flags.tip ? 1 : 0;
  }
  return &held;
}

AvatarSetting* CGameSettingMgr::GetAvatarSetting() {
  if (!m_pAvatarSetting) {
    m_pAvatarSetting = std::make_unique<AvatarSetting>();
    m_pAvatarSetting->Load();
  }
  return m_pAvatarSetting.get();
}
