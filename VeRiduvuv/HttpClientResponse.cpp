// The HTTP client's response side: the header and its status, the error
// body, the counted body and the end of a request.
#include "VeRiduvuv/HttpClient.h"

#include "VeRiduvuv/HttpClientCatch.h"

#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "Platform/Os/Tick.h"
#include "VeRiduvuv/BodyDecoders.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpAddress.h"

#include <boost/asio/read.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace {

constexpr size_t kBodyReadSize = 256 * 1024;
constexpr size_t kSmallestLimitedRead = 1024;

// Digits, with blanks and tabs around them allowed as the Content-Range
// reader allows them around its numbers (the total comes from there);
// anything else is no number (the caller's catch turns it into a failed
// request).
int64_t ParseDecimal(const std::string& text) {
  int64_t value = 0;
  if (!ReadDecimal(TrimBlanks(text), &value))
    throw std::invalid_argument("not a number");
  return value;
}

const char* BufferBytes(const boost::asio::streambuf& buffer) { return static_cast<const char*>(buffer.data().data()); }

bool IsAbortLike(const boost::system::error_code& e) {
  return e == boost::asio::error::connection_aborted || e == boost::asio::error::connection_reset ||
         e == boost::asio::error::no_buffer_space || e == boost::asio::error::timed_out;
}

} // namespace

