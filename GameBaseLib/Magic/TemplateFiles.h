#pragma once
// Where the template files of one kind ("Magic", "Skill") lie, and the walk
// both template managers load them by. For a kind K:
//   packed   <setting>\K.db when that path exists, else <program>\Setting\K.db
//   folders  the folder <setting>\K when there is one, then the folder
//            <program>\Setting\K unless that is the same (compared
//            without case)
// where <setting> is ClientEnvCL::GetSettingDir (the area's own setting
// folder when it has one; nothing before start-up has found it) and
// <program> GetExePath. A file of an earlier folder takes the place of the
// file of the same name in a later one.
#include <string>
#include <vector>

namespace TemplateFiles {

// Template files load whatever class version they carry: the version check
// (g_bCheckClassVer) is off while one lives and on again however the load
// ends, a throw included.
class VersionCheckOff {
public:
  VersionCheckOff();
  ~VersionCheckOff();
  VersionCheckOff(const VersionCheckOff&) = delete;
  VersionCheckOff& operator=(const VersionCheckOff&) = delete;
};

// The packed file of the kind (see above).
std::string DefaultPackedPath(const std::string& kind);
// The folders of the kind (see above), with a trailing backslash.
std::vector<std::string> DefaultFolders(const std::string& kind);
// Every "*.xml" directly in the folders, as program paths in ascending order
// of their lower-cased names; a name found in an earlier folder hides the
// later folders' file of that name. Missing folders add nothing.
std::vector<std::string> ListXmlFiles(const std::vector<std::string>& folders);

} // namespace TemplateFiles
