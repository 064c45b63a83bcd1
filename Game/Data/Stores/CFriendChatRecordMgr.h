#pragma once
// The history of private chats of the role in the game: in memory, oldest
// first, and in one file per role below the user folder,
// "data\friend\chat\friend_chat_<role id>": FriendChatRecord records of 776
// bytes back to back, no header. When the user folder has no file for the
// role, the program folder's (where older installs wrote it) is read.
//
// The history follows the role: when another role's id is seen (loading,
// adding), the previous role's records are saved to its own file first and
// the new role's are read. Each record added with `save` is appended to the
// file (the whole history is written again when the file is not in step
// with memory); SaveRecords writes through a replacing save, so a failed
// write leaves the old file. A folder or file that cannot be written keeps
// the records in memory, with one log line until a write works again.
//
// Bounds: each conversation (the two names, either way) keeps its newest
// kRecordsPerConversation records; an older one goes from memory as a new
// one comes, and a file read keeps the same newest records. The file is
// appended to, so it may hold records memory has let go; once it holds
// kRecordsPerConversation more than memory it is written again whole.
//
// Reading keeps a record whose three texts are not empty after zero
// filling (a cut last record too, when its texts survive); others are
// skipped. One instance for the process (GetInstance), which saves
// everything at exit (SaveAtExit). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Data/T_Singleton.h"
#include "Game/Seams/StateSeam.h"

class CFriendChatRecordMgr : public T_Singleton {
public:
  static constexpr int kKeepWhileRunning = 20;
  static constexpr size_t kRecordsPerConversation = 200;

  static CFriendChatRecordMgr* GetInstance();

  CFriendChatRecordMgr() = default;
  ~CFriendChatRecordMgr() override;

  // The local role's history (the scene's role id); false when it has no
  // file yet (the history is then empty). Reading the same role again keeps
  // what memory holds: it holds all the file does.
  bool LoadRecords();
  bool LoadRecordsOf(uint64_t roleId);
  // Appends a copy for the local role (switching to it first when needed);
  // with `save`, appends it to the file.
  void AddRecord(const FriendChatRecord& record, bool save);
  // Writes the newest keepLast records (all for -1) as the whole file;
  // false, the file untouched, when there is nothing to write or the write
  // fails.
  bool SaveRecords(int keepLast);
  // Replaces `out` with the records from A to B and from B to A, in order;
  // empty when either name is empty.
  void GetConversation(std::vector<FriendChatRecord>& out, const std::string& nameA, const std::string& nameB) const;
  // The same records handed to `visit` in order, without copies.
  template <class Visit>
  void ForEachInConversation(const std::string& nameA, const std::string& nameB, Visit&& visit) const {
    if (!ConversationNames(nameA, nameB))
      return;
    for (const FriendChatRecord& record : records_)
      if (InConversation(record, nameA, nameB))
        visit(record);
  }
  // The save at exit: all records of the current role.
  void SaveAtExit() { SaveRecords(-1); }

  const std::vector<FriendChatRecord>& GetRecords() const { return records_; }
  const std::string& GetFilePath() const { return filePath_; }
  // The role whose history is held; 0 before the first.
  uint64_t GetRoleId() const { return roleId_; }
  // Forgets everything without saving. For tests.
  void ResetForTest();

  // The history file of a role below a folder (program form).
  static std::string HistoryPath(const std::string& folder, uint64_t roleId);
  // The records of a file's bytes as the loader keeps them (every record
  // whose texts are not empty; no conversation bound).
  static void ParseRecords(const uint8_t* bytes, size_t length, std::vector<FriendChatRecord>& out);
  // Keeps the newest kRecordsPerConversation records of each conversation,
  // in order; how many went.
  static size_t KeepNewestPerConversation(std::vector<FriendChatRecord>& records);

private:
  // Both names can name records: not empty, no NUL.
  static bool ConversationNames(const std::string& nameA, const std::string& nameB);
  // From A to B or from B to A (compared in place).
  static bool InConversation(const FriendChatRecord& record, const std::string& nameA, const std::string& nameB);
  // Switches to the role when it is not the one held; false when the new
  // role has no file.
  bool SwitchRole(uint64_t roleId);
  bool AppendToFile(const FriendChatRecord& record);
  void NoteWrite(bool ok);
  // The oldest record of the newest one's conversation goes when that
  // conversation has more than its bound.
  void DropOldestOfConversationBeyondBound();

  std::string filePath_;
  std::vector<FriendChatRecord> records_;
  uint64_t roleId_ = 0;
  bool loaded_ = false;
  // The records the file holds, and whether memory is what a read of it
  // would keep (so a new record may be appended).
  size_t inFile_ = 0;
  bool fileInStep_ = false;
  bool writeFailed_ = false;
};
