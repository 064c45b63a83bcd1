#pragma once
// One HTTP or HTTPS GET whose answer the caller takes in as it arrives, the
// launcher's downloader is built on it: Open sends the request and returns
// once the final answer's head is in (redirects followed); Status and
// ContentLength describe that answer; Read hands out the body block by
// block.
//
// Rules of every request: no proxy (proxy variables of the environment are
// ignored); redirects followed, at most 10, to http and https addresses
// only; https certificates checked; no compressed body asked for. A
// connection must be made within 60 s, and a transfer that receives nothing
// for 30 s fails; no other time limit applies.
//
// Addresses are given as they go on the wire (the caller escapes them).
//
// Threads: one object belongs to one thread at a time; objects on different
// threads run independently. The library is set up once per process on
// first use, from whichever thread comes first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Http {

// Whether the layer can make requests at all (the library could be set up).
bool IsHttpAvailable();

class UrlStream {
public:
  UrlStream();
  ~UrlStream(); // closes
  UrlStream(const UrlStream&) = delete;
  UrlStream& operator=(const UrlStream&) = delete;

  // Closes what is open, sends the request and waits for the final answer's
  // head. False when no answer came (bad address, no connection, refused,
  // timed out, a redirect that cannot be followed); any HTTP status counts
  // as an answer. userAgent empty: no User-Agent line.
  bool Open(std::string_view url, std::string_view userAgent = {});
  bool IsOpen() const noexcept;

  // The final answer's status (after redirects); 0 when none.
  int Status() const noexcept;
  // Its Content-Length; -1 when it announced none.
  int64_t ContentLength() const noexcept;

  // Fills up to `size` bytes of the body, waiting until the buffer is full
  // or the body has ended (the transfer goes only as fast as it is read: at
  // most one delivery of 64 KiB waits beside the reader): the count, 0 once the whole body has been read,
  // -1 when the transfer failed (cut short, timed out, closed stream). Bytes
  // received before a failure are handed out first.
  int64_t Read(void* buffer, size_t size);

  // Ends the request; unread body bytes are dropped.
  void Close();

  // What went wrong last, for logs (ASCII); empty when nothing did.
  const std::string& ErrorText() const noexcept;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace Http
