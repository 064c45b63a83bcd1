/*
 * Runs a fixed set of TCP sessions on the thread that calls Pump. The owner's calls queue commands
 * or send at once; Pump polls the service, whose completions run those commands and move bytes,
 * and then hands the resulting events to the sink. A session's state gates each step: 0 free, 1
 * connecting, 3 open, 5 ending. Its generation is stamped on each socket wait, so a completion
 * meant for an earlier socket is dropped. Start has to succeed before sessions can be used, and
 * Release ends the object.
 */
#include "net/CAsyncNetManager.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "Platform/Socket/Ipv4Address.h"
#include "Platform/Socket/TcpSocket.h"
#include "net/CompletionOp.h"
#include "net/FrameCutter.h"
#include "net/SessionBuffers.h"

namespace {

constexpr int kEntrySize = static_cast<int>(sizeof(NetEvent));

} // namespace

CAsyncNetManager::CAsyncNetManager() = default;

CAsyncNetManager::~CAsyncNetManager() {
  // The service holds this object as its completion sink, so it is stopped before the members go.
  if (m_Service)
    m_Service->Stop();
}

bool CAsyncNetManager::Start(ISessionManager* sink) {
  if (!sink)
    return false;
  m_pSink = sink;
  m_Service = std::make_unique<Sock::IoService>(static_cast<Sock::CompletionSink*>(this));
  m_Sessions.reset(new (std::nothrow) AsyncSession[kSessions]);
  if (!m_Sessions)
    return false;
  for (int i = 0; i < kSessions; ++i) {
    m_Sessions[i].socket = std::make_unique<Sock::TcpSocket>(*m_Service);
    m_FreeList.push_back(&m_Sessions[i]);
  }
  // Scratch for depth 0, the outermost Pump, is made up front; ScratchFor makes that of nested
  // calls when needed.
  m_Scratch.resize(1);
  m_Scratch[0].bytes.reset(new (std::nothrow) uint8_t[kScratchSize]);
  if (!m_Scratch[0].bytes)
    return false;
  m_Scratch[0].size = kScratchSize;
  if (!m_EventRing.Init(nullptr, (kRingEntries + 1) * kEntrySize) ||
      !m_CommandRing.Init(nullptr, (kRingEntries + 1) * kEntrySize))
    return false;
  return m_Service->Start(0);
}

void CAsyncNetManager::Release() {
  // Stopped before the sessions are torn down, since completions carry pointers to them.
  if (m_Service)
    m_Service->Stop();
  if (m_Sessions) {
    for (int i = 0; i < kSessions; ++i) {
      m_Sessions[i].socket->AbortiveClose();
      ReleaseBuffers(&m_Sessions[i]);
    }
    m_Sessions.reset();
  }
  m_Scratch.clear();
  // Comes after the sessions have given their buffers back, so those blocks are freed too.
  m_Pool.Clear();
  m_pSink = nullptr;
  // The object must have been made with new, and nothing may touch it after this call.
  delete this;
}

// Turns a caller's handle into a session by arithmetic alone, without reading through it: the
// offset must lie inside the array and on an element boundary. Twice the element size gives index
// 2, one byte more gives null. A free session passes as well, so the state has to be looked at
// separately.
AsyncSession* CAsyncNetManager::Valid(void* handle) {
  if (!handle || !m_Sessions)
    return nullptr;
  const auto base = reinterpret_cast<uintptr_t>(m_Sessions.get());
  const auto p = reinterpret_cast<uintptr_t>(handle);
  if (p < base)
    return nullptr;
  const uintptr_t offset = p - base;
  if (offset >= sizeof(AsyncSession) * kSessions || offset % sizeof(AsyncSession) != 0)
    return nullptr;
  return &m_Sessions[offset / sizeof(AsyncSession)];
}

int32_t CAsyncNetManager::GetSessionState(void* session) {
  AsyncSession* s = Valid(session);
  // -1 means the handle is not one of ours; a free session answers 0.
  return s ? s->state : -1;
}

bool CAsyncNetManager::SetupBuffers(AsyncSession* s, int recvSize, int sendSize) {
  if (!SetupSessionBuffers(m_Pool, s, recvSize, sendSize))
    return false;
  s->queuedBytes = 0;
  return true;
}

void CAsyncNetManager::ReleaseBuffers(AsyncSession* s) { ReleaseSessionBuffers(m_Pool, s); }

