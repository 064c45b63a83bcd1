// The launcher's files: text lines, key=value descriptions, digest texts,
// the instance name and the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Core/Pack/MD5.h"
#include "TestProgramFolder.h"
#include "launcher/DigestText.h"
#include "launcher/InstanceName.h"
#include "launcher/KeyValueFile.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherPaths.h"
#include "launcher/TextFileReader.h"

namespace {

// Binary mode keeps CR and LF bytes as given, which the line-break cases rely on. The temporary
// stream is destroyed at the end of the statement, so the bytes are flushed and the file closed
// before the next statement reads it. An existing file is truncated first.
void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Drains the reader: afterwards it stands at its end, so a second call on the same reader yields
// an empty list.
std::vector<std::string> AllLines(TextFileReader& reader) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line))
    lines.push_back(line);
  return lines;
}

} // namespace

TEST(TextFileReader, LinesEndAtCrLfOrCrLf) {
  TestProgramFolder folder;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // CR LF counts as one break, while LF CR counts as two: in "a\n\rb" the LF ends "a", the CR ends
  // an empty line, and "b" follows. A break at the very end adds no further line, so "a\nb\n"
  // gives two lines, not three. The NUL case passes explicit lengths, 11 bytes in and 10 out
  // without the CR, because a plain literal would stop at the NUL.
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"last without break", {"last without break"}},
      {"\n\n", {"", ""}},
      {std::string("nul\0inside\r", 11), {std::string("nul\0inside", 10)}},
      {"", {}},
  };
  for (const auto& c : cases) {
    // The reader gets the backslash form of the path while the test writes through System(); both
    // must lead to the same file. Each case overwrites the file of the one before.
    const std::string path = folder.Path() + "\\lines.txt";
    WriteBytes(folder.System("lines.txt"), c.bytes);
    TextFileReader reader(path);
    EXPECT_TRUE(reader.IsLoaded());
    EXPECT_EQ(AllLines(reader), c.lines);
    // Reading past the end must keep returning false.
    std::string line;
    EXPECT_FALSE(reader.ReadLine(line));
  }
}

TEST(TextFileReader, MissingFileIsCreatedEmptyAndAFolderIsNotRead) {
  TestProgramFolder folder;
  TextFileReader reader;
  EXPECT_TRUE(reader.Load(folder.Path() + "\\minidlqup.txt"));
  EXPECT_TRUE(AllLines(reader).empty());
  // This has to be an ASSERT: file_size throws when the file does not exist.
  ASSERT_TRUE(std::filesystem::exists(folder.System("minidlqup.txt")));
  EXPECT_EQ(std::filesystem::file_size(folder.System("minidlqup.txt")), 0u);

  TextFileReader onFolder;
  EXPECT_FALSE(onFolder.Load(folder.Path()));
  EXPECT_TRUE(AllLines(onFolder).empty());
  // A folder that is missing cannot hold a new file.
  EXPECT_FALSE(onFolder.Load(folder.Path() + "\\no\\such.txt"));
}

