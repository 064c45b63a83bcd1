#pragma once
// Every magic template of the game, by id. Loads the enumeration file
// "MagicEnumHelp.xml" (the names the template files use), then the
// templates: from the packed "Magic.db" (a patch package of template files)
// when it unpacks, else from the template folders "Magic\" of the setting
// folder (ClientEnvCL::GetSettingDir, the area's own when it has one) and
// of the program's "Setting\" folder, where an area's file takes the place
// of the program's file of the same name. A later template of an id
// replaces an earlier one (later in the package; later in name order,
// names compared without case).
//
// An empty path asks for the default files:
//   enumeration file  <setting>\MagicEnumHelp.xml, else <program>\Setting\\MagicEnumHelp.xml
//   packed templates  <setting>\Magic.db when it exists, else <program>\Setting\Magic.db
//   folders           the folder <setting>\Magic when there is one, then the
//                     folder <program>\Setting\Magic unless it is the same
//                     (compared without case)
//
// Ownership: the table holds each template through a shared handle. A
// lookup's pointer is valid until the next clear or load; an effect that
// must outlive a reload takes the handle (GetTemplateHandle) and keeps the
// template, with its sub-magic entries, alive.
//
// Failures: a template file that does not load is skipped without a word;
// a missing enumeration file only makes LoadEnumHelp false. The version
// check of class files (g_bCheckClassVer) is off while templates load and
// on again after every load, also one that throws. Anything thrown inside
// leaves the catch-all error line of the method and is thrown on as int 0.
//
// Game thread only; loads must not overlap lookups.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "GameBaseLib/Magic/MagicTemplateCL.h"

class CMagicTemplateManagerCL {
public:
  using TemplateHandle = std::shared_ptr<const CMagicTemplateCL>;
  // Where the templates held came from.
  enum class LoadSource { None, Packed, Folders };

  // The process's manager, made on first use; nothing loaded yet.
  static CMagicTemplateManagerCL& Instance();
  // Unless force is false and templates are loaded: LoadEnumHelp and then
  // Load, both with the default files; their results are not looked at.
  static void EnsureLoaded(bool force);
  // EnsureLoaded(false) while the templates stay unloaded, at most
  // `attempts` times (the effect manager tries three times).
  static void EnsureLoadedTries(int attempts);

  // The enumeration file into the process's enumeration tables; true when
  // they took it.
  bool LoadEnumHelp(const std::string& path);
  // Clears, then loads every template of the packed file; the loaded flag
  // afterwards (set once the package unpacked, even when no template in it
  // loads).
  bool LoadFromDB(const std::string& path);
  // Clears, then loads every "*.xml" of the folders (a path given is the
  // only folder); always true, with the loaded flag set.
  bool LoadFromXml(const std::string& path);
  // LoadFromDB, and LoadFromXml with the same path when that gives false.
  bool Load(const std::string& path);

  // Stores a copy under its m_MagicID, in place of a template of that id.
  // Nothing is stored when the pool has no room for the copy.
  void AddTemplate(const CMagicTemplateCL& tpl);
  // The template of the id, or null.
  const CMagicTemplateCL* GetTemplateByID(int32_t id) const;
  TemplateHandle GetTemplateHandle(int32_t id) const;
  // Drops every template and clears the loaded flag.
  void Clear();

  bool IsLoaded() const { return m_bLoaded; }
  LoadSource GetLoadSource() const { return m_Source; }
  const std::map<int32_t, TemplateHandle>& GetTemplates() const { return m_Templates; }

  // The default files (see above).
  static std::string DefaultEnumHelpPath();
  static std::string DefaultDBPath();

private:
  bool m_bLoaded = false;
  LoadSource m_Source = LoadSource::None;
  std::map<int32_t, TemplateHandle> m_Templates;
};
