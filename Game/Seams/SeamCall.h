#pragma once
// What every seam form shares: turning one call of a stand-in operation into
// the line "call <Class>::<Operation> <args>" and handing it on.
//
// Arguments print as numbers in decimal (bools as 0 and 1), texts in double
// quotes (program text converted to UTF-8, a quote inside escaped), a null
// pointer as null and any other object as obj. A seam's logging form (what
// answers while no real form is installed, as in tests) reports each call
// this way: to the log ("OALog.txt",
// program text) and to the call sink, which the headless driver prints and
// tests record. Operations polled every frame are quiet: the sink still
// hears them (flagged), the log does not.
//
// Game thread only (the forms are called where their operations would run).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

// One reported call: the line in UTF-8 and whether the operation is polled.
using SeamCallSink = std::function<void(const std::string& utf8Line, bool quiet)>;
// Replaces the sink (null: none).
void SetSeamCallSink(SeamCallSink sink);

namespace SeamDetail {

void AppendText(std::string& out, std::string_view gbk);
void AppendNumber(std::string& out, int64_t value);
void AppendUnsigned(std::string& out, uint64_t value);
void AppendReal(std::string& out, double value);

template <class T>
void AppendArg(std::string& out, const T& value) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    AppendNumber(out, value ? 1 : 0);
  else if constexpr (std::is_enum_v<U>)
    AppendNumber(out, static_cast<int64_t>(value));
  else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>)
    AppendNumber(out, static_cast<int64_t>(value));
  else if constexpr (std::is_integral_v<U>)
    AppendUnsigned(out, static_cast<uint64_t>(value));
  else if constexpr (std::is_floating_point_v<U>)
    AppendReal(out, static_cast<double>(value));
  else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>)
    AppendText(out, value);
  else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    if (value)
      AppendText(out, value);
    else
      out += "null";
  } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>)
    out += value ? "obj" : "null";
  else
    out += "obj"; // a record passed whole
}

// Reports the call (line in program text) to the log and the sink.
void Report(const std::string& gbkLine, bool quiet);

} // namespace SeamDetail

// Reports "call <name> <args>"; the form's answer is the result type's
// empty value (0, false, null, an empty text).
template <class R, class... A>
R SeamCall(const char* name, bool quiet, const A&... args) {
  std::string line = "call ";
  line += name;
  ((line += ' ', SeamDetail::AppendArg(line, args)), ...);
  SeamDetail::Report(line, quiet);
  if constexpr (!std::is_void_v<R>)
    return R{};
}

// Expands a parenthesised argument list after a leading comma, nothing for ().
#define SEAM_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
