// The load chain of the data-table manager: the folder rule, the three
// sources of each table, the unload and the reload.
#include "data/DBManager/DBManager.h"

#include <tinyxml.h>

#include <cstring>
#include <new>

#include "Core/Base/FileHelpers.h"
#include "Core/Pack/PatchPackage.h"
#include "Platform/Window/MessageBox.h"
#include "data/Table/TableReaders.h"

namespace {

constexpr const char* kFromDbe = "LoadFromDbe";
constexpr const char* kFromXml = "LoadFromXml";
constexpr const char* kFromBin = "LoadFromBin";

template <class Table>
Table* Holder(TableId id);
template <>
DBTable* Holder<DBTable>(TableId id) {
  return GetTable(id);
}
template <>
LoadingWordsTable* Holder<LoadingWordsTable>(TableId) {
  return GetLoadingWordsTable();
}

// An empty holder for the next source of the table; what an earlier source
// of this load left in it was never handed out.
template <class Table>
Table& FreshHolder(TableId id) {
  DestroyTable(id);
  if (!CreateTable(id))
    throw std::bad_alloc();
  return *Holder<Table>(id);
}

bool FileExists(const std::string& path) { return IsArchiveFile(path.c_str()); }

} // namespace

CDBManager* CDBManager::Instance() {
  // Never destroyed: the tables it serves live until the process ends.
  static CDBManager* manager = new CDBManager;
  return manager;
}

CDBManager::CDBManager() : m_strDBDir(GetExePath() + "\\db") {}

CDBManager::~CDBManager() = default;

void CDBManager::SetDBDir(std::string folder) { m_strDBDir = std::move(folder); }

std::string CDBManager::GetLoadSource(const std::string& tableName) { return m_LoadSource[tableName]; }

std::string CDBManager::TablePath(const std::string& folder, const std::string& fileName) const {
  std::string path = folder + "\\" + fileName;
  if (!FileExists(path))
    path = GetExePath() + "\\DB\\" + fileName;
  return path;
}

template <class Table>
void CDBManager::LoadTable(const TableSpec& tableSpec, const std::string& folder) {
  std::string& source = m_LoadSource[tableSpec.name];
  const std::string xmlBase = tableSpec.xmlBase;
  const std::string dbBase = tableSpec.dbBase;
  // The table of an earlier load may still be read through pointers taken
  // from it: it is retired, not freed.
  RetireTable(tableSpec.id);

  try {
    Table& table = FreshHolder<Table>(tableSpec.id);
    std::string text;
    if (ReadDbeText(TablePath(folder, xmlBase + ".dbe"), text) && (text.empty() || LoadFromDbe(text, table)))
      source = kFromDbe;
  } catch (...) {}
  if (source == kFromDbe)
    return;

  try {
    Table& table = FreshHolder<Table>(tableSpec.id);
    const std::string path = TablePath(folder, xmlBase + ".xml");
    if (FileExists(path) && LoadFromXml(path, table))
      source = kFromXml;
  } catch (...) {}
  if (source == kFromXml)
    return;

  // Caught like the steps before it: a failed allocation here must not end
  // the start-up.
  try {
    Table& table = FreshHolder<Table>(tableSpec.id);
    const std::string path = TablePath(folder, dbBase + ".db");
    if (FileExists(path) && LoadFromBin(path, table, m_bShowLoadError))
      source = kFromBin;
  } catch (...) {}
  if (source == kFromBin)
    return;
  // Whatever a failed step left behind goes; the table stays, empty.
  DestroyTable(tableSpec.id);
  CreateTable(tableSpec.id);
  if (m_bShowLoadError)
    Wnd::ShowMessageBox("DB加载失败: " + dbBase, "错误");
}

void CDBManager::LoadTables(const std::string& folder) {
  m_LoadSource.clear();
  for (const TableSpec& tableSpec : TableCatalogue()) {
    if (tableSpec.id == TableId::LoadingWords)
      LoadTable<LoadingWordsTable>(tableSpec, folder);
    else
      LoadTable<DBTable>(tableSpec, folder);
  }
  m_bLoaded = true;
  // The indexes describe the tables just loaded, never the ones before.
  BuildSuitItemIndex();
  BuildAchievementGroups();
}

void CDBManager::LoadAll() {
  LoadTables(m_strDBDir);
  // A prompt table of an earlier load is replaced like the others, never
  // loaded into a second time.
  RetireTable(TableId::Prompt);
  CreateTable(TableId::Prompt);
  try {
    if (PromptTable* prompt = GetPromptTable())
      LoadFromXml(m_strDBDir + "\\prompt.xml", *prompt);
  } catch (...) {
    // A missing or broken prompt file leaves the prompt table empty.
  }
}

void CDBManager::UnloadTables() {
  if (!m_bLoaded)
    return;
  m_bLoaded = false;
  // The loading words stay until the next load replaces them.
  for (const TableSpec& tableSpec : TableCatalogue())
    if (tableSpec.id != TableId::LoadingWords)
      RetireTable(tableSpec.id);
}

void CDBManager::ReloadAll() {
  UnloadTables();
  LoadAll(); // which replaces the prompt table too
}

bool CDBManager::ReadDbeText(const std::string& path, std::string& text) {
  if (!FileExists(path))
    return false;
  PatchPackage package;
  // The reader keeps what it unpacked until told to free it, also after a
  // failure.
  struct FreeOnExit {
    PatchPackage& package;
    ~FreeOnExit() { package.FreeMemoryFiles(); }
  } freeOnExit{package};
  // A package that does not unpack is no source: the next one is tried.
  if (!package.UnpackPackage(path, std::string()) || package.MemoryFiles().empty())
    return false;
  const PatchEntry& first = package.MemoryFiles().front();
  text = first.data ? std::string(first.data, strnlen(first.data, first.size)) : std::string();
  return true;
}
