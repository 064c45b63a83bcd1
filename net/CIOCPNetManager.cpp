#include "net/CIOCPNetManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Platform/Os/OsThread.h"
#include "Platform/Os/Tick.h"
#include "Platform/Socket/Ipv4Address.h"
#include "Platform/Socket/TcpListener.h"
#include "Platform/Socket/TcpSocket.h"
#include "net/CompletionOp.h"
#include "net/FrameCutter.h"
#include "net/SessionBuffers.h"

struct IOCPAcceptor {
  int32_t recvSize = 0;
  int32_t sendSize = 0;
  uint32_t userData = 0;
  std::atomic<int32_t> state{0}; // 2 listening, 5 stopping
  IPacketParser* parser = nullptr;
  CIOCPNetManager* manager = nullptr;
  std::unique_ptr<Sock::TcpListener> listener;
  std::atomic<int32_t> acceptsInFlight{0};
};

namespace {

constexpr int kEventSize = static_cast<int>(sizeof(NetEvent));

bool ChangeState(std::atomic<int32_t>& state, int32_t from, int32_t to) {
  return state.compare_exchange_strong(from, to, std::memory_order_acq_rel);
}

} // namespace

CIOCPNetManager::CIOCPNetManager(Limits limits) : m_Limits(limits) {}

CIOCPNetManager::~CIOCPNetManager() {
  if (m_Service)
    m_Service->Stop();
}

bool CIOCPNetManager::Start(ISessionManager* sink) {
  if (!sink)
    return false;
  m_pSink = sink;
  if (!m_EventRing.Init(nullptr, (m_Limits.eventRingEvents + 1) * kEventSize))
    return false;
  m_Service = std::make_unique<Sock::IoService>(static_cast<Sock::CompletionSink*>(this));
  m_Sessions.reset(new (std::nothrow) IOCPSession[kSessions]);
  if (!m_Sessions)
    return false;
  for (int i = 0; i < kSessions; ++i) {
    IOCPSession& s = m_Sessions[i];
    s.socket = std::make_unique<Sock::TcpSocket>(*m_Service);
    s.manager = this;
    m_FreeList.push_back(&s);
  }
  m_Scratch.resize(1);
  m_Scratch[0].bytes.reset(new (std::nothrow) uint8_t[kScratchSize]);
  if (!m_Scratch[0].bytes)
    return false;
  m_Scratch[0].size = kScratchSize;
  m_Stopping = false;
  return m_Service->Start(2 * Os::UsableProcessorCount());
}

void CIOCPNetManager::Release() {
  m_Stopping = true;
  if (m_Service)
    m_Service->Stop();
  {
    std::lock_guard<std::mutex> lock(m_AcceptorLock);
    for (IOCPAcceptor* a : m_Acceptors) {
      a->listener->Close();
      delete a;
    }
    m_Acceptors.clear();
  }
  // The workers have ended: no accept of a retired acceptor can still run.
  for (IOCPAcceptor* a : m_RetiredAcceptors)
    delete a;
  m_RetiredAcceptors.clear();
  m_DeferredAccepts.clear();
  m_Scratch.clear();
  if (m_Sessions) {
    for (int i = 0; i < kSessions; ++i) {
      IOCPSession& s = m_Sessions[i];
      s.socket->AbortiveClose();
      ReleaseBuffers(&s);
    }
    m_Sessions.reset();
  }
  m_Pool.Clear();
  m_pSink = nullptr;
  delete this;
}

unsigned CIOCPNetManager::Workers() const { return m_Service ? m_Service->Workers() : 0; }

// ---- sessions and handles -------------------------------------------------

IOCPSession* CIOCPNetManager::Valid(void* handle) {
  if (!handle || !m_Sessions)
    return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(m_Sessions.get());
  const auto p = reinterpret_cast<uintptr_t>(handle);
  if (p < base)
    return nullptr;
  const uintptr_t offset = p - base;
  if (offset >= sizeof(IOCPSession) * kSessions || offset % sizeof(IOCPSession) != 0)
    return nullptr;
  return &m_Sessions[offset / sizeof(IOCPSession)];
}

