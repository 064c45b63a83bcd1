#include "Game/Seams/WebBoxCallbacks.h"

#include <vector>

namespace WebBoxCallbacks {
namespace {

constexpr const char* kTokenPrefix = "wbcb";

std::vector<Callback>& Registered() {
  static std::vector<Callback> callbacks;
  return callbacks;
}

// The option's value: the text after "EventCallBack=" up to the next "|".
std::string TokenOf(const std::string& options) {
  static const std::string key = "EventCallBack=";
  size_t at = 0;
  while ((at = options.find(key, at)) != std::string::npos) {
    if (at == 0 || options[at - 1] == '|') {
      const size_t from = at + key.size();
      const size_t end = options.find('|', from);
      return options.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    at += key.size();
  }
  return {};
}

} // namespace

std::string Register(Callback callback) {
  if (callback == nullptr)
    return {};
  std::vector<Callback>& callbacks = Registered();
  size_t index = 0;
  while (index < callbacks.size() && callbacks[index] != callback)
    ++index;
  if (index == callbacks.size())
    callbacks.push_back(callback);
  return kTokenPrefix + std::to_string(index + 1);
}

bool Raise(const std::string& options, int event) {
  const std::string token = TokenOf(options);
  const std::string prefix = kTokenPrefix;
  if (token.size() <= prefix.size() || token.compare(0, prefix.size(), prefix) != 0)
    return false;
  size_t number = 0;
  for (size_t i = prefix.size(); i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9' || number > 1000000)
      return false;
    number = number * 10 + static_cast<size_t>(token[i] - '0');
  }
  const std::vector<Callback>& callbacks = Registered();
  if (number == 0 || number > callbacks.size())
    return false;
  callbacks[number - 1](event);
  return true;
}

} // namespace WebBoxCallbacks
