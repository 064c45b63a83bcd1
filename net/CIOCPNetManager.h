#pragma once
// The client's socket manager (kind 0): sessions on a completion queue run
// by worker threads (twice the usable processors). Workers connect, accept,
// receive, send and cut frames; they never call the sink. Everything they
// have to say goes into a locked ring of 10,000 events, which Pump drains on
// the owner's thread (the game thread), calling the sink there.
//
// Limits: 1,000 sessions (Connect and the accepts of Listen take from
// them); per session a receive buffer and ring of R bytes and a send ring of
// S bytes, from a pool keyed by size; a listener keeps 256 accepts posted.
// Workers that find 9,000 events queued wait (1 ms at a time, giving up
// when the manager stops) so that events of the owner's thread (Close, a
// refused Send) always find room; one that still finds the ring full goes
// to a side queue Pump takes after the ring, so no event is ever lost.
//
// Flow: a receive ring that fills keeps the rest in the receive buffer and
// asks Pump to resume the receive once the frames before it are handed
// over; nothing is read meanwhile. A send ring holds S bytes; Send never
// waits. A closed session is freed by Pump once no operation is in flight
// (a pending connect and the first receive count as well, from before the
// session is heard of), no event waits in the ring (none of its own can
// then be left) and 50 ms (of Os::GetTickCount) have passed. Every
// completion carries the generation of the record it was started for; one
// of an earlier life of the record is dropped.
//
// Acceptors: ReleaseAcceptor stops listening and returns at once; accepts
// still in flight may wait for room in the event ring, which only Pump
// makes, so the acceptor is deleted by a later Pump once they have ended.
//
// Threads: the interface operations and Pump on the owner's thread (Pump may
// be re-entered from a sink callback; each nesting depth hands frames over
// in a buffer of its own); completions on the workers. Locks: the event
// ring's producers, the free list, the buffer pool, the deferred accepts,
// the acceptor list; never two at once. Socket errors are the system's
// error numbers.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Socket/IoService.h"
#include "net/BufferPool.h"
#include "net/INetManager.h"
#include "net/NetEvent.h"
#include "net/RingBuffer.h"

namespace Sock {
class TcpListener;
class TcpSocket;
}

struct IOCPAcceptor;

// Sizes of the event ring: the events it holds and those kept for the
// owner's thread. Tests make them small to fill the ring; the factory uses
// these.
struct IOCPEventLimits {
  int eventRingEvents = 10000;
  int waitingReserveEvents = 1000;
};

struct IOCPSession {
  std::unique_ptr<Sock::TcpSocket> socket;
  void* owner = nullptr; // the session itself, or the acceptor that accepted it
  uint32_t userData = 0;
  uint8_t* sendBuffer = nullptr;
  uint8_t* recvBuffer = nullptr;
  uint8_t* sendRingStorage = nullptr;
  uint8_t* recvRingStorage = nullptr;
  int32_t sendSize = 0;
  int32_t recvSize = 0;
  RingBuffer recvRing;
  RingBuffer sendRing;
  IPacketParser* parser = nullptr;
  class CIOCPNetManager* manager = nullptr;
  // 0 free, 1 connecting, 3 connected, 5 closing.
  std::atomic<int32_t> state{0};
  std::atomic<int32_t> pendingRecv{0};
  std::atomic<int32_t> pendingSend{0};
  std::atomic<int32_t> queuedBytes{0};
  // Pump is handing over one of this session's events (the owner's thread
  // only): a Pump entered from the sink must not free it meanwhile.
  int32_t handling = 0;
  int32_t held = 0;      // receive buffer bytes; the completing worker's
  int32_t sendChunk = 0; // bytes of the send in flight; the completing worker's
  std::atomic<uint32_t> localAddress{0};
  std::atomic<uint16_t> localPort{0};
  std::atomic<uint32_t> remoteAddress{0};
  std::atomic<uint16_t> remotePort{0};
  std::atomic<uint32_t> closeTick{0};
  // Lives of this record; the completions of an earlier one are dropped.
  std::atomic<uint32_t> generation{0};
  // Its terminated or error event was handed over (owner's thread only): an
  // established event behind it is not.
  bool ended = false;
  IOCPAcceptor* acceptor = nullptr; // while an accept is in flight
  int32_t acceptSlot = -1;
};

class CIOCPNetManager : public INetManager, private Sock::CompletionSink {
public:
  static constexpr int kSessions = 1000;
  static constexpr int kEventRingEvents = 10000;
  static constexpr int kWaitingReserveEvents = 1000;
  static constexpr int kAcceptSlots = 256;
  static constexpr uint32_t kScratchSize = 1u << 20;
  static constexpr uint32_t kCloseDelayMs = 50;

