/*
 * Cuts addresses and header values into parts by searching for their separators, then checks or
 * recombines those parts. SplitUrl needs the scheme removed beforehand, while GetReferer and
 * GetRedirectUrl strip it themselves. Redirect resolution splits the current address into
 * authority, path and query, picks each part from there or from the Location, and lets
 * RemoveDotSegments tidy the path. No state is kept between calls.
 */
#include "VeRiduvuv/HttpAddress.h"

#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/TextConvert.h"

#include <cctype>
#include <vector>

namespace {

constexpr const char kHttp[] = "http://";
constexpr size_t kHttpLength = sizeof(kHttp) - 1;

// Digits only, at most nine of them (anything longer is no port and no
// keep-alive figure the client can use).
bool ReadSmallNumber(std::string_view text, int* value) {
  int64_t number = 0;
  // Nine digits reach at most 999999999, so the cast to int below cannot overflow.
  if (!ReadDecimal(text, &number, 9))
    return false;
  *value = static_cast<int>(number);
  return true;
}

// Resolves "." and ".." segments of an absolute path. False when ".." would
// climb above the root.
bool RemoveDotSegments(std::string& path) {
  // Works as a stack: a name is pushed and ".." pops one. "/a/b/../c" pushes a and b, pops b,
  // pushes c and gives "/a/c".
  std::vector<std::string> kept;
  bool trailing = false;
  size_t start = 1; // the path begins with '/'
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == ".") {
      trailing = last;
    } else if (segment == "..") {
      if (kept.empty())
        return false;
      kept.pop_back();
      // A final "." or ".." names a folder, so the slash is put back: "/a/b/.." becomes "/a/".
      trailing = last;
    } else if (!last || !segment.empty()) {
      // Empty segments inside the path are kept, so "/a//b" stays as it is.
      kept.push_back(segment);
      trailing = false;
    } else {
      trailing = true;
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& s : kept)
    out += "/" + s;
  if (trailing || out.empty())
    out += "/";
  path = out;
  return true;
}

} // namespace

bool HasProtoPrefix(const std::string& text) { return StartsWithNoCase(text, kHttp); }

std::string& RemoveProtoPrefix(std::string& text) {
  if (HasProtoPrefix(text))
    text.erase(0, kHttpLength);
  return text;
}

bool SplitUrl(const std::string& address, int* port, std::string* path, std::string* host, std::string* fileName) {
  try {
    const size_t colon = address.find(':'), slash = address.find('/');
    if (colon != std::string::npos && slash != std::string::npos && slash < colon)
      return false;
    std::string hostText, portText = "80", pathText = "/";
    if (slash != std::string::npos) {
      if (colon == std::string::npos) {
        hostText = address.substr(0, slash);
      } else {
        portText = address.substr(colon + 1, slash - colon - 1);
        hostText = address.substr(0, colon);
      }
      pathText = address.substr(slash);
    } else if (colon == std::string::npos) {
      hostText = address;
    } else {
      portText = address.substr(colon + 1);
      hostText = address.substr(0, colon);
    }
    int portNumber = 0;
    if (!ReadSmallNumber(portText, &portNumber) || portNumber < 1 || portNumber > 65535)
      return false;
    // The host goes into the request's Host line as it stands.
    if (hostText.empty())
      return false;
    // Through unsigned char, bytes from 0x80 up do not turn negative and get refused where char is
    // signed. A CR or LF in the host would end the Host line early.
    for (char c : hostText)
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
        return false;
    // Outputs are written only from here on, so a failed check leaves the caller's variables
    // untouched.
    if (host)
      *host = hostText;
    if (port)
      *port = portNumber;
    if (path)
      *path = UrlDecode(pathText);
    if (fileName) {
      fileName->clear();
      if (!pathText.empty()) {
        const bool folder = pathText.back() == '/';
        const size_t lastIndex = pathText.size() - 1;
        // "/a/b/" has its last slash at 4, so the name ends at 3 and starts after the slash at 2:
        // "b", then "b.html". A bare "/" skips this block and yields ".html".
        if (!(folder && lastIndex == 0)) {
          const size_t e = folder ? lastIndex - 1 : lastIndex;
          const size_t s = pathText.rfind('/', e);
          if (s != std::string::npos)
            *fileName = UrlDecode(pathText.substr(s + 1, e - s));
        }
        if (folder)
          *fileName += ".html";
      }
    }
    return true;
  } catch (...) {
    DL_CATCH_LINE("HttpClient::SplitUrl");
    return false;
  }
}

