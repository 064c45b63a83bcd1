// The prohibited-word filter and the job and link look-ups, from files in
// the formats the client reads, as tables of cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Core/Env/ClientEnvCL.h"
#include "Game/Data/CXmlSettingDataMgr.h"
#include "Game/Data/ProhibitWordFilter.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "TestProgramFolder.h"

namespace {

namespace fs = std::filesystem;

// Writes small XML files into a program folder and checks what the word filter and the job and
// link look-ups make of them. The filter keeps its state in a shared instance, so a case that
// needs a fresh read resets it before asking for the loaded instance. The table look-ups need no
// reset, as a rewritten file shows in the next answer. The folders come from the client
// environment, which is reset around each test and again where a test changes the folder layout.
class WordFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    ProhibitWordFilter::Instance().ResetForTest();
  }
  void TearDown() override {
    ProhibitWordFilter::Instance().ResetForTest();
    ClientEnvCL::ResetForTest();
  }
  void Write(const std::string& relative, const std::string& bytes) {
    const fs::path path = Os::ToSystemPath(game_.Path() + "\\" + relative);
    // The stream does not create missing folders itself.
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before anything reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // "ProhibitWord.xml" in the settings folder with these lists' inner XML
  // (UTF-8 words); a list given as "-" is left out.
  void WriteWords(const std::string& account, const std::string& chat) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProhibitWord>\n";
    // An empty string still writes an empty element, which is enough for the file to load; only
    // "-" leaves the element out.
    if (account != "-")
      xml += "<Account>" + account + "</Account>\n";
    if (chat != "-")
      xml += "<Chat>" + chat + "</Chat>\n";
    // The file holds its words in UTF-8; this source's texts are GB2312.
    Write("setting\\ProhibitWord.xml", Os::Utf8FromGbk(xml + "</ProhibitWord>\n"));
  }
  static std::string ChatWords(std::initializer_list<const char*> words) {
    // Words go in unescaped, so one holding "<" or "&" would break the XML.
    std::string xml;
    for (const char* w : words)
      xml += std::string("<ChatWord>") + w + "</ChatWord>";
    return xml;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the folder outlasts both
  // resets.
  TestProgramFolder game_;
};