void HttpClient::RecvHeaderHandler(const ErrorCode& error, size_t headerLength) {
  try {
    if (!HandlerStart())
      return;
    file_.Close();
    const size_t n = response_.size();
    if (n == 0 || headerLength == 0 || headerLength > n) {
      RecvHeaderFailure(error);
      return;
    }
    const size_t tail = n - headerLength;
    const std::string_view headText(BufferBytes(response_), headerLength - 2);
    if (DownloaderLog::Wants(256)) {
      Log(256, "* HTTP RESPONSE HEAD START *\r\n");
      Log(256, "\r\n" + std::string(headText));
      Log(256, "* HTTP RESPONSE HEAD END *\r\n");
    }
    ParseResponseHead(headText, responseHead_);
    response_.consume(headerLength);
    httpVersion_ = responseHead_.httpVersion;

    const std::string& keepAliveValue = responseHead_.Header("Keep-Alive");
    if (!keepAliveValue.empty()) {
      int timeout = 0, maximum = 0;
      ParseKeepAliveParam(keepAliveValue, &maximum, &timeout);
      if (timeout > 0 && maximum > 0) {
        connection_->keepAlive = true;
        connection_->keepAliveTimeout = timeout;
        connection_->keepAliveMax = maximum;
        connection_->lastUseTick = Os::GetTickCount();
      }
    }
    const std::string& contentLength = responseHead_.Header("Content-Length");
    contentEncoding_ = responseHead_.Header("Content-Encoding");
    statusCode_ = static_cast<int32_t>(std::min<int64_t>(ParseDecimal(responseHead_.statusText), 0x7FFFFFFF));

    if (statusCode_ != 200 && statusCode_ != 206) {
      FireEvent("", kEventInfo, 20, 0);
      // How much error body follows, when the response says so.
      errorBodyLeft_ = -1;
      if (responseHead_.Header("Transfer-Encoding").empty()) {
        try {
          errorBodyLeft_ = ParseDecimal(contentLength);
        } catch (const std::invalid_argument&) {
          // No usable length: the error body is not waited for.
        }
      }
      RecvErrTailHandler(error, 0);
      return;
    }
    if (!CheckRangeAnswer())
      return;
    const BodyFramingOfHead framing = FramingOf(responseHead_);
    if (framing.conflicting) {
      // Which length holds cannot be known: nothing of the body is taken.
      Log(8, "Content-Length Conflicting: " + contentLength);
      FireEvent("Content-Length Conflicting.", kEventError, 12, 0);
      EndDownload("Framing Error to Stop.", true);
      return;
    }
    framing_ = framing.framing;
    if (framing_ == BodyFraming::UntilClose) {
      Log(256, "RecvUntilEof");
      BeginRecvUntilEof(error, tail);
      return;
    }
    if (framing_ == BodyFraming::Chunked) {
      Log(256, "RecvChunked");
      BeginRecvChunked(error, tail);
      return;
    }
    const std::string& contentRange = responseHead_.Header("Content-Range");
    const size_t slash = contentRange.find('/');
    const std::string lengthText =
        !contentRange.empty() && slash != std::string::npos ? contentRange.substr(slash + 1) : framing.lengthText;
    if (statusCode_ == 206)
      Log(4, "206 SupportResume.");
    const int64_t fileSize = ParseDecimal(lengthText);
    fileSize_.store(fileSize, std::memory_order_release);
    Log(256, "RecvHeader: FileSize: " + std::to_string(fileSize));

    if (!OpenTarget(fileSize))
      return;

    expected_ = task_.isRange ? task_.last - task_.first + 1 : fileSize;
    // Never more than announced: bytes behind the body belong to nobody, and
    // a connection that carried them is not used again.
    size_t keep = tail;
    if (static_cast<int64_t>(tail) > expected_) {
      keep = static_cast<size_t>(std::max<int64_t>(expected_, 0));
      connection_->keepAlive = false;
      Log(128, " ** Body longer than announced. TaskSize(" + std::to_string(expected_) + "),TailLen(" +
                   std::to_string(tail) + ")");
    }
    if (keep > 0 && !StoreBody(BufferBytes(response_), keep))
      return;
    response_.consume(tail);
    received_.store(static_cast<int64_t>(keep), std::memory_order_release);
    bool cutForRanges = false;
    if (!task_.isRange) {
      FireEvent("FileSize: " + lengthText, kEventInfo, 15, fileSize);
      // Only a server that takes ranges can serve the rest in pieces; from
      // any other the file goes on as one download.
      if ((setting_.splitLargeFiles & 0xFF) != 0 && fileSize > setting_.splitThreshold && AcceptsRanges()) {
        cutForRanges = true;
        const int64_t got = static_cast<int64_t>(keep);
        task_.isRange = true;
        task_.first = 0;
        task_.last = got > 0 ? got - 1 : 0;
        task_.index = 0;
        CloseSocket();
        FireEvent("Range: " + std::to_string(got) + "-" + std::to_string(fileSize - 1), kEventInfo, 16, fileSize);
      }
    }
    FireEvent("Recv Bytes: " + std::to_string(keep), kEventInfo, 17, static_cast<int64_t>(keep));

    const std::string tailText = std::to_string(tail) + ", FileSize: " + std::to_string(fileSize);
    const bool eof = error == boost::asio::error::eof;
    if (eof)
      Log(256, "RecvHeader: Finish, error::eof. TailLen: " + tailText);
    else if (fileSize == 0)
      Log(256, "RecvHeader: Finish, FileSize Is 0. TailLen: " + tailText);
    else if (Received() >= expected_)
      Log(256, "RecvHeader: WillFinish, Downloaded>=TaskSize. TailLen: " + tailText);

    if (fileSize == 0 || Received() >= expected_) {
      EndDownload("", false);
      return;
    }
    if (cutForRanges) {
      Log(256, "RecvHeader: Finish, RangeReq, TailLen: " + tailText);
      EndDownload("Stop to Range Req.", false);
      return;
    }
    if (eof) {
      BodyCutShort(true);
      return;
    }
    if (!SocketCheck())
      return;
    RecvMsgBody();
    Log(1, "RecvHeaderHandler out");
  }
  HC_CATCH("RecvHeaderHandler")
}