std::string GetReferer(const std::string& address) {
  std::string rest = address;
  try {
    RemoveProtoPrefix(rest);
    // Searched after the scheme is gone, whose own slashes would otherwise be found in an address
    // without a path. "h/a/b.zip" is cut to "h/a".
    const size_t slash = rest.rfind('/');
    if (slash != std::string::npos)
      rest.erase(slash);
    return kHttp + UrlEncode(rest);
  } catch (...) {
    DL_CATCH_LINE("HttpClient::GetReferer");
    return kHttp + rest;
  }
}

std::string GetRedirectUrl(const std::string& location, const std::string& currentAddress) {
  try {
    if (location.empty())
      return {};
    // The fragment names a place inside the page, never sent.
    if (HasProtoPrefix(location))
      return location.substr(0, location.find('#'));
    // A scheme of its own: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":".
    if (std::isalpha(static_cast<unsigned char>(location[0]))) {
      size_t i = 1;
      while (i < location.size() && (std::isalnum(static_cast<unsigned char>(location[i])) || location[i] == '+' ||
                                     location[i] == '-' || location[i] == '.'))
        ++i;
      if (i < location.size() && location[i] == ':')
        return {};
    }
    const std::string ref = location.substr(0, location.find('#'));
    if (ref.size() >= 2 && ref[0] == '/' && ref[1] == '/')
      return ref.size() > 2 && ref[2] != '/' ? "http:" + ref : std::string();

    std::string current = currentAddress.substr(0, currentAddress.find('#'));
    RemoveProtoPrefix(current);
    // A query may follow the host directly: "h?x=1" splits into "h" and "?x=1", and the empty path
    // then becomes "/".
    const size_t pathStart = current.find_first_of("/?");
    const std::string authority = current.substr(0, pathStart);
    const std::string rest = pathStart == std::string::npos ? std::string() : current.substr(pathStart);
    const size_t baseQueryAt = rest.find('?');
    std::string basePath = rest.substr(0, baseQueryAt);
    if (basePath.empty())
      basePath = "/";
    const std::string baseQuery = baseQueryAt == std::string::npos ? std::string() : rest.substr(baseQueryAt);

    const size_t refQueryAt = ref.find('?');
    const std::string refPath = ref.substr(0, refQueryAt);
    const std::string refQuery = refQueryAt == std::string::npos ? std::string() : ref.substr(refQueryAt);

    std::string path, query = refQuery;
    // Reached when the Location held nothing but a fragment, such as "#top": the current path and
    // query are used again.
    if (ref.empty()) {
      path = basePath;
      query = baseQuery;
    } else if (refPath.empty()) {
      path = basePath;
    } else if (refPath[0] == '/') {
      path = refPath;
    } else {
      // Replaces what follows the last slash: "/a/b" with "../c" gives "/a/../c", which
      // RemoveDotSegments turns into "/c".
      path = basePath.substr(0, basePath.rfind('/') + 1) + refPath;
    }
    // The path begins with '/' in every branch above, as RemoveDotSegments requires; the query
    // stays outside so that dots in it are not resolved.
    if (!RemoveDotSegments(path))
      return {};
    return kHttp + authority + path + query;
  } catch (...) {
    DL_CATCH_LINE("HttpClient::GetRedirectUrl");
    return {};
  }
}

void ParseKeepAliveParam(const std::string& value, int* maximum, int* timeout) {
  try {
    size_t start = 0;
    while (start <= value.size()) {
      size_t end = value.find(',', start);
      if (end == std::string::npos)
        end = value.size();
      const std::string item = value.substr(start, end - start);
      const size_t eq = item.find('=');
      if (eq != std::string::npos) {
        const std::string_view name = TrimBlanks(std::string_view(item).substr(0, eq));
        int number = 0;
        if (EqualsNoCase(name, "timeout") || EqualsNoCase(name, "max")) {
          // "timeout=15, max=x" stores 15, then returns with the maximum untouched.
          if (!ReadSmallNumber(TrimBlanks(std::string_view(item).substr(eq + 1)), &number))
            return;
          if (int* out = EqualsNoCase(name, "timeout") ? timeout : maximum)
            *out = number;
        }
      }
      start = end + 1;
    }
  } catch (...) {
    DL_CATCH_LINE("HttpClient::ParseKeepAliveParam");
  }
}
