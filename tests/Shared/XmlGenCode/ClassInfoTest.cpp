// Class descriptions: member conversions, the XML file a description
// writes (against golden files) and reads, the version switch, skipped
// elements, copies of described objects and the catch-all report.
#include "Shared/XmlGenCode/ClassInfo.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "FailingAllocations.h"
#include "Platform/Os/DebugOutput.h"
#include "Shared/XmlGenCode/EnumMgr.h"
#include "TestProgramFolder.h"
#include "tests/TestFiles.h"

namespace {

// A described class with a member of every kind and a vector of every
// element kind.
struct TestSettings {
  // These initial values are what SavedFilesEqualTheGoldenFilesByteForByte writes and compares
  // with TestSettings.golden.xml, so changing one here calls for the same change in the golden
  // file.
  int32_t m_nCount = -7;
  std::string m_strName = "木剑 & <盾>";
  bool m_bOn = true;
  float m_fRate = 0.1f;
  // Values of the enum file the fixture writes: 1 is Wood. The flags 5 are Red (1) plus Blue (4),
  // and 0 sets no flag, which is written as Enum_Not_Found.
  int32_t m_eKind = 1;
  int32_t m_eFlags = 5;
  int32_t m_eNoFlags = 0;
  std::vector<int32_t> m_Ints{1, -2};
  std::vector<std::string> m_Names{"a", "乙"};
  std::vector<bool> m_Bools{true, false};
  std::vector<float> m_Floats{0.5f, 1.0f, 1e10f};
  // 0 and 10 are Stone and Iron, and the flag set 3 is Red (1) plus Green (2). The 0 puts an
  // element without a flag name into the saved list.
  std::vector<int32_t> m_Kinds{0, 10};
  std::vector<int32_t> m_FlagSets{3, 0};
  CClassInfo m_ClassInfo;

  TestSettings() { InitClassInfo(); }
  // The order of the calls matters: a member goes to the group added last before it, and m_nCount,
  // being first, gets index 0, which the look-up test expects.
  void InitClassInfo() {
    CClassInfo& c = m_ClassInfo;
    // The leading 1 is the number a file's root "ver" is checked against. The enum file is given
    // by bare name, which is enough because it is looked up in the enum cache.
    c.SetClass(1, "测试设置", "TestSettings.h", "TestSettings", "ClassInfoTestEnum.xml", "测试类");
    c.AddGlobal("include", "GlobalDefs.h", "公用函数");
    c.AddGlobal("includestd", "string", "");
    c.AddGlobal("using", "std::string", "使用std中的名字string");
    c.AddGroup("Basic", "基本");
    CLASS_MEMBER(c, m_nCount, "-7", "数量");
    CLASS_MEMBER(c, m_strName, "", "名字");
    CLASS_MEMBER(c, m_bOn, "true", "");
    CLASS_MEMBER(c, m_fRate, "0.1", "比率");
    c.AddGroup("Enums", "");
    // Enum and flag members also name their type in the enum file, here "eKind"; that type is what
    // turns a number such as 1 into "Wood" and back.
    c.AddEnumMember(m_eKind, "eKind", "m_eKind", "Wood", "种类");
    c.AddCombMember(m_eFlags, "eFlags", "m_eFlags", "", "");
    c.AddCombMember(m_eNoFlags, "eFlags", "m_eNoFlags", "", "");
    c.AddGroup("Lists", "列表");
    CLASS_MEMBER(c, m_Ints, "", "");
    CLASS_MEMBER(c, m_Names, "", "");
    CLASS_MEMBER(c, m_Bools, "", "");
    CLASS_MEMBER(c, m_Floats, "", "");
    c.AddEnumVector(m_Kinds, "eKind", "m_Kinds", "种类表");
    c.AddCombVector(m_FlagSets, "eFlags", "m_FlagSets", "");
  }

