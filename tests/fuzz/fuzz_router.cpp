// Any payloads through the message router. The input holds up to four
// payloads, each a u16 length and its bytes (the last takes what is left).
// The first goes through ProtocolRouter::Dispatch from a frame buffer; the
// first object of a module that takes a payload writes the next payload over
// that frame (as the socket layer reuses its frame when a handler drains the
// events) and dispatches it from inside its slot. Every object of a module
// must see the record the first one saw, and a handler's record must be
// unchanged after a dispatch nested inside it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolRouter.h"

namespace {

constexpr size_t kMostPayloads = 4;

struct FuzzRun {
  std::vector<std::vector<uint8_t>> payloads;
  size_t next = 0;
  std::vector<uint8_t> frame;
  int depth = 0;
  std::string firstSeen[kMostPayloads + 1];
};

FuzzRun* run = nullptr;
ProtocolRouter* router = nullptr;

void DispatchNext() {
  const std::vector<uint8_t>& payload = run->payloads[run->next++];
  if (!payload.empty()) // an empty frame has no buffer to copy into
    std::memcpy(run->frame.data(), payload.data(), payload.size());
  ++run->depth;
  router->Dispatch(run->frame.data(), int(payload.size()));
  --run->depth;
}

void Seen(const ProtocolModule& module, const void* record, bool first) {
  const std::string text = FormatMessage(module, record);
  std::string& expected = run->firstSeen[run->depth];
  if (!first) {
    if (text != expected)
      std::abort();
    return;
  }
  expected = text;
  if (run->next < run->payloads.size()) {
    DispatchNext();
    if (FormatMessage(module, record) != text)
      std::abort();
  }
}

#define FUZZ_HANDLER(Class, Base)                                     \
  class Class : public Base {                                         \
  public:                                                             \
    explicit Class(bool first) : first_(first) {}                     \
                                                                      \
  private:                                                            \
    void Note(const void* record) { Seen(Module(), record, first_); } \
    bool first_;                                                      \
                                                                      \
  public:
#define FUZZ_SLOT(Id, Name, Direction) \
  void OnRecv_##Name(const Name* m) override { Note(m); }

FUZZ_HANDLER(FuzzDB, CClientDB)
#define SCHEMA_MESSAGE FUZZ_SLOT
#define SCHEMA_TABLE "Game/GameToServer/LoginMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
};

FUZZ_HANDLER(FuzzCS, CClientCS)
#define SCHEMA_MESSAGE FUZZ_SLOT
#define SCHEMA_TABLE "Game/GameToServer/ChatCentreMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
}
;

FUZZ_HANDLER(FuzzGS, CClientGS)
#define SCHEMA_MESSAGE FUZZ_SLOT
#define SCHEMA_TABLE "Game/GameToServer/GameServerMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
}
;

FUZZ_HANDLER(FuzzGlobal, CGlobal)
#define SCHEMA_MESSAGE FUZZ_SLOT
#define SCHEMA_TABLE "Game/GameToServer/GlobalMessages.def"
#include "Game/GameToServer/SchemaListPass.h"
}
;

ProtocolRouter& FuzzRouter() {
  static ProtocolRouter fuzzRouter(ProtocolRouter::Handlers{
      std::make_unique<FuzzDB>(true), std::make_unique<FuzzGS>(true), std::make_unique<FuzzCS>(true),
      std::make_unique<FuzzGlobal>(true), std::make_unique<FuzzDB>(false), std::make_unique<FuzzGS>(false),
      std::make_unique<FuzzCS>(false), std::make_unique<FuzzGS>(false), std::make_unique<FuzzGlobal>(false)});
  return fuzzRouter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return 0;
  FuzzRun fuzzRun;
  while (size > 0 && fuzzRun.payloads.size() < kMostPayloads) {
    size_t length = size;
    if (fuzzRun.payloads.size() + 1 < kMostPayloads && size >= 2) {
      length = std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8));
      data += 2;
      size -= 2;
    }
    fuzzRun.payloads.emplace_back(data, data + length);
    data += length;
    size -= length;
  }
  if (fuzzRun.payloads.empty())
    return 0;
  size_t longest = 0;
  for (const auto& p : fuzzRun.payloads)
    longest = std::max(longest, p.size());
  // Exactly as long as the longest payload: a read past a payload shows.
  fuzzRun.frame.resize(longest);
  run = &fuzzRun;
  router = &FuzzRouter();
  DispatchNext();
  run = nullptr;
  return 0;
}