void CAsyncNetManager::FreeSession(AsyncSession* s) {
  // Waits still pending carry the old generation and no longer match in OnCompletion.
  ++s->generation;
  s->socket->Close();
  ReleaseBuffers(s);
  s->owner = nullptr;
  s->userData = 0;
  s->parser = nullptr;
  s->state = 0;
  s->queuedBytes = 0;
  s->held = 0;
  s->readArmed = s->writeArmed = s->resumeAsked = false;
  // Added at the back while Connect takes from the front, so the session freed longest ago is used
  // first.
  m_FreeList.push_back(s);
}

// ---- queues -------------------------------------------------------------------

void CAsyncNetManager::QueueCommand(const NetEvent& command) {
  // Producer and consumer share this thread: a full ring cannot be waited
  // for, so the command waits behind it instead.
  if (!m_CommandOverflow.empty() || !m_CommandRing.Push(kEntrySize, &command))
    m_CommandOverflow.push_back(command);
  // One post serves all commands queued until RunCommands clears the flag. A post that fails
  // leaves the flag false, and the next command tries again.
  if (!m_CommandsPosted) {
    m_CommandsPosted = m_Service->Post(nullptr, MakeCompletionOp(kOpCommands, 0), 0);
  }
}

void CAsyncNetManager::QueueEvent(const NetEvent& event) {
  // Once something waits in the overflow, later events must follow it there even if the ring has
  // room again, or they would overtake it.
  if (!m_EventOverflow.empty() || !m_EventRing.Push(kEntrySize, &event))
    m_EventOverflow.push_back(event);
}

bool CAsyncNetManager::TakeEvent(NetEvent& event) {
  // The ring goes first: nothing enters it while the overflow is in use, so its entries are the
  // older ones.
  if (m_EventRing.Pop(kEntrySize, &event))
    return true;
  if (m_EventOverflow.empty())
    return false;
  event = m_EventOverflow.front();
  m_EventOverflow.pop_front();
  return true;
}

void CAsyncNetManager::RunCommands() {
  // Cleared before the commands run, so that one queued from now on posts its own wake-up.
  m_CommandsPosted = false;
  NetEvent command;
  for (;;) {
    if (!m_CommandRing.Pop(kEntrySize, &command)) {
      if (m_CommandOverflow.empty())
        return;
      command = m_CommandOverflow.front();
      m_CommandOverflow.pop_front();
    }
    RunCommand(command);
  }
}

void CAsyncNetManager::RunCommand(const NetEvent& command) {
  auto* s = static_cast<AsyncSession*>(command.session);
  switch (command.type) {
  case kNetCommandConnect: DoConnect(s, static_cast<uint32_t>(command.a), static_cast<uint16_t>(command.b)); break;
  case kNetCommandClose:
    // Whoever queues a close sets state 5 first; a session freed in the meantime has state 0 and
    // is left alone.
    if (s->state == 5)
      CloseSocket(s, command.a, command.b);
    break;
  case kNetCommandSend: DoSend(s, 0); break;
  case kNetCommandResume:
    // Cleared before receiving, so DoReceive can ask for another resume if the ring is full again.
    s->resumeAsked = false;
    DoReceive(s, 0);
    break;
  default: break;
  }
}

// ---- the owner's operations -------------------------------------------------

void* CAsyncNetManager::Connect(const char* ip, uint16_t port, int recvSize, int sendSize, IPacketParser* parser) {
  if (m_FreeList.empty())
    return nullptr;
  AsyncSession* s = m_FreeList.front();
  m_FreeList.pop_front();
  if (!SetupBuffers(s, recvSize, sendSize)) {
    // Nothing was started, so the session returns to the front, where it was.
    m_FreeList.push_front(s);
    return nullptr;
  }
  s->parser = parser;
  // The session is its own owner value, so OnEstablish gets the handle returned here in both
  // arguments.
  s->owner = s;
  s->state = 1;
  // Address and port travel in the signed fields a and b, and RunCommand casts them back. No
  // socket is opened yet: the outcome reaches the sink through a later Pump.
  QueueCommand(NetEvent{kNetCommandConnect, static_cast<int32_t>(Sock::ParseIPv4(ip)),
                        static_cast<int32_t>(Sock::HostToNet16(port)), s, nullptr});
  return s;
}

