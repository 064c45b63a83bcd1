// Magic templates read from their XML form: defaults, member-by-member
// loading, the sub-magic list, copies and bad documents.
#include <tinyxml.h>

#include "GameBaseLib/Magic/MagicTemplateCL.h"
#include "MagicTestSupport.h"

namespace {

// The members of a template as the writer would save them, for comparing
// two templates whole.
std::string SavedMembers(CMagicTemplateCL& tpl) {
  TiXmlDocument doc;
  EXPECT_TRUE(CClassInfo::DoSaveXML(&doc, &tpl.m_ClassInfo, false, true));
  TiXmlPrinter printer;
  doc.Accept(&printer);
  // The printer owns the text behind CStr, so it is copied into the returned string before the
  // printer goes away.
  return printer.CStr();
}

std::string TemplateDocument(const std::string& groups, const std::string& className = "CMagicTemplateBaseCL",
                             const std::string& version = "13") {
  return "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<root desc=\"x\" ver=\"" + version + "\">\n<class name=\"" +
         className + "\">\n" + groups + "</class>\n</root>\n";
}

} // namespace

TEST(MagicTemplateTest, OnlyTheIdGivesEveryDefault) {
  ASSERT_TRUE(GameTools::LoadMagicEnumHelp());
  CMagicTemplateCL loaded;
  ASSERT_TRUE(loaded.LoadFromXmlText(
      TemplateDocument("<group name=\"basic\"><data type=\"int\" name=\"m_MagicID\" value=\"42\"/></group>\n")));
  EXPECT_EQ(loaded.m_MagicID, 42);
  EXPECT_EQ(loaded.m_CreateStyle, 3);
  EXPECT_EQ(loaded.m_DestroyOccasion, 1);
  EXPECT_EQ(loaded.m_AniType, 1);
  EXPECT_EQ(loaded.m_AniColor, -1);
  EXPECT_EQ(loaded.m_AniSpeed, 40);
  EXPECT_EQ(loaded.m_Speed, 200);
  EXPECT_TRUE(loaded.m_CanCreateOnFbd);
  EXPECT_TRUE(loaded.m_SoundDelByMagic);
  // Both offset lists start with 16 empty strings, not as empty lists.
  EXPECT_EQ(loaded.m_DrawOffsets, std::vector<std::string>(16));
  EXPECT_EQ(loaded.m_CenterOffsets, std::vector<std::string>(16));
  EXPECT_TRUE(loaded.GetSubMagics().empty());
  // Every other member as a fresh template holds it.
  CMagicTemplateCL fresh;
  // Given the same id by hand, the fresh template should match in every saved member, so a default
  // disturbed by loading shows up even if it has no check of its own above.
  fresh.m_MagicID = 42;
  EXPECT_EQ(SavedMembers(loaded), SavedMembers(fresh));
}

