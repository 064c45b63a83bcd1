#pragma once
// The single-threaded socket manager (kind 2): non-blocking sockets whose
// readiness a polled completion queue reports; every socket call, every
// command and every sink callback happens on the thread that pumps. Pump
// first runs what the queue has ready (connects, readiness, queued
// commands), then hands events to the sink.
//
// Limits: 64 sessions, no listening (Listen gives null). Rings of 256
// events and 256 commands; since producer and consumer share one thread and
// neither may wait for the other, what a full ring cannot take waits in an
// overflow queue behind it, in order, and nothing is lost. A closed session
// is freed by the next Pump.
//
// Flow, cutting and error codes as CIOCPNetManager. Pump's argument is a
// count of events (as a signed number; 0 or less hands over one).
//
// Threads: one. The owner calls every operation and Pump on the same
// thread; nothing is locked.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Platform/Socket/IoService.h"
#include "net/BufferPool.h"
#include "net/INetManager.h"
#include "net/NetEvent.h"
#include "net/RingBuffer.h"

namespace Sock {
class TcpSocket;
}

struct AsyncSession {
  std::unique_ptr<Sock::TcpSocket> socket;
  void* owner = nullptr;
  uint32_t userData = 0;
  IPacketParser* parser = nullptr;
  int32_t state = 0; // 0 free, 1 connecting, 3 connected, 5 closing
  uint8_t* sendBuffer = nullptr;
  uint8_t* recvBuffer = nullptr;
  uint8_t* sendRingStorage = nullptr;
  uint8_t* recvRingStorage = nullptr;
  int32_t recvSize = 0;
  int32_t sendSize = 0;
  RingBuffer sendRing;
  RingBuffer recvRing;
  int32_t queuedBytes = 0;
  int32_t held = 0;
  // Counts the sockets this record had: completions of an earlier socket
  // are told apart and dropped.
  uint32_t generation = 0;
  bool readArmed = false;
  bool writeArmed = false;
  bool resumeAsked = false;
};

class CAsyncNetManager : public INetManager, private Sock::CompletionSink {
public:
  static constexpr int kSessions = 64;
  static constexpr int kRingEntries = 256;
  static constexpr uint32_t kScratchSize = 1u << 20;

  CAsyncNetManager();
  ~CAsyncNetManager() override;

  bool Start(ISessionManager* sink);

  void* Connect(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) override;
  void* Listen(const char*, uint16_t, int, int, IPacketParser*) override { return nullptr; }
  bool Send(void* session, const void* bytes, int length) override;
  void Close(void* session) override;
  void ReleaseAcceptor(void*) override {}
  intptr_t GetSocket(void* session) override;
  bool SetUserData(void* session, uint32_t data) override;
  uint32_t GetUserData(void* session) override;
  bool SetAcceptorUserData(void*, uint32_t) override { return false; }
  uint32_t GetAcceptorUserData(void*) override { return 0; }
  uint32_t GetRemoteAddress(void* session) override;
  uint16_t GetRemotePort(void* session) override;
  uint32_t GetLocalAddress(void* session) override;
  uint16_t GetLocalPort(void* session) override;
  bool Pump(uint32_t count) override;
  void Release() override;

  int32_t GetSessionState(void* session);
  int FreeSessions() const { return static_cast<int>(m_FreeList.size()); }

private:
  enum Op : int { kOpConnect = 1, kOpReadable = 2, kOpWritable = 3, kOpCommands = 4 };

  void OnCompletion(const Sock::Completion& c) override;
  AsyncSession* Valid(void* handle);
  bool SetupBuffers(AsyncSession* s, int recvSize, int sendSize);
  void ReleaseBuffers(AsyncSession* s);
  void FreeSession(AsyncSession* s);

  void QueueCommand(const NetEvent& command);
  void QueueEvent(const NetEvent& event);
  bool TakeEvent(NetEvent& event);
  void RunCommands();
  void RunCommand(const NetEvent& command);

  void DoConnect(AsyncSession* s, uint32_t address, uint16_t port);
  void OnConnected(AsyncSession* s, int error);
  void DoReceive(AsyncSession* s, int error);
  void DoSend(AsyncSession* s, int error);
  void CloseSocket(AsyncSession* s, int code, int error);
  void ArmRead(AsyncSession* s);
  void ArmWrite(AsyncSession* s);
  void HandleEvent(const NetEvent& event, int depth);
  uint8_t* ScratchFor(int depth, int length);

  std::unique_ptr<Sock::IoService> m_Service;
  std::unique_ptr<AsyncSession[]> m_Sessions;
  std::deque<AsyncSession*> m_FreeList;
  std::deque<AsyncSession*> m_Closing;
  BufferPool m_Pool;
  RingBuffer m_EventRing;
  std::deque<NetEvent> m_EventOverflow;
  RingBuffer m_CommandRing;
  std::deque<NetEvent> m_CommandOverflow;
  bool m_CommandsPosted = false;
  struct Scratch {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;
  };
  std::vector<Scratch> m_Scratch;
  int m_PumpDepth = 0;
  ISessionManager* m_pSink = nullptr;
};
