// The private chat history: its file below the user folder, every message
// kept across loads and roles, cut records, conversations, and a folder
// that cannot be written.
#include <fstream>

#include "tests/Game/Data/Stores/Friends/FriendFixture.h"

namespace {

// Checks the private chat history against real files in a test folder: what is loaded, what is
// kept in memory and what is written back. A history file is a plain row of 776-byte records, so
// the helpers build files from raw records and read them back through the store's own
// ParseRecords. EnterAs chooses the role, and with it the file; AddRecord's last argument says
// whether the message is saved at once. ResetForTest empties the history in memory, so that a
// following load has to come from disk.
class FriendChatRecordMgrTest : public FriendTestBase {
protected:
  // A missing file reads as an empty string. Binary mode matters, as a translated line end would
  // shift the records behind it.
  std::string FileBytes(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces what the file held. The stream is a temporary, so the bytes are flushed and the file
  // is closed before the next statement runs.
  void WriteFile(const std::filesystem::path& path, const std::string& bytes) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Bytes(const std::vector<FriendChatRecord>& records) {
    std::string out;
    for (const FriendChatRecord& r : records)
      out.append(reinterpret_cast<const char*>(&r), sizeof r);
    return out;
  }
  std::vector<std::string> Texts(const std::vector<FriendChatRecord>& records) const {
    std::vector<std::string> out;
    for (const FriendChatRecord& r : records)
      out.push_back(r.Text());
    return out;
  }
  std::vector<FriendChatRecord> FileRecords(const std::filesystem::path& path) const {
    const std::string bytes = FileBytes(path);
    std::vector<FriendChatRecord> out;
    // Going through the store's own parser means its rules for cut and empty records apply here
    // too: a record it skips won't show in the result.
    CFriendChatRecordMgr::ParseRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
    return out;
  }
};

} // namespace

TEST_F(FriendChatRecordMgrTest, EveryMessageStaysInTheRolesFileBelowTheUserFolder) {
  EnterAs("Me", 77);
  // The old message is on disk before the first load, so it must stay ahead of the new ones.
  WriteFile(UserHistory(77), Bytes({Record("Ann", "Me", "old", 5)}));
  EXPECT_TRUE(history->LoadRecords());
  EXPECT_EQ(history->GetFilePath(), GetUserPath() + "\\data\\friend\\chat\\friend_chat_77");
  std::vector<std::string> expected{"old"};
  for (int i = 0; i < 25; ++i) {
    history->AddRecord(Record("Ann", "Me", "m" + std::to_string(i), 100 + i), true);
    expected.push_back("m" + std::to_string(i));
    // A load in the middle must neither double the 14 messages held by then nor lose one.
    if (i == 12) // the friend window opened in between
      history->LoadRecords();
  }
  EXPECT_EQ(Texts(history->GetRecords()), expected);
  EXPECT_EQ(Texts(FileRecords(UserHistory(77))), expected);
  EXPECT_EQ(FileRecords(UserHistory(77)).back().time, 124);

  // There are 26 messages, "old" and m0 to m24. Keeping the newest 20 drops the first six, "old"
  // and m0 to m4, so the file starts with m5. Memory keeps all 26, which is what lets SaveAtExit
  // restore the file.
  EXPECT_TRUE(history->SaveRecords(20));
  const auto newest = FileRecords(UserHistory(77));
  ASSERT_EQ(newest.size(), 20u);
  EXPECT_EQ(newest.front().Text(), "m5");
  // The save at exit writes them all again.
  history->SaveAtExit();
  EXPECT_EQ(Texts(FileRecords(UserHistory(77))), expected);
}

TEST_F(FriendChatRecordMgrTest, ACutLastRecordIsKeptOnlyWhenItsTextsSurvive) {
  const FriendChatRecord whole = Record("Ann", "Me", "first", 1);
  const FriendChatRecord tail = Record("Bob", "Me", "second", 2);
  const std::string tailBytes(reinterpret_cast<const char*>(&tail), sizeof tail);
  // The two names fill the first 512 bytes, the text the next 256, and the time starts at 768. A
  // cut at 513 leaves one letter of the text, which is enough to keep the record; at 512 the text
  // is gone and so is the record.
  struct Case {
    const char* what;
    size_t cut; // bytes of the second record
    size_t kept;
  } cases[] = {
      {"the texts and part of the time", 770, 2},
      {"the text's first byte", 513, 2},
      {"to but no text", 512, 1},
      {"an empty second record", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset the records of the previous case could still be in memory.
    history->ResetForTest();
    WriteFile(UserHistory(5), Bytes({whole}) + tailBytes.substr(0, c.cut));
    EXPECT_TRUE(history->LoadRecordsOf(5));
    EXPECT_EQ(history->GetRecords().size(), c.kept);
  }
  // Records with an empty field are skipped; the next message writes the
  // whole history, so the file is whole again.
  history->ResetForTest();
  // The cut at 600 leaves 88 bytes of the text field, more than "second" needs. Of the four
  // records the one without a sender is skipped, so three are loaded.
  WriteFile(UserHistory(5), Bytes({whole, Record("", "Me", "x", 3), whole}) + tailBytes.substr(0, 600));
  EnterAs("Me", 5);
  EXPECT_TRUE(history->LoadRecords());
  EXPECT_EQ(history->GetRecords().size(), 3u);
  // Appending behind the 600 stray bytes would put the new record off the 776-byte grid and spoil
  // it for later reads, so the file has to be written anew.
  history->AddRecord(Record("Cy", "Me", "third", 4), true);
  EXPECT_EQ(Texts(FileRecords(UserHistory(5))), (std::vector<std::string>{"first", "first", "second", "third"}));
  EXPECT_EQ(std::filesystem::file_size(UserHistory(5)), 4u * 776u);
  // A text that fills its field ends at the field.
  FriendChatRecord full = Record("Ann", "Me", "", 9);
  // No zero byte is left in the field, so reading on to a terminator would run into the time
  // behind it.
  std::memset(full.text, 'z', sizeof full.text);
  EXPECT_EQ(full.Text(), std::string(256, 'z'));
}

TEST_F(FriendChatRecordMgrTest, ConversationsHoldBothDirectionsInOrder) {
  EnterAs("A", 1);
  history->AddRecord(Record("A", "B", "1", 1), false);
  history->AddRecord(Record("A", "C", "2", 2), false);
  history->AddRecord(Record("B", "A", "3", 3), false);
  history->AddRecord(Record("C", "B", "4", 4), false);
  history->AddRecord(Record("A", "B", "5", 5), false);
  // The entry already in the list must be gone afterwards: the call replaces the list and doesn't
  // add to it.
  std::vector<FriendChatRecord> out{Record("x", "y", "stale", 0)};
  history->GetConversation(out, "A", "B");
  // Message 4 goes from C to B and message 2 from A to C. Each shares one name with the
  // conversation, which isn't enough.
  EXPECT_EQ(Texts(out), (std::vector<std::string>{"1", "3", "5"}));
  history->GetConversation(out, "B", "A");
  EXPECT_EQ(Texts(out), (std::vector<std::string>{"1", "3", "5"}));
  history->GetConversation(out, "A", "");
  EXPECT_TRUE(out.empty());
  // Nothing saved: no file was written; an empty history writes nothing.
  EXPECT_FALSE(std::filesystem::exists(UserHistory(1)));
  history->ResetForTest();
  WriteFile(UserHistory(1), "keep");
  // With nothing in memory a save reports false and leaves the file as it is, so an empty history
  // can't wipe one on disk.
  EXPECT_FALSE(history->SaveRecords(-1));
  EXPECT_EQ(FileBytes(UserHistory(1)), "keep");
}

TEST_F(FriendChatRecordMgrTest, ASecondRoleSavesTheFirstRolesFileAndReadsItsOwn) {
  // The second role's file exists before that role enters, and no load is called for it below.
  WriteFile(UserHistory(2), Bytes({Record("Zed", "Two", "before", 1)}));
  EnterAs("One", 1);
  history->AddRecord(Record("Ann", "One", "unsaved", 1), false);
  history->AddRecord(Record("Ann", "One", "saved", 2), true);
  EnterAs("Two", 2);
  // Adding a message notices the change of role by itself: it reads the second role's file first,
  // so "before" comes ahead of "hello", and keeps the first role's messages out of it.
  history->AddRecord(Record("Bob", "Two", "hello", 3), true);
  EXPECT_EQ(history->GetFilePath(), GetUserPath() + "\\data\\friend\\chat\\friend_chat_2");
  EXPECT_EQ(Texts(history->GetRecords()), (std::vector<std::string>{"before", "hello"}));
  EXPECT_EQ(Texts(FileRecords(UserHistory(1))), (std::vector<std::string>{"unsaved", "saved"}));
  EXPECT_EQ(Texts(FileRecords(UserHistory(2))), (std::vector<std::string>{"before", "hello"}));
}

TEST_F(FriendChatRecordMgrTest, TheProgramFoldersFileIsReadWhenTheUserFolderHasNone) {
  WriteFile(folder / "program" / "data" / "friend" / "chat" / "friend_chat_3",
            Bytes({Record("Ann", "Me", "shipped", 1)}));
  EnterAs("Me", 3);
  EXPECT_TRUE(history->LoadRecords());
  EXPECT_EQ(Texts(history->GetRecords()), std::vector<std::string>{"shipped"});
  // The save goes to the user folder and takes the message read from the program folder along, so
  // the next load finds both in one file.
  history->AddRecord(Record("Ann", "Me", "new", 2), true);
  EXPECT_EQ(Texts(FileRecords(UserHistory(3))), (std::vector<std::string>{"shipped", "new"}));
  // No file anywhere: an empty history.
  EXPECT_FALSE(history->LoadRecordsOf(4));
  EXPECT_TRUE(history->GetRecords().empty());
}

// A friend who writes without end: each conversation keeps its newest 200
// records in memory, the file is written again once it holds 200 records
// more than memory, and a read (an old, longer file too) keeps the same.
TEST_F(FriendChatRecordMgrTest, EachConversationKeepsItsNewestRecords) {
  constexpr size_t kKept = CFriendChatRecordMgr::kRecordsPerConversation;
  std::vector<FriendChatRecord> old;
  for (int i = 0; i < 500; ++i)
    old.push_back(Record(i % 2 ? "Ann" : "Me", i % 2 ? "Me" : "Ann", "old" + std::to_string(i), i));
  old.push_back(Record("Bob", "Me", "bob", 1000));
  WriteFile(UserHistory(8), Bytes(old));
  EnterAs("Me", 8);
  EXPECT_TRUE(history->LoadRecords());
  // Of the 500 messages with Ann the newest 200 stay, old300 to old499. Bob's single message
  // counts for a conversation of its own, which makes 201.
  ASSERT_EQ(history->GetRecords().size(), kKept + 1);
  EXPECT_EQ(history->GetRecords().front().Text(), "old300");
  EXPECT_EQ(history->GetRecords().back().Text(), "bob");
  // The old file held far more than is kept: written again at once.
  EXPECT_EQ(FileRecords(UserHistory(8)).size(), kKept + 1);

  for (int i = 0; i < 1000; ++i)
    history->AddRecord(Record("Ann", "Me", "m" + std::to_string(i), 2000 + i), true);
  const auto& records = history->GetRecords();
  ASSERT_EQ(records.size(), kKept + 1);
  // The thousand new messages push out the older ones with Ann but leave Bob's, which is now the
  // oldest record. Ann's begin with m800.
  EXPECT_EQ(records.front().Text(), "bob");
  EXPECT_EQ(records[1].Text(), "m800");
  EXPECT_EQ(records.back().Text(), "m999");
  const size_t onDisk = FileRecords(UserHistory(8)).size();
  EXPECT_GE(onDisk, kKept + 1);
  // The file may lag behind memory by up to 200 outdated records: between 201 and 401 of them,
  // depending on when it was last written anew.
  EXPECT_LE(onDisk, 2 * kKept + 1);
  // A read keeps what memory keeps.
  const std::vector<std::string> kept = Texts(records);
  history->ResetForTest();
  EXPECT_TRUE(history->LoadRecordsOf(8));
  EXPECT_EQ(Texts(history->GetRecords()), kept);
}

TEST_F(FriendChatRecordMgrTest, AFolderThatCannotBeWrittenKeepsTheMessagesInMemory) {
  // A file where the history's folder should be.
  WriteFile(folder / "user" / "data" / "friend" / "chat", "not a folder");
  // The log may hold such lines already, so just the increase is compared.
  const size_t before = LogLinesWith("friend_chat_6");
  EnterAs("Me", 6);
  history->LoadRecords();
  for (int i = 0; i < 3; ++i)
    history->AddRecord(Record("Ann", "Me", "m" + std::to_string(i), i), true);
  EXPECT_EQ(history->GetRecords().size(), 3u);
  // The failed saves left no file to read. Loading again must not swap the three messages in
  // memory for nothing.
  history->LoadRecords();
  EXPECT_EQ(history->GetRecords().size(), 3u);
  EXPECT_FALSE(history->SaveRecords(-1));
  EXPECT_EQ(history->GetRecords().size(), 3u);
  // Three messages and one explicit save failed, yet the log grows by a single line: the failure
  // isn't reported for each attempt.
  EXPECT_EQ(LogLinesWith("friend_chat_6"), before + 1);
}