void HttpClient::RecvHeaderFailure(const ErrorCode& error) {
  // No header: a kept-alive connection the server closed (or reset) meanwhile
  // is connected again and the request sent once more.
  if ((error == boost::asio::error::eof || error == boost::asio::error::connection_reset) && connection_->reused) {
    Log(128, " ** TO ReConnect(RecvHeaderHandler).");
    DoAsyncConnect(endpoint_, nullptr, 0);
    return;
  }
  if (error) {
    Log(128, " ** Err RecvHeaderHandler(" + std::to_string(error.value()) + "):" + error.message());
    if (IsAbortLike(error) && connection_->reconnectCount < 3) {
      ++connection_->reconnectCount;
      DoAsyncConnect(endpoint_, nullptr, 0);
      return;
    }
    ErrorEnding(error);
    return;
  }
  if (SocketCheck())
    Log(1, "RecvHeaderHandler out");
}

void HttpClient::RecvErrTail() {
  try {
    response_.consume(response_.size());
    ArmTimer(kStageBody);
    boost::asio::async_read(
        *connection_->Socket(), response_, boost::asio::transfer_at_least(1),
        [self = shared_from_this()](const ErrorCode& error, size_t bytes) { self->RecvErrTailHandler(error, bytes); });
    Log(1, "RecvErrTail out");
  }
  HC_CATCH("RecvErrTail")
}

void HttpClient::RecvErrTailHandler(const ErrorCode& error, size_t bytes) {
  try {
    if (!HandlerStart())
      return;
    connection_->Touch();
    const size_t got = response_.size();
    response_.consume(got);
    if (errorBodyLeft_ >= 0) {
      if (static_cast<int64_t>(got) > errorBodyLeft_)
        connection_->keepAlive = false; // more than announced
      errorBodyLeft_ -= std::min<int64_t>(static_cast<int64_t>(got), errorBodyLeft_);
    }
    const bool eof = error == boost::asio::error::eof;
    // An error body is drained to its announced length, or to the close; one
    // without a length cannot be told apart from what follows it on a
    // kept-alive connection, so it is not waited for.
    const bool drained = eof || errorBodyLeft_ <= 0;
    if (setting_.drainErrorBody && !drained) {
      if (error) {
        Log(128, " ** Err RecvErrTailHandler(" + std::to_string(error.value()) + "):" + error.message());
        ErrorEnding(error);
        return;
      }
      if (!SocketCheck())
        return;
      RecvErrTail();
      Log(1, "RecvErrTailHandler out");
      return;
    }

    if (connection_->Socket()) {
      if (setting_.useConnectionPool && setting_.drainErrorBody && errorBodyLeft_ == 0 && !eof) {
        if (connection_->IsReusable())
          poolOnExit_ = true;
      } else {
        CloseSocket();
      }
    }
    const std::string status = std::to_string(statusCode_);
    if (statusCode_ == 404) {
      Log(8, "404 File Not Found.");
      FireEvent("", kEventError, 4, 0);
    } else if (statusCode_ < 300 || statusCode_ > 307) {
      Log(8, "HTTP UnKnown StatusCode: " + status);
      FireEvent("HTTP UnKnown StatusCode: " + status, kEventError, 7, statusCode_);
    } else {
      const std::string location = responseHead_.Header("Location");
      const int32_t before = redirectCount_++;
      std::string next;
      if (location.empty()) {
        FireEvent("302 URL Redirect Failed.", kEventError, 5, 0);
      } else if (before > setting_.maxRedirects) {
        Log(8, "Too Many Redirects: " + location);
        FireEvent(location, kEventError, 6, 0);
      } else if ((next = GetRedirectUrl(location, decodedUrl_)).empty()) {
        // Only http addresses are followed: nothing else is opened.
        Log(8, "302 URL Redirect Failed: " + location);
        FireEvent("302 URL Redirect Failed.", kEventError, 5, 0);
      } else {
        FollowRedirect(next);
      }
    }
  }
  HC_CATCH("RecvErrTailHandler")
}

size_t HttpClient::BodyReadSize() const {
  // Under a speed limit a read is about a tenth of a second of it: the
  // limiter then holds each worker back in short steps, and the limit holds
  // at a few KB/s as well as at megabytes.
  if (setting_.speedLimit <= 0)
    return kBodyReadSize;
  return std::clamp<size_t>(static_cast<size_t>(setting_.speedLimit) / 10, kSmallestLimitedRead, kBodyReadSize);
}

