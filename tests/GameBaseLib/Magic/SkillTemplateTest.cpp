// Skill templates: the record in its XML form, and the manager over real
// folders and packages (which file of an id wins, bad files, the skill
// actions' names).
#include <tinyxml.h>

#include <string>
#include <tuple>
#include <vector>

#include "Core/Log/RDLogCL.h"
#include "FailingAllocationsControl.h"
#include "GameBaseLib/Magic/SkillTemplateManagerCL.h"
#include "MagicTestSupport.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Shared/XmlGenCode/EnumMgr.h"

namespace {

// Wraps the groups in the least a skill file needs around them. The class name has to be
// CSkillTemplateBaseCL, since the loader refuses a document whose class has another name.
std::string SkillDocument(const std::string& groups) {
  return "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<root desc=\"x\" ver=\"5\">\n<class "
         "name=\"CSkillTemplateBaseCL\">\n" +
         groups + "</class>\n</root>\n";
}

std::string Attribute(const TiXmlElement* e, const char* name) {
  const char* v = e ? e->Attribute(name) : nullptr;
  return v ? v : "<none>";
}

class SkillTemplateTest : public MagicFolderTest {
protected:
  // GetManager hands out the manager without loading anything, while Instance loads on first use.
  // The tests go through this one so that they decide themselves when a load happens.
  static CSkillTemplateManagerCL& Skills() { return CSkillTemplateManagerCL::GetManager(); }
  std::string NameOf(int32_t id) const {
    const CSkillTemplateCL* tpl = Skills().GetTemplateByID(id);
    return tpl ? tpl->m_strName : std::string("<none>");
  }
  static std::string Named(int32_t id, const std::string& name) {
    return SkillTemplateText({{"m_nID", std::to_string(id)}, {"m_strName", name}});
  }
};

} // namespace

TEST(SkillTemplateRecord, OnlyTheIdGivesEveryDefault) {
  CSkillTemplateCL tpl;
  ASSERT_TRUE(tpl.LoadFromXmlText(
      SkillDocument("<group name=\"basic\"><data type=\"int\" name=\"m_nID\" value=\"31\"/></group>\n")));
  EXPECT_EQ(tpl.m_nID, 31);
  EXPECT_EQ(tpl.m_strName, "技能");
  // The one switch that is on by default; the two checked below are off.
  EXPECT_TRUE(tpl.m_bMultiSendMagic);
  for (const int32_t v : {tpl.m_nStartMagic, tpl.m_nSendMagic, tpl.m_nRecvMagic, tpl.m_nBeAtkMagic,
                          tpl.m_nUseSkillAction, tpl.m_nUseSkillActionCount})
    EXPECT_EQ(v, 0);
  EXPECT_FALSE(tpl.m_bMultiTarAttack);
  EXPECT_FALSE(tpl.m_bDestRoleCanInv);

  // Not a skill template: another class, or no class at all.
  CSkillTemplateCL other;
  // A well-formed file of another class, a root without a class and text that isn't XML are all
  // refused by the return value, not by an exception.
  EXPECT_FALSE(other.LoadFromXmlText("<root ver=\"5\"><class name=\"CMagicTemplateBaseCL\"/></root>"));
  EXPECT_FALSE(other.LoadFromXmlText("<root ver=\"5\"/>"));
  EXPECT_FALSE(other.LoadFromXmlText("not xml"));
}

