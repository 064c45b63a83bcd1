#pragma once
// One HTTP/1.1 GET of one address into one target file. A worker makes a
// fresh client per task (Create), gives it the settings, its event callback,
// its thread index and the task, starts it (GetRemoteFile) and then runs it
// (Run) until the request is over. Every step is an asynchronous operation
// on the I/O service of the Connection in use, so everything the client does
// happens on the thread inside Run; the stages (resolve, connect, send,
// response header, each body read) are each limited by the stage time-out.
//
// The client reports through its callback only, at once on that thread:
// kind 2 (information: 13 started, 15 size, 17 bytes written, 20 an error
// status follows), kind 0 (ended, detail 0) and kind 1 (an error with its
// detail: 1 system error or failure, 2 bad address, 3 host unknown or every
// address refused, 4 status 404, 5 redirect not followed, 7 other status,
// 8 stage time-out, 9 socket closed or body cut short, 10 bad target name,
// 11 target file not opened or not written, 19 interrupted). An error event
// closes the socket, so a failed client never leaves a half-read connection.
//
// Bodies, framed once from the head: chunked (framed as it arrives, so a
// kept-alive connection is used again after the last chunk), counted (a
// Content-Length; never more than announced or asked is kept; lengths that
// disagree end with detail 12 before anything is written), or, for any
// version and any Connection value, until the server closes (every byte is
// kept; one that is never closed ends with the stage time-out, one beyond
// the decoded-size cap with detail 12). A bad chunk framing or size ends
// with detail 12, a body cut before its end with detail 9 (a counted one of
// known size is then marked resumable: what arrived stays in the file). A
// range must be answered by 206 with exactly that range of a file of the
// size it was planned from, or it fails with detail 7 and nothing is
// written. While a speed limit is set, each body read asks for about a
// tenth of a second of it (at least 1 KiB), so the limiter can hold it. Redirects
// (300-307) are followed up to maxRedirects + 1 times (event 18, then a new
// resolve; another host or port gets a connection of its own); a Location
// that is not an http address gives detail 5, too many detail 6. A whole
// file larger than the split threshold, from a server that takes ranges, is
// cut short after its first bytes (event 16) for the manager to split.
//
// Threads: Interrupt and the result, size and count getters may be used from
// any thread; Interrupt also ends a pending wait at once. Everything else
// belongs to the thread that runs the client. The connection goes back to
// the pool only after Run has stopped running its service.
#include "Core/Base/FileHandle.h"
#include "VeRiduvuv/BodyDecoders.h"
#include "VeRiduvuv/ChunkedDecoder.h"
#include "VeRiduvuv/ConnectPool.h"
#include "VeRiduvuv/DownloadTask.h"
#include "VeRiduvuv/HttpClientSetting.h"
#include "VeRiduvuv/HttpResponseHead.h"
#include "VeRiduvuv/NameResolver.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/streambuf.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
  using EventCallback = std::function<void(DownloadEventData&)>;

  // Stages of a request, each limited by the stage time-out but the first.
  enum Stage { kStageInit = 1, kStageResolve, kStageConnect, kStageSend, kStageHeader, kStageBody };
  static const std::string& StageName(int stage);

  static std::shared_ptr<HttpClient> Create();
  virtual ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Set-up on the running thread, before GetRemoteFile.
  void SetSetting(const HttpClientSetting& setting) { setting_ = setting; }
  void SetEventCallback(EventCallback callback) { eventCallback_ = std::move(callback); }
  void SetThreadIdx(int index);
  void SetTask(const DownloadTask& task);
  // For tests: a stage time-out in milliseconds in place of the setting's
  // seconds (0 goes back to the setting), for every stage or only the one
  // given (a test that waits for one stage to time out keeps the others
  // from doing so on a slow machine).
  void SetStageTimeoutMs(uint32_t milliseconds, int stage = 0);
  // For tests: the most bytes a body without a length may bring (the
  // decoded-size cap, 2^31 - 1, unless set).
  void SetBodyCapForTest(int64_t bytes) { bodyCap_ = bytes; }
  // For tests: called on the running thread each time Run's service has run
  // out of work, before Run stops counting it as running.
  void SetRunEndHookForTest(std::function<void(HttpClient&)> hook) { runEndHook_ = std::move(hook); }
  // The pool connections are taken from and given back to (the process's
  // pool unless another is given; it must outlive the client).
  void SetConnectPool(ConnectPool* pool) { pool_ = pool; }

  // Queues the first step for the task's address and file (or the given
  // ones) and returns; bad input is reported as an event at once.
  void GetRemoteFile();
  void GetRemoteFile(const std::string& address, const std::string& targetFile);
  // Runs the request to its end on the calling thread.
  void Run();
  // Prepares the client for another address (a redirect): every result,
  // count, flag, address part and header is cleared, the file closed and
  // unread bytes dropped; the task, settings, tags, log prefix, connection,
  // timer and callback stay.
  void Reset();

  // Any thread.
  // Asks the request to stop: the next step, or the pending one at once,
  // ends with detail 19 (unless it already ended).
  void Interrupt();
  bool IsInterrupted() const noexcept { return interrupted_.load(std::memory_order_acquire); }
  // Detail of the latest end or error event, -1 while none was fired.
  int32_t ResultCode() const noexcept { return resultCode_.load(std::memory_order_acquire); }
  int64_t FileSize() const noexcept { return fileSize_.load(std::memory_order_acquire); }
  int64_t Received() const noexcept { return received_.load(std::memory_order_acquire); }
  // The request ended with a counted body of known size cut short: the bytes
  // before Received() are in the file, the rest can be asked for by range.
  bool BodyCut() const noexcept { return bodyCut_.load(std::memory_order_acquire); }

  // After Run, or on the running thread.
  const DownloadTask& Task() const { return task_; }
  const std::string& SavePath() const { return savePath_; }
  const std::string& ContentEncoding() const { return contentEncoding_; }
  const std::string& LogPrefix() const { return logPrefix_; }
  int32_t StatusCode() const { return statusCode_; }