  // Finds the description record of a member, through which the conversions reach the object's
  // storage. An unknown name gives -1, which EXPECT_GE reports without stopping; at() then throws,
  // since size_t(-1) is beyond the end of the list.
  ClassMemberInfo& Member(const std::string& name) {
    const int32_t index = m_ClassInfo.GetMemberIdxByName(name);
    EXPECT_GE(index, 0) << name;
    return m_ClassInfo.m_MemberList.at(size_t(index));
  }
};

// Other values everywhere, three elements in every vector.
void Scramble(TestSettings& s) {
  // Each value differs from the default, so a member a load skips shows up in ExpectSameMembers.
  // Three elements where most defaults have two also reveal a load that appends to a vector
  // instead of clearing it first.
  s.m_nCount = 100;
  s.m_strName = "old";
  s.m_bOn = false;
  s.m_fRate = 9.0f;
  s.m_eKind = 0;
  s.m_eFlags = 2;
  s.m_eNoFlags = 7;
  s.m_Ints = {7, 7, 7};
  s.m_Names = {"p", "q", "r"};
  s.m_Bools = {false, false, false};
  s.m_Floats = {2, 2, 2};
  s.m_Kinds = {1, 1, 1};
  s.m_FlagSets = {7, 7, 7};
}

// Uses EXPECT throughout, so one run lists each member that differs. Floats are compared exactly:
// the defaults, such as 0.1f and 1e10f, survive being written as text and read back.
void ExpectSameMembers(const TestSettings& a, const TestSettings& b) {
  EXPECT_EQ(a.m_nCount, b.m_nCount);
  EXPECT_EQ(a.m_strName, b.m_strName);
  EXPECT_EQ(a.m_bOn, b.m_bOn);
  EXPECT_EQ(a.m_fRate, b.m_fRate);
  EXPECT_EQ(a.m_eKind, b.m_eKind);
  EXPECT_EQ(a.m_eFlags, b.m_eFlags);
  EXPECT_EQ(a.m_eNoFlags, b.m_eNoFlags);
  EXPECT_EQ(a.m_Ints, b.m_Ints);
  EXPECT_EQ(a.m_Names, b.m_Names);
  EXPECT_EQ(a.m_Bools, b.m_Bools);
  EXPECT_EQ(a.m_Floats, b.m_Floats);
  EXPECT_EQ(a.m_Kinds, b.m_Kinds);
  EXPECT_EQ(a.m_FlagSets, b.m_FlagSets);
}

// A description without enum file, globals or a member in its first group.
struct BareSettings {
  int32_t m_nA = 4;
  int32_t m_eKind = 10;
  std::vector<std::string> m_List{"x"};
  // Without an enum file these are written as plain numbers, so -1 comes out as "-1" and not as
  // Enum_Not_Found.
  std::vector<int32_t> m_Kinds{10, -1};
  CClassInfo m_ClassInfo;

  BareSettings() {
    CClassInfo& c = m_ClassInfo;
    // The fifth argument, the enum file, is empty; enum members then have no text, and enum
    // vectors fall back to numbers.
    c.SetClass(2, "", "Bare.h", "Bare", "", "");
    // Nothing is added between the two groups, which leaves First without members. The calls below
    // fix the indexes the tests use: m_nA 0, m_eKind 1, m_List 2, m_Kinds 3.
    c.AddGroup("First", "");
    c.AddGroup("Second", "第二");
    CLASS_MEMBER(c, m_nA, "", "");
    c.AddEnumMember(m_eKind, "eKind", "m_eKind", "", "");
    CLASS_MEMBER(c, m_List, "", "");
    c.AddEnumVector(m_Kinds, "eKind", "m_Kinds", "");
  }
};

// Copies the bytes of a u8 literal into a std::string, which cannot be built from char8_t
// directly. The debug report is compared as UTF-8, while the plain literals in these tests are
// GB2312 bytes.
std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

std::string ReadBytes(const std::filesystem::path& path) { return TestFiles::ReadText(path); }

// Gives each test its own program folder and a freshly read enum file. Two things outlive a test:
// the shared CEnumMgr instance, reloaded in the constructor, and g_bCheckClassVer, reset in the
// destructor.
class ClassInfoTest : public testing::Test {
protected:
  // Blank values count on from the item before, so eKind has Stone 0, Wood 1 and Iron 10. The
  // "cmob" type gives its items one bit each: Red 1, Green 2, Blue 4.
  ClassInfoTest() {
    // The conversions find the enum file in the cache by its name.
    const std::string enums = Write("ClassInfoTestEnum.xml", R"(<?xml version="1.0" encoding="GB2312"?>
<root enumfile="ClassInfoTestEnum" desc="">
  <enum type="enum" name="eKind" desc=""><data name="Stone" desc="" value=""/><data name="Wood" desc="" value=""/>
    <data name="Iron" desc="" value="10"/></enum>
  <enum type="cmob" name="eFlags" desc=""><data name="Red" desc=""/><data name="Green" desc=""/>
    <data name="Blue" desc=""/></enum>
</root>)");
    // Reload is on because the shared instance may still hold an entry of this name from an
    // earlier test, read from that test's folder.
    EXPECT_NE(CEnumMgr::Instance().LoadXML(enums, true), nullptr);
  }
  // Puts the switch back even when a test leaves early after turning it off, so the tests that
  // follow check versions again.
  ~ClassInfoTest() override { g_bCheckClassVer = true; }

  // Binary mode keeps line ends and GB2312 bytes as given. The temporary stream is closed at the
  // end of its statement, so the file is complete when the path is returned. That path is in the
  // program's form, with a backslash; folder.System gives the one the file system takes.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(folder.System(name), std::ios::binary) << text;
    return folder.Path() + "\\" + name;
  }
  // Saves with the instance included and returns the bytes of the file. Each call writes the same
  // saved.xml again, so a test has to keep the returned text if it needs an earlier save.
  std::string Saved(CClassInfo& info, bool withoutValues) {
    const std::string path = folder.Path() + "\\saved.xml";
    EXPECT_TRUE(CClassInfo::SaveXML(path, &info, withoutValues, true));
    return ReadBytes(folder.System("saved.xml"));
  }

  // Being a member, it is built before the constructor's body runs, which is why the constructor
  // can already call Write.
  TestProgramFolder folder;
};

// ---- conversions ----