// The file the writer saves is what content files look like: three groups,
// the members in order with their kinds and defaults, and the description.
TEST(SkillTemplateRecord, WrittenFileHoldsTheDescription) {
  const std::string text = SkillTemplateText({{"m_nID", "12"}});
  TiXmlDocument doc;
  // The legacy encoding makes TinyXML take the bytes as they are instead of as UTF-8, so the
  // Chinese texts compare byte for byte with the literals below.
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  const TiXmlElement* root = doc.FirstChildElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Attribute(root, "desc"), "技能模板");
  EXPECT_EQ(Attribute(root, "ver"), "5");
  const TiXmlElement* cls = root->FirstChildElement("class");
  EXPECT_EQ(Attribute(cls, "name"), "CSkillTemplateBaseCL");
  EXPECT_EQ(Attribute(cls, "classfile"), "SkillTemplateBaseCL.h");
  EXPECT_EQ(Attribute(cls, "eref"), "MagicEnumHelp.xml");
  EXPECT_EQ(Attribute(cls, "desc"), "技能:模版");
  std::vector<std::string> includes;
  for (const TiXmlElement* e = root->FirstChildElement("global")->FirstChildElement("data"); e;
       e = e->NextSiblingElement("data"))
    includes.push_back(Attribute(e, "type") + " " + Attribute(e, "name") + " " + Attribute(e, "desc"));
  EXPECT_EQ(includes, (std::vector<std::string>{"include MagicGlobalDef.h 枚举定义文件",
                                                "include GlobalDefs.h 公用函数", "include ClassInfo.h 类自生成所需",
                                                "includestd string ", "using std::string 使用std中的名字string"}));

  // group name|desc, then type name value per member
  std::vector<std::string> members;
  // Flattens the groups into one list, each group's line followed by its members, so a member that
  // moves to another group or changes places fails the comparison.
  for (const TiXmlElement* g = cls->FirstChildElement("group"); g; g = g->NextSiblingElement("group")) {
    members.push_back(Attribute(g, "name") + "|" + Attribute(g, "desc"));
    for (const TiXmlElement* d = g->FirstChildElement("data"); d; d = d->NextSiblingElement("data"))
      members.push_back(Attribute(d, "type") + " " + Attribute(d, "name") + " " + Attribute(d, "value"));
  }
  // Only the id 12 was given; the other values are the defaults as the writer puts them. The
  // action is written by its enumeration name, not as a number.
  EXPECT_EQ(members, (std::vector<std::string>{
                         "basic|技能", "int m_nID 12", "string m_strName 技能", "magic|特效", "int m_nStartMagic 0",
                         "int m_nSendMagic 0", "int m_nRecvMagic 0", "int m_nBeAtkMagic 0", "misc|杂项",
                         "bool m_bMultiTarAttack false", "bool m_bMultiSendMagic true", "bool m_bDestRoleCanInv false",
                         "enum m_nUseSkillAction SKILL_AVATARACTION_NONE", "int m_nUseSkillActionCount 0"}));
}

// All members sit in the misc group and the id comes near the end, so neither the group nor the
// order of the elements matters to the loader.
TEST_F(SkillTemplateTest, HandWrittenFileLoadsMemberByMember) {
  WriteFile("Setting/Skill/fire.xml",
            SkillDocument("<group name=\"misc\">\n"
                          "  <data type=\"int\" name=\"m_nBeAtkMagic\" value=\"0x10\"/>\n"
                          "  <data type=\"enum\" name=\"m_nUseSkillAction\" value=\"SKILL_AVATARACTION_ATTACK\"/>\n"
                          "  <data type=\"int\" name=\"m_nUseSkillActionCount\" value=\"2\"/>\n"
                          "  <data type=\"bool\" name=\"m_bMultiSendMagic\" value=\"false\"/>\n"
                          "  <data type=\"string\" name=\"m_nSendMagic\" value=\"9\"/>\n"
                          "  <data type=\"int\" name=\"m_nID\" value=\"1010\"/>\n"
                          "  <data type=\"string\" name=\"m_strName\" value=\"攻心斩\"/>\n"
                          "</group>\n"));
  ASSERT_TRUE(Skills().Load(std::string()));
  const CSkillTemplateCL* tpl = Skills().GetTemplateByID(1010);
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(tpl->m_strName, "攻心斩");
  // Integers may be written in hexadecimal: 0x10 is read as 16.
  EXPECT_EQ(tpl->m_nBeAtkMagic, 16);
  // The file holds the name SKILL_AVATARACTION_ATTACK, which the load turns into its number.
  EXPECT_EQ(tpl->m_nUseSkillAction, 6);
  EXPECT_EQ(tpl->m_nUseSkillActionCount, 2);
  EXPECT_FALSE(tpl->m_bMultiSendMagic);
  EXPECT_EQ(tpl->m_nSendMagic, 0); // an element of the wrong kind is skipped
}

