#include "Platform/Http/UrlStream.h"

#include "Platform/Http/CurlSetup.h"

#include <strings.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace Http {

struct UrlStream::Impl {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  bool headDone = false;
  bool hasLocation = false;
  bool done = false;
  CURLcode result = CURLE_OK;
  int status = 0;
  int64_t length = -1;
  std::string error;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Where the write callback puts the body: the reader's buffer while a
  // Read runs, what a delivery brings beyond it into pending. Once the
  // buffer is full (or no Read runs) the transfer is paused, so pending
  // never holds more than one delivery and nothing piles up beyond the
  // reader.
  bool paused = false;
  char* target = nullptr;
  size_t room = 0;
  size_t filled = 0;
  std::vector<char> pending;
  size_t pendingAt = 0;

  ~Impl() { Close(); }

  void Close() {
    if (easy) {
      if (multi)
        curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      easy = nullptr;
    }
    if (multi) {
      curl_multi_cleanup(multi);
      multi = nullptr;
    }
    headDone = hasLocation = done = paused = false;
    result = CURLE_OK;
    status = 0;
    length = -1;
    target = nullptr;
    room = filled = 0;
    pending.clear();
    pendingAt = 0;
  }

  void TakeHeadFacts() {
    long code = 0;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
      status = static_cast<int>(code);
    curl_off_t announced = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK)
      length = announced;
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const size_t n = size * count;
    const std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
      impl->hasLocation = false; // a new head begins
    } else if (n >= 9 && strncasecmp(data, "location:", 9) == 0) {
      impl->hasLocation = true;
    } else if (line == "\r\n" || line == "\n") {
      // The empty line ends a head; only the final answer's head counts,
      // not an interim 1xx nor a redirect the library goes on with (or
      // fails on).
      long code = 0;
      curl_easy_getinfo(impl->easy, CURLINFO_RESPONSE_CODE, &code);
      const bool interim = code >= 100 && code < 200;
      const bool redirect = code >= 300 && code < 400 && impl->hasLocation;
      if (!interim && !redirect) {
        impl->headDone = true;
        impl->TakeHeadFacts();
      }
    }
    return n;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* impl = static_cast<Impl*>(self);
    const size_t n = size * count;
    if (!impl->headDone) {
      impl->headDone = true;
      impl->TakeHeadFacts();
    }
    if (n == 0)
      return 0;
    if (!impl->target || impl->filled >= impl->room) {
      impl->paused = true; // the library keeps this delivery until Read
      return CURL_WRITEFUNC_PAUSE;
    }
    const size_t direct = std::min(n, impl->room - impl->filled);
    std::memcpy(impl->target + impl->filled, data, direct);
    impl->filled += direct;
    if (direct < n) {
      // Read only lets deliveries in once pending has been handed out.
      impl->pending.assign(data + direct, data + n);
      impl->pendingAt = 0;
    }
    return n;
  }

  // Moves the transfer on as far as the sockets allow, without waiting.
  void Step() {
    int running = 0;
    const CURLMcode rc = curl_multi_perform(multi, &running);
    if (rc != CURLM_OK) {
      done = true;
      result = CURLE_RECV_ERROR;
      error = curl_multi_strerror(rc);
      return;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy)
        continue;
      done = true;
      result = msg->data.result;
      if (result != CURLE_OK)
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
      else if (!headDone) { // an answer without a body
        headDone = true;
        TakeHeadFacts();
      }
    }
  }

  // Waits for the sockets or the library's next timer (at most a second).
  void Wait() { curl_multi_poll(multi, nullptr, 0, 1000, nullptr); }
};

UrlStream::UrlStream() : impl_(std::make_unique<Impl>()) {}

UrlStream::~UrlStream() = default;

bool UrlStream::Open(std::string_view url, std::string_view userAgent) {
  Impl& s = *impl_;
  s.Close();
  s.error.clear();
  if (!EnsureCurl()) {
    s.error = "the HTTP library could not be set up";
    return false;
  }
  s.multi = curl_multi_init();
  s.easy = curl_easy_init();
  if (!s.multi || !s.easy) {
    s.error = "out of memory";
    s.Close();
    return false;
  }
  const std::string address(url);
  ApplyCommonOptions(s.easy);
  curl_easy_setopt(s.easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(s.easy, CURLOPT_ERRORBUFFER, s.errorBuffer);
  curl_easy_setopt(s.easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  curl_easy_setopt(s.easy, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(s.easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
  curl_easy_setopt(s.easy, CURLOPT_WRITEDATA, &s);
  if (!userAgent.empty()) {
    const std::string agent(userAgent);
    curl_easy_setopt(s.easy, CURLOPT_USERAGENT, agent.c_str()); // copied by the library
  }
  if (curl_multi_add_handle(s.multi, s.easy) != CURLM_OK) {
    s.error = "the request could not be started";
    s.Close();
    return false;
  }
  for (s.Step(); !s.headDone && !s.done; s.Step())
    s.Wait();
  if (!s.headDone || s.status == 0) {
    if (s.error.empty())
      s.error = "no answer";
    const std::string error = s.error;
    s.Close();
    s.error = error;
    return false;
  }
  return true;
}

bool UrlStream::IsOpen() const noexcept { return impl_->easy != nullptr; }

int UrlStream::Status() const noexcept { return impl_->status; }

int64_t UrlStream::ContentLength() const noexcept { return impl_->length; }

int64_t UrlStream::Read(void* buffer, size_t size) {
  Impl& s = *impl_;
  if (!s.easy) {
    s.error = "the stream is not open";
    return -1;
  }
  char* out = static_cast<char*>(buffer);
  size_t got = 0;
  if (s.pendingAt < s.pending.size()) {
    got = std::min(size, s.pending.size() - s.pendingAt);
    std::memcpy(out, s.pending.data() + s.pendingAt, got);
    s.pendingAt += got;
  }
  // Served from what had arrived: the transfer is not moved on, or it
  // would pile up beyond the reader.
  if (got == size)
    return static_cast<int64_t>(got);
  s.target = out + got;
  s.room = size - got;
  s.filled = 0;
  if (s.paused) {
    s.paused = false;
    // Hands the kept delivery over at once (it may pause again).
    if (curl_easy_pause(s.easy, CURLPAUSE_CONT) != CURLE_OK) {
      s.done = true;
      s.result = CURLE_RECV_ERROR;
      s.error = "the transfer could not be resumed";
    }
  }
  for (s.Step(); s.filled < s.room && !s.done; s.Step())
    s.Wait();
  got += s.filled;
  s.target = nullptr;
  s.room = s.filled = 0;
  if (got > 0)
    return static_cast<int64_t>(got);
  return s.done && s.result != CURLE_OK ? -1 : 0;
}

void UrlStream::Close() {
  impl_->Close();
  impl_->error.clear();
}

const std::string& UrlStream::ErrorText() const noexcept { return impl_->error; }

} // namespace Http
