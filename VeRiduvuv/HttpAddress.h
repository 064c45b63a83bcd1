#pragma once
// Address helpers of the HTTP client: the "http://" prefix, the split of an
// address into host, port, path and file name, the Referer made from an
// address, the resolution of a redirect's Location, and the reading of a
// "Keep-Alive" header value. Only "http" is spoken. Plain text operations on
// program text; each catches any failure, writes the downloader's catch line
// and gives the fallback result named here.
#include <string>

// True when the text begins with "http://" in any letter case.
bool HasProtoPrefix(const std::string& text);
// Removes a leading "http://" (any case); returns the text.
std::string& RemoveProtoPrefix(std::string& text);

// Splits an address without its scheme: "host[:port][/path]". The port is
// 80 unless given; it must be a decimal number from 1 to 65535. The path
// (from the first '/' on, "/" when absent) is URL-decoded. The file name is
// the path's last segment, URL-decoded, with ".html" appended when the path
// ends in '/'. False (fallback too) for a ':' after the first '/', a bad
// port, an empty host, or a host that holds a blank or a control byte.
// Null outputs are skipped.
bool SplitUrl(const std::string& address, int* port, std::string* path, std::string* host, std::string* fileName);

// "http://" + the URL-encoded address without scheme, cut before its last
// '/' (the folder of the address).
std::string GetReferer(const std::string& address);

// The address a redirect's Location names, resolved against the current
// address as RFC 3986 resolves references for http: an absolute "http://"
// address as it is, "//host/..." with http, "/p" against the host, "?q"
// against the path, and any other relative reference against the folder of
// the current path with "." and ".." steps resolved. Empty when it cannot be
// followed: an empty location, any other scheme (https:, ftp:, file:,
// javascript:, ...), or ".." steps that climb above the root.
std::string GetRedirectUrl(const std::string& location, const std::string& currentAddress);

// Reads "timeout=<s>" and "max=<n>" from a Keep-Alive value: items are
// separated by commas, names are trimmed and compared ignoring letter case,
// other items are skipped. Outputs are written only for items that are
// found; reading stops at the first number that is not a decimal number.
void ParseKeepAliveParam(const std::string& value, int* maximum, int* timeout);
