#pragma once
// The data-table manager: loads the 31 game tables of the catalogue and the
// prompt table, remembers which source filled each table, builds the suit
// and achievement indexes, and serves the tables through one getter each
// and a few look-ups. It also answers attribute queries over any table file
// for the scripts, from a cache of parsed documents.
//
// Where a table comes from, tried in this order until one fills it:
//   1. "<X>.dbe" (a packed XML text), 2. "<X>.xml", 3. "<Y>.db",
// each looked for in the table folder (SetDBDir; "<program>\db" at first)
// and, when no file is there, in "<program>\DB\". The program folder is
// GetExePath() (SetProgramFolder for tests and tools). A table no source
// fills stays empty and shows the box "DB加载失败: <Y>" (caption "错误");
// the ".db" reader shows its own boxes before it. "prompt.xml" is read from
// the table folder only; a missing or broken one leaves the prompt table
// empty, silently. A ".dbe" that does not unpack counts as missing; one that
// unpacks to an empty text gives an empty table and ends the chain. Any
// exception inside a step ends the step as failed.
//
// Lifetime: tables are process-wide (TableHolders.h) and live until the
// process ends. A reload (or a second load) retires the tables it replaces
// instead of freeing them: record pointers and index lists taken before stay
// readable, while the getters answer the new tables. Before the first load
// every getter answers null; after it every holder exists, possibly empty.
// The document cache is never cleared: documents outlive reloads, and a
// name whose load failed is tried again on every query.
//
// The game uses the one manager of Instance(); a tool or a test may make its
// own (the tables are process-wide either way).
//
// Not thread-safe: the game thread loads and reads the tables.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Table/DBTable.h"
#include "data/Table/ItemRecords.h"
#include "data/Table/LoadingWordsTable.h"
#include "data/Table/PromptTable.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/SkillRecords.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"

class TiXmlDocument;

// The achievements of one Type whose GloryOpen is set, in table order.
struct AchievementGroup {
  int type = 0;
  std::list<AchievementRecord*> records;
};

class CDBManager {
public:
  static CDBManager* Instance();

  CDBManager();
  ~CDBManager();
  CDBManager(const CDBManager&) = delete;
  CDBManager& operator=(const CDBManager&) = delete;

  // The table folder (program form, no trailing backslash).
  void SetDBDir(std::string folder);
  const std::string& GetDBDir() const { return m_strDBDir; }

  // Loads every table, the prompt table and the two indexes.
  void LoadAll();
  // Retires the tables and the prompt table and loads everything again.
  // Records, texts and lists handed out before a reload stay readable until
  // the reload after it (each table keeps the one generation it replaced).
  void ReloadAll();
  // The master load of the catalogue from the folder (with the two indexes
  // built from what it loaded), and the unload (which does nothing before a
  // load). LoadAll and ReloadAll call them.
  void LoadTables(const std::string& folder);
  void UnloadTables();

  // "LoadFromDbe", "LoadFromXml", "LoadFromBin", or empty when no source
  // filled the table (catalogue names: "Item", "SafeRegion", ...).
  std::string GetLoadSource(const std::string& tableName);

  // ---- getters: the table, null before the first load ----
  DBTable* GetSafeRegionTable() const { return GetTable(TableId::SafeRegion); }
  DBTable* GetStallRegionTable() const { return GetTable(TableId::StallRegion); }
  DBTable* GetAthleticsRegionTable() const { return GetTable(TableId::AthleticsRegion); }
  DBTable* GetReliveRegionTable() const { return GetTable(TableId::ReliveRegion); }
  DBTable* GetRedNameRegionTable() const { return GetTable(TableId::RedNameRegion); }
  DBTable* GetBornRegionTable() const { return GetTable(TableId::BornRegion); }
  DBTable* GetJumpTable() const { return GetTable(TableId::Jump); }
  DBTable* GetMonsInfoTable() const { return GetTable(TableId::MonsInfo); }
  DBTable* GetNpcGenTable() const { return GetTable(TableId::NpcGen); }
  DBTable* GetWorldIconTable() const { return GetTable(TableId::WorldIcon); }
  DBTable* GetItemTable() const { return GetTable(TableId::Item); }
  DBTable* GetRoleTable() const { return GetTable(TableId::Role); }
  DBTable* GetMonsterTable() const { return GetTable(TableId::Monster); }
  DBTable* GetNpcTable() const { return GetTable(TableId::Npc); }
  DBTable* GetSkillTable() const { return GetTable(TableId::Skill); }
  DBTable* GetAttTable() const { return GetTable(TableId::Att); }
  DBTable* GetBuffTable() const { return GetTable(TableId::Buff); }
  DBTable* GetShopTable() const { return GetTable(TableId::Shop); }
  DBTable* GetMapTable() const { return GetTable(TableId::Map); }
  DBTable* GetSuitTable() const { return GetTable(TableId::Suit); }
  DBTable* GetTitleTable() const { return GetTable(TableId::Title); }
  DBTable* GetMallTable() const { return GetTable(TableId::Mall); }
  DBTable* GetMapiconTable() const { return GetTable(TableId::Mapicon); }
  DBTable* GetVipshopTable() const { return GetTable(TableId::Vipshop); }
  DBTable* GetAchievementTable() const { return GetTable(TableId::Achievement); }
  DBTable* GetAvatarTable() const { return GetTable(TableId::Avatar); }
  DBTable* GetItemRefineTable() const { return GetTable(TableId::ItemRefine); }
  LoadingWordsTable* GetLoadingWordsTable() const;

