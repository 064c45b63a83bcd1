#pragma once
// Every skill template of the game, by skill id (m_nID). Loads them from
// the packed "Skill.db" (a patch package of template files) when it
// unpacks, else from the template folders "Skill\" of the setting folder
// and of the program's "Setting\" folder (TemplateFiles.h has the paths and
// how an area's file takes the place of the program's). The first template
// of an id wins: earlier in the package; earlier in ascending order of the
// lower-cased file names.
//
// Template files name the skill actions (eUseSkillAction) from the magic
// enumeration file "MagicEnumHelp.xml"; a load reads that file itself
// (CMagicTemplateManagerCL::DefaultEnumHelpPath) when the process's
// enumeration tables do not hold it yet, so skills load alike before or
// after the magic templates.
//
// Failures: a file that does not parse or has no "CSkillTemplateBaseCL"
// class is skipped; a file whose reading throws is skipped too, with the
// line "skill template file <path> failed to load; skipped" in the log, and
// the others load. The class version check (g_bCheckClassVer) is off while
// templates load and on again after every load, also one that throws.
// Anything else thrown inside leaves the catch-all error line of the
// method and is thrown on as int 0.
//
// Ownership: the table holds the templates by value; a lookup's pointer is
// valid until the next clear or load.
//
// Game thread only; loads must not overlap lookups.
#include <cstdint>
#include <map>
#include <string>

#include "GameBaseLib/Magic/SkillTemplateCL.h"

class CSkillTemplateManagerCL {
public:
  // Where the templates held came from.
  enum class LoadSource { None, Packed, Folders };

  // The process's manager, loaded with the default files first while
  // nothing is loaded (EnsureLoaded(false)).
  static CSkillTemplateManagerCL& Instance();
  // The same object as it is, for tests and the loaders.
  static CSkillTemplateManagerCL& GetManager();
  // Unless force is false and templates are loaded: Load with the default
  // files; the result is not looked at.
  static void EnsureLoaded(bool force);

  // Clears, then loads every template of the packed file (the default one
  // for an empty path); the loaded flag afterwards (set once the package
  // unpacked, even when no template in it loads).
  bool LoadFromDB(const std::string& path);
  // Clears, then loads every "*.xml" of the folders (a path given is the
  // only folder); always true, with the loaded flag set.
  bool LoadFromXml(const std::string& path);
  // LoadFromDB, and LoadFromXml with the same path when that gives false.
  bool Load(const std::string& path);

  // Stores a copy under its m_nID unless that id has a template already.
  void AddTemplate(const CSkillTemplateCL& tpl);
  // The template of the skill id, or null.
  const CSkillTemplateCL* GetTemplateByID(int32_t id) const;
  // Drops every template and clears the loaded flag.
  void Clear();

  bool IsLoaded() const { return m_bLoaded; }
  LoadSource GetLoadSource() const { return m_Source; }
  const std::map<int32_t, CSkillTemplateCL>& GetTemplates() const { return m_Templates; }

  // The default packed file.
  static std::string DefaultDBPath();

private:
  CSkillTemplateManagerCL() = default;

  // One file's template, stored; a throw is logged and the file skipped.
  template <typename Read>
  void LoadOne(const std::string& name, Read read);

  bool m_bLoaded = false;
  LoadSource m_Source = LoadSource::None;
  std::map<int32_t, CSkillTemplateCL> m_Templates;
};