IOCPAcceptor* CIOCPNetManager::ValidAcceptor(void* handle) {
  if (!handle)
    return nullptr;
  std::lock_guard<std::mutex> lock(m_AcceptorLock);
  auto it = std::find(m_Acceptors.begin(), m_Acceptors.end(), static_cast<IOCPAcceptor*>(handle));
  return it == m_Acceptors.end() ? nullptr : *it;
}

IOCPSession* CIOCPNetManager::TakeFree() {
  std::lock_guard<std::mutex> lock(m_FreeLock);
  if (m_FreeList.empty())
    return nullptr;
  IOCPSession* s = m_FreeList.front();
  m_FreeList.pop_front();
  return s;
}

void CIOCPNetManager::PutFree(IOCPSession* s) {
  std::lock_guard<std::mutex> lock(m_FreeLock);
  m_FreeList.push_back(s);
}

int CIOCPNetManager::QueuedEvents() const {
  return m_EventRing.Size() / kEventSize + static_cast<int>(m_SideEvents.size());
}

int CIOCPNetManager::FreeSessions() {
  std::lock_guard<std::mutex> lock(m_FreeLock);
  return static_cast<int>(m_FreeList.size());
}

bool CIOCPNetManager::SetupBuffers(IOCPSession* s, int recvSize, int sendSize) {
  if (!SetupSessionBuffers(m_Pool, s, recvSize, sendSize))
    return false;
  s->sendChunk = 0;
  return true;
}

void CIOCPNetManager::ReleaseBuffers(IOCPSession* s) { ReleaseSessionBuffers(m_Pool, s); }

void CIOCPNetManager::FreeSession(IOCPSession* s) {
  // Whatever of the old life might still complete is stale from here on.
  s->generation.fetch_add(1, std::memory_order_acq_rel);
  s->ended = false;
  s->socket->Close();
  ReleaseBuffers(s);
  s->owner = nullptr;
  s->userData = 0;
  s->parser = nullptr;
  s->pendingRecv = 0;
  s->pendingSend = 0;
  s->queuedBytes = 0;
  s->handling = 0;
  s->held = 0;
  s->sendChunk = 0;
  s->localAddress = 0;
  s->localPort = 0;
  s->remoteAddress = 0;
  s->remotePort = 0;
  s->closeTick = 0;
  s->acceptor = nullptr;
  s->acceptSlot = -1;
  s->state.store(0, std::memory_order_release);
  PutFree(s);
}

int32_t CIOCPNetManager::GetSessionState(void* session) {
  IOCPSession* s = Valid(session);
  return s ? s->state.load(std::memory_order_acquire) : -1;
}

// ---- events ---------------------------------------------------------------

void CIOCPNetManager::QueueEvents(const NetEvent* events, int count) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_EventLock);
      const int pushed = m_EventRing.PushEvents(events, count, m_Limits.waitingReserveEvents * kEventSize);
      events += pushed;
      count -= pushed;
    }
    if (count == 0 || m_Stopping.load(std::memory_order_relaxed))
      return;
    Os::SleepMs(1);
  }
}

void CIOCPNetManager::QueueEvent(const NetEvent& e, bool mayWait) {
  if (mayWait) {
    QueueEvents(&e, 1);
    return;
  }
  // The owner's thread is the ring's only consumer and must not wait for
  // it. An event the full ring cannot take waits aside (and so do the ones
  // after it, to keep their order) until Pump has emptied the ring.
  if (m_SideEvents.empty()) {
    std::lock_guard<std::mutex> lock(m_EventLock);
    if (m_EventRing.Push(kEventSize, &e))
      return;
  }
  m_SideEvents.push_back(e);
}

bool CIOCPNetManager::TakeEvent(NetEvent& e) {
  if (m_EventRing.Pop(kEventSize, &e))
    return true;
  if (m_SideEvents.empty())
    return false;
  e = m_SideEvents.front();
  m_SideEvents.pop_front();
  return true;
}