TEST_F(SkillTemplateTest, FirstFileOfAnIdWins) {
  // b.xml is written to disk before A.xml and still loses, so the order of the names decides and
  // not the order of creation.
  WriteFile("Setting/Skill/b.xml", Named(7, "from b"));
  WriteFile("Setting/Skill/A.xml", Named(7, "from A"));
  WriteFile("Setting/Skill/c.xml", Named(8, "from c"));
  WriteFile("Setting/Skill/broken.xml", "<root><class");
  WriteFile("extra/3/setting/Skill/c.xml", Named(8, "area c"));
  UseArea("3");
  CSkillTemplateManagerCL::EnsureLoaded(false);
  EXPECT_TRUE(Skills().IsLoaded());
  EXPECT_EQ(Skills().GetLoadSource(), CSkillTemplateManagerCL::LoadSource::Folders);
  EXPECT_EQ(NameOf(7), "from A");
  // For id 8 the area's c.xml wins over the c.xml of the common folder.
  EXPECT_EQ(NameOf(8), "area c");
  // Five files leave two templates, ids 7 and 8: the second file of each id is dropped and
  // broken.xml adds nothing, without failing the load.
  EXPECT_EQ(Skills().GetTemplates().size(), 2u);
  EXPECT_EQ(Skills().GetTemplateByID(9), nullptr);
  EXPECT_EQ(Skills().GetTemplateByID(0), nullptr);
}

TEST_F(SkillTemplateTest, PackedTemplatesComeFirstAndTheEarlierIdWins) {
  WriteFile("Setting/Skill/loose.xml", Named(1, "loose"));
  // Within a package the stored order decides, not the name: \z.xml comes before \a.xml and so
  // keeps id 1. The entry that isn't XML is passed over and \b.xml after it still loads.
  WritePackedTemplates("Setting/Skill.db", {{"\\z.xml", Named(1, "first in package")},
                                            {"\\a.xml", Named(1, "later in package")},
                                            {"\\bad.xml", "not xml"},
                                            {"\\b.xml", Named(2, "two")}});
  ASSERT_TRUE(Skills().Load(std::string()));
  EXPECT_EQ(Skills().GetLoadSource(), CSkillTemplateManagerCL::LoadSource::Packed);
  EXPECT_EQ(NameOf(1), "first in package");
  EXPECT_EQ(NameOf(2), "two");
  EXPECT_EQ(Skills().GetTemplates().size(), 2u);

  // A file that is no package: the folders instead.
  WriteFile("Setting/Skill.db", "not a package");
  ASSERT_TRUE(Skills().Load(std::string()));
  EXPECT_EQ(Skills().GetLoadSource(), CSkillTemplateManagerCL::LoadSource::Folders);
  // A new load replaces what the last one stored. Had the old id 1 stayed, the earlier template
  // would have won and the name would still be "first in package".
  EXPECT_EQ(NameOf(1), "loose");
}

TEST_F(SkillTemplateTest, NothingToLoadIsLoadedAndTheAccessorLoadsOnce) {
  // Has to come before the first Instance call, which would load.
  EXPECT_FALSE(Skills().IsLoaded());
  CSkillTemplateManagerCL::Instance(); // first use loads
  EXPECT_TRUE(Skills().IsLoaded());
  EXPECT_TRUE(Skills().GetTemplates().empty());
  WriteFile("Setting/Skill/one.xml", Named(1, "one"));
  CSkillTemplateManagerCL::Instance();
  CSkillTemplateManagerCL::EnsureLoaded(false);
  // The file appeared after the load, and neither Instance nor EnsureLoaded(false) looks at the
  // folder again. Only the forced call below does.
  EXPECT_EQ(NameOf(1), "<none>");
  CSkillTemplateManagerCL::EnsureLoaded(true);
  EXPECT_EQ(NameOf(1), "one");
}

