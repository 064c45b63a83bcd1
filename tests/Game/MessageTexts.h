#pragma once
// Messages in their text form ("<module>:<id> field=value ...") for the
// suites that run the real session manager and router: one handled as if a
// server had sent it, and the frames a RecordingNetManager kept read back
// as text.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Game/GameToServer/CClientCS.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/DecodeAreaSize.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolFrame.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "tests/Game/RecordingNetManager.h"

// Handles the message as if the chat centre or the game server had sent it.
inline void ReceiveMessageText(const std::string& text) {
  std::string error;
  std::optional<MessageRecord> record = ParseMessage(text, &error);
  ASSERT_TRUE(record) << error << ": " << text;
  uint8_t* encoded = nullptr;
  ProtocolRouter& router = ProtocolRouter::Instance();
  const int length = router.Encode(record->Data(), &encoded);
  ASSERT_GE(length, 0) << text;
  const std::vector<uint8_t> payload(encoded, encoded + length);
  router.Dispatch(payload.data(), length);
}

// The frames sent since the last call, each on one line; the frames are
// forgotten.
inline std::vector<std::string> SentMessageTexts(RecordingNetManager& net) {
  std::vector<std::string> out;
  for (const auto& f : net.frames) {
    if (f.size() < 8)
      continue;
    const int module = f[4] | f[5] << 8;
    const ProtocolModule& m = module == 2 ? CClientCS::Module() : CClientGS::Module();
    alignas(std::max_align_t) static std::byte area[kDecodeAreaSize];
    if (DecodeModuleMessage(m, f.data() + 4, int(f.size() - 4), area) < 0) {
      out.push_back("undecodable");
      continue;
    }
    std::istringstream text(FormatMessage(m, area));
    std::string line, compact;
    std::getline(text, line);
    compact = line.substr(0, line.find(' '));
    while (std::getline(text, line))
      if (!line.empty())
        compact += " " + line;
    out.push_back(compact);
  }
  net.frames.clear();
  return out;
}