TEST_F(ClassInfoTest, TextsConvertByTheMembersKind) {
  TestSettings s;
  CClassInfo& c = s.m_ClassInfo;
  struct Case {
    const char* member;
    const char* text;
    const char* readBack; // the member's text after reading `text`
  };
  // Each text is read into its member and written back. "0x10" is read as hexadecimal and gives
  // 16; "1234567" comes back with six significant digits; "Blue | Red" becomes 4 + 1 = 5 and is
  // named in bit order, "Red|Blue". One unknown name in a flag list spoils the whole list.
  const Case cases[] = {
      {"m_bOn", " TRUE", "true"},
      {"m_bOn", "t r u e", "true"},
      {"m_bOn", "yes", "false"},
      {"m_bOn", "1", "false"},
      {"m_bOn", "", "false"},
      {"m_nCount", "0x10", "16"},
      {"m_nCount", "10", "10"},
      {"m_nCount", "-7", "-7"},
      {"m_nCount", "abc", "0"},
      {"m_fRate", "0.5", "0.5"},
      {"m_fRate", "1", "1"},
      {"m_fRate", "0.1", "0.1"},
      {"m_fRate", " -2.5e1", "-25"},
      {"m_fRate", "1234567", "1.23457e+06"},
      {"m_fRate", "x", "0"},
      {"m_strName", " 汉字 ", " 汉字 "},
      {"m_eKind", "Iron", "Iron"},
      {"m_eKind", "Nope", "Enum_Not_Found"}, // -1 has no name
      {"m_eFlags", "Blue | Red", "Red|Blue"},
      {"m_eFlags", "Red|Nope", "Enum_Not_Found"},
      {"m_eFlags", "Enum_Not_Found", "Enum_Not_Found"}, // no flags, as it was written
  };
  for (const Case& k : cases) {
    ClassMemberInfo& member = s.Member(k.member);
    // Reading takes the kind from the record itself, while writing is handed the kind as an
    // argument; the loop passes the record's own.
    c.StrToAllByMemberVar(k.text, member);
    EXPECT_EQ(c.AllToStrByMemberVar(member.strType, member), k.readBack) << k.member << " " << k.text;
  }
  // From here the storage itself is compared, since the text can hide a difference: flags of -1
  // and of 0 are both written as Enum_Not_Found.
  c.StrToAllByMemberVar("-7", s.Member("m_nCount"));
  EXPECT_EQ(s.m_nCount, -7);
  c.StrToAllByMemberVar("0x10", s.Member("m_nCount"));
  EXPECT_EQ(s.m_nCount, 16);
  c.StrToAllByMemberVar(" TRUE", s.Member("m_bOn"));
  EXPECT_TRUE(s.m_bOn);
  c.StrToAllByMemberVar("0.1", s.Member("m_fRate"));
  EXPECT_EQ(s.m_fRate, 0.1f);
  c.StrToAllByMemberVar("Red|Nope", s.Member("m_eFlags"));
  EXPECT_EQ(s.m_eFlags, -1);
  // Flags of 0 are saved as Enum_Not_Found, so that text has to read back as 0; as a failed
  // look-up it would turn an empty flag set into -1 on each save and load.
  c.StrToAllByMemberVar("Enum_Not_Found", s.Member("m_eFlags"));
  EXPECT_EQ(s.m_eFlags, 0);
  c.StrToAllByMemberVar("Enum_Not_Found", s.Member("m_eKind")); // an enum keeps the failed look-up
  EXPECT_EQ(s.m_eKind, -1);

  // Writing: exactly these texts.
  s.m_fRate = 1.0f;
  // A whole number is written without a decimal point or trailing zeros.
  EXPECT_EQ(c.AllToStrByMemberVar("float", s.Member("m_fRate")), "1");
  s.m_bOn = false;
  EXPECT_EQ(c.AllToStrByMemberVar("bool", s.Member("m_bOn")), "false");
  // Only the member's own kind reads its storage; vectors are no text.
  EXPECT_EQ(c.AllToStrByMemberVar("string", s.Member("m_nCount")), "");
  EXPECT_EQ(c.AllToStrByMemberVar("vector", s.Member("m_Names")), "");
  // Reading a text into a vector member is no error and leaves its elements alone; elements go in
  // through AddToVector.
  c.StrToAllByMemberVar("a", s.Member("m_Names"));
  EXPECT_EQ(s.m_Names, (std::vector<std::string>{"a", "乙"}));

  // A kind nobody knows converts to nothing and changes nothing.
  ClassMemberInfo odd;
  // This record has just a kind and a name and belongs to no member of s, so the conversions must
  // not try to reach any storage through it.
  odd.strType = "pointer";
  odd.strName = "m_pOdd";
  EXPECT_EQ(c.AllToStrByMemberVar("pointer", odd), "");
  // There is no value to compare here; the call merely has to return.
  c.StrToAllByMemberVar("5", odd);

  // Look-up by name: the first of the name; never the empty name.
  c.m_MemberList.push_back(ClassMemberInfo{});
  // Two records share this name at the end of the list, so size - 2 is the first of them. The
  // record before them has an empty name, yet looking up "" gives -1. Adding records can move the
  // list, so references taken earlier from Member must not be used after this point.
  c.m_MemberList.push_back(odd);
  c.m_MemberList.push_back(odd);
  EXPECT_EQ(c.GetMemberIdxByName(""), -1);
  EXPECT_EQ(c.GetMemberIdxByName("m_pOdd"), int32_t(c.m_MemberList.size()) - 2);
  // Names are compared with case: "m_ncount" is not m_nCount.
  EXPECT_EQ(c.GetMemberIdxByName("m_ncount"), -1);
  EXPECT_EQ(c.GetMemberIdxByName("m_nCount"), 0);

  const std::string long25(25, 'z'), ten = "0123456789";
  // The flag is the start of the text, at most ten characters: 25 letters are cut to 10 and a text
  // of ten stays whole. A load from text uses it as its label in the error report, see
  // AnExceptionInsideALoadIsReportedAndThrownOn.
  EXPECT_EQ(CClassInfo::GetBuffFlag(&long25), std::string(10, 'z'));
  EXPECT_EQ(CClassInfo::GetBuffFlag(&ten), ten);
  EXPECT_EQ(CClassInfo::GetBuffFlag(nullptr), "");
}