// One file whose reading throws costs that file only, in both forms, with
// a log line; the version check is back on after.
TEST_F(SkillTemplateTest, FileThatThrowsIsSkippedAndLogged) {
  // Reading this name asks for exactly its length and one; nothing else of
  // the load does.
  const std::string longName(2777, 'n');
  // Built before the failure is switched on, because making this text handles the same long name
  // and could ask for the same size.
  const std::string throwing = Named(2, longName);
  WriteFile("Setting/Skill/a.xml", Named(1, "one"));
  WriteFile("Setting/Skill/b.xml", throwing);
  WriteFile("Setting/Skill/c.xml", Named(3, "three"));
  // Makes the later checks of the flag mean something: it is on before the load, so finding it on
  // afterwards shows that the load left it as it was.
  ASSERT_TRUE(g_bCheckClassVer);
  {
    // A string of 2777 characters needs 2778 bytes with its terminator, and that request is the
    // one made to fail. The braces end the failure before the results are checked.
    FailAllocationsOfSize fail(longName.size() + 1);
    EXPECT_TRUE(Skills().Load(std::string()));
  }
  EXPECT_TRUE(g_bCheckClassVer);
  EXPECT_EQ(NameOf(1), "one");
  EXPECT_EQ(NameOf(2), "<none>");
  // c.xml comes after the throwing file, so the load went on past it instead of stopping there.
  EXPECT_EQ(NameOf(3), "three");
  EXPECT_NE(MagicLogText().find("skill template file " + ClientEnvCL::Instance().GetSettingDir() +
                                "\\Skill\\b.xml failed to load; skipped"),
            std::string::npos);

  // The throwing entry stands first in the package, so id 4 can only be found if the load carries
  // on after it.
  WritePackedTemplates("Setting/Skill.db", {{"\\x.xml", throwing}, {"\\y.xml", Named(4, "four")}});
  {
    FailAllocationsOfSize fail(longName.size() + 1);
    EXPECT_TRUE(Skills().Load(std::string()));
  }
  EXPECT_TRUE(g_bCheckClassVer);
  EXPECT_EQ(Skills().GetLoadSource(), CSkillTemplateManagerCL::LoadSource::Packed);
  EXPECT_EQ(NameOf(2), "<none>");
  EXPECT_EQ(NameOf(4), "four");
  // Without the failure the same file loads.
  ASSERT_TRUE(Skills().Load(std::string()));
  // The same package now gives id 2 its full name, so its absence above came from the failed
  // allocation and not from the text.
  EXPECT_EQ(NameOf(2), longName);
}

// A load that throws as a whole (here the listing of 37 files cannot be
// stored) still leaves the version check on.
TEST_F(SkillTemplateTest, LoadThatThrowsLeavesTheVersionCheckOn) {
  // The ids run from 1 to 37, all different, so no file is dropped as a duplicate and the final
  // count can be 37.
  for (int i = 0; i < 37; ++i)
    WriteFile("Setting/Skill/s" + std::to_string(i) + ".xml", Named(i + 1, "s"));
  {
    // Fits a request for room for exactly 37 strings at once. A vector growing by doubling would
    // pass from 32 to 64 and not ask for this size.
    FailAllocationsOfSize fail(37 * sizeof(std::string));
    // Unlike a failure in a single file, this one reaches the caller, as the int that the failing
    // allocation throws.
    EXPECT_THROW(Skills().LoadFromXml(std::string()), int);
  }
  EXPECT_TRUE(g_bCheckClassVer);
  EXPECT_TRUE(Skills().LoadFromXml(std::string()));
  EXPECT_EQ(Skills().GetTemplates().size(), 37u);
}

// Skill files name their actions from the magic enumeration file; a load in
// a process that has not read it yet (no magic templates loaded) reads it
// itself. Run in a fresh process, where nothing has loaded the file.
TEST(SkillTemplateEnums, SkillsReadTheEnumerationFileThemselves) {
  // In this style the child starts the test program anew and runs this test from its top, so it
  // inherits no enumerations loaded by earlier tests. The folder setup below therefore runs in
  // both processes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TestProgramFolder folder;
  std::filesystem::create_directories(folder.System("Setting/Skill"));
  std::ofstream(folder.System("Setting/MagicEnumHelp.xml"), std::ios::binary) << GameTools::MagicEnumHelpText();
  std::ofstream(folder.System("Setting/Skill/s.xml"), std::ios::binary) << SkillDocument(
      "<group name=\"misc\"><data type=\"int\" name=\"m_nID\" value=\"3\"/>"
      "<data type=\"enum\" name=\"m_nUseSkillAction\" value=\"SKILL_AVATARACTION_HURT\"/></group>");
  ClientEnvCL::ResetForTest();
  ClientEnvCL::Instance().InitOverrideDirs();
  // The child exits with 0 only if the enumeration file was not held before the load, the magic
  // templates are still not loaded after it, template 3 exists, and its SKILL_AVATARACTION_HURT
  // was read as 3. Anything else exits with 1. std::_Exit leaves without running static
  // destructors.
  EXPECT_EXIT(
      {
        const bool heldBefore = CEnumMgr::Instance().Files().count("magicenumhelp.xml") != 0;
        CSkillTemplateManagerCL::GetManager().Load(std::string());
        const CSkillTemplateCL* tpl = CSkillTemplateManagerCL::GetManager().GetTemplateByID(3);
        const bool magicLoaded = CMagicTemplateManagerCL::Instance().IsLoaded();
        std::_Exit(!heldBefore && !magicLoaded && tpl && tpl->m_nUseSkillAction == 3 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Reached by the parent only, as the child has ended inside the statement above.
  ClientEnvCL::ResetForTest();
}
