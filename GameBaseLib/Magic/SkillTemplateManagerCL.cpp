/*
 * Loads the skill templates into a map by skill id, from the packed file or, failing that, from
 * the folders. Both loaders clear the table, make sure the enumeration names are present, and send
 * each file through LoadOne, which parses it and stores the result. Instance() loads on demand,
 * while GetManager() gives the bare object that the loading code itself must use.
 */
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"

#include <vector>

#include "Core/Log/CatchAll.h"
#include "Core/Pack/PatchPackage.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "GameBaseLib/Magic/TemplateFiles.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

// The skill actions are named in the magic enumeration file; read it unless
// the magic templates (or anyone) already did.
void LoadSkillEnumHelp() {
  CEnumMgr& enums = CEnumMgr::Instance();
  // The table of files read is looked up by lower-case name, so the key here has to stay in lower
  // case.
  if (!enums.Files().count("magicenumhelp.xml"))
    enums.LoadXML(CMagicTemplateManagerCL::DefaultEnumHelpPath(), false);
}

} // namespace

CSkillTemplateManagerCL& CSkillTemplateManagerCL::GetManager() {
  static CSkillTemplateManagerCL manager;
  return manager;
}

CSkillTemplateManagerCL& CSkillTemplateManagerCL::Instance() {
  CSkillTemplateManagerCL& manager = GetManager();
  // While nothing is loaded, every call comes through here, so a lookup can trigger a full load.
  if (!manager.IsLoaded())
    EnsureLoaded(false);
  return manager;
}

void CSkillTemplateManagerCL::EnsureLoaded(bool force) {
  // Uses GetManager, because Instance() calls back into this method while nothing is loaded and
  // would recurse without end.
  CSkillTemplateManagerCL& manager = GetManager();
  if (!force && manager.IsLoaded())
    return;
  manager.Load(std::string());
}

std::string CSkillTemplateManagerCL::DefaultDBPath() { return TemplateFiles::DefaultPackedPath("Skill"); }

// `read` fills the template from text or from a file and returns whether it succeeded. The try
// block surrounds each file separately, so the loop of the caller goes on after a throw.
template <typename Read>
void CSkillTemplateManagerCL::LoadOne(const std::string& name, Read read) {
  try {
    CSkillTemplateCL tpl;
    if (read(tpl))
      AddTemplate(tpl);
  } catch (...) {
    // One bad file costs that file, not the whole load (and at start-up the
    // game).
    RDLogCL::Instance()->LogF("skill template file %s failed to load; skipped", name.c_str());
  }
}

bool CSkillTemplateManagerCL::LoadFromDB(const std::string& path) {
  RD_TRY
  TemplateFiles::VersionCheckOff versionCheck;
  Clear();
  // Must come before any file is parsed, since the templates refer to actions by their enumeration
  // names.
  LoadSkillEnumHelp();
  PatchPackage package;
  if (!package.LoadPatchToMemory(path.empty() ? DefaultDBPath() : path)) {
    package.FreeMemoryFiles();
    // Still false from Clear() above, which sends Load on to the folders.
    return m_bLoaded;
  }
  for (const PatchEntry& file : package.MemoryFiles()) {
    const std::string text(file.data ? file.data : "", file.data ? file.size : 0);
    // Capturing `text` by reference is fine because LoadOne calls the lambda before it returns.
    LoadOne(file.path, [&text](CSkillTemplateCL& tpl) { return tpl.LoadFromXmlText(text); });
  }
  m_bLoaded = true;
  m_Source = LoadSource::Packed;
  package.FreeMemoryFiles();
  return m_bLoaded;
  RD_CATCH("CSkillTemplateManagerCL::LoadFromDB")
}

bool CSkillTemplateManagerCL::LoadFromXml(const std::string& path) {
  RD_TRY
  TemplateFiles::VersionCheckOff versionCheck;
  Clear();
  LoadSkillEnumHelp();
  const std::vector<std::string> folders =
      path.empty() ? TemplateFiles::DefaultFolders("Skill") : std::vector<std::string>{path};
  // The order of the listed files decides which template keeps a repeated id, as AddTemplate does
  // not overwrite.
  for (const std::string& file : TemplateFiles::ListXmlFiles(folders))
    LoadOne(file, [&file](CSkillTemplateCL& tpl) { return tpl.LoadFromXmlFile(file); });
  m_bLoaded = true;
  m_Source = LoadSource::Folders;
  return true;
  RD_CATCH("CSkillTemplateManagerCL::LoadFromXml")
}

bool CSkillTemplateManagerCL::Load(const std::string& path) {
  RD_TRY
  if (LoadFromDB(path))
    return true;
  return LoadFromXml(path);
  RD_CATCH("CSkillTemplateManagerCL::Load")
}

// try_emplace leaves an existing entry untouched: of two templates with id 1010, the one added
// first stays. The magic manager does the opposite and keeps the last.
void CSkillTemplateManagerCL::AddTemplate(const CSkillTemplateCL& tpl) { m_Templates.try_emplace(tpl.m_nID, tpl); }

const CSkillTemplateCL* CSkillTemplateManagerCL::GetTemplateByID(int32_t id) const {
  RD_TRY
  const auto it = m_Templates.find(id);
  // Points into the map's own node, which adding other templates does not move.
  return it == m_Templates.end() ? nullptr : &it->second;
  RD_CATCH("CSkillTemplateManagerCL::GetTemplateByID")
}

void CSkillTemplateManagerCL::Clear() {
  RD_TRY
  m_Templates.clear();
  m_bLoaded = false;
  m_Source = LoadSource::None;
  RD_CATCH("CSkillTemplateManagerCL::Clear")
}