private:
  using Endpoints = NameResolver::Endpoints;
  using ErrorCode = boost::system::error_code;

  HttpClient();

  bool InitHttpClient(const std::string& address, const std::string& targetFile);
  void FireEvent(const std::string& text, uint32_t kind, uint32_t detail, int64_t value);
  void Log(uint32_t level, const std::string& text) const;
  void CatchAndFire(const char* method, int line);
  // Seconds since the tick, as the timing lines of the log write them.
  std::string ElapsedText(uint32_t tick) const;

  // Stage timer and the conventions every handler shares.
  void ArmTimer(int stage);
  void CancelTimer();
  void TimeOutHandler(int stage, uint64_t generation, const ErrorCode& error);
  bool HandlerStart();
  void ErrorEnding(const ErrorCode& error);
  bool SocketCheck();
  void CloseSocket();

  // Resolving, connecting, sending.
  void DoResolve(const std::string& host, const std::string& portText);
  void ResolveHandler(const ErrorCode& error, Endpoints endpoints);
  void Connect(std::shared_ptr<const Endpoints> endpoints, size_t next);
  void DoAsyncConnect(const boost::asio::ip::tcp::endpoint& endpoint, std::shared_ptr<const Endpoints> rest,
                      size_t next);
  void ConnectHandler(const ErrorCode& error, std::shared_ptr<const Endpoints> rest, size_t next);
  void SendRequest();
  void SendRequestHandler(const ErrorCode& error, size_t bytes);
  void RecvHeader();

  // Response header and status.
  void RecvHeaderHandler(const ErrorCode& error, size_t headerLength);
  void RecvHeaderFailure(const ErrorCode& error);
  void RecvErrTail();
  void RecvErrTailHandler(const ErrorCode& error, size_t bytes);
  bool CheckRangeAnswer();
  void FollowRedirect(const std::string& address);
  void UseConnection(std::shared_ptr<Connection> connection);
  bool OpenTarget(int64_t fileSize);
  bool AcceptsRanges() const;

  // Bodies that end at the close, and chunked bodies.
  void BeginRecvUntilEof(const ErrorCode& error, size_t tail);
  void BeginRecvChunked(const ErrorCode& error, size_t tail);
  void RecvMsgBodyUntilEof();
  void RecvMsgBodyHandlerUntilEof(const ErrorCode& error, size_t bytes);
  void ConsumeUntilEof(const char* data, size_t count, const ErrorCode& error);
  void RecvMsgBodyChunked();
  void RecvMsgBodyHandlerChunked(const ErrorCode& error, size_t bytes);
  void ConsumeChunked(const char* data, size_t count, const ErrorCode& error);
  void ReadBody(void (HttpClient::*handler)(const ErrorCode&, size_t));

  // Counted body and the end.
  size_t BodyReadSize() const;
  int64_t RangeLength() const { return task_.last - task_.first + 1; }
  void RecvMsgBody();
  void RecvMsgBodyHandler(const ErrorCode& error, size_t bytes);
  bool StoreBody(const char* data, size_t count);
  void BodyCutShort(bool resumable);
  void AbortIfRunning(const boost::asio::io_context* io);
  ConnectPool& Pool() const { return pool_ ? *pool_ : ConnectPool::Instance(); }
  void EndDownload(const std::string& message, bool noEvent);

  std::string RangeText(const char* end) const;

  EventCallback eventCallback_;
  int threadIndex_ = -1;
  DownloadTask task_;
  std::string taskTag_;
  std::string threadTag_;
  std::string logPrefix_ = "[-1](-1)=";
  HttpClientSetting setting_;
  int32_t redirectCount_ = 0;
  // The connection is declared before what is made on its service, so that
  // the timer and the resolver go first.
  std::shared_ptr<Connection> connection_;
  std::shared_ptr<NameResolver> resolver_;
  std::shared_ptr<boost::asio::steady_timer> timer_;
  boost::asio::streambuf response_; // bounded: a header that never ends cannot grow it for ever
  uint32_t startTick_ = 0;
  uint32_t stageTick_ = 0;
  std::string savePath_;
  std::string method_ = "GET";
  std::string host_;
  int port_ = 80;
  std::string portText_ = "80";
  std::string fileName_;
  std::string path_ = "/";
  std::string decodedUrl_;
  boost::asio::ip::tcp::endpoint endpoint_;
  FileHandle file_;
  bool timedOut_ = false;
  std::string contentEncoding_;
  std::string httpVersion_;
  int32_t statusCode_ = 0;
  std::atomic<int64_t> fileSize_{0};
  std::atomic<int64_t> received_{0};
  // How the body ends, set once from the head; every later step reads it.
  BodyFraming framing_ = BodyFraming::Counted;
  int64_t expected_ = 0; // a counted body: the bytes it must reach
  std::map<std::string, std::string> requestHeaders_;
  HttpResponseHead responseHead_;
  std::atomic<int32_t> resultCode_{-1};
  std::atomic<bool> interrupted_{false};

  // Own bookkeeping.
  std::string requestText_;                               // kept alive while it is written
  std::vector<char> bodyBuffer_;                          // each body read lands here
  uint64_t timerGeneration_ = 0;                          // a queued expiry of an older arming is stale
  std::array<uint32_t, kStageBody + 1> stageTimeoutMs_{}; // by stage; tests only
  int64_t errorBodyLeft_ = -1;                            // bytes of a drained error body still to come, -1 unknown
  bool poolOnExit_ = false;                               // give the connection back once Run stops
  ConnectPool* pool_ = nullptr;
  std::atomic<bool> bodyCut_{false};
  int64_t bodyLimit_ = 0; // most body bytes this request keeps
  int64_t bodyCap_ = static_cast<int64_t>(kMaxDecodedBody);
  int64_t rangeTotal_ = 0; // the whole resource's size from a 206's Content-Range
  std::unique_ptr<ChunkedDecoder> chunkDecoder_;
  int sinkError_ = 0;     // 1: a write failed (reported), 2: more than asked
  int64_t chunkBase_ = 0; // decoded bytes counted before the current read
  // Connections left behind by a redirect to another host, kept until Run
  // has stopped running their services.
  std::vector<std::shared_ptr<Connection>> oldConnections_;
  std::vector<std::shared_ptr<boost::asio::steady_timer>> oldTimers_;
  // The service Run is running, for Interrupt from other threads.
  std::mutex runLock_;
  boost::asio::io_context* runningIo_ = nullptr;
  std::function<void(HttpClient&)> runEndHook_; // tests only
};