void CIOCPNetManager::CloseWithError(IOCPSession* s, int code, int socketError, bool mayWait) {
  if (!ChangeState(s->state, 3, 5))
    return;
  s->closeTick = Os::GetTickCount();
  if (code == 0) {
    QueueEvent(NetEvent{kNetEventTerminated, 0, 0, s, nullptr}, mayWait);
    return;
  }
  s->socket->ShutdownSend();
  QueueEvent(NetEvent{kNetEventError, code, code == kNetSocketFailure ? socketError : 0, s, nullptr}, mayWait);
}

// ---- the owner's operations -----------------------------------------------

void* CIOCPNetManager::Connect(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) {
  IOCPSession* s = TakeFree();
  if (!s)
    return nullptr;
  if (!SetupBuffers(s, recvSize, sendSize)) {
    PutFree(s);
    return nullptr;
  }
  s->parser = parser;
  s->owner = s;
  s->state.store(1, std::memory_order_release);
  const uint32_t address = Sock::ParseIPv4(ip);
  const uint16_t netPort = Sock::HostToNet16(port);
  s->remoteAddress = address;
  s->remotePort = netPort;
  int error = 0;
  if (!s->socket->Open(&error)) {
    s->state.store(5, std::memory_order_release); // failed: a Close has nothing to end
    QueueEvent(NetEvent{kNetEventError, kNetConnectFailure, error, s, nullptr}, false);
    return s;
  }
  // The connect counts as a pending receive: the record is not freed under
  // the worker that completes it.
  s->pendingRecv.fetch_add(1, std::memory_order_acq_rel);
  s->socket->AsyncConnect(address, netPort, s, Op(kOpConnect, s));
  return s;
}

bool CIOCPNetManager::Send(void* session, const void* bytes, int length) {
  IOCPSession* s = Valid(session);
  if (!s)
    return false;
  if (length == 0)
    return true;
  if (length < 0 || !bytes)
    return false;
  if (s->state.load(std::memory_order_acquire) != 3)
    return false;
  if (!s->sendRing.Push(length, bytes)) {
    CloseWithError(s, kNetSendRingFull, 0, false);
    return false;
  }
  if (s->queuedBytes.fetch_add(length, std::memory_order_acq_rel) == 0) {
    // Nothing in flight: a kick makes a worker start the send.
    s->pendingSend.fetch_add(1, std::memory_order_acq_rel);
    if (!m_Service->Post(s, Op(kOpSend, s), -1)) {
      s->pendingSend.fetch_sub(1, std::memory_order_acq_rel);
      CloseWithError(s, kNetSocketFailure, 0, false);
      return false;
    }
  }
  return true;
}

void CIOCPNetManager::Close(void* session) {
  IOCPSession* s = Valid(session);
  if (!s)
    return;
  int32_t state = s->state.load(std::memory_order_acquire);
  for (;;) {
    if (state == 3) {
      if (s->state.compare_exchange_weak(state, 5, std::memory_order_acq_rel))
        break;
    } else if (state == 1) {
      if (s->state.compare_exchange_weak(state, 5, std::memory_order_acq_rel)) {
        // A pending connect is given up: closing the socket ends it (its
        // completion then finds the session closed and says nothing).
        s->socket->Close();
        break;
      }
    } else {
      return;
    }
  }
  s->closeTick = Os::GetTickCount();
  QueueEvent(NetEvent{kNetEventTerminated, 0, 0, s, nullptr}, false);
}

intptr_t CIOCPNetManager::GetSocket(void* session) {
  IOCPSession* s = Valid(session);
  return s ? s->socket->NativeHandle() : -1;
}

bool CIOCPNetManager::SetUserData(void* session, uint32_t data) {
  IOCPSession* s = Valid(session);
  if (!s)
    return false;
  s->userData = data;
  return true;
}

uint32_t CIOCPNetManager::GetUserData(void* session) {
  IOCPSession* s = Valid(session);
  return s ? s->userData : 0;
}

uint32_t CIOCPNetManager::GetRemoteAddress(void* session) {
  IOCPSession* s = Valid(session);
  return s ? s->remoteAddress.load() : 0;
}