void HttpClient::RecvMsgBody() {
  try {
    ReadBody(&HttpClient::RecvMsgBodyHandler);
    Log(1, "RecvMsgBody out");
  }
  HC_CATCH("RecvMsgBody")
}

void HttpClient::RecvMsgBodyHandler(const ErrorCode& error, size_t bytes) {
  try {
    if (!HandlerStart())
      return;
    connection_->Touch();
    size_t keep = std::min(bytes, bodyBuffer_.size());
    if (keep > 0) {
      const int64_t room = std::max<int64_t>(expected_ - Received(), 0);
      if (static_cast<int64_t>(keep) > room) {
        keep = static_cast<size_t>(room);
        connection_->keepAlive = false;
        Log(128, " ** Body longer than announced. TaskSize(" + std::to_string(expected_) + ")");
      }
      if (keep > 0 && !StoreBody(bodyBuffer_.data(), keep))
        return;
      received_.fetch_add(static_cast<int64_t>(keep), std::memory_order_acq_rel);
      FireEvent("Recv Bytes: " + std::to_string(keep), kEventInfo, 17, static_cast<int64_t>(keep));
    }
    const bool eof = error == boost::asio::error::eof;
    const int64_t received = Received();
    if (eof && received < expected_) {
      Log(128, " ** TO ReConnect(RecvBody). TaskSize(" + std::to_string(expected_) + "),Downloaded(" +
                   std::to_string(received) + ")");
      if (connection_->reused) {
        DoAsyncConnect(endpoint_, nullptr, 0);
        return;
      }
      BodyCutShort(true);
      return;
    }
    const std::string sizes = ", FileSize: " + std::to_string(FileSize());
    if (eof)
      Log(256, "RecvMsgBody: Finish, error::eof. ThisRecv:" + std::to_string(keep) +
                   ", Downloaded:" + std::to_string(received) + ", FileSize:" + std::to_string(FileSize()));
    else if (received >= expected_)
      Log(256, "RecvMsgBody: WillFinish, Downloaded>=TaskSize. ThisRecv:" + std::to_string(keep) + sizes);
    if (eof || received >= expected_) {
      EndDownload("", false);
      return;
    }
    if (error) {
      Log(128, " ** Err RecvMsgBodyHandler(" + std::to_string(error.value()) + "):" + error.message());
      ErrorEnding(error);
      return;
    }
    if (!SocketCheck())
      return;
    RecvMsgBody();
    Log(1, "RecvMsgBodyHandler out");
  }
  HC_CATCH("RecvMsgBodyHandler")
}

bool HttpClient::StoreBody(const char* data, size_t count) {
  if (!file_.IsOpen())
    return true; // no target file allowed: counted, not stored
  uint32_t written = 0;
  if (file_.Write(data, static_cast<uint32_t>(count), &written) && written == count)
    return true;
  // A body that cannot be stored is a failed request, not a short file.
  FireEvent("WriteFile " + savePath_ + " failed", kEventError, 11, 0);
  EndDownload("WriteFile Failed to Stop.", true);
  return false;
}

void HttpClient::BodyCutShort(bool resumable) {
  // The server closed the connection before the body's end: what arrived
  // stays in the file, and the request fails; a counted body of known size
  // can then be resumed from there.
  bodyCut_.store(resumable && framing_ == BodyFraming::Counted && FileSize() > 0, std::memory_order_release);
  const int64_t whole = framing_ == BodyFraming::Counted ? expected_ : task_.isRange ? RangeLength() : -1;
  Log(8, "socket is closed. Body cut short at " + std::to_string(Received()) + " of " + std::to_string(whole));
  FireEvent("socket is closed.", kEventError, 9, 0);
  EndDownload("Body Cut Short.", true);
}

