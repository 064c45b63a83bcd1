// The template manager over real folders and packages: which file wins,
// where the templates come from, the loaded flag and the version check.
#include "FailingAllocations.h"
#include "GameBaseLib/Magic/MagicTemplateManagerCL.h"
#include "MagicTestSupport.h"

namespace {

// Checks which template files the manager picks up and which one wins when several claim an id.
// Each test writes files or a package below its own game folder, loads through the single shared
// manager and asks for names by id; the name stored in each file says where it came from. The base
// fixture clears the manager before and after every test, since its templates would otherwise
// carry over. An area has to be chosen before the load it should affect.
class MagicTemplateManagerTest : public MagicFolderTest {
protected:
  std::string NameOf(int32_t id) const {
    const CMagicTemplateCL* tpl = Templates().GetTemplateByID(id);
    return tpl ? tpl->m_MagicName : std::string("<none>");
  }
  // A template file that sets the id and names where it came from.
  std::string Named(int32_t id, const std::string& name) {
    return MagicTemplateText({{"m_MagicID", std::to_string(id)}, {"m_MagicName", name}});
  }
};

} // namespace

// Without case the order is a, B, broken, c, so B.xml is read after a.xml and its id 5 stays. By
// byte value "B" sorts before "a", and in the order of writing a.xml comes last; either would
// leave "from a". The broken file is passed over and c.xml after it still loads.
TEST_F(MagicTemplateManagerTest, LaterFileOfAnIdWinsInNameOrderWithoutCase) {
  WriteFile("Setting/Magic/B.xml", Named(5, "from B"));
  WriteFile("Setting/Magic/a.xml", Named(5, "from a"));
  WriteFile("Setting/Magic/c.xml", Named(6, "from c"));
  WriteFile("Setting/Magic/notes.txt", Named(7, "not a template file"));
  WriteFile("Setting/Magic/broken.xml", "<root><class");
  CMagicTemplateManagerCL::EnsureLoaded(false);
  EXPECT_TRUE(Templates().IsLoaded());
  EXPECT_EQ(Templates().GetLoadSource(), CMagicTemplateManagerCL::LoadSource::Folders);
  EXPECT_EQ(NameOf(5), "from B");
  EXPECT_EQ(NameOf(6), "from c");
  EXPECT_EQ(Templates().GetTemplates().size(), 2u);
  EXPECT_EQ(Templates().GetTemplateByID(7), nullptr);
}

// Replacement goes by file name without case, not by template id. The area's FIRE.xml holds id 3,
// so id 1 vanishes with the program's fire.xml, although no other file defines it.
TEST_F(MagicTemplateManagerTest, AreaFileTakesThePlaceOfTheProgramFile) {
  WriteFile("Setting/Magic/fire.xml", Named(1, "program fire"));
  WriteFile("Setting/Magic/ice.xml", Named(2, "program ice"));
  WriteFile("extra/9/setting/Magic/FIRE.xml", Named(3, "area fire"));
  UseArea("9");
  ASSERT_TRUE(Templates().Load(std::string()));
  EXPECT_EQ(NameOf(1), "<none>"); // the program's fire.xml is not read
  EXPECT_EQ(NameOf(2), "program ice");
  EXPECT_EQ(NameOf(3), "area fire");
}

// Success and the loaded flag mean that the search was carried out, not that a template was found;
// callers still have to expect null for an id.
TEST_F(MagicTemplateManagerTest, NoFoldersLoadNothingButCountAsLoaded) {
  EXPECT_TRUE(Templates().Load(std::string()));
  EXPECT_TRUE(Templates().IsLoaded());
  EXPECT_TRUE(Templates().GetTemplates().empty());
  EXPECT_EQ(Templates().GetLoadSource(), CMagicTemplateManagerCL::LoadSource::Folders);
  EXPECT_EQ(Templates().GetTemplateByID(1), nullptr);
}

// Inside a package the stored order counts, not the names: z.xml comes first and a.xml after it,
// so a.xml wins id 1, where sorting by name would let z.xml win. The unreadable entry is skipped
// without ending the load, as id 2 behind it shows.
TEST_F(MagicTemplateManagerTest, PackedTemplatesComeFirstAndTheLaterIdWins) {
  WriteFile("Setting/Magic/loose.xml", Named(1, "loose"));
  WritePackedTemplates("Setting/Magic.db", {{"\\z.xml", Named(1, "first in package")},
                                            {"\\a.xml", Named(1, "later in package")},
                                            {"\\bad.xml", "not xml"},
                                            {"\\b.xml", Named(2, "two")}});
  CMagicTemplateManagerCL::EnsureLoaded(false);
  EXPECT_EQ(Templates().GetLoadSource(), CMagicTemplateManagerCL::LoadSource::Packed);
  EXPECT_EQ(NameOf(1), "later in package");
  EXPECT_EQ(NameOf(2), "two");
  EXPECT_EQ(Templates().GetTemplates().size(), 2u);
}

// What decides between package and folders is whether the package opens, not whether it holds
// templates. An openable one without any template keeps loose.xml unread.
TEST_F(MagicTemplateManagerTest, PackageWithoutTemplatesIsLoadedAndFoldersStayUnread) {
  WriteFile("Setting/Magic/loose.xml", Named(1, "loose"));
  WritePackedTemplates("Setting/Magic.db", {{"\\readme.xml", "nothing here"}});
  EXPECT_TRUE(Templates().Load(std::string()));
  EXPECT_TRUE(Templates().IsLoaded());
  EXPECT_TRUE(Templates().GetTemplates().empty());
  EXPECT_EQ(Templates().GetLoadSource(), CMagicTemplateManagerCL::LoadSource::Packed);

  // A file that is no package: the folders instead.
  WriteFile("Setting/Magic.db", "not a package");
  EXPECT_TRUE(Templates().Load(std::string()));
  EXPECT_EQ(NameOf(1), "loose");
}