TEST_F(ClassInfoTest, WithoutAnEnumFileEnumsAreNoTextAndKeepTheirValue) {
  BareSettings s;
  CClassInfo& c = s.m_ClassInfo;
  // Index 1 is m_eKind, by the order of the calls in the constructor of BareSettings.
  ClassMemberInfo& kind = c.m_MemberList.at(1);
  EXPECT_EQ(c.AllToStrByMemberVar("enum", kind), "");
  c.StrToAllByMemberVar("Iron", kind);
  EXPECT_EQ(s.m_eKind, 10);

  TestSettings missing;
  // The name is set but no such file is in the cache. The result is an empty text, unlike the
  // Enum_Not_Found of a loaded file that lacks the value.
  missing.m_ClassInfo.m_strERef = "NoSuchEnumFile.xml";
  EXPECT_EQ(missing.m_ClassInfo.AllToStrByMemberVar("enum", missing.Member("m_eKind")), "");
  missing.m_ClassInfo.StrToAllByMemberVar("Iron", missing.Member("m_eKind"));
  // Still Wood; a conversion that had worked would have stored 10 for Iron.
  EXPECT_EQ(missing.m_eKind, 1);
}

TEST_F(ClassInfoTest, VectorElementsGoToTheObjectOrToTheRecordsOwnLists) {
  TestSettings s;
  CClassInfo& c = s.m_ClassInfo;
  c.ClearClassVector("string", s.Member("m_Ints")); // not its element kind: untouched
  EXPECT_EQ(s.m_Ints.size(), 2u);
  c.ClearClassVector("int", s.Member("m_Ints"));
  EXPECT_TRUE(s.m_Ints.empty());
  // The last argument picks the target: true appends to the object's own vector, false to the
  // lists inside the record. The kind must match the element kind for the object's vector, so the
  // string "x" is dropped.
  c.AddToVector("0x10", "int", s.Member("m_Ints"), true);
  c.AddToVector("x", "string", s.Member("m_Ints"), true); // not its element kind
  EXPECT_EQ(s.m_Ints, (std::vector<int32_t>{16}));
  // Green (2) and Blue (4) make 6, appended behind the existing 3 and 0. Enum_Not_Found is an
  // empty flag set and adds a 0.
  c.AddToVector("Green | Blue", "comb", s.Member("m_FlagSets"), true);
  c.AddToVector("Enum_Not_Found", "comb", s.Member("m_FlagSets"), true);
  EXPECT_EQ(s.m_FlagSets, (std::vector<int32_t>{3, 0, 6, 0}));
  // For an enum the failed look-up is not skipped: it is appended as -1, so the number of elements
  // matches the number of texts.
  c.AddToVector("Iron", "enum", s.Member("m_Kinds"), true);
  c.AddToVector("Enum_Not_Found", "enum", s.Member("m_Kinds"), true);
  EXPECT_EQ(s.m_Kinds, (std::vector<int32_t>{0, 10, 10, -1}));

  // The record's own lists, whatever the member's storage.
  ClassMemberInfo& names = s.Member("m_Names");
  // With false the kind passed in chooses the list, even though m_Names itself is a vector of
  // strings.
  c.AddToVector("c", "string", names, false);
  c.AddToVector(" True", "bool", names, false);
  c.AddToVector("2.5", "float", names, false);
  // Enum elements are kept as numbers in vecInt, here 10 for Iron.
  c.AddToVector("Iron", "enum", s.Member("m_Kinds"), false);
  EXPECT_EQ(names.vecString, (std::vector<std::string>{"c"}));
  EXPECT_EQ(names.vecBool, (std::vector<bool>{true}));
  EXPECT_EQ(names.vecFloat, (std::vector<float>{2.5f}));
  EXPECT_EQ(s.Member("m_Kinds").vecInt, (std::vector<int32_t>{10}));
  EXPECT_EQ(s.m_Names.size(), 2u);

  TiXmlElement data("data");
  // Writes from the record's list, one "vec" element for the single "c", and not from the object's
  // m_Names, which still holds two names.
  c.AddVecToXML(&data, "string", names, false);
  c.AddVecToXML(&data, "bool", names, true); // the object's vector is of strings: nothing
  // ASSERT, since the next lines use the pointer.
  ASSERT_NE(data.FirstChildElement("vec"), nullptr);
  EXPECT_STREQ(data.FirstChildElement("vec")->Attribute("value"), "c");
  EXPECT_EQ(data.FirstChildElement("vec")->NextSiblingElement(), nullptr);

  // Without an enum file the elements are numbers both ways.
  BareSettings bare;
  ClassMemberInfo& kinds = bare.m_ClassInfo.m_MemberList.at(3);
  // "7" is taken as a number, and "Iron", having no leading digits, becomes 0. Single enum members
  // behave differently: without an enum file they keep their value.
  bare.m_ClassInfo.AddToVector("7", "enum", kinds, true);
  bare.m_ClassInfo.AddToVector("Iron", "enum", kinds, true);
  EXPECT_EQ(bare.m_Kinds, (std::vector<int32_t>{10, -1, 7, 0}));
}

