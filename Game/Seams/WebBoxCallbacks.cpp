/*
 * Turns callbacks into short text tokens and back, so that option text carries no address.
 * Register makes a token from the callback's place in a list, Find reads the place back, and Raise
 * goes through Named and Find before it calls. Entries are never removed or reordered, which keeps
 * old tokens valid, and one lock guards the list.
 */
#include "Game/Seams/WebBoxCallbacks.h"

#include "Core/Util/StringHelpers.h"

#include <mutex>
#include <vector>

namespace WebBoxCallbacks {
namespace {

constexpr std::string_view kTokenPrefix = "wbcb";

// Written on the game thread, read where a box parses its options (the web
// thread).
std::mutex g_callbackLock;
std::vector<Callback>& Registered() {
  static std::vector<Callback> callbacks;
  return callbacks;
}

bool IsCallbackWord(std::string_view word) { return StartsWithNoCase(word, kOptionWord); }

} // namespace

std::string Register(Callback callback) {
  if (callback == nullptr)
    return {};
  std::lock_guard<std::mutex> guard(g_callbackLock);
  std::vector<Callback>& callbacks = Registered();
  size_t index = 0;
  // Registering the same callback again finds its old place: the first one gets "wbcb1" both
  // times.
  while (index < callbacks.size() && callbacks[index] != callback)
    ++index;
  if (index == callbacks.size())
    callbacks.push_back(callback);
  return std::string(kTokenPrefix) + std::to_string(index + 1);
}

Callback Find(std::string_view token) {
  // At most six digits may follow the prefix, so number stays below 1000000 and cannot overflow.
  if (token.size() <= kTokenPrefix.size() || token.substr(0, kTokenPrefix.size()) != kTokenPrefix ||
      token.size() > kTokenPrefix.size() + 6)
    return nullptr;
  size_t number = 0;
  for (size_t i = kTokenPrefix.size(); i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9')
      return nullptr;
    number = number * 10 + static_cast<size_t>(token[i] - '0');
  }
  std::lock_guard<std::mutex> guard(g_callbackLock);
  const std::vector<Callback>& callbacks = Registered();
  // Tokens count from 1: "wbcb2" is callbacks[1], and "wbcb0" names nothing.
  if (number == 0 || number > callbacks.size())
    return nullptr;
  return callbacks[number - 1];
}

Callback Named(const std::string& options) {
  std::vector<std::string> words;
  SplitByChar(options, &words, '|');
  // The first matching word decides, even when its token is unknown; later ones are not tried.
  for (const std::string& word : words)
    if (IsCallbackWord(word))
      return Find(std::string_view(word).substr(kOptionWord.size()));
  return nullptr;
}

std::string WithoutCallback(const std::string& options) {
  std::vector<std::string> words;
  SplitByChar(options, &words, '|');
  std::string kept;
  bool first = true;
  for (const std::string& word : words) {
    if (IsCallbackWord(word))
      continue;
    if (!first)
      kept += '|';
    kept += word;
    first = false;
  }
  return kept;
}

bool Raise(const std::string& options, int event, int result, const std::string& name, const std::string& address) {
  const Callback callback = Named(options);
  if (!callback)
    return false;
  // The lock is already released here, so the callback may itself call Register.
  callback(event, result, name, address);
  return true;
}

} // namespace WebBoxCallbacks
