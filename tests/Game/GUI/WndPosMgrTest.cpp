// The window position store: places by position type, the file as the
// store writes and patches it, what it reads and skips, and where it saves.
#include "GameWindowFixture.h"

#include <unistd.h>

#include "Platform/Os/FileReplace.h"

namespace {

using namespace gamewnd;

// Drives the window position store through temporary user and program folders and compares the XML
// it leaves behind. A test usually writes a position file, loads it, asks for or stores a place,
// then checks the returned pixels, the entry in memory and the element lines on disk. Those three
// can differ on purpose, because storing a place patches the file while storing data rewrites it
// from the table. The store is one shared instance, so paths and main window size are set before
// each test, and loading has to come before the first entry exists.
class WndPosMgrTest : public GameWindowTest {
protected:
  void SetUp() override {
    GameWindowTest::SetUp();
    Store()->UseStandardPaths();
    // Percent places are worked out against this size, so 50 percent is 512 across and 384 down.
    Store()->SetMainWndSize(1024, 768);
  }
  static ::WndPosMgr* Store() { return ::WndPosMgr::GetInstance(); }
  std::string UserFile() const { return User("Setting\\WndPosMgr.xml"); }
  std::string ProgramFile() const { return Program("Setting\\WndPosMgr.xml"); }
  // A position file of these element lines.
  static std::string File(const std::vector<std::string>& lines) {
    // The header matches the one the store writes itself, and each element line is indented below
    // a root whose desc is not empty.
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n<root desc=\"x\">\n";
    for (const std::string& line : lines)
      text += "    " + line + "\n";
    return text + "</root>\n";
  }
  // The element lines of a file ("<wnd .../>"), in order.
  static std::vector<std::string> Elements(const std::string& text) {
    std::vector<std::string> out;
    // Each hit is cut from its opening up to and including the next "/>", and the search resumes
    // one character further on. Elements with another tag name are passed over, so a test sees
    // just what was written as wnd.
    for (size_t at = text.find("<wnd "); at != std::string::npos; at = text.find("<wnd ", at + 1))
      out.push_back(text.substr(at, text.find("/>", at) + 2 - at));
    return out;
  }
  // A file that does not exist reads as empty text and gives no elements, so a comparison with
  // expected lines fails instead of throwing.
  std::vector<std::string> UserElements() const { return Elements(Read(UserFile()).value_or("")); }
  // Lines are compared as whole strings, so attribute order and spacing must stay exactly as the
  // store writes them. The default userdata "none" and the empty desc are what a window gets when
  // GetWndPos creates it.
  static std::string Wnd(const std::string& name, int x, int y, int defx, int defy, int postype,
                         const std::string& userdata = "none", const std::string& desc = "") {
    return "<wnd name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" defx=\"" +
           std::to_string(defx) + "\" defy=\"" + std::to_string(defy) + "\" postype=\"" + std::to_string(postype) +
           "\" userdata=\"" + userdata + "\" desc=\"" + desc + "\" />";
  }
};
using WndPosMgr = WndPosMgrTest;

// With no user file present, the entries come from the program folder's file, yet the save goes to
// the user file. The default 35, 20 of type 1 is a percentage: 35% of 1024 is 358.4 and gives 358,
// 20% of 768 is 153.6 and gives 154. The file keeps the percentages, not the pixels.
TEST_F(WndPosMgr, ANewWindowGetsItsDefaultAndJoinsTheFileInNameOrder) {
  Write(ProgramFile(), File({Wnd("Zed", 1, 2, 1, 2, 0), Wnd("Alpha", 3, 4, 3, 4, 0)}));
  ASSERT_EQ(Store()->LoadXml(), 1);
  int32_t x = -1, y = -1;
  EXPECT_EQ(Store()->GetWndPos("New", x, y, 200, 100, 35, 20, 1), 1);
  EXPECT_EQ(x, 358);
  EXPECT_EQ(y, 154);
  const std::string text = Read(UserFile()).value_or("");
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>", 0), 0u);
  EXPECT_NE(text.find("<root desc=\"窗口位置列表\">"), std::string::npos);
  EXPECT_EQ(UserElements(), (std::vector<std::string>{Wnd("Alpha", 3, 4, 3, 4, 0), Wnd("New", 35, 20, 35, 20, 1),
                                                      Wnd("Zed", 1, 2, 1, 2, 0)}));
}

TEST_F(WndPosMgr, StoringAPlacePatchesOnlyXAndYOfItsElement) {
  int32_t x = 0, y = 0;
  Store()->GetWndPos("New", x, y, 200, 100, 35, 20, 1);
  // Somebody wrote a description into the file since.
  std::string text = Read(UserFile()).value_or("");
  // The root's desc has text in it, so this finds the window's own empty one; the 7 characters
  // replaced below are desc="" without the closing mark.
  const size_t at = text.find("desc=\"\" />");
  ASSERT_NE(at, std::string::npos);
  Write(UserFile(), text.replace(at, 7, "desc=\"hand\""));

  // 512 of 1024 and 384 of 768 are both stored as 50. The hand-written desc survives because the
  // other attributes are left alone, while the entry in memory still has the old empty desc.
  Store()->SetWndPos("New", 512, 384, 200, 100);
  EXPECT_EQ(UserElements(), std::vector<std::string>{Wnd("New", 50, 50, 35, 20, 1, "none", "hand")});
  EXPECT_EQ(Store()->FindEntry("New")->desc, "") << "the file was patched, not read back";
  Store()->GetWndPos("New", x, y, 200, 100, 35, 20, 1);
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 384);
}

