/*
 * Runs one HTTP request as a chain of asynchronous steps on the io_context of its connection:
 * resolve, connect, send, read the header. GetRemoteFile queues the first step, Run executes the
 * handlers on the calling thread, and a handler starts the next step or ends the chain through
 * FireEvent. Handlers first ask HandlerStart whether a timeout or an interrupt has overtaken them.
 * The result code is -1 while nothing has ended, which keeps one failure from being reported
 * twice. Interrupt, which comes from other threads, posts its work to the running service instead
 * of touching the connection.
 */
#include "VeRiduvuv/HttpClient.h"

#include "VeRiduvuv/HttpClientCatch.h"

#include "Core/Base/FileHelpers.h"
#include "Platform/Os/Tick.h"
#include "VeRiduvuv/DownloadPath.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HostNameCache.h"
#include "VeRiduvuv/HttpAddress.h"
#include "VeRiduvuv/TextConvert.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include <cstdio>

namespace {

// Room for the response header (and the first body bytes behind it).
constexpr size_t kMaxResponseBuffer = 256 * 1024;

} // namespace

const std::string& HttpClient::StageName(int stage) {
  static const std::string kNames[] = {"", "初始化", "域名解析", "连接服务器", "发送请求", "接收回应", "接收数据"};
  return stage >= kStageInit && stage <= kStageBody ? kNames[stage] : kNames[0];
}

std::shared_ptr<HttpClient> HttpClient::Create() { return std::shared_ptr<HttpClient>(new HttpClient); }

HttpClient::HttpClient() : response_(kMaxResponseBuffer), endpoint_(boost::asio::ip::tcp::v4(), 0) {}

HttpClient::~HttpClient() = default;

void HttpClient::Log(uint32_t level, const std::string& text) const {
  if (DownloaderLog::Wants(level))
    DownloaderLog::Write(logPrefix_ + text, level);
}

// For catch blocks: logs the failure and also reports it as error detail 1, so that the request
// ends with a result. FireEvent catches its own exceptions, so none escapes from there.
void HttpClient::CatchAndFire(const char* method, int line) {
  const std::string label = std::string("HttpClient::") + method;
  DownloaderLog::CatchLine(__FILE__, line, label.c_str());
  FireEvent(label, kEventError, 1, 0);
}

std::string HttpClient::ElapsedText(uint32_t tick) const {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.3f", static_cast<uint32_t>(Os::GetTickCount() - tick) / 1000.0);
  return buf;
}

std::string HttpClient::RangeText(const char* end) const {
  return task_.isRange ? std::to_string(task_.first) + "-" + std::to_string(task_.last) + end : std::string();
}

void HttpClient::SetThreadIdx(int index) {
  try {
    threadIndex_ = index;
    threadTag_ = "[" + std::to_string(index) + "]";
    // Both setters rebuild the prefix, so their order does not matter: index 2 and task 7 give
    // "[2](7)=".
    logPrefix_ = threadTag_ + taskTag_ + "=";
  }
  HC_CATCH("SetThreadIdx")
}

void HttpClient::SetTask(const DownloadTask& task) {
  try {
    task_ = task;
    taskTag_ = "(" + std::to_string(task.taskId) + ")";
    logPrefix_ = threadTag_ + taskTag_ + "=";
  }
  HC_CATCH("SetTask")
}

void HttpClient::FireEvent(const std::string& text, uint32_t kind, uint32_t detail, int64_t value) {
  try {
    if (kind == kEventError) {
      if (detail == 1)
        Log(128, "UnkownError: " + text);
      // Stored before the socket is closed: the operations this cancels complete later, and their
      // handlers must find a result other than -1 so as not to report another error.
      resultCode_.store(static_cast<int32_t>(detail), std::memory_order_release);
      // A connection kept for the pool stays open; any other is closed so
      // that every pending operation ends.
      if (connection_ && !connection_->inPool && !poolOnExit_ && connection_->Socket()) {
        Log(128, " ** TO CloseSocket(FireEvent). Error=" + std::to_string(detail));
        CloseSocket();
      }
    } else if (kind == kEventEnded) {
      resultCode_.store(static_cast<int32_t>(detail), std::memory_order_release);
    }
    if (eventCallback_) {
      DownloadEventData event;
      event.client = shared_from_this();
      // Kind above, detail below: kEventInfo with 13 gives 0x2000D. The mask keeps a large detail
      // out of the kind.
      event.code = (kind << 16) + (detail & 0xFFFF);
      event.text = text;
      event.value = value;
      eventCallback_(event);
    }
  } catch (...) {
    DL_CATCH_LINE("HttpClient::FireEvent");
  }
}

