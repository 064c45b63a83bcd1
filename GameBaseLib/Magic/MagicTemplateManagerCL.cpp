/*
 * Loads the magic templates into a map by id and serves lookups from it. Load tries the packed
 * file first and turns to the folders when that returns false; both loaders clear the table, parse
 * each file into a temporary template and pass it to AddTemplate. The enumeration file has to be
 * read before them, because the template files use its names.
 */
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"

#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/PatchPackage.h"
#include "GameBaseLib/Magic/TemplateFiles.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

// The setting folder, or nothing before start-up has found it.
std::string TemplateSettingDir() { return ClientEnvCL::Instance().GetSettingDir(); }

} // namespace

CMagicTemplateManagerCL& CMagicTemplateManagerCL::Instance() {
  static CMagicTemplateManagerCL manager;
  return manager;
}

void CMagicTemplateManagerCL::EnsureLoaded(bool force) {
  CMagicTemplateManagerCL& manager = Instance();
  if (!force && manager.IsLoaded())
    return;
  manager.LoadEnumHelp(std::string());
  manager.Load(std::string());
}

void CMagicTemplateManagerCL::EnsureLoadedTries(int attempts) {
  // Tests the flag before each attempt, so nothing runs when templates are already loaded or
  // `attempts` is zero or less.
  for (int i = 0; i < attempts && !Instance().IsLoaded(); ++i)
    EnsureLoaded(false);
}

std::string CMagicTemplateManagerCL::DefaultEnumHelpPath() {
  const std::string setting = TemplateSettingDir();
  if (!setting.empty()) {
    const std::string first = setting + "\\MagicEnumHelp.xml";
    // Only the setting folder's file is checked for existence; the program folder's path below is
    // returned unchecked.
    if (IsArchiveFile(first.c_str()))
      return first;
  }
  return GetExePath() + "\\Setting\\" + "\\MagicEnumHelp.xml";
}

std::string CMagicTemplateManagerCL::DefaultDBPath() { return TemplateFiles::DefaultPackedPath("Magic"); }

bool CMagicTemplateManagerCL::LoadEnumHelp(const std::string& path) {
  RD_TRY
  const std::string file = path.empty() ? DefaultEnumHelpPath() : path;
  return CEnumMgr::Instance().LoadXML(file, false) != nullptr;
  RD_CATCH("CMagicTemplateManagerCL::LoadEnumHelp")
}

bool CMagicTemplateManagerCL::LoadFromDB(const std::string& path) {
  RD_TRY
  TemplateFiles::VersionCheckOff versionCheck;
  // Clearing first also resets m_bLoaded, so the early return below gives false when the package
  // does not unpack.
  Clear();
  PatchPackage package;
  if (!package.LoadPatchToMemory(path.empty() ? DefaultDBPath() : path)) {
    package.FreeMemoryFiles();
    return m_bLoaded;
  }
  for (const PatchEntry& file : package.MemoryFiles()) {
    // The size is passed explicitly, so the text does not depend on a terminating zero; an entry
    // without data becomes an empty string.
    const std::string text(file.data ? file.data : "", file.data ? file.size : 0);
    // A fresh template for each file: members the document does not name then hold their defaults,
    // not the values of the file before.
    CMagicTemplateCL tpl;
    if (tpl.LoadFromXmlText(text))
      AddTemplate(tpl);
  }
  m_bLoaded = true;
  m_Source = LoadSource::Packed;
  package.FreeMemoryFiles();
  return m_bLoaded;
  RD_CATCH("CMagicTemplateManagerCL::LoadFromDB")
}

bool CMagicTemplateManagerCL::LoadFromXml(const std::string& path) {
  RD_TRY
  TemplateFiles::VersionCheckOff versionCheck;
  Clear();
  const std::vector<std::string> folders =
      path.empty() ? TemplateFiles::DefaultFolders("Magic") : std::vector<std::string>{path};
  for (const std::string& file : TemplateFiles::ListXmlFiles(folders)) {
    CMagicTemplateCL tpl;
    if (tpl.LoadFromXmlFile(file))
      AddTemplate(tpl);
  }
  m_bLoaded = true;
  m_Source = LoadSource::Folders;
  return true;
  RD_CATCH("CMagicTemplateManagerCL::LoadFromXml")
}

// A given path goes to both loaders, first as a package, then as a folder. An exception from
// LoadFromDB leaves this method too, without trying the folders.
bool CMagicTemplateManagerCL::Load(const std::string& path) {
  RD_TRY
  if (LoadFromDB(path))
    return true;
  return LoadFromXml(path);
  RD_CATCH("CMagicTemplateManagerCL::Load")
}

void CMagicTemplateManagerCL::AddTemplate(const CMagicTemplateCL& tpl) {
  RD_TRY
  std::shared_ptr<const CMagicTemplateCL> copy(new CMagicTemplateCL(tpl));
  // The pooled `new` may give null; storing that would put an empty handle under the id. Assigning
  // over an existing id releases only the table's share, so holders of the old handle keep their
  // template.
  if (copy)
    m_Templates[tpl.m_MagicID] = std::move(copy);
  RD_CATCH("CMagicTemplateManagerCL::AddTemplate")
}

const CMagicTemplateCL* CMagicTemplateManagerCL::GetTemplateByID(int32_t id) const {
  const auto it = m_Templates.find(id);
  return it == m_Templates.end() ? nullptr : it->second.get();
}

// Returns a share in the ownership, unlike GetTemplateByID, whose raw pointer does not keep the
// template alive through a reload.
CMagicTemplateManagerCL::TemplateHandle CMagicTemplateManagerCL::GetTemplateHandle(int32_t id) const {
  const auto it = m_Templates.find(id);
  return it == m_Templates.end() ? TemplateHandle() : it->second;
}

void CMagicTemplateManagerCL::Clear() {
  RD_TRY
  m_Templates.clear();
  m_bLoaded = false;
  m_Source = LoadSource::None;
  RD_CATCH("CMagicTemplateManagerCL::Clear")
}