void HttpClient::EndDownload(const std::string& message, bool noEvent) {
  file_.Close();
  Log(2, "HttpClient End," + RangeText(",") + message + "TimeElapsed: " + ElapsedText(startTick_) + " s");
  if (!noEvent) {
    if (framing_ != BodyFraming::Counted && !task_.isRange)
      fileSize_.store(Received(), std::memory_order_release);
    FireEvent("", kEventEnded, 0, 0);
  }
  if (setting_.useConnectionPool && connection_ && !connection_->inPool && connection_->IsReusable())
    poolOnExit_ = true;
}

// ---- ranges, redirects, the target ----

bool HttpClient::CheckRangeAnswer() {
  // A range must come back as exactly that range, and a whole file from its
  // first byte: anything else would be written at the wrong place.
  const std::string& contentRange = responseHead_.Header("Content-Range");
  int64_t first = 0, last = 0, total = 0;
  const bool parsed = ParseContentRange(contentRange, &first, &last, &total);
  bool ok = true;
  // A range also belongs to the file it was planned from: another size
  // means the file changed, and its bytes would mix two versions.
  if (task_.isRange)
    ok = statusCode_ == 206 && parsed && first == task_.first && last == task_.last &&
         total <= static_cast<int64_t>(kMaxDecodedBody) && (task_.total < 0 || total == task_.total);
  else if (statusCode_ == 206)
    ok = parsed && first == 0 && total <= static_cast<int64_t>(kMaxDecodedBody);
  if (ok) {
    rangeTotal_ = parsed ? total : 0;
    return true;
  }
  const std::string text = "HTTP Range Refused: " + std::to_string(statusCode_) + " " + contentRange;
  Log(8, text);
  FireEvent(text, kEventError, 7, statusCode_);
  return false;
}

bool HttpClient::AcceptsRanges() const { return HeaderHasToken(responseHead_.Header("Accept-Ranges"), "bytes"); }

void HttpClient::FollowRedirect(const std::string& address) {
  Log(4, "302 URL Redirect.");
  FireEvent(address, kEventInfo, 18, 0);
  const int32_t redirects = redirectCount_;
  const std::string path = savePath_;
  const std::string referer = GetReferer(decodedUrl_);
  // An interruption that came meanwhile is not lost with the rest.
  const bool interrupted = IsInterrupted();
  Reset();
  if (interrupted)
    interrupted_.store(true, std::memory_order_release);
  requestHeaders_["Referer"] = setting_.referer.empty() ? referer : setting_.referer;
  redirectCount_ = redirects;
  if (!InitHttpClient(address, path))
    return;
  // A connection carries one host and port (they are its pool key).
  if (connection_->host != host_ || connection_->portText != portText_)
    UseConnection(Pool().Create(host_, portText_));
  connection_->fromCache = false;
  DoResolve(host_, portText_);
}

void HttpClient::UseConnection(std::shared_ptr<Connection> connection) {
  CancelTimer();
  CloseSocket();
  // Both stay alive until Run has finished running the old service.
  oldConnections_.push_back(std::move(connection_));
  oldTimers_.push_back(std::move(timer_));
  connection_ = std::move(connection);
  timer_ = std::make_shared<boost::asio::steady_timer>(*connection_->IoService());
}

bool HttpClient::OpenTarget(int64_t fileSize) {
  const bool open = !savePath_.empty() && file_.Open(savePath_, true, false, GENERIC_READ | GENERIC_WRITE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_ATTRIBUTE_NORMAL);
  if (open) {
    if (task_.isRange) {
      if (file_.GetSize() < fileSize) {
        Log(256, "FileWrite: FileSetSize: " + std::to_string(fileSize));
        file_.SetLength(fileSize);
      }
      file_.Seek(FILE_BEGIN, task_.first);
    } else {
      // A whole file is written from its first byte: what an older, longer
      // file had behind it must not stay.
      file_.SetLength(0);
    }
    return true;
  }
  if (setting_.allowNoFile)
    return true;
  FireEvent("OpenFile " + savePath_ + " failed", kEventError, 11, 0);
  EndDownload("OpenFile Failed to Stop.", true);
  return false;
}