void HttpClient::CloseSocket() {
  if (connection_)
    connection_->CloseSocket();
}

void HttpClient::GetRemoteFile() { GetRemoteFile(task_.url, task_.file); }

// Checks the request and starts it by the shortest way on offer: an open pooled connection goes
// straight to SendRequest, a cached address to DoAsyncConnect, and anything else to DoResolve.
void HttpClient::GetRemoteFile(const std::string& address, const std::string& targetFile) {
  try {
    if (address.empty()) {
      FireEvent("URL Is Error.", kEventError, 2, 0);
      return;
    }
    // A target that climbs out of its folder is refused before any folder is
    // made or any byte requested.
    if (HasParentSegment(targetFile) || (targetFile.empty() && !setting_.allowNoFile)) {
      FireEvent("Save File Name: " + targetFile + " Is Invalid", kEventError, 10, 0);
      return;
    }
    if (!InitHttpClient(address, targetFile))
      return;
    if (connection_) {
      CloseSocket();
      connection_.reset();
    }
    ConnectPool& pool = Pool();
    bool fresh = false;
    if (setting_.useConnectionPool)
      connection_ = pool.Get(host_, portText_);
    if (!connection_) {
      connection_ = pool.Create(host_, portText_);
      fresh = true;
    }
    // Lets ConnectHandler look the name up once if connecting fails. This also covers a reused
    // connection, whose reconnect in SendRequestHandler goes to the remembered endpoint_.
    connection_->fromCache = true;
    timer_ = std::make_shared<boost::asio::steady_timer>(*connection_->IoService());
    if (!fresh && connection_->SocketOpen()) {
      connection_->reused = true;
      ErrorCode ignored;
      endpoint_ = connection_->Socket()->remote_endpoint(ignored);
      SendRequest();
      return;
    }
    boost::asio::ip::tcp::endpoint cached;
    if (setting_.useHostCache && HostNameCache::Instance().Lookup(host_, &cached)) {
      // The cache is keyed by host alone, so only the address is taken: an entry stored from port
      // 8080 also serves a request to port 80.
      endpoint_ = boost::asio::ip::tcp::endpoint(cached.address(), static_cast<unsigned short>(port_));
      DoAsyncConnect(endpoint_, nullptr, 0);
      return;
    }
    connection_->fromCache = false;
    DoResolve(host_, portText_);
  }
  HC_CATCH("GetRemoteFile")
}

bool HttpClient::InitHttpClient(const std::string& address, const std::string& targetFile) {
  try {
    std::string rest = address;
    RemoveProtoPrefix(rest);
    int port = 80;
    std::string path, host, fileName;
    if (!SplitUrl(rest, &port, &path, &host, &fileName)) {
      FireEvent("URL Is Error.", kEventError, 2, 0);
      return false;
    }
    fileName_ = fileName;
    logPrefix_ = threadTag_ + taskTag_ + "=" + fileName_ + ": ";
    port_ = port;
    portText_ = std::to_string(port);
    host_ = host;
    path_ = path;
    decodedUrl_ = UrlDecode(address);
    savePath_ = targetFile;
    if (!savePath_.empty()) {
      NormalisePath(std::string(), savePath_);
      CreateDirectories(savePath_, true);
    }
    startTick_ = Os::GetTickCount();
    Log(2, "HttpClient Start." + RangeText("."));
    FireEvent("HttpClient Start.", kEventInfo, 13, 0);
    return true;
  } catch (...) {
    CatchAndFire("InitHttpClient", __LINE__);
    return false;
  }
}