// ---- writing ----

TEST_F(ClassInfoTest, SavedFilesEqualTheGoldenFilesByteForByte) {
  TestSettings full;
  // The comparison covers line ends, indentation and encoding too. The first golden file is
  // written with values and the second without, so both ways of saving are pinned down.
  EXPECT_EQ(Saved(full.m_ClassInfo, false), ReadBytes(std::filesystem::path(GOLDEN_DIR) / "TestSettings.golden.xml"));
  BareSettings bare;
  EXPECT_EQ(Saved(bare.m_ClassInfo, true), ReadBytes(std::filesystem::path(GOLDEN_DIR) / "Bare.golden.xml"));

  // With values, the vector of enums without enum file: numbers.
  const std::string withValues = Saved(bare.m_ClassInfo, false);
  // The indentation belongs to the expected text; it places the "vec" elements one level below
  // their "data" element.
  EXPECT_NE(withValues.find("<data type=\"vector\" eref=\"enum\" name=\"m_Kinds\" value=\"eKind\" desc=\"\">\n"
                            "                <vec value=\"10\" />\n"
                            "                <vec value=\"-1\" />"),
            std::string::npos)
      << withValues;

  // Without the instance only the head.
  EXPECT_TRUE(CClassInfo::SaveXML(folder.Path() + "\\head.xml", &full.m_ClassInfo, false, false));
  // With the last argument false, the root closes directly after the globals and no "class"
  // element is written.
  const std::string head = ReadBytes(folder.System("head.xml"));
  EXPECT_NE(head.find("</global>\n</root>\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("<class"), std::string::npos);
}

// The file is printed straight from the object; the document DoSaveXML
// builds, printed by TinyXML, is the reference it must equal byte for byte.
TEST_F(ClassInfoTest, PrintedTextEqualsTheDocumentsPrint) {
  // Builds the reference: DoSaveXML fills a TinyXML document, and TinyXML's own printer turns it
  // into text with its default layout.
  const auto documentText = [](CClassInfo& info, bool withoutValues, bool withInstance) {
    TiXmlDocument doc;
    EXPECT_TRUE(CClassInfo::DoSaveXML(&doc, &info, withoutValues, withInstance));
    TiXmlPrinter printer;
    doc.Accept(&printer);
    return std::string(printer.CStr(), printer.Size());
  };
  // Every byte an attribute escapes or quotes differently, GB2312 text, an
  // entity-like text, a NUL (the text ends there) and a value holding '"'
  // (quoted with '\'').
  const std::string awkward = std::string("a&#x41;b<c>d&amp;'e'\t\r\n\x01\x1f\x7f") + "木剑\xb0\xa1" + "end";
  // The length is given because a plain literal would end at the NUL: 6 letters, the NUL and 5
  // letters make 12.
  const std::string withNul = std::string("before\0after", 12);
  TestSettings plain, scrambled, tricky, edged;
  Scramble(scrambled);
  // The double quotes make the printer quote this value with single quotes, while awkward on its
  // own, in m_Names, keeps the double ones.
  tricky.m_strName = awkward + "\"quoted\"";
  tricky.m_Names = {awkward, withNul, "", "\"", "'", "&", std::string(300, 'x')};
  // Covers exponents of both signs, a value close to the largest float, and infinity.
  tricky.m_Floats = {0.1f, -1e-7f, 3.4e38f, std::numeric_limits<float>::infinity()};
  tricky.m_Ints = {INT32_MIN, INT32_MAX, 0};
  tricky.m_nCount = INT32_MIN;
  // 99 is no value of eKind, so this list mixes named elements with one that has no name.
  tricky.m_Kinds = {0, 1, 10, 99};
  tricky.m_FlagSets = {0, 7, 5};
  tricky.m_ClassInfo.m_strFileDesc = "desc \"with\" quotes & <tags>";
  tricky.m_ClassInfo.m_strClassDesc = withNul;
  edged.m_Names.clear();
  edged.m_Bools.clear();
  edged.m_Kinds.clear(); // an enum vector without elements still names its type
  edged.m_ClassInfo.m_GlobalList.clear();
  edged.m_ClassInfo.m_strERef.clear(); // enums without an enum file: numbers
  BareSettings bare, oddGroups;
  // The same group numbers as in MembersNoGroupTakesAreNotWritten: the printed text has to leave
  // out the same members as the document.
  oddGroups.m_ClassInfo.m_MemberList.at(0).nGroupIdx = 0;
  oddGroups.m_ClassInfo.m_MemberList.at(2).nGroupIdx = 0;
  CClassInfo empty; // no groups, no globals
  empty.SetClass(3, "", "E.h", "E", "", "");
  CClassInfo* infos[] = {&plain.m_ClassInfo,
                         &scrambled.m_ClassInfo,
                         &tricky.m_ClassInfo,
                         &edged.m_ClassInfo,
                         &bare.m_ClassInfo,
                         &oddGroups.m_ClassInfo,
                         &empty};
  // The buffer starts out filled and is then reused for each print, so text that PrintXML appended
  // to or left behind would break the comparison.
  std::string printed = "left over from an earlier, much longer print" + std::string(5000, '#');
  for (size_t i = 0; i < std::size(infos); ++i)
    for (const bool withoutValues : {false, true})
      for (const bool withInstance : {true, false}) {
        // Runs for both settings of values and instance. ASSERT stops at a failed print, after
        // which the buffer means nothing.
        ASSERT_TRUE(CClassInfo::PrintXML(printed, infos[i], withoutValues, withInstance));
        EXPECT_EQ(printed, documentText(*infos[i], withoutValues, withInstance))
            << "description " << i << (withoutValues ? ", without values" : "") << (withInstance ? "" : ", head only");
      }
  EXPECT_FALSE(CClassInfo::PrintXML(printed, nullptr, false, true));

  // Thousands of vector elements, printed into the same buffer again.
  TestSettings big;
  // Adds 5000 short names such as "0|0|1" and "1|1|1" behind the two defaults.
  for (int i = 0; i < 5000; ++i)
    big.m_Names.push_back(std::to_string(i % 2) + "|" + std::to_string(i % 3 ? 1 : 0) + "|1");
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(CClassInfo::PrintXML(printed, &big.m_ClassInfo, false, true));
    EXPECT_EQ(printed, documentText(big.m_ClassInfo, false, true));
    // The second round prints 4000 names into a buffer that just held the longer text, so a
    // leftover tail would show.
    big.m_Names.resize(4000);
  }
}

TEST_F(ClassInfoTest, MembersNoGroupTakesAreNotWritten) {
  BareSettings s;
  s.m_ClassInfo.m_MemberList.at(0).nGroupIdx = 0; // opens the first group
  s.m_ClassInfo.m_MemberList.at(2).nGroupIdx = 0; // fits no group: the rest stays out
  const std::string saved = Saved(s.m_ClassInfo, false);
  EXPECT_NE(saved.find("<group name=\"First\" desc=\"\">\n            <data type=\"int\" name=\"m_nA\""),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("m_List"), std::string::npos);
  // The second group is still written, closed in its own tag, although it has no members here.
  EXPECT_NE(saved.find("<group name=\"Second\" desc=\"" + std::string("第二") + "\" />"), std::string::npos);
}

TEST_F(ClassInfoTest, ASaveThatCannotBeWrittenFails) {
  TestSettings s;
  // The folder "missing" does not exist, so the file cannot be created.
  EXPECT_FALSE(CClassInfo::SaveXML(folder.Path() + "\\missing\\a.xml", &s.m_ClassInfo, false, true));
  EXPECT_FALSE(CClassInfo::SaveXML(folder.Path() + "\\a.xml", nullptr, false, true));
  EXPECT_FALSE(CClassInfo::DoSaveXML(nullptr, &s.m_ClassInfo, false, true));
  EXPECT_FALSE(s.m_ClassInfo.AddInstanceToXml(nullptr, false));
  // The null description has to be refused before the target is opened; otherwise an empty a.xml
  // would be left behind.
  EXPECT_FALSE(std::filesystem::exists(folder.System("a.xml")));
}

// ---- reading ----

TEST_F(ClassInfoTest, LoadValueFillsAFreshObjectFromAFileOrText) {
  TestSettings saved;
  // A value with both kinds of quotes must be escaped when written and restored when read.
  saved.m_strName = "带\"引号\"的 '名字'";
  const std::string path = folder.Path() + "\\round.xml";
  ASSERT_TRUE(CClassInfo::SaveXML(path, &saved.m_ClassInfo, false, true));

  TestSettings fromFile;
  // Scrambled first, so that equal members can come from the load alone.
  Scramble(fromFile);
  EXPECT_TRUE(fromFile.m_ClassInfo.LoadValue(path, 1));
  ExpectSameMembers(fromFile, saved);

  const std::string text = ReadBytes(folder.System("round.xml"));
  TestSettings fromText;
  Scramble(fromText);
  // Passing a pointer selects the overload that reads XML text; passing a string selects the one
  // that reads a file of that path.
  EXPECT_TRUE(fromText.m_ClassInfo.LoadValue(&text, 1));
  ExpectSameMembers(fromText, saved);
  // Bytes as they stand where the declaration names no encoding: read as
  // UTF-8, a GB2312 lead byte swallowed what followed it.
  const std::string bare = "<?xml version=\"1.0\"" + text.substr(text.find("?>"));
  TestSettings fromBare;
  Scramble(fromBare);
  EXPECT_TRUE(fromBare.m_ClassInfo.LoadValue(&bare, 1));
  ExpectSameMembers(fromBare, saved);

  TestSettings untouched;
  Scramble(untouched);
  EXPECT_FALSE(untouched.m_ClassInfo.LoadValue(static_cast<const std::string*>(nullptr), 1));
  EXPECT_FALSE(untouched.m_ClassInfo.LoadValue(folder.Path() + "\\absent.xml", 1));
  // A damaged file nested a hundred thousand levels deep is refused unread.
  std::string deep = "<root>";
  // TinyXML parses nested elements by recursion, so depth like this could exhaust the stack if the
  // text were handed to it.
  for (int i = 0; i < 100000; ++i)
    deep += "<class>";
  const std::string deepPath = folder.Path() + "\\deep.xml";
  std::ofstream(folder.System("deep.xml"), std::ios::binary) << deep;
  EXPECT_FALSE(untouched.m_ClassInfo.LoadValue(deepPath, 1));
  EXPECT_FALSE(untouched.m_ClassInfo.LoadValue(&deep, 1));
  // 100 comes from Scramble: none of the four refused loads has changed the object.
  EXPECT_EQ(untouched.m_nCount, 100);
}

TEST_F(ClassInfoTest, ClassNumberVersionAndClassNameDecideWhetherAFileLoads) {
  // Builds a class element holding one value for m_nCount. A null name leaves the "name" attribute
  // out, which is not the same as an empty one.
  const auto classElement = [](const char* name, const char* count) {
    return std::string("<class") + (name ? std::string(" name=\"") + name + "\"" : "") +
           "><group><data type=\"int\" name=\"m_nCount\" value=\"" + count + "\"/></group></class>";
  };
  // The "other" element between the two classes must not be counted: class number 2 is the one
  // with 22.
  const std::string two = classElement("TestSettings", "11") + "<other/>" + classElement("TestSettings", "22");
  struct Case {
    std::string text;
    int32_t classNo;
    bool checkVersion;
    bool loads;
    int32_t count; // m_nCount afterwards
  };
  const std::string v1 = "<?xml version=\"1.0\"?><root ver=\"1\">";
  // Class numbers start at 1, so 0, -1 and 3 find nothing among two classes. TestSettings is
  // described with version 1: "2" or a missing version is refused while the check is on, "2" loads
  // with it off, and "0x1" is read as the number 1. A count of 100 means the object was left as
  // Scramble set it.
  const Case cases[] = {
      {v1 + two + "</root>", 1, true, true, 11},
      {v1 + two + "</root>", 2, true, true, 22},
      {v1 + two + "</root>", 3, true, false, 100},
      {v1 + two + "</root>", 0, true, false, 100},
      {v1 + two + "</root>", -1, true, false, 100},
      {"<root ver=\"2\">" + two + "</root>", 1, true, false, 100},
      {"<root ver=\"2\">" + two + "</root>", 1, false, true, 11},
      {"<root>" + two + "</root>", 1, true, false, 100},
      {"<root ver=\"0x1\">" + two + "</root>", 2, true, true, 22},
      {v1 + classElement("Other", "11") + "</root>", 1, true, false, 100},
      {v1 + classElement(nullptr, "11") + "</root>", 1, true, false, 100},
      {v1 + "</root>", 1, true, false, 100},
      {"<!-- no element -->", 1, true, false, 100},
      {"<root ver=\"1\"><class name=\"TestSettings\">", 1, true, false, 100},
      // Only "group" elements under the class hold members.
      {v1 + "<class name=\"TestSettings\"><data type=\"int\" name=\"m_nCount\" value=\"5\"/></class></root>", 1, true,
       true, 100},
  };
  for (const Case& k : cases) {
    g_bCheckClassVer = k.checkVersion;
    // A new object for each case, so a count loaded by an earlier case cannot satisfy a later one.
    TestSettings s;
    Scramble(s);
    EXPECT_EQ(s.m_ClassInfo.LoadValue(&k.text, k.classNo), k.loads) << k.text << " #" << k.classNo;
    EXPECT_EQ(s.m_nCount, k.count) << k.text << " #" << k.classNo;
  }
}

TEST_F(ClassInfoTest, ElementsOfAnotherKindOrOfNoMemberAreSkipped) {
  // An element counts when its type, and for vectors also "eref", fits the member of that name;
  // the mismatches here are passed over without failing the load. Group names play no part, so the
  // nameless second group is read as well.
  const std::string text = R"(<root ver="1"><class name="TestSettings">
    <group name="any">
      <data type="string" name="m_nCount" value="9"/>
      <data type="vector" eref="string" name="m_Ints"><vec value="5"/></data>
      <data type="vector" eref="float" name="m_Ints"><vec value="5"/></data>
      <data type="vector" eref="int" name="m_nCount"><vec value="5"/></data>
      <data type="int" name="m_strName" value="5"/>
      <data type="vector" name="m_Names"><vec value="z"/></data>
      <data name="m_bOn" value="false"/>
      <data type="float" name="m_fRate"/>
      <data type="int" name="m_nUnknown" value="1"/>
      <data type="int" value="1"/>
      <data type="bool" name="m_bOn" value="false"/>
      <data type="bool" name="m_bOn" value="TRUE"/>
      <data type="vector" eref="bool" name="m_Bools"><vec value="false"/><vec/><other value="false"/><vec value="true"/></data>
      <data type="vector" eref="string" name="m_Names"/>
    </group>
    <group><data type="int" name="m_nCount" value="0x20" desc="any group"/></group>
  </class></root>)";
  TestSettings s;
  Scramble(s);
  ASSERT_TRUE(s.m_ClassInfo.LoadValue(&text, 1));
  // 0x20 from the second group; the earlier m_nCount elements have the wrong type.
  EXPECT_EQ(s.m_nCount, 32);
  // The mismatched vector elements must not even clear the member.
  EXPECT_EQ(s.m_Ints, (std::vector<int32_t>{7, 7, 7}));
  EXPECT_EQ(s.m_strName, "old");
  // m_bOn appears twice with the right type, first "false" and then "TRUE"; they are applied in
  // file order, so the last one stays.
  EXPECT_TRUE(s.m_bOn);
  EXPECT_EQ(s.m_fRate, 9.0f);
  // The "vec" without a value and the "other" element add nothing, which leaves "false" and
  // "true".
  EXPECT_EQ(s.m_Bools, (std::vector<bool>{false, true}));
  EXPECT_TRUE(s.m_Names.empty());                       // a vector element without elements empties it
  EXPECT_EQ(s.m_Floats, (std::vector<float>{2, 2, 2})); // not in the file: kept
}