TEST_F(MagicTemplateManagerTest, AreaPackageAndEnumerationFileComeFromTheSettingFolder) {
  WritePackedTemplates("Setting/Magic.db", {{"\\p.xml", Named(1, "program package")}});
  WritePackedTemplates("extra/4/setting/Magic.db", {{"\\p.xml", Named(1, "area package")}});
  UseArea("4");
  EXPECT_EQ(CMagicTemplateManagerCL::DefaultDBPath(), folder.Path() + "\\extra\\4\\setting\\Magic.db");
  // Compared as exact text, including the two backslashes before the file name in the program's
  // path. The area has no enumeration file of its own yet, so the program's path is given.
  EXPECT_EQ(CMagicTemplateManagerCL::DefaultEnumHelpPath(), folder.Path() + "\\Setting\\\\MagicEnumHelp.xml");
  WriteFile("extra/4/setting/MagicEnumHelp.xml", GameTools::MagicEnumHelpText());
  // The area is not set again after the file appears, so the path has to be looked up at each call
  // and not remembered from the first.
  EXPECT_EQ(CMagicTemplateManagerCL::DefaultEnumHelpPath(), folder.Path() + "\\extra\\4\\setting\\MagicEnumHelp.xml");
  EXPECT_TRUE(Templates().LoadEnumHelp(std::string()));
  EXPECT_TRUE(Templates().Load(std::string()));
  EXPECT_EQ(NameOf(1), "area package");
}

TEST_F(MagicTemplateManagerTest, FilesOfAnyVersionLoadAndTheCheckIsBackOnAfter) {
  std::string text = Named(3, "old");
  const size_t at = text.find("ver=\"13\"");
  // Stops here if the writer's version text has changed; replacing at npos would throw. The 8
  // below is the length of ver="13".
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 8, "ver=\"7\"");
  WriteFile("Setting/Magic/old.xml", text);
  // With the flag already off, an old file would load for the wrong reason and the checks after
  // each load would mean nothing.
  ASSERT_TRUE(g_bCheckClassVer);
  EXPECT_TRUE(Templates().Load(std::string()));
  EXPECT_EQ(NameOf(3), "old");
  EXPECT_TRUE(g_bCheckClassVer);
  // The same old text through the package, because the flag must also be on again after that way
  // of loading.
  WritePackedTemplates("Setting/Magic.db", {{"\\old.xml", text}});
  EXPECT_TRUE(Templates().LoadFromDB(std::string()));
  EXPECT_EQ(NameOf(3), "old");
  EXPECT_TRUE(g_bCheckClassVer);
}

TEST_F(MagicTemplateManagerTest, LoadThatThrowsLeavesTheVersionCheckOn) {
  WriteFile("Setting/Magic/one.xml", Named(1, "one"));
  // Storing a template copies its class description's member list; make
  // exactly that allocation fail.
  const size_t members = CMagicTemplateBaseCL().m_ClassInfo.m_MemberList.size();
  {
    // The failure lasts to the end of this block, so the later load can allocate again. Only a
    // thrown int is accepted; a std::bad_alloc would fail the test.
    FailAllocationsOfSize fail(members * sizeof(ClassMemberInfo));
    EXPECT_THROW(Templates().LoadFromXml(std::string()), int);
  }
  EXPECT_TRUE(g_bCheckClassVer);
  EXPECT_TRUE(Templates().LoadFromXml(std::string()));
  EXPECT_EQ(NameOf(1), "one");
}

// The file on disk changes between the calls, so the name tells whether it was read again: the
// unforced call keeps "one", the forced one picks up "changed".
TEST_F(MagicTemplateManagerTest, EnsureLoadedLoadsOnceUnlessForced) {
  WriteFile("Setting/Magic/one.xml", Named(1, "one"));
  CMagicTemplateManagerCL::EnsureLoaded(false);
  EXPECT_EQ(NameOf(1), "one");
  WriteFile("Setting/Magic/one.xml", Named(1, "changed"));
  CMagicTemplateManagerCL::EnsureLoaded(false);
  EXPECT_EQ(NameOf(1), "one");
  CMagicTemplateManagerCL::EnsureLoaded(true);
  EXPECT_EQ(NameOf(1), "changed");
}

TEST_F(MagicTemplateManagerTest, HeldTemplateOutlivesAReload) {
  WriteFile("Setting/Magic/one.xml", MagicTemplateText({{"m_MagicID", "1"},
                                                        {"m_MagicName", "kept"},
                                                        {"m_SubMagicIDs", "8"},
                                                        {"m_CreateOccasions", "3"},
                                                        {"m_TimeOfCreateOccasions", "0"},
                                                        {"m_CreateInPlaces", "true"}}));
  CMagicTemplateManagerCL::EnsureLoaded(false);
  const CMagicTemplateManagerCL::TemplateHandle held = Templates().GetTemplateHandle(1);
  ASSERT_TRUE(held);
  // A plain pointer into the held template's own list. It stays valid only while the handle keeps
  // that template alive, which the forced reload and the Clear below put to the test.
  const SubMagicInfo* entry = held->GetSubMagics().front().get();
  CMagicTemplateManagerCL::EnsureLoaded(true);
  Templates().Clear();
  EXPECT_EQ(Templates().GetTemplateByID(1), nullptr);
  EXPECT_EQ(held->m_MagicName, "kept");
  EXPECT_EQ(entry->m_MagicID, 8);
}