TEST(MagicTemplateTest, HandWrittenDocumentLoadsMemberByMember) {
  // The enum names in the document are turned into numbers with the help of this file, so going on
  // without it would only produce misleading failures.
  ASSERT_TRUE(GameTools::LoadMagicEnumHelp());
  // Members by name wherever they stand, enums by name, a flag set, vectors
  // replaced; unknown names and elements of the wrong kind are skipped.
  const std::string doc = TemplateDocument(
      "<group name=\"whatever\">\n"
      "  <data type=\"vector\" eref=\"string\" name=\"m_DrawOffsets\"><vec value=\"1|2\"/><vec value=\"\"/></data>\n"
      "  <data type=\"int\" name=\"m_MagicID\" value=\"7\"/>\n"
      "  <data type=\"string\" name=\"m_MagicName\" value=\"冰箭\"/>\n"
      "  <data type=\"int\" name=\"m_NoSuchMember\" value=\"9\"/>\n"
      "  <data type=\"string\" name=\"m_AniID\" value=\"123\"/>\n"
      "</group>\n"
      "<group name=\"animate\">\n"
      "  <data type=\"enum\" eref=\"eMagicAniType\" name=\"m_AniType\" value=\"MAGIC_ANITYPE_ONCEFADE\"/>\n"
      "  <data type=\"enum\" eref=\"eMagicMoveType\" name=\"m_MoveType\" value=\"MAGIC_MOVETYPE_TRACE\"/>\n"
      "  <data type=\"enum\" eref=\"eMagicDestroyOccasion\" name=\"m_DestroyOccasion\"\n"
      "        value=\"MAGIC_DESTROYOCCASION_LIFEEND|MAGIC_DESTROYOCCASION_OUTVIEW\"/>\n"
      "  <data type=\"int\" name=\"m_AniColor\" value=\"0xFF00FF80\"/>\n"
      "  <data type=\"bool\" name=\"m_DrawOncePerGrid\" value=\"true\"/>\n"
      "  <data type=\"vector\" eref=\"int\" name=\"m_SubMagicIDs\"><vec value=\"11\"/><vec value=\"12\"/></data>\n"
      "  <data type=\"vector\" eref=\"enum\" name=\"m_CreateOccasions\" value=\"eMagicCreateOccasion\">\n"
      "    <vec value=\"MAGIC_CREATEOCCASION_CREATE\"/><vec value=\"MAGIC_CREATEOCCASION_HITROLE\"/></data>\n"
      "  <data type=\"vector\" eref=\"int\" name=\"m_TimeOfCreateOccasions\"><vec value=\"0\"/><vec "
      "value=\"250\"/></data>\n"
      "  <data type=\"vector\" eref=\"bool\" name=\"m_CreateInPlaces\"><vec value=\"false\"/><vec "
      "value=\"true\"/></data>\n"
      "</group>\n");
  CMagicTemplateCL tpl;
  ASSERT_TRUE(tpl.LoadFromXmlText(doc));
  EXPECT_EQ(tpl.m_MagicID, 7);
  EXPECT_EQ(tpl.m_MagicName, "冰箭");
  // The document gives this integer member as a string element with the value 123; the kind does
  // not match, so the default stays.
  EXPECT_EQ(tpl.m_AniID, 0);
  EXPECT_EQ(tpl.m_AniType, 3);
  EXPECT_EQ(tpl.m_MoveType, 4);
  // Names joined by a bar are combined as bits: 2 and 8 give 10.
  EXPECT_EQ(tpl.m_DestroyOccasion, 2 | 8);
  // The member is a signed integer, so 0xFF00FF80 is held as -16711808; the cast compares the bit
  // pattern.
  EXPECT_EQ(uint32_t(tpl.m_AniColor), 0xFF00FF80u); // an opaque colour: its top bit set
  EXPECT_TRUE(tpl.m_DrawOncePerGrid);
  // The two entries replace the 16 defaults instead of being added to them, and the empty second
  // entry is kept. The centre offsets, which the document does not mention, still have their 16.
  EXPECT_EQ(tpl.m_DrawOffsets, (std::vector<std::string>{"1|2", ""}));
  EXPECT_EQ(tpl.m_CenterOffsets.size(), 16u);

  // The sub-magic entries are put together by position from four separate lists, so the second
  // takes 12, 13, 250 and true from the second place of each, and the first takes false.
  ASSERT_EQ(tpl.GetSubMagics().size(), 2u);
  const SubMagicInfo& second = *tpl.GetSubMagics().back();
  EXPECT_EQ(second.m_MagicID, 12);
  EXPECT_EQ(second.m_Occasion, 13);
  EXPECT_EQ(second.m_Time, 250);
  EXPECT_TRUE(second.m_InPlace);
  EXPECT_FALSE(tpl.GetSubMagics().front()->m_InPlace);

  // The same file written back and read again gives the same template.
  const std::string saved = SavedMembers(tpl);
  CMagicTemplateCL again;
  ASSERT_TRUE(again.LoadFromXmlText(saved));
  EXPECT_EQ(SavedMembers(again), saved);
  EXPECT_EQ(again.GetSubMagics().size(), 2u);
}

// Three ids, occasions and times but only two place flags: the result is no entries at all, not
// the two that could be completed.
TEST(MagicTemplateTest, UnequalSubMagicListsGiveNone) {
  CMagicTemplateCL tpl = MakeMagicTemplate({{"m_MagicID", "1"},
                                            {"m_SubMagicIDs", "5,6,7"},
                                            {"m_CreateOccasions", "3,3,3"},
                                            {"m_TimeOfCreateOccasions", "0,0,0"},
                                            {"m_CreateInPlaces", "true,false"}});
  EXPECT_TRUE(tpl.GetSubMagics().empty());
  // Loading builds the list by itself, so the same rule is checked on that path too. The raw lists
  // survive as written, with all three ids, and only the combined list is empty.
  CMagicTemplateCL loaded;
  ASSERT_TRUE(loaded.LoadFromXmlText(SavedMembers(tpl)));
  EXPECT_EQ(loaded.m_SubMagicIDs.size(), 3u);
  EXPECT_TRUE(loaded.GetSubMagics().empty());
}