void HttpClient::Run() {
  // A redirect to another host moves the request onto another connection
  // and its service: that one is run next.
  std::shared_ptr<boost::asio::io_context> ran;
  // ran is a shared hold rather than a bare pointer: while it lives, no new service can occupy the
  // same address and be mistaken for the one already run. The loop ends when the handlers left the
  // connection's service unchanged or the connection gone.
  while (connection_ && connection_->IoService() && connection_->IoService() != ran) {
    const std::shared_ptr<boost::asio::io_context> io = connection_->IoService();
    ran = io;
    {
      std::lock_guard<std::mutex> guard(runLock_);
      runningIo_ = io.get();
    }
    // Covers an interrupt that came before runningIo_ was set and so posted nothing. Interrupt
    // sets its flag before taking runLock_, therefore either it sees the service or this test sees
    // the flag.
    if (IsInterrupted())
      boost::asio::post(*io, [self = shared_from_this(), where = io.get()] { self->AbortIfRunning(where); });
    try {
      io->run();
    } catch (...) {
      DL_CATCH_LINE("HttpClient::Run");
      // Whatever is still pending ends with an error and lets go of us.
      try {
        CloseSocket();
        CancelTimer();
        if (resolver_)
          resolver_->Cancel();
        // A stopped service returns from run at once until it is restarted; the second run lets
        // the cancelled handlers finish.
        io->restart();
        io->run();
      } catch (...) {
        DL_CATCH_LINE("HttpClient::Run");
      }
    }
    if (runEndHook_)
      runEndHook_(*this);
    // Having run out of work, the service is stopped; without the restart the next client to get
    // this connection would run nothing.
    io->restart();
    std::lock_guard<std::mutex> guard(runLock_);
    runningIo_ = nullptr;
  }
  // Only now may another client run this connection's service.
  timer_.reset();
  resolver_.reset();
  oldTimers_.clear();
  oldConnections_.clear();
  if (poolOnExit_) {
    poolOnExit_ = false;
    Pool().Put(connection_);
    connection_.reset();
  }
}

void HttpClient::Interrupt() {
  interrupted_.store(true, std::memory_order_release);
  std::lock_guard<std::mutex> guard(runLock_);
  // A read or connect may wait for a long time: the running thread ends it
  // now. The step runs on that thread, so it touches no field from here.
  // Only a weak hold: the post may land just after the service ran out of
  // work, and then it waits in the connection's service, which this client
  // holds; a strong one would keep both alive for ever.
  if (runningIo_)
    boost::asio::post(*runningIo_, [client = weak_from_this(), where = runningIo_] {
      if (const std::shared_ptr<HttpClient> self = client.lock())
        self->AbortIfRunning(where);
    });
}

void HttpClient::AbortIfRunning(const boost::asio::io_context* io) {
  {
    // Left behind in a service another client runs now: not ours to touch.
    std::lock_guard<std::mutex> guard(runLock_);
    if (runningIo_ != io)
      return;
  }
  if (ResultCode() != -1)
    return; // already ended; the connection may go back to the pool
  Log(128, " ** TO CloseSocket(Interrupt).");
  // Fires no event itself: an operation cut off by the close completes with an error, and its
  // handler reports the interrupt through HandlerStart.
  CloseSocket();
  if (timer_)
    timer_->cancel();
  if (resolver_)
    resolver_->Cancel();
}