// ---- bodies that end at the close, chunked bodies ----

void HttpClient::ReadBody(void (HttpClient::*handler)(const ErrorCode&, size_t)) {
  response_.consume(response_.size());
  if (bodyBuffer_.empty())
    bodyBuffer_.resize(kBodyReadSize);
  ArmTimer(kStageBody);
  connection_->Socket()->async_read_some(
      boost::asio::buffer(bodyBuffer_.data(), BodyReadSize()),
      [self = shared_from_this(), handler](const ErrorCode& error, size_t bytes) { ((*self).*handler)(error, bytes); });
}

void HttpClient::BeginRecvUntilEof(const ErrorCode& error, size_t tail) {
  try {
    // The server ends this body by closing: the connection is not used again.
    connection_->keepAlive = false;
    fileSize_.store(task_.isRange ? rangeTotal_ : 0, std::memory_order_release);
    bodyLimit_ = task_.isRange ? RangeLength() : bodyCap_;
    if (!OpenTarget(FileSize()))
      return;
    const std::string bytes(BufferBytes(response_), tail);
    response_.consume(response_.size());
    ConsumeUntilEof(bytes.data(), bytes.size(), error);
  }
  HC_CATCH("BeginRecvUntilEof")
}

void HttpClient::RecvMsgBodyUntilEof() {
  try {
    ReadBody(&HttpClient::RecvMsgBodyHandlerUntilEof);
    Log(1, "RecvMsgBodyUntilEof out");
  }
  HC_CATCH("RecvMsgBodyUntilEof")
}

void HttpClient::RecvMsgBodyHandlerUntilEof(const ErrorCode& error, size_t bytes) {
  try {
    if (!HandlerStart())
      return;
    ConsumeUntilEof(bodyBuffer_.data(), std::min(bytes, bodyBuffer_.size()), error);
  }
  HC_CATCH("RecvMsgBodyHandlerUntilEof")
}

void HttpClient::ConsumeUntilEof(const char* data, size_t count, const ErrorCode& error) {
  connection_->Touch();
  const size_t keep = static_cast<size_t>(
      std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(count), bodyLimit_ - Received())));
  if (keep > 0) {
    if (!StoreBody(data, keep))
      return;
    received_.fetch_add(static_cast<int64_t>(keep), std::memory_order_acq_rel);
    FireEvent("Recv Bytes: " + std::to_string(keep), kEventInfo, 17, static_cast<int64_t>(keep));
  }
  const int64_t received = Received();
  const bool eof = error == boost::asio::error::eof;
  const std::string finish = "RecvMsgBodyUntilEof: Finish, error::eof. ThisRecv:" + std::to_string(keep) +
                             ", Downloaded:" + std::to_string(received) + ", FileSize:" + std::to_string(FileSize());
  if (task_.isRange && received >= bodyLimit_) {
    Log(256, finish);
    if (!eof)
      CloseSocket(); // all that was asked is here; the rest is not wanted
    EndDownload("", false);
    return;
  }
  if (keep < count) {
    // More than a file may hold: the body is not whole, and never a success.
    Log(8, "Body Longer Than Allowed. Downloaded:" + std::to_string(received));
    FireEvent("Body Longer Than Allowed.", kEventError, 12, 0);
    EndDownload("Body Too Long to Stop.", true);
    return;
  }
  if (eof) {
    Log(256, finish);
    if (task_.isRange)
      BodyCutShort(false); // the close came before the range's last byte
    else
      EndDownload("", false);
    return;
  }
  if (error) {
    Log(128, " ** Err RecvMsgBodyHandlerUntilEof(" + std::to_string(error.value()) + "):" + error.message());
    ErrorEnding(error);
    return;
  }
  if (!SocketCheck())
    return;
  RecvMsgBodyUntilEof();
  Log(1, "RecvMsgBodyHandlerUntilEof out");
}