uint16_t CIOCPNetManager::GetRemotePort(void* session) {
  IOCPSession* s = Valid(session);
  return s ? s->remotePort.load() : 0;
}

uint32_t CIOCPNetManager::GetLocalAddress(void* session) {
  IOCPSession* s = Valid(session);
  return s ? s->localAddress.load() : 0;
}

uint16_t CIOCPNetManager::GetLocalPort(void* session) {
  IOCPSession* s = Valid(session);
  return s ? s->localPort.load() : 0;
}

// ---- Pump -------------------------------------------------------------------

uint8_t* CIOCPNetManager::ScratchFor(int depth, int length) {
  if (static_cast<size_t>(depth) >= m_Scratch.size())
    m_Scratch.resize(static_cast<size_t>(depth) + 1);
  Scratch& scratch = m_Scratch[static_cast<size_t>(depth)];
  const auto need = static_cast<uint32_t>(length);
  if (need > scratch.size || !scratch.bytes) {
    // Grown only for a longer frame; a depth's buffer is never shared with
    // an outer Pump still handing its frame over.
    const uint32_t size = std::max(need, scratch.size == 0 ? 64u * 1024u : scratch.size);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (!bytes)
      return nullptr;
    scratch.bytes = std::move(bytes);
    scratch.size = size;
  }
  return scratch.bytes.get();
}

void CIOCPNetManager::HandleEvent(const NetEvent& e, int depth) {
  auto* s = static_cast<IOCPSession*>(e.session);
  switch (e.type) {
  case kNetEventEstablished:
    // A Close that came while the worker was queueing this event has ended
    // the session already: nobody hears of it being established.
    if (!s->ended)
      m_pSink->OnEstablish(e.owner, s);
    break;
  case kNetEventTerminated:
    s->ended = true;
    m_pSink->OnTerminate(s);
    m_Closing.push_back(s);
    break;
  case kNetEventData:
    if (e.a == -1) {
      // The receive ring had no room; its frames are handed over now.
      s->pendingRecv.fetch_add(1, std::memory_order_acq_rel);
      if (!m_Service->Post(s, Op(kOpRecv, s), -1))
        s->pendingRecv.fetch_sub(1, std::memory_order_acq_rel);
      break;
    }
    {
      uint8_t* frame = ScratchFor(depth, e.a);
      if (!frame || !s->recvRing.Pop(e.a, frame)) {
        CloseWithError(s, kNetFrameTooLong, 0, false);
        break;
      }
      m_pSink->OnRecv(s, frame, e.a);
    }
    break;
  case kNetEventError:
    s->ended = true;
    m_pSink->OnError(s->owner, s, e.a, e.b);
    if (e.a != kNetConnectFailure)
      m_pSink->OnTerminate(s);
    m_Closing.push_back(s);
    break;
  default: break;
  }
}

void CIOCPNetManager::ServiceClosing() {
  if (m_Closing.empty())
    return;
  IOCPSession* s = m_Closing.front();
  m_Closing.pop_front();
  const bool waited = Os::GetTickCount() - s->closeTick.load() > kCloseDelayMs;
  if (waited && s->pendingSend.load(std::memory_order_acquire) == 0 && s->socket->IsOpen())
    s->socket->Close();
  // With nothing in flight every event of the session is in the ring or
  // handed over; with the ring empty none is left.
  if (waited && s->handling == 0 && s->pendingRecv.load(std::memory_order_acquire) == 0 &&
      s->pendingSend.load(std::memory_order_acquire) == 0 && m_EventRing.Size() == 0 && m_SideEvents.empty()) {
    FreeSession(s);
    return;
  }
  m_Closing.push_back(s);
}

