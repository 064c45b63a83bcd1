/*
 * Keeps private chat lines in memory and mirrors them to one file per role. A new line goes
 * through AddRecord, which switches to the role in the game if needed, trims the line's
 * conversation and then either appends to the file or writes the whole history. The choice hangs
 * on fileInStep_, and inFile_ tells where the next append starts, so code that changes records_ or
 * the file has to keep both right. SwitchRole reads a role's file and sets this state up again.
 * Reading and appending share one byte layout, fixed by RecordToBytes and ParseRecords.
 */
#include "Game/Data/Stores/CFriendChatRecordMgr.h"

#include <cinttypes>
#include <cstring>
#include <map>
#include <utility>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/SafeSave.h"
#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/NativeFile.h"

namespace {

constexpr size_t kRecordBytes = sizeof(FriendChatRecord);
constexpr const char* kHistoryFolder = "\\data\\friend\\chat\\";

// Three texts of 256 bytes, then the time at offset 768 with its lowest byte first, 776 bytes in
// all. ParseRecords reads the same offsets, so a change here needs the same change there.
void RecordToBytes(const FriendChatRecord& record, uint8_t* out) {
  std::memcpy(out, record.from, 256);
  std::memcpy(out + 256, record.to, 256);
  std::memcpy(out + 512, record.text, 256);
  const uint64_t time = uint64_t(record.time);
  for (int i = 0; i < 8; ++i)
    out[768 + i] = uint8_t(time >> (8 * i));
}

// The two names of a record's conversation, in byte order: A to B and B to
// A are one conversation.
std::pair<std::string, std::string> ConversationOf(const FriendChatRecord& record) {
  std::string from = record.From(), to = record.To();
  if (to < from)
    std::swap(from, to);
  return {std::move(from), std::move(to)};
}

// Compares the fields in place, without building strings. strncmp stops at a NUL, so leftover
// bytes behind a name make no difference.
bool SameConversation(const FriendChatRecord& a, const FriendChatRecord& b) {
  const auto same = [](const char(&x)[256], const char(&y)[256]) { return std::strncmp(x, y, sizeof x) == 0; };
  return (same(a.from, b.from) && same(a.to, b.to)) || (same(a.from, b.to) && same(a.to, b.from));
}

std::string RecordsToBytes(const FriendChatRecord* records, size_t count) {
  std::string bytes(count * kRecordBytes, '\0');
  for (size_t i = 0; i < count; ++i)
    RecordToBytes(records[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * kRecordBytes);
  return bytes;
}

} // namespace

// The instance is held by a plain pointer and not deleted here, so its destructor does not run at
// exit by itself; SaveAtExit does that save.
CFriendChatRecordMgr* CFriendChatRecordMgr::GetInstance() {
  static CFriendChatRecordMgr* const instance = new CFriendChatRecordMgr();
  return instance;
}

CFriendChatRecordMgr::~CFriendChatRecordMgr() { SaveRecords(-1); }

std::string CFriendChatRecordMgr::HistoryPath(const std::string& folder, uint64_t roleId) {
  char name[64];
  snprintf(name, sizeof name, "friend_chat_%" PRIu64, roleId);
  return folder + kHistoryFolder + name;
}

void CFriendChatRecordMgr::ParseRecords(const uint8_t* bytes, size_t length, std::vector<FriendChatRecord>& out) {
  for (size_t at = 0; at < length; at += kRecordBytes) {
    uint8_t buffer[kRecordBytes] = {};
    // A short last record is filled up with zeros. In a file of 1476 bytes the second record has
    // 700 bytes: both names and 188 bytes of text survive, so it is kept with time 0. With 224
    // bytes its second name is empty and it is skipped.
    std::memcpy(buffer, bytes + at, std::min(kRecordBytes, length - at));
    FriendChatRecord record;
    std::memcpy(record.from, buffer, 256);
    std::memcpy(record.to, buffer + 256, 256);
    std::memcpy(record.text, buffer + 512, 256);
    uint64_t time = 0;
    for (int i = 0; i < 8; ++i)
      time |= uint64_t(buffer[768 + i]) << (8 * i);
    record.time = int64_t(time);
    if (record.from[0] && record.to[0] && record.text[0])
      out.push_back(record);
  }
}

size_t CFriendChatRecordMgr::KeepNewestPerConversation(std::vector<FriendChatRecord>& records) {
  // Counted from the newest back: a record is kept while its conversation
  // has room left.
  std::map<std::pair<std::string, std::string>, size_t> seen;
  std::vector<bool> keep(records.size(), false);
  // With 203 records of one conversation the three oldest get counts 201 to 203 and go, and 3 is
  // returned.
  for (size_t i = records.size(); i-- > 0;)
    keep[i] = ++seen[ConversationOf(records[i])] <= kRecordsPerConversation;
  size_t next = 0;
  // Moves the kept records to the front in their old order; next never passes i, so no record is
  // overwritten before it is read.
  for (size_t i = 0; i < records.size(); ++i)
    if (keep[i])
      records[next++] = records[i];
  const size_t dropped = records.size() - next;
  records.resize(next);
  return dropped;
}

void CFriendChatRecordMgr::ResetForTest() {
  filePath_.clear();
  records_.clear();
  roleId_ = 0;
  loaded_ = false;
  inFile_ = 0;
  fileInStep_ = false;
  writeFailed_ = false;
}

bool CFriendChatRecordMgr::LoadRecords() { return LoadRecordsOf(GameSence::Instance()->GetPlayerSelfID()); }

bool CFriendChatRecordMgr::LoadRecordsOf(uint64_t roleId) {
  // The role already held is not read again, which would throw away records added without saving.
  if (loaded_ && roleId == roleId_)
    return !records_.empty() || Os::QueryPath(filePath_).isRegularFile;
  return SwitchRole(roleId);
}

bool CFriendChatRecordMgr::SwitchRole(uint64_t roleId) {
  // Must come before roleId_ and filePath_ change: SaveRecords writes to filePath_, and the old
  // role's records would land in the new role's file.
  if (loaded_ && !fileInStep_ && !records_.empty())
    SaveRecords(-1);
  roleId_ = roleId;
  loaded_ = true;
  filePath_ = HistoryPath(GetUserPath(), roleId);
  records_.clear();
  inFile_ = 0;
  fileInStep_ = false;
  std::optional<std::vector<uint8_t>> bytes = Os::ReadWholeFile(filePath_);
  bool fromUserFolder = bytes.has_value();
  if (!bytes)
    bytes = Os::ReadWholeFile(HistoryPath(GetExePath(), roleId));
  if (!bytes)
    return false;
  ParseRecords(bytes->data(), bytes->size(), records_);
  // The user folder's file can be appended to only when nothing was
  // skipped; otherwise the next append writes the whole history.
  if (fromUserFolder && bytes->size() == records_.size() * kRecordBytes) {
    // Counted before the trimming below, because it stands for the records in the file and not
    // those in memory.
    inFile_ = records_.size();
    fileInStep_ = true;
  }
  KeepNewestPerConversation(records_);
  // A file of older runs may hold far more than is kept: written again.
  if (fileInStep_ && inFile_ > records_.size() + kRecordsPerConversation)
    SaveRecords(-1);
  return true;
}

void CFriendChatRecordMgr::DropOldestOfConversationBeyondBound() {
  if (records_.empty())
    return;
  const FriendChatRecord& newest = records_.back();
  size_t count = 0, oldest = records_.size();
  // The scan runs from newest to oldest, so `oldest` ends on the lowest index that matches. One
  // erase is enough, as AddRecord calls this after each single record.
  for (size_t i = records_.size(); i-- > 0;)
    if (SameConversation(records_[i], newest)) {
      ++count;
      oldest = i;
    }
  if (count > kRecordsPerConversation)
    records_.erase(records_.begin() + ptrdiff_t(oldest));
}

void CFriendChatRecordMgr::AddRecord(const FriendChatRecord& record, bool save) {
  const uint64_t roleId = GameSence::Instance()->GetPlayerSelfID();
  if (!loaded_ || roleId != roleId_)
    SwitchRole(roleId);
  records_.push_back(record);
  // Memory drops what a read of the file would: appending keeps them in
  // step.
  DropOldestOfConversationBeyondBound();
  if (!save) {
    // Memory now holds a record the file lacks, so the next saved record must write the whole
    // history and not just append itself.
    fileInStep_ = false;
    return;
  }
  // When the append is not allowed or fails, control falls to the full save below, which includes
  // the new record from records_.
  if (fileInStep_ && AppendToFile(record)) {
    ++inFile_;
    NoteWrite(true);
    // The file's records memory let go are written away once they are many.
    if (inFile_ > records_.size() + kRecordsPerConversation)
      SaveRecords(-1);
    return;
  }
  SaveRecords(-1);
}

bool CFriendChatRecordMgr::AppendToFile(const FriendChatRecord& record) {
  if (filePath_.empty() || !EnsureUserFolder() || !CreateDirectories(filePath_, true))
    return false;
  Os::FileOpenMode mode;
  mode.write = true;
  mode.create = true;
  const Os::FileId file = Os::OpenNativeFile(filePath_, mode);
  if (file == Os::kNoFile)
    return false;
  uint8_t bytes[kRecordBytes];
  RecordToBytes(record, bytes);
  // A file cut by an earlier crash ends mid-record: the new one starts at
  // the record boundary after what the loader kept.
  const int64_t at = int64_t(inFile_ * kRecordBytes);
  // Resizing first cuts off whatever lies behind the inFile_ records. With 3 records in the file
  // the new one starts at byte 2328.
  bool ok = Os::ResizeNativeFile(file, at) && Os::SeekNativeFile(file, Os::SeekFrom::Begin, at) == at &&
            Os::WriteNativeFile(file, bytes, kRecordBytes) == int64_t(kRecordBytes);
  Os::CloseNativeFile(file);
  return ok;
}

bool CFriendChatRecordMgr::SaveRecords(int keepLast) {
  const size_t count = records_.size();
  size_t first = 0;
  // With 250 records and keepLast 20, first is 230 and the newest 20 are written. A keepLast of 0
  // leaves nothing to write and returns false.
  if (keepLast >= 0)
    first = count > size_t(keepLast) ? count - size_t(keepLast) : 0;
  if (count == 0 || first >= count || filePath_.empty())
    return false;
  const std::string bytes = RecordsToBytes(records_.data() + first, count - first);
  const bool ok = EnsureUserFolder() && CreateDirectories(filePath_, true) && WriteFileReplacing(filePath_, bytes);
  if (ok) {
    inFile_ = count - first;
    // A partial save leaves the file short of memory, so it may not be appended to.
    fileInStep_ = first == 0;
  }
  NoteWrite(ok);
  return ok;
}

void CFriendChatRecordMgr::NoteWrite(bool ok) {
  // Logs only on the change from working to failing; a write that works arms the message again.
  if (!ok && !writeFailed_)
    RDLogCL::Instance()->LogF("好友聊天记录无法写入 %s，记录只留在内存中", filePath_.c_str());
  writeFailed_ = !ok;
}

namespace {

// Whether a record's text field holds exactly the name (a field filled to
// its end holds no NUL). The first byte first: most records name another.
template <size_t N>
bool FieldIs(const char (&field)[N], const std::string& name) {
  const size_t n = name.size();
  // The length test comes first, so neither field[n] nor memcmp reads past the field. The NUL test
  // keeps "Anna" from matching a field with "Annabel", where field[4] is 'b'.
  return n <= N && field[0] == name[0] && (n == N || field[n] == '\0') && std::memcmp(field, name.data(), n) == 0;
}

} // namespace

// A field's text ends at its first NUL, so a name with a NUL inside could never be a record's
// name.
bool CFriendChatRecordMgr::ConversationNames(const std::string& nameA, const std::string& nameB) {
  return !nameA.empty() && !nameB.empty() && nameA.find('\0') == std::string::npos &&
         nameB.find('\0') == std::string::npos;
}

bool CFriendChatRecordMgr::InConversation(const FriendChatRecord& record, const std::string& nameA,
                                          const std::string& nameB) {
  return (FieldIs(record.from, nameA) && FieldIs(record.to, nameB)) ||
         (FieldIs(record.from, nameB) && FieldIs(record.to, nameA));
}

void CFriendChatRecordMgr::GetConversation(std::vector<FriendChatRecord>& out, const std::string& nameA,
                                           const std::string& nameB) const {
  out.clear();
  ForEachInConversation(nameA, nameB, [&out](const FriendChatRecord& record) { out.push_back(record); });
}