TEST(KeyValueFile, LinesFollowTheDescriptionRules) {
  TestProgramFolder folder;
  // Each line is split at its first '=', so "k=a=b" gives "a=b". Spaces around key and value are
  // dropped, but a tab is not and stays part of the key. A ';' starts a comment only as the first
  // character after leading spaces, so "x;=1" is an ordinary entry.
  WriteBytes(folder.System("update.txt"),
             " key = a b \r\n"
             ";x=1\r\n"
             "x;=1\n"
             "k=a=b\n"
             "\tTab=1\n"
             "URL=first\n"
             "URL=second\n"
             "md5=lower\n"
             "   \n"
             "no equals here\n"
             "=empty key\n"
             "blank=\n"
             "  ;  not=comment\n");
  CKeyValueFile file;
  ASSERT_TRUE(file.Load(folder.Path() + "\\update.txt"));
  struct Case {
    const char* key;
    const char* value;
  };
  // An empty result stands both for a key that is absent and for one with a blank value. Keys are
  // case-sensitive ("MD5" misses "md5"), an empty key is allowed, and the first of several equal
  // keys wins.
  const Case cases[] = {
      {"key", "a b"}, {"x", ""},        {";x", ""},  {"x;", "1"},      {"k", "a=b"},           {"Tab", ""},
      {"\tTab", "1"}, {"URL", "first"}, {"MD5", ""}, {"md5", "lower"}, {"no equals here", ""}, {"", "empty key"},
      {"blank", ""},  {";  not", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(file.GetValue(c.key), c.value) << "key [" << c.key << "]";
  const auto* urls = file.GetValues("URL");
  // A null pointer here must end the test, since the next check dereferences it.
  ASSERT_NE(urls, nullptr);
  EXPECT_EQ(*urls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(file.GetValues("no equals here"), nullptr); // a line without '=' adds nothing
  EXPECT_EQ(file.GetPath(), folder.Path() + "\\update.txt");
}

TEST(KeyValueFile, MissingFileLoadsEmptyAndAFailedLoadForgets) {
  TestProgramFolder folder;
  CKeyValueFile file;
  EXPECT_EQ(file.GetValue("MD5"), "");
  WriteBytes(folder.System("a.txt"), "MD5=1\n");
  ASSERT_TRUE(file.Load(folder.Path() + "\\a.txt"));
  EXPECT_EQ(file.GetValue("MD5"), "1");

  EXPECT_TRUE(file.Load(folder.Path() + "\\missing.txt"));
  EXPECT_TRUE(file.IsLoaded());
  EXPECT_EQ(file.GetValue("MD5"), "");
  EXPECT_TRUE(std::filesystem::exists(folder.System("missing.txt")));

  // Loads real content again, so that the failing load below has something to forget.
  ASSERT_TRUE(file.Load(folder.Path() + "\\a.txt"));
  EXPECT_FALSE(file.Load(""));
  EXPECT_FALSE(file.IsLoaded());
  EXPECT_EQ(file.GetValue("MD5"), "");
  EXPECT_FALSE(file.Load(folder.Path()));
  EXPECT_EQ(file.GetValue("MD5"), "");
}

TEST(DigestText, UpperCaseHexWithLeadingZerosAndCaselessCompare) {
  // Bytes below 0x10 show whether the leading zero is kept: 0x00, 0x0F, 0xA0 must become "000FA0",
  // not "0FA0".
  const uint8_t digest[16] = {0x00, 0x0F, 0xA0, 0x12, 0x34, 0x56, 0x78, 0x9A,
                              0xBC, 0xDE, 0xF0, 0x01, 0x23, 0x45, 0x67, 0xFF};
  EXPECT_EQ(DigestToHexText(digest).substr(0, 6), "000FA0");
  EXPECT_EQ(DigestToHexText(digest), "000FA0123456789ABCDEF001234567FF");
  EXPECT_TRUE(DigestTextsEqual("000fa0123456789abcdef001234567ff", DigestToHexText(digest)));
  // One digit short: a matching prefix must not count as equal.
  EXPECT_FALSE(DigestTextsEqual("000FA0123456789ABCDEF001234567F", DigestToHexText(digest)));
  EXPECT_FALSE(DigestTextsEqual("", "0"));
}

TEST(InstanceName, LockNameIsTheDigestAsLittleEndianWords) {
  // Spaces, quotes and slashes are trimmed from both ends and the rest is lower-cased, leaving
  // "abc". Its MD5 begins 90 01 50 98, and reading those four bytes as a little-endian word gives
  // 98500190.
  EXPECT_EQ(MakeInstanceMutexName(" \"/ABC\\ "), "Global\\98500190B04FD23C7D3F96D6727FE128");
  EXPECT_EQ(MakeInstanceMutexName("abc"), "Global\\98500190B04FD23C7D3F96D6727FE128");
  // Texts made up only of trimmed characters leave nothing to digest, and the name then carries 32
  // zeros.
  for (const char* nothing : {"", "  ", "\\/\"", " \"\\/ / \" "})
    EXPECT_EQ(MakeInstanceMutexName(nothing), "Global\\00000000000000000000000000000000") << nothing;

  // Lower-casing and trimming step over two-byte characters: the trail
  // bytes 'A' (0x41) and '\' (0x5C) of these characters stay as they are.
  const std::string identity = std::string("Global\\Tarnwick\x81\x41X\x81\x5C");
  // Only G, T and X change. The backslash after "global" stays because trimming works on the ends
  // alone.
  const std::string digested = std::string("global\\tarnwick\x81\x41x\x81\x5C");
  uint8_t digest[16];
  MD5::DigestBuffer(reinterpret_cast<const uint8_t*>(digested.data()), static_cast<uint32_t>(digested.size()), digest);
  char want[64];
  // Prints each group of four bytes from last to first, the word order the name uses.
  std::snprintf(want, sizeof(want), "Global\\%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X",
                digest[3], digest[2], digest[1], digest[0], digest[7], digest[6], digest[5], digest[4], digest[11],
                digest[10], digest[9], digest[8], digest[15], digest[14], digest[13], digest[12]);
  EXPECT_EQ(MakeInstanceMutexName(identity), want);
}

TEST(InstanceName, IdentityEndsWithTheSiteFromTheEnvironment) {
  const char* old = std::getenv("PORTICO_SITE");
  // Copied because setenv may invalidate the pointer getenv returned; after this, old is only
  // tested for null.
  const std::string kept = old ? old : "";
  setenv("PORTICO_SITE", "http://games.example.test//", 1);
  EXPECT_EQ(GetSiteBaseAddress(), "http://games.example.test");
  EXPECT_EQ(GetIdentityText(), "Global\\Tarnwick总登录器http://games.example.test");
  unsetenv("PORTICO_SITE");
  EXPECT_EQ(GetSiteBaseAddress(), "http://127.0.0.1:8080"); // the build's setting
  // Puts the variable back for later tests in this process. If it was unset before, the unsetenv
  // above has already restored that state.
  if (old)
    setenv("PORTICO_SITE", kept.c_str(), 1);
}

TEST(LauncherLog, TextIsWrittenUnchangedBesideTheProgram) {
  TestProgramFolder folder;
  // The percent signs must reach the file literally, which shows that the text is not used as a
  // format string.
  WriteLog("%s 100%");
  WriteLog("本地MD5码：ABC");
  const std::string text = ReadBytes(folder.System("PorticoLog.txt"));
  // regex_match must cover the whole file, so exactly these two lines may be there. The dot
  // matches neither CR nor LF, so the capture ends before the line break.
  const std::regex line("\\[\\d\\d:\\d\\d:\\d\\d\\]\\[0\\]: %s 100%\r\n\\[\\d\\d:\\d\\d:\\d\\d\\]\\[0\\]: (.*)\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(text, m, line)) << text;
  EXPECT_EQ(m[1].str(), "本地MD5码：ABC"); // GB2312 bytes as given
}

TEST(LauncherPaths, FoldersFollowTheRunningProgram) {
  TestProgramFolder folder;
  EXPECT_EQ(GetExeFolder(), folder.Path() + "\\");
  EXPECT_EQ(GetTempFolder(), folder.Path() + "\\PorticoTemp\\");
  EXPECT_EQ(GetLogFilePath(), folder.Path() + "\\PorticoLog.txt");
  EXPECT_EQ(DirectoryOfPath(GetModulePath()), GetExeFolder());
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  };
  // The cut falls after the last '/' or '\\', whichever comes later, so "a/b\\c" splits into
  // "a/b\\" and "c". The folder part keeps its separator, and joining both parts gives back the
  // path. A URL's query stays with the name.
  const Case cases[] = {
      {"C:\\Games\\Portico.exe", "C:\\Games\\", "Portico.exe"},
      {"http://site/dl/game.exe?v=2", "http://site/dl/", "game.exe?v=2"},
      {"a/b\\c", "a/b\\", "c"},
      {"plain", "", ""},
      {"dir\\", "dir\\", ""},
      // The trail byte 0x5C of a two-byte character is no separator.
      {"x\\\x81\x5Cy", "x\\", "\x81\x5Cy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryOfPath(c.path), c.dir) << c.path;
    EXPECT_EQ(FileNameOfPath(c.path), c.name) << c.path;
  }
  // The temporary program of an update keeps its log in its own folder.
  SetProgramFolder(folder.Path() + "\\PorticoTemp");
  // The folder was set without a trailing backslash, and the path still gets one before the file
  // name.
  EXPECT_EQ(GetLogFilePath(), folder.Path() + "\\PorticoTemp\\PorticoLog.txt");
}