TEST_F(WordFiles, ChatWordsAreMaskedEveryOccurrenceEveryByte) {
  // Words are looked for in the original text, not in one already masked: in "xabcx", "ab" and
  // "bc" share the b, and masking "ab" first would leave no "bc" to find. Case counts. Masked text
  // can grow: the last case goes from 12 bytes to 16, since each word gives six '*' for its four
  // bytes.
  struct Case {
    std::initializer_list<const char*> words;
    std::string text, masked;
  } cases[] = {
      {{"ab", "bc"}, "xabcx", "x***x"},
      {{"abc", "b"}, "abc", "***"},
      {{"b"}, "abba", "a**a"},
      {{"abc"}, "ABC", "ABC"},
      {{"abc", "abc"}, "zabcz", "z***z"},
      {{"ab"}, "", ""},
      // A two-character word (UTF-8 in the file) against GB2312 text: six
      // '*' come back, both ways round the text.
      {{"坏蛋"}, "你坏蛋了坏蛋", "你******了******"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ProhibitWordFilter::Instance().ResetForTest();
    WriteWords("", ChatWords(c.words));
    ProhibitWordFilter& filter = ProhibitWordFilter::GetLoadedInstance();
    ASSERT_TRUE(filter.IsLoaded());
    std::string text = c.text;
    EXPECT_EQ(filter.FilterChat(text), c.masked);
    EXPECT_EQ(filter.MaskChatWords(c.text), c.masked);
  }
  ProhibitWordFilter::Instance().ResetForTest();
  // A repeated word, or one inside another, does not make the load fail.
  WriteWords("", ChatWords({"abc", "abc", "b"}));
  ASSERT_TRUE(ProhibitWordFilter::Instance().Load());
}

TEST_F(WordFiles, AccountWordsStartAtTheFirstAccountWordAndTakeEveryLaterElement) {
  // "skip" stands before the first AccountWord and is ignored, so "skipper" passes; Other comes
  // after it and counts, so "Hero管理员" is refused. The empty last word must match nothing, or
  // "Hero" would be refused too.
  WriteWords("<Note>skip</Note><AccountWord>GM</AccountWord><Other>管理</Other><AccountWord></AccountWord>",
             ChatWords({"x"}));
  ProhibitWordFilter& filter = ProhibitWordFilter::GetLoadedInstance();
  ASSERT_TRUE(filter.IsLoaded());
  struct Case {
    std::string name;
    bool refused;
  } cases[] = {{"GMHero", true}, {"Hero管理员", true}, {"skipper", false}, {"gm", false}, {"Hero", false}};
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(filter.HasAccountWord(name), c.refused) << c.name;
    // The check leaves the name as it was.
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(WordFiles, AnIncompleteFileAcceptsEverythingAndIsReadAgain) {
  struct Case {
    const char* what;
    std::string account, chat;
  } cases[] = {
      {"no Account", "-", ChatWords({"bad"})},
      {"no Chat", "<AccountWord>bad</AccountWord>", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProhibitWordFilter::Instance().ResetForTest();
    WriteWords(c.account, c.chat);
    ProhibitWordFilter& filter = ProhibitWordFilter::GetLoadedInstance();
    // Half a file counts as none: the list that is present is not used either, so "bad" passes
    // both checks.
    EXPECT_FALSE(filter.IsLoaded());
    std::string text = "bad";
    EXPECT_EQ(filter.FilterChat(text), "bad");
    EXPECT_FALSE(filter.HasAccountWord("bad"));
  }
  // The next use reads the mended file.
  WriteWords("<AccountWord>bad</AccountWord>", ChatWords({"bad"}));
  // No reset is needed here, because an instance that failed to load tries again on the next
  // request.
  EXPECT_TRUE(ProhibitWordFilter::GetLoadedInstance().HasAccountWord("xbadx"));
  // Without any file, nothing loads.
  ProhibitWordFilter::Instance().ResetForTest();
  fs::remove(Os::ToSystemPath(game_.Path() + "\\setting\\ProhibitWord.xml"));
  EXPECT_FALSE(ProhibitWordFilter::Instance().Load());
  // The program's "\Setting\" folder stands in for the settings folder.
  Write("Setting\\ProhibitWord.xml",
        "<ProhibitWord><Account><AccountWord>q</AccountWord></Account><Chat/></ProhibitWord>");
  ClientEnvCL::ResetForTest();
  EXPECT_TRUE(ProhibitWordFilter::Instance().Load());
}

TEST_F(WordFiles, JobTextsComeFromTheAreaTablesElseTheProgramsDB) {
  // Elements are matched by their name attribute, whatever their tag. The first match wins, so
  // "战士" gives "近身" and not "second", and the Job without a name answers the empty key.
  const std::string jobs =
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Jobs><Job name=\"战士\">近身</Job>"
      "<Other name=\"法师\">远攻</Other><Job name=\"战士\">second</Job><Job>none</Job></Jobs>";
  Write("DB\\JobsDesc.xml", jobs);
  ClientEnvCL::ResetForTest();
  ClientEnvCL& env = ClientEnvCL::Instance();
  env.SetAreaId("7");
  // The area's folder exists before InitOverrideDirs but holds no table yet, so the first look-ups
  // fall through to the program's DB folder.
  fs::create_directories(Os::ToSystemPath(game_.Path() + "\\extra\\7\\db"));
  env.InitOverrideDirs();
  CXmlSettingDataMgr* tables = CXmlSettingDataMgr::GetInstance();
  struct Case {
    std::string key, text;
  } cases[] = {{"战士", "近身"}, {"法师", "远攻"}, {"道士", ""}, {"", "none"}};
  for (const Case& c : cases)
    EXPECT_EQ(tables->GetJobDesc(c.key), c.text) << c.key;
  // The area's own table wins once it has one.
  Write("extra\\7\\db\\JobsDesc.xml", "<Jobs><Job name=\"战士\">area</Job></Jobs>");
  EXPECT_EQ(tables->GetJobDesc("战士"), "area");
  Write("extra\\7\\db\\JobsDesc.xml", "<Jobs>");
  // A broken area table gives an empty text; there is no fallback to the program's table.
  EXPECT_EQ(tables->GetJobDesc("战士"), "");
}

TEST_F(WordFiles, LinksFallBackToTheDefaultAndSetTheOptionTextOnAMatch) {
  std::string userdata = "ResizeOnce";
  CXmlSettingDataMgr* tables = CXmlSettingDataMgr::GetInstance();
  // Without a file the default comes back and the option text stays untouched.
  EXPECT_EQ(tables->GetLink("游戏帮助", "http://help", &userdata), "http://help");
  EXPECT_EQ(userdata, "ResizeOnce");
  // The first entry matches but has an empty value: the default link is returned, yet the option
  // text is overwritten with the entry's missing, hence empty, userdata. Of the two entries named
  // "x" the first wins.
  Write("setting\\Links.xml",
        "<Links><a name=\"游戏帮助\" value=\"\"/><b name=\"x\" value=\"http://x\" "
        "userdata=\"u\"/><c name=\"x\" value=\"http://y\"/></Links>");
  EXPECT_EQ(tables->GetLink("游戏帮助", "http://help", &userdata), "http://help");
  EXPECT_EQ(userdata, "");
  EXPECT_EQ(tables->GetLink("x", "d", &userdata), "http://x");
  EXPECT_EQ(userdata, "u");
  // A null option text is accepted.
  EXPECT_EQ(tables->GetLink("y", "d", nullptr), "d");
}

} // namespace