// Clears what belongs to one request, keeping task, settings, callback and connection.
// timerGeneration_ is left alone too, so a wait from the previous request cannot match a later
// arming.
void HttpClient::Reset() {
  timedOut_ = false;
  framing_ = BodyFraming::Counted;
  interrupted_.store(false, std::memory_order_release);
  statusCode_ = 0;
  fileSize_.store(0, std::memory_order_release);
  received_.store(0, std::memory_order_release);
  expected_ = 0;
  redirectCount_ = 0;
  resultCode_.store(-1, std::memory_order_release);
  contentEncoding_.clear();
  httpVersion_.clear();
  savePath_.clear();
  host_.clear();
  fileName_.clear();
  decodedUrl_.clear();
  port_ = 80;
  portText_ = "80";
  path_ = "/";
  method_ = "GET";
  requestHeaders_.clear();
  responseHead_ = HttpResponseHead();
  endpoint_ = boost::asio::ip::tcp::endpoint(boost::asio::ip::tcp::v4(), 0);
  file_.Close();
  response_.consume(response_.size());
  errorBodyLeft_ = -1;
  bodyCut_.store(false, std::memory_order_release);
  bodyLimit_ = 0;
  rangeTotal_ = 0;
  chunkDecoder_.reset();
  sinkError_ = 0;
  // The connection is about to carry another request: it is no longer one
  // to give back when this run ends.
  poolOnExit_ = false;
}

// ---- stage timer and handler conventions ----

void HttpClient::SetStageTimeoutMs(uint32_t milliseconds, int stage) {
  if (stage == 0)
    stageTimeoutMs_.fill(milliseconds);
  else if (stage >= kStageInit && stage <= kStageBody)
    stageTimeoutMs_[static_cast<size_t>(stage)] = milliseconds;
}

void HttpClient::ArmTimer(int stage) {
  if (!timer_)
    return;
  const uint64_t generation = ++timerGeneration_;
  const uint32_t forTest = stage >= kStageInit && stage <= kStageBody ? stageTimeoutMs_[static_cast<size_t>(stage)] : 0;
  // An override of 0 means none, and the setting counts: 30 seconds become 30000 ms. Negative
  // settings are taken as 0 instead of wrapping to a huge wait.
  const uint32_t ms =
      forTest ? forTest : static_cast<uint32_t>(setting_.timeoutSeconds > 0 ? setting_.timeoutSeconds : 0) * 1000u;
  timer_->expires_after(std::chrono::milliseconds(ms));
  timer_->async_wait([self = shared_from_this(), stage, generation](const ErrorCode& error) {
    self->TimeOutHandler(stage, generation, error);
  });
}

void HttpClient::CancelTimer() {
  // A wait that has already expired but not yet run must not count: only the
  // latest arming may time the request out.
  ++timerGeneration_;
  if (timer_)
    timer_->cancel();
}

void HttpClient::TimeOutHandler(int stage, uint64_t generation, const ErrorCode& error) {
  try {
    // Armed as generation 4, then raised to 5 by CancelTimer, a wait that had already expired
    // still carries 4 and is dropped here.
    if (error == boost::asio::error::operation_aborted || generation != timerGeneration_)
      return;
    // Set before FireEvent closes the socket, so that the handlers this cancels stop in
    // HandlerStart.
    timedOut_ = true;
    Log(8, "* " + StageName(stage) + ": timeout!");
    // Closing the socket does not end a look-up, so that is cancelled separately.
    if (resolver_)
      resolver_->Cancel();
    FireEvent("HTTP " + StageName(stage) + ": TimeOut.", kEventError, 8, 0);
  }
  HC_CATCH("TimeOutHandler")
}

// Called first in a completion handler; on false the handler must return without starting
// anything, because the request has timed out or was interrupted. An interrupt is reported here
// unless a result is already set.
bool HttpClient::HandlerStart() {
  CancelTimer();
  if (timedOut_)
    return false;
  if (IsInterrupted()) {
    file_.Close();
    if (ResultCode() == -1)
      FireEvent("HttpClient is Interrupted.", kEventError, 19, 0);
    return false;
  }
  return true;
}

// Reports detail 1 only if nothing was reported before: after host_not_found, ResolveHandler has
// already fired 3, and this just closes the file and adds a log line.
void HttpClient::ErrorEnding(const ErrorCode& error) {
  file_.Close();
  const std::string text = error.message();
  Log(8, text);
  if (ResultCode() == -1)
    FireEvent(text, kEventError, 1, 0);
}

bool HttpClient::SocketCheck() {
  if (connection_ && connection_->SocketOpen())
    return true;
  file_.Close();
  Log(8, "socket is closed.");
  if (ResultCode() == -1)
    FireEvent("socket is closed.", kEventError, 9, 0);
  return false;
}

