#pragma once
// What the magic suites share: a game folder per test with the project's
// enumeration file loaded, template files written by the project's writers
// (loose, or packed into "Magic.db" as a patch package), and templates built
// in memory from NAME=VALUE texts, exactly as gametool magic-template takes
// them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"
#include "tests/TestFiles.h"
#include "tools/MagicTemplateWriter.h"
#include "tools/PatchPackageWriter.h"
#include "tools/SkillTemplateWriter.h"

using MagicMembers = std::vector<std::pair<std::string, std::string>>;

// The process log, opened beside the test program before any test folder
// becomes the program folder.
class MagicLogPin : public testing::Environment {
public:
  void SetUp() override { RDLogCL::Instance(); }
};
inline testing::Environment* const kMagicLogPin = testing::AddGlobalTestEnvironment(new MagicLogPin);

// Every line the process log has written: after the first error line of the
// run the information lines go to the exception log.
inline std::string MagicLogText() {
  std::string text;
  for (const std::string& path : {Os::ExecutableDirectory() + "\\OALog.txt", RDLogCL::Instance()->GetExceptLogPath()}) {
    if (path.empty())
      continue;
    if (const auto bytes = Os::ReadWholeFile(path))
      text.append(bytes->begin(), bytes->end());
  }
  return text;
}

// A template with the members set from text (GB2312 values) and its
// sub-magic list built, as a load leaves it.
inline CMagicTemplateCL MakeMagicTemplate(const MagicMembers& members) {
  EXPECT_TRUE(GameTools::LoadMagicEnumHelp());
  CMagicTemplateCL tpl;
  for (const auto& [name, value] : members) {
    std::string error;
    EXPECT_TRUE(GameTools::SetMagicMember(tpl, name, value, &error)) << name << ": " << error;
  }
  tpl.BuildSubMagicList();
  return tpl;
}

// The template's file text as the project's writer saves it.
inline std::string MagicTemplateText(const MagicMembers& members) {
  CMagicTemplateCL tpl = MakeMagicTemplate(members);
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("magic-template-" + std::to_string(::getpid()) + ".xml");
  EXPECT_TRUE(GameTools::WriteMagicTemplate(tpl, Os::FromSystemPath(scratch.string())));
  std::string text = TestFiles::ReadText(scratch);
  std::filesystem::remove(scratch);
  return text;
}

// A skill template with the members set from text (GB2312 values).
inline CSkillTemplateCL MakeSkillTemplate(const MagicMembers& members) {
  CSkillTemplateCL tpl;
  for (const auto& [name, value] : members) {
    std::string error;
    EXPECT_TRUE(GameTools::SetSkillMember(tpl, name, value, &error)) << name << ": " << error;
  }
  return tpl;
}

// The skill template's file text as the project's writer saves it.
inline std::string SkillTemplateText(const MagicMembers& members) {
  CSkillTemplateCL tpl = MakeSkillTemplate(members);
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("skill-template-" + std::to_string(::getpid()) + ".xml");
  EXPECT_TRUE(GameTools::WriteSkillTemplate(tpl, Os::FromSystemPath(scratch.string())));
  std::string text = TestFiles::ReadText(scratch);
  std::filesystem::remove(scratch);
  return text;
}

class MagicFolderTest : public testing::Test {
protected:
  MagicFolderTest() {
    EXPECT_TRUE(GameTools::LoadMagicEnumHelp());
    UseArea(std::string());
    CMagicTemplateManagerCL::Instance().Clear();
    CSkillTemplateManagerCL::GetManager().Clear();
  }
  ~MagicFolderTest() override {
    CMagicTemplateManagerCL::Instance().Clear();
    CSkillTemplateManagerCL::GetManager().Clear();
    ClientEnvCL::ResetForTest();
  }

  // Start-up's folders for an area id (none when empty).
  void UseArea(const std::string& area) {
    ClientEnvCL::ResetForTest();
    if (!area.empty())
      ClientEnvCL::Instance().SetAreaId(area);
    ClientEnvCL::Instance().InitOverrideDirs();
  }

  // Writes a file below the game folder (forward slashes); its program path.
  std::string WriteFile(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = folder.System(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return Os::FromSystemPath(p.string());
  }
  std::string WriteTemplate(const std::string& relative, const MagicMembers& members) const {
    return WriteFile(relative, MagicTemplateText(members));
  }
  // A patch package of template texts, in this order (as "Magic.db" or
  // "Skill.db").
  std::string WritePackedTemplates(const std::string& relative,
                                   const std::vector<std::pair<std::string, std::string>>& files) const {
    GameTools::PatchPackageWriter writer;
    for (const auto& [name, text] : files)
      writer.AddFile(name, text);
    const std::vector<uint8_t> bytes = writer.Build();
    return WriteFile(relative, std::string(bytes.begin(), bytes.end()));
  }

  static CMagicTemplateManagerCL& Templates() { return CMagicTemplateManagerCL::Instance(); }

  TestProgramFolder folder;
};
