#include "Platform/Os/TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Os {
namespace {

// One iconv descriptor per direction and thread: iconv_t carries shift state
// and is not safe to share.
class Converter {
public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1))
      iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`, replacing each undecodable input unit (of `unit` bytes)
  // with `bad` (already in the target encoding).
  std::string Run(const char* in, size_t inLen, size_t unit, std::string_view bad) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1) || inLen == 0)
      return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(inLen * 2 + 16);
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLen;
    size_t used = 0;
    while (srcLeft > 0) {
      char* dst = out.data() + used;
      size_t dstLeft = out.size() - used;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (r != static_cast<size_t>(-1))
        break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else if (errno == EILSEQ || errno == EINVAL) {
        // Skip one unit of bad or truncated input and emit the replacement.
        size_t skip = unit < srcLeft ? unit : srcLeft;
        if (unit == 2 && srcLeft >= 4) {
          // A surrogate pair is one character: replace it once.
          auto u0 = static_cast<uint16_t>(static_cast<unsigned char>(src[0]) | static_cast<unsigned char>(src[1]) << 8);
          auto u1 = static_cast<uint16_t>(static_cast<unsigned char>(src[2]) | static_cast<unsigned char>(src[3]) << 8);
          if (u0 >= 0xD800 && u0 <= 0xDBFF && u1 >= 0xDC00 && u1 <= 0xDFFF)
            skip = 4;
        }
        src += skip;
        srcLeft -= skip;
        if (out.size() - used < bad.size())
          out.resize(out.size() * 2 + bad.size());
        std::memcpy(out.data() + used, bad.data(), bad.size());
        used += bad.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      } else {
        break;
      }
    }
    // Flush any shift state.
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    used = out.size() - dstLeft;
    out.resize(used);
    return out;
  }

private:
  iconv_t cd_;
};

constexpr char kUtf8Bad[] = "\xEF\xBF\xBD";
constexpr char16_t kUtf16Bad = 0xFFFD;

std::string BadUtf16() { return std::string(reinterpret_cast<const char*>(&kUtf16Bad), 2); }

std::u16string ToU16(const std::string& bytes) {
  std::u16string r(bytes.size() / 2, u'\0');
  if (!r.empty())
    std::memcpy(r.data(), bytes.data(), r.size() * 2);
  return r;
}

} // namespace

bool IsAscii(std::string_view text) noexcept {
  for (unsigned char c : text)
    if (c >= 0x80)
      return false;
  return true;
}

std::string Utf8FromGbk(std::string_view gbk) {
  if (IsAscii(gbk))
    return std::string(gbk);
  thread_local Converter c("UTF-8", "GB18030");
  return c.Run(gbk.data(), gbk.size(), 1, kUtf8Bad);
}

std::string GbkFromUtf8(std::string_view utf8) {
  if (IsAscii(utf8))
    return std::string(utf8);
  // Characters CP936 cannot hold arrive as '?' through the UTF-16 path.
  return GbkFromUtf16(Utf16FromUtf8(utf8));
}

std::u16string Utf16FromGbk(std::string_view gbk) {
  thread_local Converter c("UTF-16LE", "GB18030");
  return ToU16(c.Run(gbk.data(), gbk.size(), 1, BadUtf16()));
}

std::string GbkFromUtf16(std::u16string_view utf16) {
  thread_local Converter c("CP936", "UTF-16LE");
  std::string text = c.Run(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, 2, "?");
  // CP936 keeps the euro sign as the lone byte 0x80, which every reader of
  // the program's text takes for half a character: only ASCII and whole
  // double-byte characters pass, anything else becomes '?'.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += char(lead);
      continue;
    }
    const auto trail = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
      out.append(text, i, 2);
      ++i;
    } else {
      out += '?';
    }
  }
  return out;
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
  thread_local Converter c("UTF-16LE", "UTF-8");
  return ToU16(c.Run(utf8.data(), utf8.size(), 1, BadUtf16()));
}

std::string Utf8FromUtf16(std::u16string_view utf16) {
  thread_local Converter c("UTF-8", "UTF-16LE");
  return c.Run(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, 2, kUtf8Bad);
}

} // namespace Os