bool CAsyncNetManager::Send(void* session, const void* bytes, int length) {
  AsyncSession* s = Valid(session);
  if (!s || length <= 0 || !bytes || s->state != 3)
    return false;
  // A push that fails ends the session, because leaving these bytes out would put a hole in the
  // stream.
  if (!s->sendRing.Push(length, bytes)) {
    s->state = 5;
    QueueCommand(NetEvent{kNetCommandClose, kNetSendRingFull, 0, s, nullptr});
    return false;
  }
  // Only bytes queued onto nothing start a send. With 100 waiting and 50 added the count becomes
  // 150, and the writable wait armed for the 100 takes them along. True means queued: a send that
  // fails in DoSend shows up as an event.
  const int32_t old = s->queuedBytes;
  s->queuedBytes += length;
  if (old == 0)
    DoSend(s, 0);
  return true;
}

void CAsyncNetManager::Close(void* session) {
  AsyncSession* s = Valid(session);
  // A pending connect is given up as well: its socket is closed when the
  // command runs, and a connect command not yet run does nothing.
  if (!s || (s->state != 3 && s->state != 1))
    return;
  s->state = 5;
  // Code 0 makes CloseSocket report a plain end, so the sink gets OnTerminate without OnError.
  QueueCommand(NetEvent{kNetCommandClose, 0, 0, s, nullptr});
}

intptr_t CAsyncNetManager::GetSocket(void* session) {
  AsyncSession* s = Valid(session);
  return s ? s->socket->NativeHandle() : -1;
}

bool CAsyncNetManager::SetUserData(void* session, uint32_t data) {
  AsyncSession* s = Valid(session);
  if (!s)
    return false;
  s->userData = data;
  return true;
}

uint32_t CAsyncNetManager::GetUserData(void* session) {
  AsyncSession* s = Valid(session);
  return s ? s->userData : 0;
}

uint32_t CAsyncNetManager::GetRemoteAddress(void* session) {
  AsyncSession* s = Valid(session);
  // Stays 0 for an unknown handle and for a session that is not open.
  uint32_t address = 0;
  if (s && s->state == 3)
    s->socket->RemoteAddress(&address, nullptr);
  return address;
}

uint16_t CAsyncNetManager::GetRemotePort(void* session) {
  AsyncSession* s = Valid(session);
  uint16_t port = 0;
  if (s && s->state == 3)
    s->socket->RemoteAddress(nullptr, &port);
  return port;
}

uint32_t CAsyncNetManager::GetLocalAddress(void* session) {
  AsyncSession* s = Valid(session);
  uint32_t address = 0;
  if (s && s->state == 3)
    s->socket->LocalAddress(&address, nullptr);
  return address;
}

uint16_t CAsyncNetManager::GetLocalPort(void* session) {
  AsyncSession* s = Valid(session);
  uint16_t port = 0;
  if (s && s->state == 3)
    s->socket->LocalAddress(nullptr, &port);
  return port;
}

// ---- the reactor ------------------------------------------------------------

void CAsyncNetManager::OnCompletion(const Sock::Completion& c) {
  const int kind = CompletionOpKind(c.op);
  // This completion is posted with a null key, so it has to be handled before the key is used as a
  // session.
  if (kind == kOpCommands) {
    RunCommands();
    return;
  }
  auto* s = static_cast<AsyncSession*>(c.key);
  if (CompletionOpGeneration(c.op) != (s->generation & kCompletionGenerationMask))
    return; // a socket closed since
  switch (kind) {
  case kOpConnect: OnConnected(s, c.error); break;
  case kOpReadable:
    // The wait is used up; with the flag cleared, DoReceive can arm the next one.
    s->readArmed = false;
    DoReceive(s, c.error);
    break;
  case kOpWritable:
    s->writeArmed = false;
    DoSend(s, c.error);
    break;
  default: break;
  }
}

void CAsyncNetManager::ArmRead(AsyncSession* s) {
  // At most one readable wait is outstanding per session; ArmWrite keeps the same rule for
  // writing.
  if (s->readArmed)
    return;
  s->readArmed = true;
  s->socket->AsyncWaitReadable(s, MakeCompletionOp(kOpReadable, s->generation));
}

void CAsyncNetManager::ArmWrite(AsyncSession* s) {
  if (s->writeArmed)
    return;
  s->writeArmed = true;
  s->socket->AsyncWaitWritable(s, MakeCompletionOp(kOpWritable, s->generation));
}

