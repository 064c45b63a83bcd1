#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"

#include <vector>

#include "Core/Base/DirectoryWalk.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/PatchPackage.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/FileSystem.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

// Template files load whatever version they carry; the check is back on
// however the load ends.
class TemplateVersionCheckOff {
public:
  TemplateVersionCheckOff() { g_bCheckClassVer = false; }
  ~TemplateVersionCheckOff() { g_bCheckClassVer = true; }
  TemplateVersionCheckOff(const TemplateVersionCheckOff&) = delete;
  TemplateVersionCheckOff& operator=(const TemplateVersionCheckOff&) = delete;
};

// The setting folder, or nothing before start-up has found it.
std::string TemplateSettingDir() { return ClientEnvCL::Instance().GetSettingDir(); }

std::string LowerCopy(std::string text) {
  ToLowerInPlace(text);
  return text;
}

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

std::string CMagicTemplateManagerCL::DefaultEnumHelpPath() {
  const std::string setting = TemplateSettingDir();
  if (!setting.empty()) {
    const std::string first = setting + "\\MagicEnumHelp.xml";
    if (IsArchiveFile(first.c_str()))
      return first;
  }
  return GetExePath() + "\\Setting\\" + "\\MagicEnumHelp.xml";
}

std::string CMagicTemplateManagerCL::DefaultDBPath() {
  const std::string setting = TemplateSettingDir();
  if (!setting.empty()) {
    const std::string first = setting + "\\Magic" + ".db";
    if (Os::QueryPath(first).exists)
      return first;
  }
  return GetExePath() + "\\Setting" + "\\Magic" + ".db";
}

bool CMagicTemplateManagerCL::LoadEnumHelp(const std::string& path) {
  RD_TRY
  const std::string file = path.empty() ? DefaultEnumHelpPath() : path;
  return CEnumMgr::Instance().LoadXML(file, false) != nullptr;
  RD_CATCH("CMagicTemplateManagerCL::LoadEnumHelp")
}

bool CMagicTemplateManagerCL::LoadFromDB(const std::string& path) {
  RD_TRY
  TemplateVersionCheckOff versionCheck;
  Clear();
  PatchPackage package;
  if (!package.LoadPatchToMemory(path.empty() ? DefaultDBPath() : path)) {
    package.FreeMemoryFiles();
    return m_bLoaded;
  }
  for (const PatchEntry& file : package.MemoryFiles()) {
    const std::string text(file.data ? file.data : "", file.data ? file.size : 0);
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
  TemplateVersionCheckOff versionCheck;
  Clear();
  std::vector<std::string> folders;
  if (!path.empty()) {
    folders.push_back(path);
  } else {
    const std::string setting = TemplateSettingDir();
    const std::string first = setting.empty() ? std::string() : setting + "\\Magic" + "\\";
    if (!first.empty() && IsDirectory(first.c_str()))
      folders.push_back(first);
    const std::string second = GetExePath() + "\\Setting\\Magic\\";
    if (LowerCopy(second) != LowerCopy(first))
      folders.push_back(second);
  }
  // Walked from the last to the first, so the first folder's file of a name
  // replaces the others'.
  FoundFileMap files;
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    std::string root = *it;
    while (root.size() > 1 && root.back() == '\\')
      root.pop_back();
    FindFilesRecursive(root, std::string(), "*.xml", &files, false);
  }
  for (const auto& [key, where] : files) {
    CMagicTemplateCL tpl;
    if (tpl.LoadFromXmlFile(where.first + "\\" + where.second))
      AddTemplate(tpl);
  }
  m_bLoaded = true;
  m_Source = LoadSource::Folders;
  return true;
  RD_CATCH("CMagicTemplateManagerCL::LoadFromXml")
}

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
  if (copy)
    m_Templates[tpl.m_MagicID] = std::move(copy);
  RD_CATCH("CMagicTemplateManagerCL::AddTemplate")
}

const CMagicTemplateCL* CMagicTemplateManagerCL::GetTemplateByID(int32_t id) const {
  const auto it = m_Templates.find(id);
  return it == m_Templates.end() ? nullptr : it->second.get();
}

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