  using Limits = IOCPEventLimits;

  CIOCPNetManager() : CIOCPNetManager(Limits{}) {}
  explicit CIOCPNetManager(Limits limits);
  ~CIOCPNetManager() override;

  // The factory's start: false for a null sink or when a part cannot start.
  bool Start(ISessionManager* sink);

  void* Connect(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) override;
  void* Listen(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) override;
  bool Send(void* session, const void* bytes, int length) override;
  void Close(void* session) override;
  void ReleaseAcceptor(void* acceptor) override;
  intptr_t GetSocket(void* session) override;
  bool SetUserData(void* session, uint32_t data) override;
  uint32_t GetUserData(void* session) override;
  bool SetAcceptorUserData(void* acceptor, uint32_t data) override;
  uint32_t GetAcceptorUserData(void* acceptor) override;
  uint32_t GetRemoteAddress(void* session) override;
  uint16_t GetRemotePort(void* session) override;
  uint32_t GetLocalAddress(void* session) override;
  uint16_t GetLocalPort(void* session) override;
  // Hands events over until none is left or `budgetMs` (unsigned tick
  // difference) has passed since the call; 0 hands over exactly one.
  bool Pump(uint32_t budgetMs) override;
  void Release() override;

  // Diagnostics: a session's state (-1 for an unknown handle), free
  // sessions, events in the ring, the listening port of an acceptor, worker threads.
  int32_t GetSessionState(void* session);
  int FreeSessions();
  int QueuedEvents() const;
  uint16_t GetAcceptorPort(void* acceptor);
  unsigned Workers() const;

  // Tests only: called on the worker right after a connected session's
  // established event is queued and before its first receive starts, so a
  // test can hold the worker there. Set before any Connect.
  void SetEstablishedHookForTest(std::function<void(void*)> hook) { m_EstablishedHook = std::move(hook); }

private:
  enum Op : int { kOpRecv = 0, kOpSend = 1, kOpConnect = 2, kOpAccept = 3 };

  void OnCompletion(const Sock::Completion& c) override;
  void OnConnected(IOCPSession* s, int error);
  void OnReceived(IOCPSession* s, int32_t bytes, int error);
  void OnSent(IOCPSession* s, int32_t bytes, int error);
  void OnAccepted(IOCPSession* s, int error);

  IOCPSession* Valid(void* handle);
  IOCPAcceptor* ValidAcceptor(void* handle);
  IOCPSession* TakeFree();
  void PutFree(IOCPSession* s);
  bool SetupBuffers(IOCPSession* s, int recvSize, int sendSize);
  void ReleaseBuffers(IOCPSession* s);
  void FreeSession(IOCPSession* s);
  void PostReceive(IOCPSession* s);
  void StartReceive(IOCPSession* s); // the receive already counted
  int Op(int kind, const IOCPSession* s) const;
  bool PostAccept(IOCPAcceptor* a, int slot);
  void RetryDeferredAccept();
  void DeleteRetiredAcceptors(); // those whose accepts have all ended

  // Queues events: workers may wait for room, the owner's thread never.
  void QueueEvent(const NetEvent& e, bool mayWait);
  void QueueEvents(const NetEvent* events, int count);
  void CloseWithError(IOCPSession* s, int code, int socketError, bool mayWait);
  bool TakeEvent(NetEvent& e);
  void HandleEvent(const NetEvent& e, int depth);
  void ServiceClosing();
  uint8_t* ScratchFor(int depth, int length);

  Limits m_Limits;
  std::mutex m_EventLock; // producers of m_EventRing
  RingBuffer m_EventRing;
  std::deque<NetEvent> m_SideEvents; // owner's thread only
  ISessionManager* m_pSink = nullptr;
  std::unique_ptr<Sock::IoService> m_Service;

  std::unique_ptr<IOCPSession[]> m_Sessions;
  std::mutex m_FreeLock;
  std::deque<IOCPSession*> m_FreeList;
  std::deque<IOCPSession*> m_Closing; // owner's thread only
  BufferPool m_Pool;
  std::mutex m_DeferredLock;
  std::deque<std::pair<IOCPAcceptor*, int>> m_DeferredAccepts;
  std::mutex m_AcceptorLock;
  std::vector<IOCPAcceptor*> m_Acceptors;
  std::vector<IOCPAcceptor*> m_RetiredAcceptors; // owner's thread only

  struct Scratch {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
  };
  std::vector<Scratch> m_Scratch; // by Pump nesting depth
  int m_PumpDepth = 0;
  std::atomic<bool> m_Stopping{false};
  std::function<void(void*)> m_EstablishedHook;
};