void CAsyncNetManager::DoConnect(AsyncSession* s, uint32_t address, uint16_t port) {
  if (s->state != 1)
    return;
  // The new socket gets its own generation, so completions of the one before it do not match.
  ++s->generation;
  int error = 0;
  if (!s->socket->Open(&error) || !s->socket->SetNonBlocking(true)) {
    // Open can succeed and SetNonBlocking fail, which leaves error at 0; the socket is then asked,
    // and before Close takes it away.
    if (error == 0)
      error = s->socket->PendingError();
    s->socket->Close();
    s->state = 5; // failed: a Close now has nothing to end
    QueueEvent(NetEvent{kNetEventError, kNetConnectFailure, error, s, nullptr});
    return;
  }
  s->socket->AsyncConnect(address, port, s, MakeCompletionOp(kOpConnect, s->generation));
}

void CAsyncNetManager::OnConnected(AsyncSession* s, int error) {
  if (s->state != 1)
    return;
  s->state = 3;
  if (error == 0) {
    QueueEvent(NetEvent{kNetEventEstablished, 0, 0, s, s->owner});
    ArmRead(s);
    return;
  }
  s->state = 5;
  CloseSocket(s, kNetConnectFailure, error);
}

// Ends the socket but not the session; callers have set state 5 before. Frames cut earlier are
// ahead of this event in the queue and still reach the sink, and Pump frees the session after it
// has handled the event.
void CAsyncNetManager::CloseSocket(AsyncSession* s, int code, int error) {
  ++s->generation; // the waits the close cancels are dropped
  s->socket->Close();
  s->readArmed = s->writeArmed = false;
  if (code != 0)
    QueueEvent(NetEvent{kNetEventError, code, error, s, nullptr});
  else
    QueueEvent(NetEvent{kNetEventTerminated, 0, 0, s, nullptr});
}

void CAsyncNetManager::DoReceive(AsyncSession* s, int error) {
  if (s->state != 3)
    return;
  if (error != 0) {
    s->state = 5;
    CloseSocket(s, kNetSocketFailure, error);
    return;
  }
  for (;;) {
    // Cutting comes before reading, so bytes held since a stop are cut first after a resume. Each
    // frame put in the ring gets one event with its length, which is how HandleEvent knows how
    // much to pop.
    const FrameCut cut = CutFrames(s->recvBuffer, s->held, s->recvSize, s->parser, s->recvRing, [&](int length) {
      QueueEvent(NetEvent{kNetEventData, length, 0, s, nullptr});
    });
    if (cut.error != 0) {
      s->state = 5;
      CloseSocket(s, cut.error, 0);
      return;
    }
    if (s->held >= s->recvSize || cut.ringFull) {
      // Reading stops until Pump has handed over the frames before these.
      if (!s->resumeAsked) {
        // The event with length -1 stands behind the frames queued so far. When Pump reaches it,
        // HandleEvent queues a resume command, and that calls DoReceive again. The flag keeps a
        // second marker from being queued meanwhile.
        s->resumeAsked = true;
        QueueEvent(NetEvent{kNetEventData, -1, 0, s, nullptr});
      }
      return;
    }
    int socketError = 0;
    // New bytes go behind the unfinished frame: with 100 held of 4096, up to 3996 are read at
    // offset 100.
    const int n = s->socket->ReceiveSome(s->recvBuffer + s->held, s->recvSize - s->held, &socketError);
    if (n > 0) {
      s->held += n;
      continue;
    }
    // No bytes means the peer has ended the connection, reported as a plain end with code 0.
    if (n == 0) {
      s->state = 5;
      CloseSocket(s, 0, 0);
    } else if (socketError == Sock::kWouldBlock || socketError == EAGAIN) {
      ArmRead(s);
    } else {
      s->state = 5;
      CloseSocket(s, kNetSocketFailure, socketError);
    }
    return;
  }
}

