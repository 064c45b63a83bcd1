#pragma once
// The one door between the session and the handlers of the game's messages.
// It keeps the nine handler objects, in member order CClientDBImpl,
// CClientGSImpl, CClientCSImpl, ErrorImp, ClientLogin2Server,
// GameSence2Server, ChatCSImpl, GamePlayer2Server, GlobalProtocalImp (made in
// that order, destroyed in the reverse), the 1 MiB buffer every outgoing
// record is encoded into, and the decode area incoming payloads are decoded
// into, sized at compile time for the largest decoded record of any module
// (kDecodeAreaSize, more than 1 MiB).
//
// Dispatch offers a payload to all nine objects in a fixed order:
// CClientGSImpl, CClientCSImpl, CClientDBImpl, ClientLogin2Server,
// GameSence2Server, ChatCSImpl, GamePlayer2Server, ErrorImp,
// GlobalProtocalImp. Each object takes only its own module's payloads and
// decodes them again for itself, so a game-server message reaches up to three
// handlers, each with a freshly decoded record, and an id two objects handle
// runs both, in that order.
//
// The payload is copied before it is offered: a handler that drains the
// socket events (and so lets the socket layer reuse the frame's bytes) does
// not change what the objects after it see. A Dispatch made from inside a
// handler copies and decodes into areas of its own nesting depth, made on
// first use and kept, so the record the outer handler is reading stays
// intact. Once a depth's areas exist nothing is allocated per message (its
// copy buffer grows only for a payload longer than any before).
//
// Failures: Encode gives -1 for a record no encoder accepts; a payload no
// object accepts (another module, an unknown id, malformed fields, shorter
// than a header or of negative length) is dropped without a trace; an
// exception from a handler passes through with the depth restored. Game
// thread only: nothing here is locked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/GameToServer/DecodeAreaSize.h"

class ProtocolRouter {
public:
  static constexpr int kEncodeBufferSize = 0x100000;

  // The nine handler objects in member order, by their module's class; the
  // game's are GameHandlers(), tests put objects of their own in their place.
  struct Handlers {
    std::unique_ptr<CClientDB> dbImpl;        // CClientDBImpl
    std::unique_ptr<CClientGS> gsImpl;        // CClientGSImpl
    std::unique_ptr<CClientCS> csImpl;        // CClientCSImpl
    std::unique_ptr<CGlobal> errorImp;        // ErrorImp
    std::unique_ptr<CClientDB> login2Server;  // ClientLogin2Server
    std::unique_ptr<CClientGS> sence2Server;  // GameSence2Server
    std::unique_ptr<CClientCS> chatCSImpl;    // ChatCSImpl
    std::unique_ptr<CClientGS> player2Server; // GamePlayer2Server
    std::unique_ptr<CGlobal> globalImp;       // GlobalProtocalImp
  };
  static Handlers GameHandlers();

  // The game's router, made with GameHandlers() on the first call and
  // destroyed at program exit.
  static ProtocolRouter& Instance();

  // Takes the nine objects; throws std::invalid_argument when one is missing.
  // The router is large (its two work areas): make it static or on the heap.
  explicit ProtocolRouter(Handlers handlers);
  ~ProtocolRouter();
  ProtocolRouter(const ProtocolRouter&) = delete;
  ProtocolRouter& operator=(const ProtocolRouter&) = delete;

  // Encodes a message record (header first) with the codec of its module (1
  // by CClientDBImpl, 2 by CClientCSImpl, 3 by CClientGSImpl) into the encode
  // buffer, which *payload is set to in every case. Returns the payload
  // length, or -1 for another module (7 included), an unknown id or a record
  // that does not fit 1 MiB. The bytes stay until the next Encode.
  int Encode(const void* record, uint8_t** payload);

  // Offers the payload to the nine objects as the opening comment says.
  void Dispatch(const uint8_t* payload, int length);

private:
  struct DispatchLevel;
  DispatchLevel& Level(int depth);

  Handlers handlers_;
  alignas(std::max_align_t) std::byte decodeArea_[kDecodeAreaSize];
  alignas(std::max_align_t) uint8_t encodeBuffer_[kEncodeBufferSize];
  std::vector<std::unique_ptr<DispatchLevel>> levels_; // by nesting depth
  int depth_ = 0;
};
