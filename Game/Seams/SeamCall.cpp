/*
 * Formats the arguments of reported seam calls and delivers each finished line to the log and to
 * one replaceable sink.
 */
#include "Game/Seams/SeamCall.h"

#include <cinttypes>
#include <cstdio>

#include "Core/Log/RDLogCL.h"
#include "Platform/Os/TextCodec.h"

namespace {

SeamCallSink& Sink() {
  static SeamCallSink sink;
  return sink;
}

} // namespace

void SetSeamCallSink(SeamCallSink sink) { Sink() = std::move(sink); }

namespace SeamDetail {

void AppendText(std::string& out, std::string_view gbk) {
  out += '"';
  for (const char c : gbk) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  out += '"';
}

void AppendNumber(std::string& out, int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters and the terminator, so 24 bytes
  // are enough.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  out += text;
}

void AppendUnsigned(std::string& out, uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  out += text;
}

// %g keeps six significant digits: 1234567.0 prints as 1.23457e+06.
void AppendReal(std::string& out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  out += text;
}

// The line goes to the log as an argument of "%s", so a percent sign in a text is not read as a
// format.
void Report(const std::string& gbkLine, bool quiet) {
  if (!quiet)
    RDLogCL::Instance()->LogF("%s", gbkLine.c_str());
  // Calling an empty std::function throws, hence the test. The log gets the GBK bytes, the sink a
  // UTF-8 copy.
  if (Sink())
    Sink()(Os::Utf8FromGbk(gbkLine), quiet);
}

} // namespace SeamDetail
