/*
 * Checks wildcard matching, the directory walk, the recursive file search and path deletion,
 * mostly against a small real folder tree. The fixture writes that tree before each test that uses
 * it, and Record turns a walk into a list of strings, so that the whole visiting order is compared
 * at once. Several lookups spell names in another case than the disk does, and names with two-byte
 * characters check that such a character is handled as a unit.
 */
#include "BaseTempDir.h"

#include "Core/Base/DirectoryWalk.h"
#include "Core/Base/PathText.h"

#include <vector>

namespace {

class DirectoryWalk : public BaseTempDir {
protected:
  // The expected lists below depend on this exact tree. Upper, lower and mixed case extensions
  // stand side by side, one folder name itself matches *.xml, and the three bytes of deep.xml are
  // what the size check relies on.
  void SetUp() override {
    BaseTempDir::SetUp();
    Write(D(u8"A.XML"), "12345");
    Write(D(u8"b.txt"), "1");
    Write(D(u8"Conf.Xml/deep.xml"), "123");
    Write(D(u8"Conf.Xml/note.txt"), "");
    Write(D(u8"plain/hidden.xml"), "");
    Write(D(u8"数据/乗.XML"), "");
  }
  // Runs a walk and records its callbacks as "kind:sub|name".
  std::vector<std::string> Record(const std::string& pattern, bool recursive, bool withFile, bool skipPlain) {
    std::vector<std::string> log;
    auto rec = [&log](const char* kind) {
      return [&log, kind](const WalkItem& item) {
        log.push_back(std::string(kind) + ":" + item.sub + "|" + item.name);
        return true;
      };
    };
    WalkCallback onFile = withFile ? WalkCallback(rec("file")) : WalkCallback();
    WalkCallback before = [&](const WalkItem& item) {
      log.push_back("before:" + item.sub + "|" + item.name);
      // Returning false from the before callback is how a walk is told to leave a folder out.
      return !(skipPlain && item.name == "plain");
    };
    WalkDirectory(prog_, "", pattern, onFile, before, rec("after"), nullptr, 0, recursive);
    return log;
  }
};

// A question mark takes exactly one character, even a two-byte one, and does not match nothing
// ("ab" fails a?c). "*.*" and "abc.*" accept a name without a dot, while "*." accepts only such
// names. Letters match in either case, except where the byte is the second half of a character.
TEST(MatchWildcard, TableOfCases) {
  struct Case {
    const char* name;
    const char* pattern;
    bool want;
  } cases[] = {
      {"a.txt", "*.TXT", true}, {"abc", "a?c", true}, {"a乗c", "a?c", true}, // one character
      {"abc", "*.*", true},     {"abc", "*", true},   {"abc", "abc.*", true},      {"abc", "*.", true},
      {"a.b", "*.", false},     {"ab", "a?c", false}, {"xml", "*.xml", false},     {"a.xml.bak", "*.xml", false},
      {"A.XML", "a*L", true},   {"a乗", "A乗", true}, {"a\x81Z", "a\x81z", false}, // trail bytes are no letters to fold
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, MatchWildcard(c.name, c.pattern)) << c.name << " ~ " << c.pattern;
}

TEST_F(DirectoryWalk, VisitsInOrderWithFolderCallbacksAroundTheirContent) {
  std::vector<std::string> want = {
      "file:|A.XML",      "file:|b.txt",   "before:|Conf.Xml",      "file:Conf.Xml|deep.xml", "file:Conf.Xml|note.txt",
      "after:|Conf.Xml",  "before:|plain", "file:plain|hidden.xml", "after:|plain",           "before:|数据",
      "file:数据|乗.XML", "after:|数据",
  };
  EXPECT_EQ(want, Record("*.*", true, true, false));

  // No file callback: files go to the after callback; a skipped folder is
  // neither entered nor reported after.
  want = {"after:|A.XML",    "after:|b.txt",  "before:|Conf.Xml", "after:Conf.Xml|deep.xml", "after:Conf.Xml|note.txt",
          "after:|Conf.Xml", "before:|plain", "before:|数据",     "after:数据|乗.XML",       "after:|数据"};
  EXPECT_EQ(want, Record("*.*", true, false, true));

  // Without recursion the folders are still announced before and after, but nothing inside them is
  // reported.
  want = {"file:|A.XML",   "file:|b.txt",  "before:|Conf.Xml", "after:|Conf.Xml",
          "before:|plain", "after:|plain", "before:|数据",     "after:|数据"};
  EXPECT_EQ(want, Record("*.*", false, true, false));

  // The pattern filters folders too: only "Conf.Xml" is entered.
  want = {"file:|A.XML", "before:|Conf.Xml", "file:Conf.Xml|deep.xml", "after:|Conf.Xml"};
  // The folder 数据 does not match the pattern, so 乗.XML inside it is not reached although its own
  // name would match.
  EXPECT_EQ(want, Record("*.xml", true, true, false));

  std::vector<std::string> none;
  // With no file callback, files would arrive at the after callback too, so an empty list shows
  // that neither files nor folders were reported.
  WalkDirectory(
      P("missing"), "", "*.*", nullptr, nullptr,
      [&](const WalkItem& i) {
        none.push_back(i.name);
        return true;
      },
      nullptr, 0, true);
  EXPECT_TRUE(none.empty());
}

// The start folder is given as CONF.XML while the disk has Conf.Xml: `sub` keeps the caller's
// spelling, and `name` has the one on disk. The pointer and the number 77 must come through
// unchanged.
TEST_F(DirectoryWalk, ItemsCarrySizeRootAndCallerValues) {
  int marker = 0;
  std::vector<WalkItem> items;
  WalkDirectory(
      prog_, "CONF.XML", "*.xml",
      [&](const WalkItem& i) {
        items.push_back(i);
        return true;
      },
      nullptr, nullptr, &marker, 77, false);
  ASSERT_EQ(1u, items.size());
  EXPECT_EQ("deep.xml", items[0].name);
  EXPECT_TRUE(items[0].isFile);
  EXPECT_EQ(prog_, items[0].root);
  EXPECT_EQ("CONF.XML", items[0].sub);
  EXPECT_EQ(3u, items[0].size);
  EXPECT_EQ(&marker, items[0].user);
  EXPECT_EQ(77u, items[0].extra);
}

TEST_F(DirectoryWalk, FindFilesRecursiveKeysByLowerCasedRelativePath) {
  FoundFileMap files;
  files["kept"] = {"r", "kept"}; // not cleared first
  FindFilesRecursive(prog_, "", "*.xml", &files, true);
  FoundFileMap want = {
      {"kept", {"r", "kept"}},
      {"a.xml", {prog_, "A.XML"}},
      {"conf.xml\\deep.xml", {prog_, "Conf.Xml\\deep.xml"}},
  };
  // hidden.xml and 乗.XML are absent because their folders do not match *.xml and are not entered.
  EXPECT_EQ(want, files);

  // A second root replaces entries of the same relative path.
  const std::string other = P("数据");
  Write(D(u8"数据/a.xml"), "");
  FindFilesRecursive(other, "", "*.xml", &files, false);
  // Relative to this root the file's key is "a.xml", the same as that of A.XML from the first
  // search, so the entry now names the new root and spelling.
  EXPECT_EQ((std::pair<std::string, std::string>(other, "a.xml")), files["a.xml"]);
  EXPECT_EQ((std::pair<std::string, std::string>(other, "乗.XML")), files[LowerPathText("乗.XML")]);

  size_t before = files.size();
  FindFilesRecursive(P("missing"), "", "*.*", &files, true);
  EXPECT_EQ(before, files.size());
  FindFilesRecursive(prog_, "", "*.*", nullptr, true); // no map: nothing happens
}

TEST_F(DirectoryWalk, DeletePathRemovesTreesButNeverFollowsLinks) {
  Write(D(u8"tree/a/b/c/ro.txt"), "x");
  Write(D(u8"tree/a/top.txt"), "y");
  fs::permissions(D(u8"tree/a/b/c/ro.txt"), fs::perms::owner_read);
  // On POSIX, removing a file needs write permission on its folder, so DeletePath must cope with
  // this folder and not just with the read-only file. The file's own mode is changed first, while
  // the folder is untouched.
  fs::permissions(D(u8"tree/a/b/c"), fs::perms::owner_read | fs::perms::owner_exec);
  Write(D(u8"outside/keep.txt"), "keep");
  // Following this link while deleting the tree would take keep.txt with it.
  fs::create_directory_symlink(D(u8"outside"), D(u8"tree/a/link"));

  EXPECT_TRUE(DeletePath(P("TREE"), false));
  EXPECT_FALSE(fs::exists(D(u8"tree")));
  EXPECT_EQ("keep", ReadAll(D(u8"outside/keep.txt")));

  // A link given as the folder itself goes, its target stays.
  fs::create_directory_symlink(D(u8"outside"), D(u8"alias"));
  EXPECT_TRUE(DeletePath(P("Alias"), false));
  // symlink_status looks at the link itself; a plain exists would follow it and miss a link left
  // dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status(D(u8"alias"))));
  EXPECT_EQ("keep", ReadAll(D(u8"outside/keep.txt")));

  EXPECT_TRUE(DeletePath(P("OUTSIDE\\KEEP.TXT"), true));
  EXPECT_FALSE(fs::exists(D(u8"outside/keep.txt")));
  EXPECT_FALSE(DeletePath(P("outside\\keep.txt"), true)); // already gone
  EXPECT_FALSE(DeletePath(P("missing"), false));
  EXPECT_FALSE(DeletePath(P("outside"), true)); // a folder is not deleted as a file
  EXPECT_TRUE(fs::is_directory(D(u8"outside")));
}

} // namespace
