/*
 * Implements the magic commands: one writes the enumeration file, one builds a template from
 * NAME=VALUE arguments, and one loads a program folder's templates and lists them. Handlers
 * receive the arguments alone, so the listing stream reaches them through a file-level pointer
 * that is set around each dispatch. Wrong usage and failed work are both reported by throwing.
 * Texts are UTF-8 outside and GBK inside.
 */
#include "tools/MagicCommands.h"

#include <iostream>
#include <stdexcept>

#include "Core/Base/FileHelpers.h"
#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "tools/CommandLine.h"
#include "tools/MagicTemplateWriter.h"

namespace GameTools {

namespace {

// Where magic-list lists to during one RunMagicCommandTo call.
std::ostream* g_magicListing = nullptr;

int MagicEnum(const std::vector<std::string>& args) {
  if (args.size() != 2)
    throw UsageError("usage: magic-enum OUT.xml");
  if (!WriteMagicEnumHelp(Os::FromSystemPath(args[1])))
    throw std::runtime_error("cannot write " + args[1]);
  return 0;
}

int MagicTemplate(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw UsageError("usage: magic-template OUT.xml NAME=VALUE...");
  // The enumeration file has to be loaded before members are set, because enum values are given by
  // the names it holds.
  if (!LoadMagicEnumHelp())
    throw std::runtime_error("cannot load the enumeration file");
  CMagicTemplateCL tpl;
  for (size_t i = 2; i < args.size(); ++i) {
    const auto [name, value] = Pair(args[i], '=', "NAME=VALUE");
    std::string error;
    // An unknown name or bad value throws here, before anything is written, so no half-set
    // template reaches the disk.
    if (!SetMagicMember(tpl, name, Os::GbkFromUtf8(value), &error))
      throw UsageError(error);
  }
  if (!WriteMagicTemplate(tpl, Os::FromSystemPath(args[1])))
    throw std::runtime_error("cannot write " + args[1]);
  return 0;
}

int MagicList(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3)
    throw UsageError("usage: magic-list PROGRAM-FOLDER [AREA]");
  SetProgramFolder(Os::FromSystemPath(args[1]));
  // The order matters: the program folder is set first, the environment is then reset, and the
  // area id goes in before the override folders are worked out. The templates are loaded last,
  // when the environment is complete.
  ClientEnvCL::ResetForTest();
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (args.size() == 3)
    env.SetAreaId(Os::GbkFromUtf8(args[2]));
  env.InitOverrideDirs();
  CMagicTemplateManagerCL::EnsureLoaded(true);
  const CMagicTemplateManagerCL& manager = CMagicTemplateManagerCL::Instance();
  std::ostream& out = *g_magicListing;
  switch (manager.GetLoadSource()) {
  case CMagicTemplateManagerCL::LoadSource::Packed: out << "source db\n"; break;
  case CMagicTemplateManagerCL::LoadSource::Folders: out << "source xml\n"; break;
  default: out << "source none\n"; break;
  }
  for (const auto& [id, tpl] : manager.GetTemplates())
    out << id << " " << tpl->m_AniID << " " << tpl->m_CreateStyle << " " << tpl->m_AniType << " "
        << tpl->GetSubMagics().size() << " \"" << Os::Utf8FromGbk(tpl->m_MagicName) << "\"\n";
  return 0;
}

} // namespace

int RunMagicCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Must be set before the dispatch, as MagicList dereferences it without a check. Being shared,
  // it allows one run at a time.
  g_magicListing = &out;
  const int status = RunNamedCommand(
      args, err, {{"magic-enum", MagicEnum}, {"magic-template", MagicTemplate}, {"magic-list", MagicList}});
  g_magicListing = nullptr;
  return status;
}

int RunMagicCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunMagicCommandTo(args, std::cout, err);
}

} // namespace GameTools