bool CIOCPNetManager::Pump(uint32_t budgetMs) {
  // The whole ring is drained without looking at the clock.
  const bool timed = budgetMs != 0xFFFFFFFFu;
  const uint32_t start = timed ? Os::GetTickCount() : 0;
  const int depth = m_PumpDepth++;
  struct DepthGuard {
    int& d;
    ~DepthGuard() { --d; }
  } guard{m_PumpDepth};
  if (!m_RetiredAcceptors.empty())
    DeleteRetiredAcceptors();
  RetryDeferredAccept();
  ServiceClosing();
  NetEvent e;
  while (TakeEvent(e)) {
    auto* s = static_cast<IOCPSession*>(e.session);
    ++s->handling;
    struct Handled {
      int32_t& h;
      ~Handled() { --h; }
    } handled{s->handling};
    HandleEvent(e, depth);
    if (timed && Os::GetTickCount() - start >= budgetMs)
      return true;
    ServiceClosing();
  }
  // Drained: a closed session can be freed now that no event is left.
  ServiceClosing();
  return false;
}

// ---- completions (workers) --------------------------------------------------

void CIOCPNetManager::OnCompletion(const Sock::Completion& c) {
  auto* s = static_cast<IOCPSession*>(c.key);
  // Pending operations keep a record from being freed, so this is only a
  // guard: a completion of an earlier life never touches the present one.
  if (CompletionOpGeneration(c.op) != (s->generation.load(std::memory_order_acquire) & kCompletionGenerationMask))
    return;
  switch (CompletionOpKind(c.op)) {
  case kOpRecv: OnReceived(s, c.bytes, c.error); break;
  case kOpSend: OnSent(s, c.bytes, c.error); break;
  case kOpConnect: OnConnected(s, c.error); break;
  case kOpAccept: OnAccepted(s, c.error); break;
  default: break;
  }
}

int CIOCPNetManager::Op(int kind, const IOCPSession* s) const {
  return MakeCompletionOp(kind, s->generation.load(std::memory_order_acquire));
}

void CIOCPNetManager::PostReceive(IOCPSession* s) {
  s->pendingRecv.fetch_add(1, std::memory_order_acq_rel);
  StartReceive(s);
}

void CIOCPNetManager::StartReceive(IOCPSession* s) {
  s->socket->AsyncReceive(s->recvBuffer + s->held, s->recvSize - s->held, s, Op(kOpRecv, s));
}

void CIOCPNetManager::OnConnected(IOCPSession* s, int error) {
  struct Done { // the connect, counted by Connect
    std::atomic<int32_t>& pending;
    ~Done() { pending.fetch_sub(1, std::memory_order_acq_rel); }
  } done{s->pendingRecv};
  if (error != 0) {
    // Unless the owner closed it meanwhile (which ended the connect), the
    // failure is reported; no termination follows it.
    if (ChangeState(s->state, 1, 5)) {
      s->socket->Close();
      QueueEvent(NetEvent{kNetEventError, kNetConnectFailure, error, s, nullptr}, true);
    }
    return;
  }
  uint32_t address = 0;
  uint16_t port = 0;
  if (s->socket->LocalAddress(&address, &port)) {
    s->localAddress = address;
    s->localPort = port;
  }
  if (!ChangeState(s->state, 1, 3))
    return; // closed while connecting: the closing queue shuts the socket
  // The first receive is counted before anyone can hear of the session and
  // close it, so the record cannot be freed (and reused) under this worker.
  s->pendingRecv.fetch_add(1, std::memory_order_acq_rel);
  QueueEvent(NetEvent{kNetEventEstablished, 0, 0, s, s->owner}, true);
  if (m_EstablishedHook)
    m_EstablishedHook(s);
  StartReceive(s);
}

