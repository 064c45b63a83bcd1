// A private chat history file from outside, read by LoadRecords as a role
// entering the game would, then one message appended and the conversation
// asked for, as the friend store and the chat window do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/Data/Stores/CFriendChatRecordMgr.h"

namespace {

// The user folder of this process (below TMPDIR, which the test command
// points into the build folder).
const std::filesystem::path& FriendChatFuzzFolder() {
  static const std::filesystem::path folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path f =
        std::filesystem::path(tmp ? tmp : "/tmp") / ("fuzz-friend-chat-" + std::to_string(getpid()));
    std::filesystem::create_directories(f / "data" / "friend" / "chat");
    setenv("GAME_USER_DIR", f.c_str(), 1);
    return f;
  }();
  return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = FriendChatFuzzFolder() / "data" / "friend" / "chat" / "friend_chat_7";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  CFriendChatRecordMgr history;
  history.LoadRecordsOf(7);
  FriendChatRecord record;
  record.from[0] = 'A';
  record.to[0] = 'B';
  record.text[0] = 'x';
  if (!history.GetRecords().empty())
    record = history.GetRecords().front();
  std::vector<FriendChatRecord> conversation;
  history.GetConversation(conversation, record.From(), record.To());
  history.ResetForTest(); // no save at the end: the next input starts afresh
  return 0;
}
