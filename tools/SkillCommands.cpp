/*
 * Two sub-commands for skill templates: one builds a template from NAME=VALUE arguments and saves
 * it, the other loads a program folder's templates and lists them. RunSkillCommandTo dispatches by
 * name through RunNamedCommand. The handlers take only the arguments, so the listing stream
 * reaches them through a file-wide pointer set around the dispatch.
 */
#include "tools/SkillCommands.h"

#include <iostream>
#include <stdexcept>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "tools/CommandLine.h"
#include "tools/SkillTemplateWriter.h"

namespace GameTools {

namespace {

// Where skill-list lists to during one RunSkillCommandTo call.
std::ostream* g_skillListing = nullptr;

int SkillTemplate(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw UsageError("usage: skill-template OUT.xml NAME=VALUE...");
  CSkillTemplateCL tpl;
  // The pairs start at index 2, after the command and the output path. With no pairs the template
  // is saved as constructed.
  for (size_t i = 2; i < args.size(); ++i) {
    const auto [name, value] = Pair(args[i], '=', "NAME=VALUE");
    std::string error;
    if (!SetSkillMember(tpl, name, Os::GbkFromUtf8(value), &error))
      throw UsageError(error);
  }
  // Reached only when every pair was accepted, so a bad name or value throws before the file is
  // written.
  if (!WriteSkillTemplate(tpl, Os::FromSystemPath(args[1])))
    throw std::runtime_error("cannot write " + args[1]);
  return 0;
}

int SkillList(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3)
    throw UsageError("usage: skill-list PROGRAM-FOLDER [AREA]");
  // Order matters: the folder and a fresh environment come first, then the area, then the override
  // folders, and the templates load last, once all of that is in place.
  SetProgramFolder(Os::FromSystemPath(args[1]));
  ClientEnvCL::ResetForTest();
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (args.size() == 3)
    env.SetAreaId(Os::GbkFromUtf8(args[2]));
  env.InitOverrideDirs();
  CSkillTemplateManagerCL::EnsureLoaded(true);
  const CSkillTemplateManagerCL& manager = CSkillTemplateManagerCL::GetManager();
  std::ostream& out = *g_skillListing;
  switch (manager.GetLoadSource()) {
  case CSkillTemplateManagerCL::LoadSource::Packed: out << "source db\n"; break;
  case CSkillTemplateManagerCL::LoadSource::Folders: out << "source xml\n"; break;
  // With neither source the listing still starts with a line, "source none", and the command
  // returns 0.
  default: out << "source none\n"; break;
  }
  for (const auto& [id, tpl] : manager.GetTemplates())
    out << id << " " << tpl.m_nStartMagic << " " << tpl.m_nSendMagic << " " << tpl.m_nRecvMagic << " "
        << tpl.m_nBeAtkMagic << " " << (tpl.m_bMultiTarAttack ? 1 : 0) << " " << (tpl.m_bMultiSendMagic ? 1 : 0)
        << " \"" << Os::Utf8FromGbk(tpl.m_strName) << "\"\n";
  return 0;
}

} // namespace

// The pointer refers to the caller's stream only during the dispatch, so calls must not overlap or
// run on several threads at once.
int RunSkillCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_skillListing = &out;
  const int status = RunNamedCommand(args, err, {{"skill-template", SkillTemplate}, {"skill-list", SkillList}});
  g_skillListing = nullptr;
  return status;
}

int RunSkillCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunSkillCommandTo(args, std::cout, err);
}

} // namespace GameTools
