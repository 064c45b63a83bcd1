#include "Game/Data/Stores/CFriendChatRecordMgr.h"

#include <cinttypes>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/SafeSave.h"
#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/NativeFile.h"

namespace {

constexpr size_t kRecordBytes = sizeof(FriendChatRecord);
constexpr const char* kHistoryFolder = "\\data\\friend\\chat\\";

void RecordToBytes(const FriendChatRecord& record, uint8_t* out) {
  std::memcpy(out, record.from, 256);
  std::memcpy(out + 256, record.to, 256);
  std::memcpy(out + 512, record.text, 256);
  const uint64_t time = uint64_t(record.time);
  for (int i = 0; i < 8; ++i)
    out[768 + i] = uint8_t(time >> (8 * i));
}

std::string RecordsToBytes(const FriendChatRecord* records, size_t count) {
  std::string bytes(count * kRecordBytes, '\0');
  for (size_t i = 0; i < count; ++i)
    RecordToBytes(records[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * kRecordBytes);
  return bytes;
}

} // namespace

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

void CFriendChatRecordMgr::ResetForTest() {
  filePath_.clear();
  records_.clear();
  roleId_ = 0;
  loaded_ = false;
  inFile_ = 0;
  writeFailed_ = false;
}

bool CFriendChatRecordMgr::LoadRecords() { return LoadRecordsOf(GameSence::Instance()->GetPlayerSelfID()); }

bool CFriendChatRecordMgr::LoadRecordsOf(uint64_t roleId) {
  if (loaded_ && roleId == roleId_)
    return !records_.empty() || Os::QueryPath(filePath_).isRegularFile;
  return SwitchRole(roleId);
}

bool CFriendChatRecordMgr::SwitchRole(uint64_t roleId) {
  if (loaded_ && inFile_ < records_.size())
    SaveRecords(-1);
  roleId_ = roleId;
  loaded_ = true;
  filePath_ = HistoryPath(GetUserPath(), roleId);
  records_.clear();
  inFile_ = 0;
  std::optional<std::vector<uint8_t>> bytes = Os::ReadWholeFile(filePath_);
  bool fromUserFolder = bytes.has_value();
  if (!bytes)
    bytes = Os::ReadWholeFile(HistoryPath(GetExePath(), roleId));
  if (!bytes)
    return false;
  ParseRecords(bytes->data(), bytes->size(), records_);
  // The user folder's file holds what was read only when nothing was
  // skipped; otherwise the next append writes the whole history.
  inFile_ = fromUserFolder && bytes->size() == records_.size() * kRecordBytes ? records_.size() : 0;
  return true;
}

void CFriendChatRecordMgr::AddRecord(const FriendChatRecord& record, bool save) {
  const uint64_t roleId = GameSence::Instance()->GetPlayerSelfID();
  if (!loaded_ || roleId != roleId_)
    SwitchRole(roleId);
  records_.push_back(record);
  if (!save)
    return;
  if (inFile_ + 1 == records_.size() && AppendToFile(record)) {
    inFile_ = records_.size();
    NoteWrite(true);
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
  bool ok = Os::ResizeNativeFile(file, at) && Os::SeekNativeFile(file, Os::SeekFrom::Begin, at) == at &&
            Os::WriteNativeFile(file, bytes, kRecordBytes) == int64_t(kRecordBytes);
  Os::CloseNativeFile(file);
  return ok;
}

bool CFriendChatRecordMgr::SaveRecords(int keepLast) {
  const size_t count = records_.size();
  size_t first = 0;
  if (keepLast >= 0)
    first = count > size_t(keepLast) ? count - size_t(keepLast) : 0;
  if (count == 0 || first >= count || filePath_.empty())
    return false;
  const std::string bytes = RecordsToBytes(records_.data() + first, count - first);
  const bool ok = EnsureUserFolder() && CreateDirectories(filePath_, true) && WriteFileReplacing(filePath_, bytes);
  if (ok)
    inFile_ = first == 0 ? count : 0;
  NoteWrite(ok);
  return ok;
}

void CFriendChatRecordMgr::NoteWrite(bool ok) {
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
  return n <= N && field[0] == name[0] && (n == N || field[n] == '\0') && std::memcmp(field, name.data(), n) == 0;
}

} // namespace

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
