// The HTTP client's response side: the header and its status, the error
// body, the counted body and the end of a request.
#include "VeRiduvuv/HttpClient.h"

#include "VeRiduvuv/HttpClientCatch.h"

#include "Platform/Os/Tick.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpAddress.h"

#include <boost/asio/read.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace {

constexpr size_t kBodyReadSize = 256 * 1024;

// A whole decimal number that fits 63 bits; anything else is no number (the
// caller's catch turns it into a failed request).
int64_t ParseDecimal(const std::string& text) {
  if (text.empty() || text.size() > 18)
    throw std::invalid_argument("not a number");
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      throw std::invalid_argument("not a number");
    value = value * 10 + (c - '0');
  }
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
    const std::string& connectionValue = responseHead_.Header("Connection");
    const std::string& contentLength = responseHead_.Header("Content-Length");
    untilEof_ = httpVersion_ == "HTTP/1.0" && (connectionValue == "close" || contentLength.empty());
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
    if (untilEof_) {
      Log(256, "RecvUntilEof");
      BeginRecvUntilEof(error, tail);
      return;
    }
    if (responseHead_.Header("Transfer-Encoding") == "chunked") {
      Log(256, "RecvChunked");
      BeginRecvChunked(error, tail);
      return;
    }
    std::string lengthText;
    const std::string& contentRange = responseHead_.Header("Content-Range");
    const size_t slash = contentRange.find('/');
    lengthText = !contentRange.empty() && slash != std::string::npos ? contentRange.substr(slash + 1) : contentLength;
    if (lengthText.empty()) {
      if (connectionValue == "close") {
        Log(256, "FileSize Invalid.RecvUntilEof");
        BeginRecvUntilEof(error, tail);
        return;
      }
      Log(256, "FileSize Invalid.");
      lengthText = std::to_string(tail);
      sizeUnknown_ = true;
    }
    if (statusCode_ == 206)
      Log(4, "206 SupportResume.");
    const int64_t fileSize = ParseDecimal(lengthText);
    fileSize_.store(fileSize, std::memory_order_release);
    Log(256, "RecvHeader: FileSize: " + std::to_string(fileSize));

    const bool open = !savePath_.empty() && file_.Open(savePath_, true, false, GENERIC_READ | GENERIC_WRITE,
                                                       FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_ATTRIBUTE_NORMAL);
    if (open) {
      if (task_.isRange) {
        if (file_.GetSize() < fileSize) {
          Log(256, "FileWrite: FileSetSize: " + std::to_string(fileSize));
          file_.SetLength(fileSize);
        }
        file_.Seek(FILE_CURRENT, task_.first);
      } else {
        // A whole file is written from its first byte: what an older, longer
        // file had behind it must not stay.
        file_.SetLength(0);
      }
    } else if (!setting_.allowNoFile) {
      FireEvent("OpenFile " + savePath_ + " failed", kEventError, 11, 0);
      EndDownload("OpenFile Failed to Stop.", true);
      return;
    }

    expected_ = task_.isRange ? task_.last - task_.first + 1 : fileSize;
    // Never more than announced: bytes behind the body belong to nobody, and
    // a connection that carried them is not used again.
    size_t keep = tail;
    if (!sizeUnknown_ && static_cast<int64_t>(tail) > expected_) {
      keep = static_cast<size_t>(std::max<int64_t>(expected_, 0));
      connection_->keepAlive = false;
      Log(128, " ** Body longer than announced. TaskSize(" + std::to_string(expected_) + "),TailLen(" +
                   std::to_string(tail) + ")");
    }
    if (keep > 0 && !StoreBody(BufferBytes(response_), keep))
      return;
    response_.consume(tail);
    received_.store(static_cast<int64_t>(keep), std::memory_order_release);
    if (!task_.isRange)
      FireEvent("FileSize: " + lengthText, kEventInfo, 15, fileSize);
    FireEvent("Recv Bytes: " + std::to_string(keep), kEventInfo, 17, static_cast<int64_t>(keep));

    const std::string tailText = std::to_string(tail) + ", FileSize: " + std::to_string(fileSize);
    const bool eof = error == boost::asio::error::eof;
    if (sizeUnknown_)
      Log(4, "RecvHeader: FileSize Is Unknown. Download Abort.");
    else if (eof)
      Log(256, "RecvHeader: Finish, error::eof. TailLen: " + tailText);
    else if (fileSize == 0)
      Log(256, "RecvHeader: Finish, FileSize Is 0. TailLen: " + tailText);
    else if (Received() >= expected_)
      Log(256, "RecvHeader: WillFinish, Downloaded>=TaskSize. TailLen: " + tailText);

    if (sizeUnknown_ || fileSize == 0 || Received() >= expected_) {
      EndDownload("", false);
      return;
    }
    if (eof) {
      BodyCutShort();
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
      // Redirects are not followed yet.
      Log(4, "Redirect not followed: " + status);
      FireEvent("302 URL Redirect Failed.", kEventError, 5, 0);
    }
  }
  HC_CATCH("RecvErrTailHandler")
}

void HttpClient::BeginRecvUntilEof(const ErrorCode&, size_t) {
  // Bodies that end when the server closes are not read yet.
  file_.Close();
  Log(8, "RecvUntilEof: not supported.");
  FireEvent("HttpClient::BeginRecvUntilEof", kEventError, 1, 0);
}

void HttpClient::BeginRecvChunked(const ErrorCode&, size_t) {
  // Chunked bodies are not read yet.
  chunked_ = true;
  file_.Close();
  Log(8, "RecvChunked: not supported.");
  FireEvent("HttpClient::BeginRecvChunked", kEventError, 1, 0);
}

void HttpClient::RecvMsgBody() {
  try {
    response_.consume(response_.size());
    if (bodyBuffer_.empty())
      bodyBuffer_.resize(kBodyReadSize);
    ArmTimer(kStageBody);
    connection_->Socket()->async_read_some(
        boost::asio::buffer(bodyBuffer_),
        [self = shared_from_this()](const ErrorCode& error, size_t bytes) { self->RecvMsgBodyHandler(error, bytes); });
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
      BodyCutShort();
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

void HttpClient::BodyCutShort() {
  // The server closed a fresh connection before the announced length: what
  // arrived stays in the file, and the request fails so that it can be
  // resumed from there.
  Log(8, "socket is closed.");
  FireEvent("socket is closed.", kEventError, 9, 0);
  EndDownload("Body Cut Short.", true);
}

void HttpClient::EndDownload(const std::string& message, bool noEvent) {
  file_.Close();
  Log(2, "HttpClient End," + RangeText(",") + message + "TimeElapsed: " + ElapsedText(startTick_) + " s");
  if (!noEvent) {
    if (chunked_ || untilEof_)
      fileSize_.store(Received(), std::memory_order_release);
    FireEvent("", kEventEnded, 0, 0);
  }
  if (setting_.useConnectionPool && connection_ && !connection_->inPool && connection_->IsReusable())
    poolOnExit_ = true;
}