TEST_F(ClassInfoTest, ACopyOfADescribedObjectDescribesTheCopy) {
  TestSettings original;
  // TestSettings declares no copy constructor and InitClassInfo does not run again, so copying
  // m_ClassInfo itself has to make the records refer to the new object.
  TestSettings copy = original;
  copy.m_ClassInfo.StrToAllByMemberVar("42", copy.Member("m_nCount"));
  EXPECT_EQ(copy.m_nCount, 42);
  EXPECT_EQ(original.m_nCount, -7);

  std::vector<TestSettings> many(2);
  many[1].m_nCount = 5;
  // Growing the vector gives the objects new addresses. A description still pointing at the old
  // ones would read and write released memory.
  many.resize(20); // moves the objects
  const std::string text = R"(<root ver="1"><class name="TestSettings"><group>
      <data type="vector" eref="string" name="m_Names"><vec value="moved"/></data></group></class></root>)";
  ASSERT_TRUE(many[1].m_ClassInfo.LoadValue(&text, 1));
  EXPECT_EQ(many[1].m_Names, (std::vector<std::string>{"moved"}));
  // The 5 set before the move has travelled along and is read through the moved description.
  EXPECT_EQ(many[1].m_ClassInfo.AllToStrByMemberVar("int", many[1].Member("m_nCount")), "5");
  EXPECT_EQ(many[0].m_Names.size(), 2u);
}