void CIOCPNetManager::OnReceived(IOCPSession* s, int32_t bytes, int error) {
  struct Done {
    std::atomic<int32_t>& pending;
    ~Done() { pending.fetch_sub(1, std::memory_order_acq_rel); }
  } done{s->pendingRecv};
  if (error != 0)
    CloseWithError(s, kNetSocketFailure, error, true);
  if (s->state.load(std::memory_order_acquire) != 3)
    return;
  if (bytes == 0) {
    // The peer closed its side.
    if (ChangeState(s->state, 3, 5)) {
      s->closeTick = Os::GetTickCount();
      QueueEvent(NetEvent{kNetEventTerminated, 0, 0, s, nullptr}, true);
    }
    return;
  }
  if (bytes > 0)
    s->held += std::min(bytes, s->recvSize - s->held);
  // Data events go out in batches: one lock and one copy for many frames.
  NetEvent batch[128];
  int batched = 0;
  const FrameCut cut = CutFrames(s->recvBuffer, s->held, s->recvSize, s->parser, s->recvRing, [&](int length) {
    batch[batched++] = NetEvent{kNetEventData, length, 0, s, nullptr};
    if (batched == 128) {
      QueueEvents(batch, batched);
      batched = 0;
    }
  });
  if (batched > 0)
    QueueEvents(batch, batched);
  if (cut.error != 0) {
    if (ChangeState(s->state, 3, 5)) {
      s->closeTick = Os::GetTickCount();
      s->socket->ShutdownSend();
      QueueEvent(NetEvent{kNetEventError, cut.error, 0, s, nullptr}, true);
    }
    return;
  }
  if (s->held >= s->recvSize || cut.ringFull) {
    // Nothing is read until Pump has handed over the frames before these:
    // it answers the request with a kick that cuts again.
    QueueEvent(NetEvent{kNetEventData, -1, 0, s, nullptr}, true);
    return;
  }
  PostReceive(s);
}

void CIOCPNetManager::OnSent(IOCPSession* s, int32_t bytes, int error) {
  struct Done {
    std::atomic<int32_t>& pending;
    ~Done() { pending.fetch_sub(1, std::memory_order_acq_rel); }
  } done{s->pendingSend};
  if (error != 0 || bytes == 0) {
    CloseWithError(s, kNetSocketFailure, error, true);
    return;
  }
  const int32_t state = s->state.load(std::memory_order_acquire);
  if (state != 3 && state != 5)
    return;
  const int32_t n = bytes < 0 ? 0 : bytes; // -1: the kick of Send
  if (n >= s->sendChunk) {
    const int32_t old = s->queuedBytes.fetch_sub(n, std::memory_order_acq_rel);
    if (n >= old) {
      s->sendChunk = 0;
      return;
    }
    const int32_t next = std::min(old - n, s->sendSize);
    if (!s->sendRing.Pop(next, s->sendBuffer)) {
      s->sendChunk = 0;
      CloseWithError(s, kNetSocketFailure, 0, true);
      return;
    }
    s->sendChunk = next;
  } else {
    s->queuedBytes.fetch_sub(n, std::memory_order_acq_rel);
    std::memmove(s->sendBuffer, s->sendBuffer + n, static_cast<size_t>(s->sendChunk - n));
    s->sendChunk -= n;
  }
  s->pendingSend.fetch_add(1, std::memory_order_acq_rel);
  s->socket->AsyncSend(s->sendBuffer, s->sendChunk, s, Op(kOpSend, s));
}

// ---- listening --------------------------------------------------------------

void* CIOCPNetManager::Listen(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) {
  if (recvSize <= 0 || sendSize <= 0)
    return nullptr;
  auto* a = new (std::nothrow) IOCPAcceptor;
  if (!a)
    return nullptr;
  a->recvSize = recvSize;
  a->sendSize = sendSize;
  a->parser = parser;
  a->manager = this;
  a->listener = std::make_unique<Sock::TcpListener>(*m_Service);
  const bool any = ip && (std::strcmp(ip, "0.0.0.0") == 0 || std::strcmp(ip, "0") == 0);
  const uint32_t address = any ? 0 : Sock::ParseIPv4(ip);
  if (!a->listener->Open(address, Sock::HostToNet16(port), kAcceptSlots)) {
    delete a;
    return nullptr;
  }
  a->state = 2;
  {
    std::lock_guard<std::mutex> lock(m_AcceptorLock);
    m_Acceptors.push_back(a);
  }
  for (int slot = 0; slot < kAcceptSlots; ++slot) {
    if (!PostAccept(a, slot)) {
      ReleaseAcceptor(a);
      return nullptr;
    }
  }
  return a;
}

