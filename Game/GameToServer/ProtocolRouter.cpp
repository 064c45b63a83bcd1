#include "Game/GameToServer/ProtocolRouter.h"

#include <cstring>
#include <stdexcept>

#include "Game/GameToServer/CClientCSImpl.h"
#include "Game/GameToServer/CClientDBImpl.h"
#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/GameToServer/ChatCSImpl.h"
#include "Game/GameToServer/ClientLogin2Server.h"
#include "Game/GameToServer/ErrorImp.h"
#include "Game/GameToServer/GamePlayer2Server.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/GameToServer/GlobalProtocalImp.h"

// What one nesting depth of Dispatch works in: the copy of its payload and
// the area its records are decoded into (the router's own at depth 0).
struct ProtocolRouter::DispatchLevel {
  std::unique_ptr<uint8_t[]> payload;
  size_t room = 0;
  std::unique_ptr<std::byte[]> ownArea;
  void* area = nullptr;

  const uint8_t* Copy(const uint8_t* bytes, int length) {
    if (size_t(length) > room) {
      // Grown at least twofold, so a run of longer payloads allocates seldom.
      const size_t grown = size_t(length) > room * 2 ? size_t(length) : room * 2 > 4096 ? room * 2 : 4096;
      auto bigger = std::make_unique_for_overwrite<uint8_t[]>(grown);
      std::memcpy(bigger.get(), bytes, size_t(length));
      payload = std::move(bigger);
      room = grown;
    } else {
      // The bytes may be this level's own, left from an earlier offer.
      std::memmove(payload.get(), bytes, size_t(length));
    }
    return payload.get();
  }
};

ProtocolRouter::Handlers ProtocolRouter::GameHandlers() {
  // Braced initialisers run in order: the objects are made in member order.
  return Handlers{
      std::make_unique<CClientDBImpl>(), std::make_unique<CClientGSImpl>(),      std::make_unique<CClientCSImpl>(),
      std::make_unique<ErrorImp>(),      std::make_unique<ClientLogin2Server>(), std::make_unique<GameSence2Server>(),
      std::make_unique<ChatCSImpl>(),    std::make_unique<GamePlayer2Server>(),  std::make_unique<GlobalProtocalImp>()};
}

ProtocolRouter& ProtocolRouter::Instance() {
  static ProtocolRouter router(GameHandlers());
  return router;
}

ProtocolRouter::ProtocolRouter(Handlers handlers) : handlers_(std::move(handlers)) {
  const Handlers& h = handlers_;
  if (!h.dbImpl || !h.gsImpl || !h.csImpl || !h.errorImp || !h.login2Server || !h.sence2Server || !h.chatCSImpl ||
      !h.player2Server || !h.globalImp)
    throw std::invalid_argument("the router needs all nine handler objects");
}

// The members go in reverse: the handler objects last, from GlobalProtocalImp
// back to CClientDBImpl.
ProtocolRouter::~ProtocolRouter() = default;

int ProtocolRouter::Encode(const void* record, uint8_t** payload) {
  if (payload != nullptr)
    *payload = encodeBuffer_;
  if (record == nullptr)
    return -1;
  MsgHeader header;
  std::memcpy(&header, record, sizeof header);
  switch (header.moduleId) {
  case CClientDB::kModuleId: return handlers_.dbImpl->Encode(record, encodeBuffer_, kEncodeBufferSize);
  case CClientCS::kModuleId: return handlers_.csImpl->Encode(record, encodeBuffer_, kEncodeBufferSize);
  case CClientGS::kModuleId: return handlers_.gsImpl->Encode(record, encodeBuffer_, kEncodeBufferSize);
  default: return -1;
  }
}

ProtocolRouter::DispatchLevel& ProtocolRouter::Level(int depth) {
  while (levels_.size() <= size_t(depth)) {
    auto level = std::make_unique<DispatchLevel>();
    if (levels_.empty()) {
      level->area = decodeArea_;
    } else {
      level->ownArea = std::make_unique_for_overwrite<std::byte[]>(kDecodeAreaSize);
      level->area = level->ownArea.get();
    }
    levels_.push_back(std::move(level));
  }
  return *levels_[size_t(depth)];
}

void ProtocolRouter::Dispatch(const uint8_t* payload, int length) {
  // Every object would refuse these at its first check.
  if (payload == nullptr || length < int(sizeof(MsgHeader)))
    return;
  DispatchLevel& level = Level(depth_);
  const uint8_t* copy = level.Copy(payload, length);
  void* area = level.area;

  struct Nested {
    int& depth;
    explicit Nested(int& d) : depth(d) { ++depth; }
    ~Nested() { --depth; }
  } nested(depth_);

  handlers_.gsImpl->Dispatch(copy, length, area);
  handlers_.csImpl->Dispatch(copy, length, area);
  handlers_.dbImpl->Dispatch(copy, length, area);
  handlers_.login2Server->Dispatch(copy, length, area);
  handlers_.sence2Server->Dispatch(copy, length, area);
  handlers_.chatCSImpl->Dispatch(copy, length, area);
  handlers_.player2Server->Dispatch(copy, length, area);
  handlers_.errorImp->Dispatch(copy, length, area);
  handlers_.globalImp->Dispatch(copy, length, area);
}
