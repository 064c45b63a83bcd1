#pragma once
// The windows a logging form was asked to show and has not been asked to
// close, by name, each with a token: a stable address that stands for the
// window in the seam's own operations until it is closed (a window shown
// again after closing gets a fresh token). Tokens are never dereferenced.
// With every window open (tools that run handlers as if in the game) every
// name counts as open, with one token for all. Game thread only.
#include <map>
#include <memory>
#include <string>

class SeamWindowSet {
public:
  void OpenWindow(const std::string& name);
  void CloseWindow(const std::string& name);
  // The token of the open window, null when it is not open.
  void* WindowToken(const std::string& name) const;
  bool IsOpen(const std::string& name) const { return everyWindowOpen_ || open_.count(name) != 0; }
  void SetEveryWindowOpen(bool on) { everyWindowOpen_ = on; }

private:
  struct Token {
    char byte = 0;
  };
  std::map<std::string, std::unique_ptr<Token>> open_;
  bool everyWindowOpen_ = false;
  Token anyWindow_;
};