bool CIOCPNetManager::PostAccept(IOCPAcceptor* a, int slot) {
  IOCPSession* s = TakeFree();
  if (!s)
    return false;
  s->parser = a->parser;
  s->acceptor = a;
  s->acceptSlot = slot;
  a->acceptsInFlight.fetch_add(1, std::memory_order_acq_rel);
  a->listener->AsyncAccept(*s->socket, s, Op(kOpAccept, s));
  return true;
}

void CIOCPNetManager::RetryDeferredAccept() {
  std::pair<IOCPAcceptor*, int> entry;
  {
    std::lock_guard<std::mutex> lock(m_DeferredLock);
    if (m_DeferredAccepts.empty())
      return;
    entry = m_DeferredAccepts.front();
    m_DeferredAccepts.pop_front();
  }
  if (entry.first->state.load() != 2)
    return; // the acceptor is stopping: its slot is not wanted any more
  if (PostAccept(entry.first, entry.second))
    return;
  std::lock_guard<std::mutex> lock(m_DeferredLock);
  m_DeferredAccepts.push_back(entry);
}

void CIOCPNetManager::OnAccepted(IOCPSession* s, int error) {
  IOCPAcceptor* a = s->acceptor;
  const bool listening = a->state.load(std::memory_order_acquire) == 2;
  if (listening && !PostAccept(a, s->acceptSlot)) {
    std::lock_guard<std::mutex> lock(m_DeferredLock);
    m_DeferredAccepts.emplace_back(a, s->acceptSlot);
  }
  if (error == 0 && listening && SetupBuffers(s, a->recvSize, a->sendSize)) {
    uint32_t address = 0;
    uint16_t port = 0;
    if (s->socket->LocalAddress(&address, &port)) {
      s->localAddress = address;
      s->localPort = port;
    }
    if (s->socket->RemoteAddress(&address, &port)) {
      s->remoteAddress = address;
      s->remotePort = port;
    }
    s->owner = a;
    s->acceptor = nullptr;
    s->acceptSlot = -1;
    s->state.store(3, std::memory_order_release);
    // Counted before anyone can hear of the session (see OnConnected).
    s->pendingRecv.fetch_add(1, std::memory_order_acq_rel);
    QueueEvent(NetEvent{kNetEventEstablished, 0, 0, s, a}, true);
    StartReceive(s);
  } else {
    FreeSession(s);
  }
  a->acceptsInFlight.fetch_sub(1, std::memory_order_acq_rel);
}

void CIOCPNetManager::ReleaseAcceptor(void* acceptor) {
  IOCPAcceptor* a = ValidAcceptor(acceptor);
  if (!a)
    return;
  a->state = 5;
  a->listener->Close(); // ends the accepts in flight
  {
    std::lock_guard<std::mutex> lock(m_AcceptorLock);
    std::erase(m_Acceptors, a);
  }
  // An accept in flight may be waiting for room in the event ring, which
  // only Pump on this thread makes: waiting for it here could last for
  // ever. The acceptor goes once its last accept has ended.
  m_RetiredAcceptors.push_back(a);
  DeleteRetiredAcceptors();
}

void CIOCPNetManager::DeleteRetiredAcceptors() {
  std::erase_if(m_RetiredAcceptors, [this](IOCPAcceptor* a) {
    if (a->acceptsInFlight.load(std::memory_order_acquire) > 0)
      return false;
    // No accept runs, so none can defer its slot any more.
    {
      std::lock_guard<std::mutex> lock(m_DeferredLock);
      std::erase_if(m_DeferredAccepts, [a](const auto& entry) { return entry.first == a; });
    }
    delete a;
    return true;
  });
}

bool CIOCPNetManager::SetAcceptorUserData(void* acceptor, uint32_t data) {
  IOCPAcceptor* a = ValidAcceptor(acceptor);
  if (!a)
    return false;
  a->userData = data;
  return true;
}

uint32_t CIOCPNetManager::GetAcceptorUserData(void* acceptor) {
  IOCPAcceptor* a = ValidAcceptor(acceptor);
  return a ? a->userData : 0;
}

uint16_t CIOCPNetManager::GetAcceptorPort(void* acceptor) {
  IOCPAcceptor* a = ValidAcceptor(acceptor);
  return a ? a->listener->LocalPort() : 0;
}