TEST_F(ClassInfoTest, AnExceptionInsideALoadIsReportedAndThrownOn) {
  TestSettings big;
  // About two million characters (1 << 21), so that an allocation of this size can be told apart
  // from the small ones around it.
  big.m_strName = std::string(1 << 21, 'n');
  const std::string path = folder.Path() + "\\big.xml";
  ASSERT_TRUE(CClassInfo::SaveXML(path, &big.m_ClassInfo, false, true));
  const std::string text = ReadBytes(folder.System("big.xml"));

  const bool was = Os::IsDebugOutputEnabled();
  // The report is read from the captured error output, which needs debug output turned on; the
  // earlier setting is put back at the end.
  Os::SetDebugOutputEnabled(true);
  struct Case {
    bool fromText;
    std::string label; // what the report names
  };
  // A load from a file is reported by its path, a load from text by the text's first ten
  // characters, "<?xml vers".
  for (const Case& k : {Case{false, path}, Case{true, "<?xml vers"}}) {
    TestSettings s;
    testing::internal::CaptureStderr();
    {
      // The extra byte is for the terminating NUL. The inner block ends the failing before the
      // output is collected and the expected strings are built.
      const FailAllocationsOfSize fail(big.m_strName.size() + 1); // a copy of the value text
      // The failure has to reach the caller as an exception and not turn into a plain false.
      EXPECT_THROW(k.fromText ? s.m_ClassInfo.LoadValue(&text, 1) : s.m_ClassInfo.LoadValue(path, 1), std::bad_alloc);
    }
    const std::string out = testing::internal::GetCapturedStderr();
    const std::string report = U8(u8"CClassInfo::LoadValue 错误: 读取 [") + k.label + U8(u8"], 第 1 个Class\r\nFile:");
    EXPECT_NE(out.find(report), std::string::npos) << out;
    const std::string last = "  Function:CClassInfo::LoadValue\r\n";
    // The outermost method reports last. The min keeps substr within range when the output is
    // shorter than the expected line.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), last.size())), last) << out;
    // One line per method the exception passed, innermost first.
    EXPECT_EQ(out.find("File:"), 0u) << out;
    EXPECT_LT(out.find("Function:CClassInfo::LoadInstanceFromXmlByMembName\r\n"),
              out.find("Function:CClassInfo::DoLoadValue\r\n"))
        << out;
    EXPECT_NE(out.find("ClassInfoXml.cpp  Line:"), std::string::npos) << out;
  }
  Os::SetDebugOutputEnabled(was);
}

} // namespace