void CAsyncNetManager::DoSend(AsyncSession* s, int error) {
  if (s->state != 3)
    return;
  if (error != 0) {
    s->state = 5;
    CloseSocket(s, kNetSocketFailure, error);
    return;
  }
  while (s->queuedBytes > 0) {
    // The bytes are only peeked, and just those the socket took are popped: of 1000 queued with
    // 600 sent, 400 stay in the ring and are peeked again in the next round.
    const int32_t queued = s->queuedBytes;
    if (!s->sendRing.Peek(queued, s->sendBuffer))
      return;
    int socketError = 0;
    const int sent = s->socket->SendSome(s->sendBuffer, queued, &socketError);
    if (sent > 0) {
      s->queuedBytes -= sent;
      s->sendRing.Pop(sent, s->sendBuffer);
      continue;
    }
    if (socketError == Sock::kWouldBlock || socketError == EAGAIN) {
      ArmWrite(s);
    } else {
      s->state = 5;
      CloseSocket(s, kNetSocketFailure, socketError);
    }
    return;
  }
}

// ---- Pump -------------------------------------------------------------------

uint8_t* CAsyncNetManager::ScratchFor(int depth, int length) {
  // Each nesting depth has its own buffer, since a sink may call Pump from OnRecv while it still
  // reads the outer frame. Growing the vector moves the owning pointers, not the bytes, so outer
  // frames stay where they are.
  if (static_cast<size_t>(depth) >= m_Scratch.size())
    m_Scratch.resize(static_cast<size_t>(depth) + 1);
  Scratch& scratch = m_Scratch[static_cast<size_t>(depth)];
  const auto need = static_cast<uint32_t>(length);
  if (need > scratch.size || !scratch.bytes) {
    // The first buffer has at least 64 KiB: a need of 1000 gives 65536, one of 70000 gives 70000.
    const uint32_t size = std::max(need, scratch.size == 0 ? 64u * 1024u : scratch.size);
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    if (!bytes)
      return nullptr;
    scratch.bytes = std::move(bytes);
    scratch.size = size;
  }
  return scratch.bytes.get();
}

void CAsyncNetManager::HandleEvent(const NetEvent& e, int depth) {
  auto* s = static_cast<AsyncSession*>(e.session);
  switch (e.type) {
  case kNetEventEstablished: m_pSink->OnEstablish(e.owner, s); break;
  case kNetEventTerminated:
    m_pSink->OnTerminate(s);
    m_Closing.push_back(s);
    break;
  case kNetEventData:
    if (e.a == -1) {
      QueueCommand(NetEvent{kNetCommandResume, 0, 0, s, nullptr});
      break;
    }
    {
      uint8_t* frame = ScratchFor(depth, e.a);
      if (!frame || !s->recvRing.Pop(e.a, frame)) {
        // A session no longer in state 3 is already ending and gets no second close.
        if (s->state == 3) {
          s->state = 5;
          QueueCommand(NetEvent{kNetCommandClose, kNetFrameTooLong, 0, s, nullptr});
        }
        break;
      }
      // The frame lies in this depth's scratch and is overwritten by the next one handled at the
      // same depth, so the sink must copy what it wants to keep.
      m_pSink->OnRecv(s, frame, e.a);
    }
    break;
  case kNetEventError:
    m_pSink->OnError(s->owner, s, e.a, e.b);
    // A failed connect was never announced with OnEstablish, so it gets no OnTerminate; the other
    // errors get both calls.
    if (e.a != kNetConnectFailure)
      m_pSink->OnTerminate(s);
    m_Closing.push_back(s);
    break;
  default: break;
  }
}

bool CAsyncNetManager::Pump(uint32_t count) {
  // Taken before the increment: the outermost call has depth 0, a Pump called from a sink callback
  // 1. The guard below takes the count back on every way out.
  const int depth = m_PumpDepth++;
  struct DepthGuard {
    int& d;
    ~DepthGuard() { --d; }
  } guard{m_PumpDepth};
  m_Service->Poll();
  // A count of 0, or one too large for int that turns negative, is handled as 1.
  int limit = static_cast<int>(count);
  if (limit <= 0)
    limit = 1;
  for (int handled = 0; handled < limit;) {
    // An ended session is freed at the start of a later round, not in its callback, so its handle
    // still reads as ending until then.
    if (!m_Closing.empty()) {
      AsyncSession* s = m_Closing.front();
      m_Closing.pop_front();
      FreeSession(s);
    }
    NetEvent e;
    // False tells the caller that the events ran out; true below means the limit was reached and
    // more may be waiting.
    if (!TakeEvent(e))
      return false;
    HandleEvent(e, depth);
    ++handled;
  }
  return true;
}