TEST_F(WndPosMgr, PlacesOfEachPositionTypeRoundTrip) {
  // Window sizes, the place stored, what the entry keeps, what comes back.
  struct Case {
    const char* name;
    int32_t postype, width, height, x, y, keptX, keptY, backX, backY;
  };
  // Type 0 keeps pixels, type 1 a percentage of the main window, type 2 a percentage of the space
  // the window leaves free. For FreePercent that space is 1024 - 524 = 500 across and 768 - 100 =
  // 668 down, so 250 and 334 are both kept as 50. FreeBeyond would be 180 percent across and is
  // held at 100.
  const std::vector<Case> cases = {
      {"Pixels", 0, 200, 100, 300, 200, 300, 200, 300, 200},
      {"Percent", 1, 200, 100, 256, 192, 25, 25, 256, 192},
      {"FreePercent", 2, 524, 100, 250, 334, 50, 50, 250, 334},
      {"FreeBeyond", 2, 524, 100, 900, 900, 100, 100, 500, 668}, // limited to the free space
      {"AsWide", 2, 1024, 100, 300, 0, 0, 0, 0, 0},              // no free space: 0
      {"Wider", 2, 1100, 900, 300, 50, 0, 0, 0, 0},              // more than the main window: 0, not a wrap
      {"PixelsWider", 0, 1100, 100, 40, 30, 40, 30, 40, 30},     // kept where it is from above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t x = 0, y = 0;
    // This first call creates the entry with its type; SetWndPos on a name the store does not know
    // would change nothing.
    Store()->GetWndPos(c.name, x, y, c.width, c.height, 1, 1, c.postype);
    Store()->SetWndPos(c.name, c.x, c.y, c.width, c.height);
    ASSERT_NE(Store()->FindEntry(c.name), nullptr);
    EXPECT_EQ(Store()->FindEntry(c.name)->x, c.keptX);
    EXPECT_EQ(Store()->FindEntry(c.name)->y, c.keptY);
    Store()->GetWndPos(c.name, x, y, c.width, c.height, 1, 1, c.postype);
    EXPECT_EQ(x, c.backX);
    EXPECT_EQ(y, c.backY);
  }
}