void HttpClient::BeginRecvChunked(const ErrorCode& error, size_t tail) {
  try {
    fileSize_.store(task_.isRange ? rangeTotal_ : 0, std::memory_order_release);
    bodyLimit_ = task_.isRange ? RangeLength() : bodyCap_;
    if (!OpenTarget(FileSize()))
      return;
    sinkError_ = 0;
    chunkDecoder_ = std::make_unique<ChunkedDecoder>([this](const char* p, size_t n) {
      if (static_cast<int64_t>(n) > bodyLimit_ - Received() - (chunkDecoder_->Decoded() - chunkBase_)) {
        sinkError_ = 2;
        return false;
      }
      if (!StoreBody(p, n)) {
        sinkError_ = 1;
        return false;
      }
      return true;
    });
    const std::string bytes(BufferBytes(response_), tail);
    response_.consume(response_.size());
    ConsumeChunked(bytes.data(), bytes.size(), error);
  }
  HC_CATCH("BeginRecvChunked")
}

void HttpClient::RecvMsgBodyChunked() {
  try {
    ReadBody(&HttpClient::RecvMsgBodyHandlerChunked);
    Log(1, "RecvMsgBodyChunked out");
  }
  HC_CATCH("RecvMsgBodyChunked")
}

void HttpClient::RecvMsgBodyHandlerChunked(const ErrorCode& error, size_t bytes) {
  try {
    if (!HandlerStart())
      return;
    ConsumeChunked(bodyBuffer_.data(), std::min(bytes, bodyBuffer_.size()), error);
  }
  HC_CATCH("RecvMsgBodyHandlerChunked")
}

void HttpClient::ConsumeChunked(const char* data, size_t count, const ErrorCode& error) {
  connection_->Touch();
  size_t taken = 0;
  if (count > 0) {
    chunkBase_ = chunkDecoder_->Decoded();
    taken = chunkDecoder_->Feed(data, count);
    const int64_t decoded = chunkDecoder_->Decoded() - chunkBase_;
    chunkBase_ = chunkDecoder_->Decoded();
    if (decoded > 0) {
      received_.fetch_add(decoded, std::memory_order_acq_rel);
      FireEvent("Recv Bytes: " + std::to_string(decoded), kEventInfo, 17, decoded);
    }
  }
  if (chunkDecoder_->Failed()) {
    if (sinkError_ == 1)
      return; // the failed write was reported
    // Nothing behind the bad byte is written.
    const std::string text = sinkError_ == 2 ? "Chunked Body Longer Than Asked." : "Chunked Body Malformed.";
    Log(8, text + " Downloaded:" + std::to_string(Received()));
    FireEvent(text, kEventError, 12, 0);
    EndDownload("Chunked Body Error to Stop.", true);
    return;
  }
  if (chunkDecoder_->Done()) {
    // Bytes behind the body belong to nobody: that connection is not used again.
    if (taken < count)
      connection_->keepAlive = false;
    Log(256, "RecvMsgBodyHandlerChunked: Finish. ThisRecv:" + std::to_string(count) +
                 ", Downloaded:" + std::to_string(Received()) + ", FileSize:" + std::to_string(FileSize()));
    if (task_.isRange && Received() < RangeLength())
      BodyCutShort(false);
    else
      EndDownload("", false);
    return;
  }
  if (error == boost::asio::error::eof) {
    // Cut before the last chunk: what arrived stays, the request fails.
    Log(8, "RecvMsgBodyHandlerChunked: cut short, error::eof. Downloaded:" + std::to_string(Received()) +
               ", ChunkLeft:" + std::to_string(chunkDecoder_->ChunkLeft()));
    BodyCutShort(false);
    return;
  }
  if (error) {
    Log(128, " ** Err RecvMsgBodyHandlerChunked(" + std::to_string(error.value()) + "):" + error.message());
    ErrorEnding(error);
    return;
  }
  if (!SocketCheck())
    return;
  RecvMsgBodyChunked();
  Log(1, "RecvMsgBodyHandlerChunked out");
}
