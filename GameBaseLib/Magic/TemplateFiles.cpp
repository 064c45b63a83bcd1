/*
 * Locates the template files of a kind and lists the loose XML files to load. The setting folder
 * is asked for on each call, so the path functions follow it when it changes. DefaultFolders puts
 * the folder that takes precedence first, and ListXmlFiles depends on that order when two folders
 * hold a file of the same name.
 */
#include "GameBaseLib/Magic/TemplateFiles.h"

#include "Core/Base/DirectoryWalk.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/FileSystem.h"
#include "Shared/XmlGenCode/ClassInfo.h"

namespace TemplateFiles {

namespace {

std::string LowerTemplatePath(std::string text) {
  ToLowerInPlace(text);
  return text;
}

} // namespace

VersionCheckOff::VersionCheckOff() { g_bCheckClassVer = false; }
// The flag is set, not counted: the end of one object turns the check on even while another lives.
VersionCheckOff::~VersionCheckOff() { g_bCheckClassVer = true; }

std::string DefaultPackedPath(const std::string& kind) {
  const std::string setting = ClientEnvCL::Instance().GetSettingDir();
  if (!setting.empty()) {
    const std::string first = setting + "\\" + kind + ".db";
    if (Os::QueryPath(first).exists)
      return first;
  }
  return GetExePath() + "\\Setting\\" + kind + ".db";
}

std::vector<std::string> DefaultFolders(const std::string& kind) {
  std::vector<std::string> folders;
  const std::string setting = ClientEnvCL::Instance().GetSettingDir();
  const std::string first = setting.empty() ? std::string() : setting + "\\" + kind + "\\";
  if (!first.empty() && IsDirectory(first.c_str()))
    folders.push_back(first);
  const std::string second = GetExePath() + "\\Setting\\" + kind + "\\";
  // Without a setting folder the first path is empty and never equals this one, so the program's
  // folder is added.
  if (LowerTemplatePath(second) != LowerTemplatePath(first))
    folders.push_back(second);
  return folders;
}

std::vector<std::string> ListXmlFiles(const std::vector<std::string>& folders) {
  // Walked from the last to the first, so the first folder's file of a name
  // replaces the others'.
  FoundFileMap found;
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    std::string root = *it;
    // DefaultFolders ends its paths with a backslash, which comes off here; the size test keeps a
    // lone backslash from becoming an empty root.
    while (root.size() > 1 && root.back() == '\\')
      root.pop_back();
    FindFilesRecursive(root, std::string(), "*.xml", &found, false);
  }
  std::vector<std::string> files;
  files.reserve(found.size());
  for (const auto& [key, where] : found)
    files.push_back(where.first + "\\" + where.second);
  return files;
}

} // namespace TemplateFiles