// Here the 50 percent comes from the file instead of SetWndPos, so the reading side must cope with
// negative free space by itself: 1024 - 1100 is -76 and 768 - 900 is -132, and both give 0.
TEST_F(WndPosMgr, AWindowLargerThanTheMainWindowHasNoFreeSpaceToSpread) {
  Write(UserFile(), File({Wnd("Wide", 50, 50, 50, 50, 2)}));
  ASSERT_EQ(Store()->LoadXml(), 1);
  int32_t x = -1, y = -1;
  Store()->GetWndPos("Wide", x, y, 1100, 900, 0, 0, 2);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// One negative coordinate discards the whole place: y is a valid 40 but still becomes 20. The
// default is the entry's own 10, 20 from the file, not the 0, 0 passed by the caller.
TEST_F(WndPosMgr, ANegativeStoredPlaceGivesTheDefaultAndIsRewritten) {
  Write(UserFile(), File({Wnd("Neg", -5, 40, 10, 20, 0)}));
  ASSERT_EQ(Store()->LoadXml(), 1);
  int32_t x = 0, y = 0;
  Store()->GetWndPos("Neg", x, y, 100, 100, 0, 0, 0);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_EQ(UserElements(), std::vector<std::string>{Wnd("Neg", 10, 20, 10, 20, 0)});
}

TEST_F(WndPosMgr, LoadingSkipsEntriesWithoutNumbersAndKeepsTheFirstOfAName) {
  Write(UserFile(), File({Wnd("A", 1, 2, 1, 2, 0, "first"), Wnd("A", 7, 8, 7, 8, 0, "second"),
                          "<other name=\"NoType\" x=\"1\" y=\"1\" defx=\"1\" defy=\"1\" userdata=\"\" desc=\"\" />",
                          "<item name=\"B\" x=\"3\" y=\"4\" defx=\"3\" defy=\"4\" postype=\"0\" />"}));
  // The tag name does not matter, since B loads from an item element; NoType is left out because
  // it has no postype. A missing userdata does not cost an entry its place in the table.
  ASSERT_EQ(Store()->LoadXml(), 1);
  EXPECT_EQ(Store()->GetEntryCount(), 2u);
  EXPECT_EQ(Store()->FindEntry("A")->userdata, "first");
  EXPECT_EQ(Store()->FindEntry("NoType"), nullptr);
  std::string data = "untouched";
  EXPECT_EQ(Store()->GetWndData("B", data), 1);
  EXPECT_EQ(data, "") << "a missing text reads as empty";
  // The next whole save writes the table: the second "A" is gone.
  Store()->SetWndData("B", "fold");
  EXPECT_EQ(UserElements(),
            (std::vector<std::string>{Wnd("A", 1, 2, 1, 2, 0, "first"), Wnd("B", 3, 4, 3, 4, 0, "fold")}));
  EXPECT_EQ(Store()->LoadXml(), 0) << "only into an empty table";
}

TEST_F(WndPosMgr, AFileThatDoesNotReadGivesDefaultsAndIsWrittenAnew) {
  // A hundred thousand elements opened and not closed: the load has to fail cleanly however deep
  // the nesting goes.
  std::string nested;
  for (int i = 0; i < 100000; ++i)
    nested += "<a>";
  for (const std::string& bad : {std::string("<root><wnd name=\"A\" x=\"1"), nested}) {
    // Each round needs an empty table, because LoadXml refuses to load into a filled one; the
    // paths and main size are then given again as in SetUp.
    Store()->ResetForTest();
    Store()->UseStandardPaths();
    Store()->SetMainWndSize(1024, 768);
    Write(UserFile(), bad);
    EXPECT_EQ(Store()->LoadXml(), 0);
    int32_t x = 0, y = 0;
    Store()->GetWndPos("A", x, y, 10, 10, 7, 8, 0);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(UserElements(), std::vector<std::string>{Wnd("A", 7, 8, 7, 8, 0)});
  }
}

TEST_F(WndPosMgr, UnknownNamesChangeNothing) {
  Store()->SetWndPos("Nobody", 10, 10, 10, 10);
  EXPECT_FALSE(Read(UserFile())) << "nothing written";
  std::string data = "kept";
  EXPECT_EQ(Store()->GetWndData("Nobody", data), 0);
  EXPECT_EQ(data, "kept");
  EXPECT_EQ(Store()->LoadXml(), 0) << "no file";
}

TEST_F(WndPosMgr, AnotherPositionTypeReachesTheFileWithTheNextWholeSave) {
  Write(UserFile(), File({Wnd("P", 10, 10, 10, 10, 0)}));
  ASSERT_EQ(Store()->LoadXml(), 1);
  int32_t x = 0, y = 0;
  // Asking with type 1 changes the entry in memory at once but saves nothing, so the file still
  // says 0 until SetWndData writes the whole table. That call also creates Q, with zeros for its
  // place and type.
  Store()->GetWndPos("P", x, y, 100, 100, 0, 0, 1);
  EXPECT_EQ(Store()->FindEntry("P")->postype, 1);
  EXPECT_EQ(UserElements(), std::vector<std::string>{Wnd("P", 10, 10, 10, 10, 0)});
  Store()->SetWndData("Q", "x");
  EXPECT_EQ(UserElements(), (std::vector<std::string>{Wnd("P", 10, 10, 10, 10, 1), Wnd("Q", 0, 0, 0, 0, 0, "x")}));
}

TEST_F(WndPosMgr, AReadOnlyProgramFolderIsReadOnceAndNeverWritten) {
  const std::string shipped = File({Wnd("Shipped", 5, 6, 5, 6, 0)});
  Write(ProgramFile(), shipped);
  SetProgramFolderWritableForTest(0);
  // Without the write permission no file can be created or renamed in the folder, unless the tests
  // run as root. The permissions are given back at the end so that the folder can be cleared away.
  fs::permissions(Sys(Program("Setting")), fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_EQ(Store()->LoadXml(), 1);
  Store()->SetWndPos("Shipped", 70, 80, 10, 10);
  EXPECT_EQ(Read(ProgramFile()), shipped);
  EXPECT_EQ(UserElements(), std::vector<std::string>{Wnd("Shipped", 70, 80, 5, 6, 0)});
  fs::permissions(Sys(Program("Setting")), fs::perms::owner_all);
}

TEST_F(WndPosMgr, ASaveThatCannotBeWrittenLeavesTheFileAsItWas) {
  Write(UserFile(), File({Wnd("Kept", 1, 1, 1, 1, 0)}));
  ASSERT_EQ(Store()->LoadXml(), 1);
  const std::string before = Read(UserFile()).value_or("");
  // The replacement cannot be written: its temporary's name is taken.
  fs::create_directories(Sys(Os::TemporarySiblingPath(UserFile())));
  // Both ways of saving are tried, the patch of a known window's place and the whole save that
  // SetWndData makes. A directory already has the temporary's name, so neither can replace the
  // file.
  Store()->SetWndPos("Kept", 99, 99, 1, 1);
  Store()->SetWndData("Other", "x");
  EXPECT_EQ(Read(UserFile()), before);
}

TEST_F(WndPosMgr, ValuesNearTheLimitsStayOnTheScreen) {
  // The lowest int is spelt as a subtraction because 2147483648 does not fit an int before the
  // minus is applied.
  Write(UserFile(), File({Wnd("Far", 2147483647, 2147483647, 1, 1, 1), Wnd("Low", -2147483647 - 1, 5, 7, 8, 0)}));
  ASSERT_EQ(Store()->LoadXml(), 1);
  int32_t x = 0, y = 0;
  // The place is held inside the free space, at most 1024 - 200 = 824 and 768 - 100 = 668,
  // although the stored percentage is far above 100.
  Store()->GetWndPos("Far", x, y, 200, 100, 0, 0, 1);
  EXPECT_GE(x, 0);
  EXPECT_LE(x, 824);
  EXPECT_GE(y, 0);
  EXPECT_LE(y, 668);
  Store()->GetWndPos("Low", x, y, 200, 100, 0, 0, 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  // Before the main size is known a percent has no reference: 0.
  Store()->SetMainWndSize(0, 0);
  Store()->SetWndPos("Far", 2147483647, 2147483647, -5, -5);
  EXPECT_EQ(Store()->FindEntry("Far")->x, 0);
  EXPECT_EQ(Store()->FindEntry("Far")->y, 0);
}

} // namespace