  // ---- look-ups: null (or empty) for an absent table or key ----
  // By id; only the low 16 bits count.
  ItemRecord* FindItem(int id) const;
  SkillRecord* FindSkill(int id) const;
  // The NPC of the first binding of the quest (table order) whose Accept
  // (Accomplish) byte is 1.
  std::string GetQuestAcceptNpc(int questId) const;
  std::string GetQuestAccomplishNpc(int questId) const;
  // By KeyName.
  NpcGenRecord* FindNpcGen(const std::string& keyName) const;
  // The ids of the items of the suit, in table order (suit 0 has none).
  std::list<int>* GetSuitItems(int suitId);
  // The groups in ascending order of type.
  std::list<AchievementGroup>* GetAchievementGroups() { return &m_AchievementGroups; }
  // The records of the first group whose type is not below `type`.
  std::list<AchievementRecord*>* FindAchievementGroup(int type);

  // ---- table files for scripts ----
  // Fills `out` with the attribute resultAttr (empty when absent) of every
  // element under the root of the table file whose attribute keyAttr equals
  // keyValue byte for byte; true when `out` is not empty. The file name is a
  // bare name without extension ("item"): one with a separator, ".." or a
  // drive finds nothing.
  bool FindInTableFile(const std::string& fileName, const std::string& resultAttr, std::vector<std::string>& out,
                       const std::string& keyAttr, const std::string& keyValue);
  // The document cache behind it: ".dbe" by the folder rule, else ".xml"
  // (a ".dbe" that is there but does not give a document fails).
  bool LoadTableDocument(const std::string& fileName);
  TiXmlDocument* GetTableDocument(const std::string& fileName) const;
  bool HasTableDocument(const std::string& fileName) const;

  // The XML text of a ".dbe" file: its first packed file up to its first
  // NUL. False when the file is missing, does not unpack or holds no file.
  bool ReadDbeText(const std::string& path, std::string& text);

private:
  // The path of a table file: in `folder` when it is there, else in the
  // program's "DB" folder.
  std::string TablePath(const std::string& folder, const std::string& fileName) const;
  template <class Table>
  void LoadTable(const TableSpec& tableSpec, const std::string& folder);
  void BuildSuitItemIndex();
  void BuildAchievementGroups();
  std::string FindQuestNpc(int questId, bool accomplish) const;

  bool m_bLoaded = false;
  bool m_bShowLoadError = true;
  std::map<int, std::list<int>> m_SuitItemIndex;
  std::list<AchievementGroup> m_AchievementGroups;
  std::string m_strDBDir;
  std::map<std::string, std::string> m_LoadSource;
  std::map<std::string, std::unique_ptr<TiXmlDocument>> m_TableDocuments;
  // The matches of each (document, key attribute, result attribute) that a
  // search asked for, by key value, in document order: built by the first
  // search, dropped when the document is loaded again.
  std::map<std::string, std::unordered_map<std::string, std::vector<std::string>>> m_TableDocumentIndexes;
  // Indexes replaced by the last reload, kept so that lists handed out stay
  // valid through it (as the retired tables are).
  std::map<int, std::list<int>> m_RetiredSuitIndex;
  std::list<AchievementGroup> m_RetiredAchievementGroups;
};

// The prompt text of the code, or null (also before the first load).
PromptRecord* FindPrompt(uint32_t code);