TEST(MagicTemplateTest, CopiesHoldEntriesOfTheirOwn) {
  CMagicTemplateCL source = MakeMagicTemplate({{"m_MagicID", "1"},
                                               {"m_SubMagicIDs", "5,6"},
                                               {"m_CreateOccasions", "3,MAGIC_CREATEOCCASION_HITPOINT"},
                                               {"m_TimeOfCreateOccasions", "10,20"},
                                               {"m_CreateInPlaces", "true,false"}});
  // The helper has already built the list once. Building again must start afresh, since adding to
  // the old entries would give four instead of two.
  source.BuildSubMagicList();
  ASSERT_EQ(source.GetSubMagics().size(), 2u);

  // The size check leaves the lambda early on a mismatch, which keeps the iterator over the first
  // list from running past its end while the loop walks the second.
  const auto sameValues = [](const CMagicTemplateCL& a, const CMagicTemplateCL& b) {
    ASSERT_EQ(a.GetSubMagics().size(), b.GetSubMagics().size());
    auto ia = a.GetSubMagics().begin();
    for (const auto& eb : b.GetSubMagics()) {
      const SubMagicInfo& ea = **ia++;
      // Equal values at different addresses: a copy that shared its entries with the source would
      // pass the value checks and fail this one.
      EXPECT_NE(&ea, eb.get());
      EXPECT_EQ(ea.m_MagicID, eb->m_MagicID);
      EXPECT_EQ(ea.m_Occasion, eb->m_Occasion);
      EXPECT_EQ(ea.m_Time, eb->m_Time);
      EXPECT_EQ(ea.m_InPlace, eb->m_InPlace);
    }
  };
  CMagicTemplateCL copy(source);
  sameValues(copy, source);

  // The target begins with three entries of its own, so the assignment has to drop them as well as
  // copy; leftovers would make the count differ from the source's two.
  CMagicTemplateCL target = MakeMagicTemplate({{"m_MagicID", "2"},
                                               {"m_SubMagicIDs", "9,9,9"},
                                               {"m_CreateOccasions", "3,3,3"},
                                               {"m_TimeOfCreateOccasions", "0,0,0"},
                                               {"m_CreateInPlaces", "true,true,true"}});
  target.BuildSubMagicList();
  target = source;
  sameValues(target, source);
  EXPECT_EQ(target.m_MagicID, 1);
  // The copy's description describes the copy.
  target.m_ClassInfo.StrToAllByMemberVar("77", target.m_ClassInfo.m_MemberList[0]);
  EXPECT_EQ(target.m_MagicID, 77);
  EXPECT_EQ(source.m_MagicID, 1);
}

TEST(MagicTemplateTest, BadDocumentsDoNotLoad) {
  ASSERT_TRUE(GameTools::LoadMagicEnumHelp());
  // A valid group with a non-zero id. It makes the class name the only thing wrong in the "another
  // class" case, and an id of 3 afterwards would show that members were read before the document
  // was turned down.
  const std::string group = "<group name=\"basic\"><data type=\"int\" name=\"m_MagicID\" value=\"3\"/></group>";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"not XML", "<root><class name=\"CMagicTemplateBaseCL\">"},
      {"empty", ""},
      {"another class", TemplateDocument(group, "CSkillTemplateBaseCL")},
      {"no class", "<root ver=\"13\"><group/></root>"},
  };
  for (const Case& c : cases) {
    // A new template for each case, so that an id of 0 shows this document left it alone.
    CMagicTemplateCL tpl;
    EXPECT_FALSE(tpl.LoadFromXmlText(c.text)) << c.what;
    EXPECT_EQ(tpl.m_MagicID, 0) << c.what;
  }
  CMagicTemplateCL tpl;
  // A file that cannot be opened is reported by the return value, just like a bad document.
  EXPECT_FALSE(tpl.LoadFromXmlFile("\\no-such-folder\\fire.xml"));
}