// ---- resolving, connecting, sending ----

void HttpClient::DoResolve(const std::string& host, const std::string& portText) {
  try {
    resolver_ = MakeNameResolver(*connection_->IoService());
    ArmTimer(kStageResolve);
    stageTick_ = Os::GetTickCount();
    resolver_->AsyncResolve(host, portText, [self = shared_from_this()](const ErrorCode& error, Endpoints endpoints) {
      self->ResolveHandler(error, std::move(endpoints));
    });
    Log(1, "Resolve out");
  }
  HC_CATCH("DoResolve")
}

void HttpClient::ResolveHandler(const ErrorCode& error, Endpoints endpoints) {
  try {
    Log(1, "Resolve TimeElapsed: " + ElapsedText(stageTick_) + " s");
    if (!HandlerStart())
      return;
    // No return here: a real error goes on to ErrorEnding, and an empty list without an error
    // leaves at the later test.
    if (error == boost::asio::error::host_not_found || (!error && endpoints.empty()))
      FireEvent("URL Resolve Error.", kEventError, 3, 0);
    if (error) {
      Log(128, " ** Err ResolveHandler(" + std::to_string(error.value()) + "):" + error.message());
      ErrorEnding(error);
      return;
    }
    if (endpoints.empty())
      return;
    Connect(std::make_shared<const Endpoints>(std::move(endpoints)), 0);
    Log(1, "ResolveHandler out");
  }
  HC_CATCH("ResolveHandler")
}

void HttpClient::Connect(std::shared_ptr<const Endpoints> endpoints, size_t next) {
  try {
    endpoint_ = (*endpoints)[next];
    DoAsyncConnect(endpoint_, std::move(endpoints), next + 1);
    Log(1, "Connect out");
  }
  HC_CATCH("Connect")
}

void HttpClient::DoAsyncConnect(const boost::asio::ip::tcp::endpoint& endpoint, std::shared_ptr<const Endpoints> rest,
                                size_t next) {
  try {
    CloseSocket(); // every connect starts from a closed socket
    ArmTimer(kStageConnect);
    stageTick_ = Os::GetTickCount();
    // async_connect opens the closed socket itself for the endpoint's protocol, so IPv4 and IPv6
    // addresses may follow each other in one list. The captured shared_ptr keeps the client alive
    // until the handler has run.
    connection_->Socket()->async_connect(
        endpoint, [self = shared_from_this(), rest = std::move(rest), next](const ErrorCode& error) {
          self->ConnectHandler(error, rest, next);
        });
  }
  HC_CATCH("DoAsyncConnect")
}

void HttpClient::ConnectHandler(const ErrorCode& error, std::shared_ptr<const Endpoints> rest, size_t next) {
  try {
    Log(1, "Connect TimeElapsed: " + ElapsedText(stageTick_) + " s");
    if (!HandlerStart())
      return;
    if (!error) {
      resolver_.reset();
      if (!connection_->SocketOpen()) {
        SocketCheck();
        return;
      }
      ErrorCode ignored;
      endpoint_ = connection_->Socket()->remote_endpoint(ignored);
      HostNameCache::Instance().Insert(host_, endpoint_);
      // A new connection that fails while sending is not retried, which limits the reconnect in
      // SendRequestHandler to once.
      connection_->reused = false;
      SendRequest();
      Log(1, "ConnectHandler out");
      return;
    }
    // next is the first untried address: with two in the list it is 1 after the first failure, so
    // the second is tried; then it is 2 and the list is used up.
    if (rest && next < rest->size()) {
      Connect(std::move(rest), next);
      return;
    }
    Log(128, " ** Err " + std::to_string(error.value()) + ":" + error.message());
    if (connection_->fromCache) {
      // The cached address failed: look the host up once afresh.
      connection_->fromCache = false;
      // The flag is cleared before the look-up, so if the fresh addresses fail too, the error is
      // fired instead of looping.
      Log(128, " ** TO ReResolve(ConnectHandler).");
      DoResolve(host_, portText_);
    } else {
      FireEvent("URL Resolve Error.", kEventError, 3, 0);
    }
  }
  HC_CATCH("ConnectHandler")
}

