#pragma once
// window.external of a box's page: CloseWindow, MoveWindow, NewWindow,
// OpenUrlUseIE and NewWindowWithRect. A call acts only when its arguments
// have exactly the count and types the method takes (integers and texts,
// nothing converted); otherwise it does nothing. Nothing goes back to the
// script. Pages are outside input: the options a page passes for a new box
// never name a callback of the client.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Game/Web/WebBoxParam.h"
#include "Platform/Browser/ScriptValue.h"

class CWebExternal {
public:
  struct Host {
    std::function<void()> close;
    std::function<void(int32_t x, int32_t y, int32_t width, int32_t height)> move;
    std::function<void(WebBoxParam param)> newBox;
    std::function<void(const std::string& url)> openUrl;
  };

  explicit CWebExternal(Host host, GWebBox* owner = nullptr) : host_(std::move(host)), owner_(owner) {}

  void SetFlags(uint32_t flags) noexcept { flags_ = flags; }
  // The method names, case-sensitive.
  static std::vector<std::string> Names();
  // True when the call acted.
  bool Invoke(const std::string& name, const std::vector<Browser::ScriptValue>& args);
  // A page's options for a new box, without "EventCallBack=" words.
  static std::string PageOptions(const std::string& options);

private:
  Host host_;
  GWebBox* owner_;
  uint32_t flags_ = 0; // kept, never read
};
