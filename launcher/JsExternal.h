#pragma once
// The game-list page's window.external: three methods by exact name, each
// with a dispatch id, and what a call does when its arguments are right.
//
//   "CloseWindow" 100  no arguments read     only logged
//   "MoveWindow"  101  four Int32: x, y, width, height (script order)
//                      moves and sizes the browser inside the main dialog
//   "DownDLQ"     102  two String: the wanted MD5 text, the download address
//                      the game start
//
// Other names are unknown (E_NOTIMPL; the page's script sees no such
// member; a call with another letter case is another name). A known method
// with the wrong count or types of arguments does nothing and still answers
// success, as the page expects.
//
// Calls arrive on the dialog thread, after the page has moved on (the page
// does not wait for them).
#include "Platform/Browser/ScriptValue.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t DISPID_CLOSEWINDOW = 100;
constexpr int32_t DISPID_MOVEWINDOW = 101;
constexpr int32_t DISPID_DOWNDLQ = 102;

enum class DispResult {
  Ok,             // S_OK
  NotImplemented, // E_NOTIMPL: no such name
  MemberNotFound, // DISP_E_MEMBERNOTFOUND: no such id
};

class JsExternal {
public:
  // What the calls act on: the main dialog.
  class Host {
  public:
    virtual ~Host() = default;
    virtual void MoveBrowser(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void OpenOrDownloadGame(const std::string& address, const std::string& wantedDigest) = 0;
  };

  explicit JsExternal(Host& host) : m_host(host) {}

  // The names the page gets, in id order.
  static const std::vector<std::string>& Names();

  DispResult GetIDsOfNames(const std::string& name, int32_t& id) const;
  DispResult Invoke(int32_t id, const std::vector<Browser::ScriptValue>& args);

private:
  Host& m_host;
};