void HttpClient::SendRequest() {
  try {
    // Leftover bytes of an earlier response would be read as the start of this one's header.
    response_.consume(response_.size());
    ArmTimer(kStageSend);
    requestHeaders_["Accept"] = "*/*";
    requestHeaders_["Pragma"] = "no-cache";
    requestHeaders_["Cache-Control"] = "no-cache";
    requestHeaders_["Accept-Encoding"] = "gzip,deflate";
    requestHeaders_["User-Agent"] =
        setting_.userAgent + " (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";
    requestHeaders_["Host"] = port_ == 80 ? host_ : host_ + ":" + std::to_string(port_);
    requestHeaders_["Connection"] = setting_.useConnectionPool ? "Keep-Alive" : "close";
    // Both ends are inclusive: first 0 and last 499 ask for 500 bytes.
    if (task_.isRange)
      requestHeaders_["Range"] = "bytes=" + std::to_string(task_.first) + "-" + std::to_string(task_.last);
    if (!setting_.referer.empty())
      requestHeaders_["Referer"] = setting_.referer;

    // A member and not a local, because async_write refers to the text until its handler runs; it
    // must not change before then. path_ is held decoded and is encoded again here.
    requestText_ = method_ + " " + UrlEncode(path_) + " HTTP/1.1\r\n";
    for (const auto& [name, value] : requestHeaders_)
      if (!value.empty())
        requestText_ += name + ": " + value + "\r\n";
    // Goes in as it stands, so each extra line must bring its own CR LF; the empty line after it
    // ends the header.
    requestText_ += setting_.extraHeaders;
    requestText_ += "\r\n";
    Log(256, "* HTTP REQ HEAD START *\r\n");
    Log(256, "\r\n" + requestText_);
    Log(256, "* HTTP REQ HEAD END *\r\n");

    boost::asio::async_write(
        *connection_->Socket(), boost::asio::buffer(requestText_),
        [self = shared_from_this()](const ErrorCode& error, size_t bytes) { self->SendRequestHandler(error, bytes); });
    Log(1, "SendRequest out");
  }
  HC_CATCH("SendRequest")
}

void HttpClient::SendRequestHandler(const ErrorCode& error, size_t bytes) {
  try {
    if (!HandlerStart())
      return;
    // Writing to a kept-alive connection the server has closed meanwhile
    // ends like this: connect again and send the request once more.
    if (error == boost::asio::error::eof || error == boost::asio::error::broken_pipe ||
        error == boost::asio::error::connection_reset) {
      Log(128, " ** TO ReConnect(SendRequestHandler).");
      // Only a reused connection gets this second attempt. No address list is passed, so a failed
      // reconnect turns to a fresh look-up through fromCache.
      if (connection_->reused) {
        DoAsyncConnect(endpoint_, nullptr, 0);
        return;
      }
    }
    if (error) {
      Log(128, " ** Err SendRequestHandler(" + std::to_string(error.value()) + "):" + error.message());
      ErrorEnding(error);
      return;
    }
    if (!SocketCheck())
      return;
    RecvHeader();
    Log(1, "SendRequestHandler out");
  }
  HC_CATCH("SendRequestHandler")
}

void HttpClient::RecvHeader() {
  try {
    ArmTimer(kStageHeader);
    // The read may run past the blank line; the extra bytes are the start of the body and stay in
    // response_, while headerLength counts up to and including the blank line. If the buffer
    // reaches its 262144 bytes without one, the read ends with an error.
    boost::asio::async_read_until(*connection_->Socket(), response_, "\r\n\r\n",
                                  [self = shared_from_this()](const ErrorCode& error, size_t headerLength) {
                                    self->RecvHeaderHandler(error, headerLength);
                                  });
    Log(1, "RecvHeader out");
  }
  HC_CATCH("RecvHeader")
}
