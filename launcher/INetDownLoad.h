#pragma once
// The launcher's downloader over HTTP(S) (Platform/Http), the engine of the
// download dialog.
//
// DownLoad makes up to three attempts; each logs "尝试第%d次下载", prepares
// the address (single-byte letters lower-cased, '\' made '/', escaped by
// EscapeUrl), opens it (user agent "Game Download", no proxy, redirects
// followed), and
//   - no answer: "InternetOpenUrl函数失败导致下载失败!", 3 at once;
//   - a status other than 200 or 206: 3 at once, no line;
//   - the target cannot be made (its read-only flag is cleared and it is
//     deleted first): 3 at once;
//   - reads of up to 65,535 bytes go straight to the file, the progress
//     callback after each (the final empty read included); cancel is looked
//     at before each read: "用户取消下载", 2, the partial file stays; a
//     failed read logs "InternetReadFile失败，正在寻找解决方案" and ends the
//     reading; a write the disk refuses logs "写入文件失败，下载失败!" and
//     gives 3 at once;
//   - then the file's length must equal the announced length (0 when none
//     was announced): 0; otherwise the next attempt, and after the third
//     "尝试下载次数已到达3次，下载失败!" and 3.
// Lengths are 64-bit.
//
// Threads: DownLoad runs on the caller's thread (the dialog's worker);
// SetCancel may be called from any other thread and takes effect at the
// next block; the progress callback runs on the downloading thread.
#include "Platform/Http/UrlStream.h"
#include "launcher/DownLoad.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class CINetDownLoad : public IDownLoad {
public:
  CINetDownLoad() = default;
  ~CINetDownLoad() override;

  // Readies the downloader (cancel back to 0). False when the HTTP layer
  // cannot be used; every attempt then fails as unopenable.
  bool Init() override;
  bool Uninit() override;
  int DownLoad(const std::string& address, const std::string& target) override;
  void SetProgressCallback(DownloadProgressCallback callback) override { m_progress = callback; }

  void SetCancel(int cancel) noexcept { m_cancel.store(cancel); }
  int Cancel() const noexcept { return m_cancel.load(); }

private:
  Http::UrlStream m_request;
  bool m_ready = false;
  uint64_t m_received = 0;
  uint64_t m_total = 0;
  std::atomic<int> m_cancel{0};
  DownloadProgressCallback m_progress = nullptr;
};

// Replaces every '\' by '/', stepping over two-byte characters (whose
// second byte may be '\'); the count replaced.
int ToForwardSlashes(std::string& text);

// The address as it goes on the wire: program text (GB2312) to UTF-8, then
// '#', '%', '^', '`', '[', ']', '{', '}', ';', the blank and every byte
// outside 0x21-0x7E as "%xx" (lower-case hexadecimal); other bytes as they
// are. The result is ASCII, at most three times the UTF-8 length.
std::string EscapeUrl(std::string_view text);

// Single-byte letters A-Z lower-cased; two-byte characters kept whole.
std::string LowerSingleByteLetters(std::string_view text);
