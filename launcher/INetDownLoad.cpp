/*
 * Fetches one address into one file, with the text helpers that turn a program path into a URL.
 * Each attempt in DownLoad reopens the request, recreates the file and counts from zero, so
 * nothing is resumed. A broken read or a wrong length leads to another attempt, while an address
 * that does not open, a bad status or a file error ends the call at once.
 */
#include "launcher/INetDownLoad.h"

#include "Core/Base/FileHandle.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "launcher/FolderTree.h"
#include "launcher/LauncherLog.h"

#include <memory>

namespace {

constexpr uint32_t kBlock = 65535;
constexpr int kAttempts = 3;
constexpr const char* kUserAgent = "Game Download";

} // namespace

int ToForwardSlashes(std::string& text) {
  int replaced = 0;
  for (size_t i = 0; i < text.size(); i += Os::GbkCharLength(text, i)) {
    if (text[i] == '\\') {
      text[i] = '/';
      ++replaced;
    }
  }
  return replaced;
}

std::string LowerSingleByteLetters(std::string_view text) {
  std::string out(text);
  // Stepping by character matters because the second byte of a two-byte character can lie in the
  // A-Z range; changing it would turn it into another character.
  for (size_t i = 0; i < out.size(); i += Os::GbkCharLength(out, i)) {
    if (out[i] >= 'A' && out[i] <= 'Z')
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
  }
  return out;
}

std::string EscapeUrl(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string utf8 = Os::Utf8FromGbk(text);
  std::string out;
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    // '%' is escaped as well, so the address must come unescaped: "%20" would go out as "%2520".
    const bool escape = c < 0x21 || c > 0x7E || c == '#' || c == '%' || c == '^' || c == '`' || c == '[' || c == ']' ||
                        c == '{' || c == '}' || c == ';';
    if (escape) {
      out += '%';
      // High half first: byte 0xE4 becomes "%e4".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

CINetDownLoad::~CINetDownLoad() { Uninit(); }

bool CINetDownLoad::Init() {
  m_ready = Http::IsHttpAvailable();
  if (!m_ready)
    return false;
  // DownLoad does not reset the flag, so a cancel set before it starts still stops it ahead of the
  // first read.
  m_cancel.exchange(0);
  return true;
}

bool CINetDownLoad::Uninit() {
  m_request.Close();
  m_ready = false;
  return true;
}

int CINetDownLoad::DownLoad(const std::string& address, const std::string& target) {
  const auto buffer = std::make_unique<char[]>(kBlock);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    WriteLog("尝试第" + std::to_string(attempt) + "次下载");
    m_request.Close();
    m_received = 0;
    m_total = 0;

    // Both steps before EscapeUrl read two-byte program text, so they must run before it converts
    // the text to UTF-8.
    std::string url = LowerSingleByteLetters(address);
    ToForwardSlashes(url);
    url = EscapeUrl(url);
    if (!m_ready || !m_request.Open(url, kUserAgent)) {
      WriteLog("InternetOpenUrl函数失败导致下载失败!");
      return kDownloadFailed;
    }
    const int status = m_request.Status();
    if (status != 200 && status != 206)
      return kDownloadFailed;

    ResetFileAttributes(target);
    Os::RemoveFile(target);
    FileHandle file;
    if (!file.Open(target, true, false, GENERIC_WRITE, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL))
      return kDownloadFailed;
    const int64_t announced = m_request.ContentLength();
    m_total = announced > 0 ? static_cast<uint64_t>(announced) : 0;

    for (;;) {
      if (m_cancel.load() == 1) {
        WriteLog("用户取消下载");
        file.Close();
        return kDownloadCancelled;
      }
      const int64_t n = m_request.Read(buffer.get(), kBlock);
      if (n < 0) {
        WriteLog("InternetReadFile失败，正在寻找解决方案");
        // Leaves only the read loop; the length check below then decides whether another attempt
        // is needed.
        break;
      }
      m_received += static_cast<uint64_t>(n);
      if (n > 0) {
        uint32_t written = 0;
        if (!file.Write(buffer.get(), static_cast<uint32_t>(n), &written) || written != static_cast<uint32_t>(n)) {
          // A full disk does not empty itself between attempts.
          WriteLog("写入文件失败，下载失败!");
          file.Close();
          return kDownloadFailed;
        }
      }
      if (m_progress)
        m_progress(m_total, m_received);
      if (n == 0)
        break;
    }
    const int64_t length = file.GetSize();
    file.Close();
    // With 70,000 bytes announced, a file cut off at 65,535 fails here and the next attempt
    // begins.
    if (length >= 0 && static_cast<uint64_t>(length) == m_total)
      return kDownloadComplete;
  }
  WriteLog("尝试下载次数已到达3次，下载失败!");
  return kDownloadFailed;
}
