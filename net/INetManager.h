#pragma once
// The socket manager as its owner sees it, and the two interfaces the owner
// gives it: the sink that hears of every session event, and the parser that
// says where a frame ends.
//
// A socket manager opens TCP sessions, moves bytes on threads of its own (or
// on the pumping thread), cuts the incoming stream into frames with the
// session's parser and queues events; Pump, on the owner's thread, hands
// them to the sink. Session and acceptor handles are opaque; every operation
// checks them and answers false, -1 or 0 for a handle it does not know.
// Addresses and ports are in network order.
#include <cstdint>

// Says how long the frame at the front of `bytes` is. Called on the socket
// manager's threads, concurrently for different sessions: it may read only
// its arguments.
class IPacketParser {
public:
  // 0: not complete yet; > 0: the frame's length; < 0: the stream is broken.
  virtual int GetPacketLength(const uint8_t* bytes, int available) = 0;
  virtual ~IPacketParser() = default;
};

// Hears of sessions; called only from Pump, on the thread that pumps.
class ISessionManager {
public:
  virtual void OnEstablish(void* owner, void* session) = 0;
  virtual void OnTerminate(void* session) = 0;
  // code: one of NetError; every code but kNetConnectFailure is followed
  // by OnTerminate.
  virtual void OnError(void* owner, void* session, int code, int socketError) = 0;
  // One whole frame, valid until the callback returns.
  virtual void OnRecv(void* session, const uint8_t* frame, int length) = 0;
  virtual ~ISessionManager() = default;
};

class INetManager {
public:
  // A session connecting to the IPv4 address (dotted text) and port with a
  // receive buffer of `recvSize` and a send ring of `sendSize` bytes; null
  // when no session or buffer is free. The outcome arrives through Pump:
  // OnEstablish, or OnError with kNetConnectFailure.
  virtual void* Connect(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) = 0;
  // Listens for sessions of those sizes; the acceptor handle or null.
  virtual void* Listen(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) = 0;
  // Queues the bytes on a connected session; never waits. False when the
  // session is not connected, or when the bytes do not fit its send ring
  // (the session is then closed with kNetSendRingFull).
  virtual bool Send(void* session, const void* bytes, int length) = 0;
  // Closes a connected session, or gives up one still connecting (nothing
  // of it is heard afterwards but the end); OnTerminate follows through
  // Pump. A session closing already, or whose connect failed, is left as
  // it is.
  virtual void Close(void* session) = 0;
  // Stops listening; never waits for the thread that pumps. Sessions it
  // accepted live on.
  virtual void ReleaseAcceptor(void* acceptor) = 0;
  // The system socket of a session, or -1.
  virtual intptr_t GetSocket(void* session) = 0;
  virtual bool SetUserData(void* session, uint32_t data) = 0;
  virtual uint32_t GetUserData(void* session) = 0;
  virtual bool SetAcceptorUserData(void* acceptor, uint32_t data) = 0;
  virtual uint32_t GetAcceptorUserData(void* acceptor) = 0;
  virtual uint32_t GetRemoteAddress(void* session) = 0;
  virtual uint16_t GetRemotePort(void* session) = 0;
  virtual uint32_t GetLocalAddress(void* session) = 0;
  virtual uint16_t GetLocalPort(void* session) = 0;
  // Hands queued events to the sink (see the manager for what the argument
  // means); true when it stopped for the budget, false when none was left.
  virtual bool Pump(uint32_t budget) = 0;
  // Stops every thread and deletes the manager.
  virtual void Release() = 0;
  virtual ~INetManager() = default;
};

// Kinds of CreateNetManager.
enum NetManagerKind : int {
  kNetManagerCompletion = 0, // CIOCPNetManager: worker threads
  kNetManagerPolled = 2,     // CAsyncNetManager: everything on the pumping thread
};

// A started socket manager of that kind reporting to `sink`; null for an
// unknown kind, a version other than 1, a null sink or a failed start.
INetManager* CreateNetManager(int kind, ISessionManager* sink, int version);
