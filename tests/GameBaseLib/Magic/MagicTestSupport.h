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
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "Platform/Os/SystemPath.h"
#include "TestProgramFolder.h"
#include "tests/TestFiles.h"
#include "tools/MagicTemplateWriter.h"
#include "tools/PatchPackageWriter.h"

using MagicMembers = std::vector<std::pair<std::string, std::string>>;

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

class MagicFolderTest : public testing::Test {
protected:
  MagicFolderTest() {
    EXPECT_TRUE(GameTools::LoadMagicEnumHelp());
    UseArea(std::string());
    CMagicTemplateManagerCL::Instance().Clear();
  }
  ~MagicFolderTest() override {
    CMagicTemplateManagerCL::Instance().Clear();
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
  // A patch package of template texts, in this order, as "Magic.db".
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
