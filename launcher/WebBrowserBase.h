#pragma once
// The web browser inside the main dialog: the web view (Platform/Browser)
// with the game list's window.external attached for the site's origin only.
//
// AttachWebSite makes the view in the dialog's window, keeping what it
// stores of sites in "PorticoTemp\Web\" (data and cache), and gives pages of
// the site's origin the page script object; DetachWebSite takes it away again
// (a second call does nothing); the view itself goes with Destroy or with
// the dialog's window. Dialog thread only.
#include "Platform/Browser/WebView.h"
#include "Platform/Dialog/SkinRect.h"
#include "launcher/JsExternal.h"

#include <memory>
#include <string>

namespace Dialog {
class SkinWindow;
}

class CWebBrowserBase {
public:
  CWebBrowserBase() = default;
  ~CWebBrowserBase();

  // False when the view cannot be made (the window does not exist).
  bool AttachWebSite(Dialog::SkinWindow& window, const Dialog::SkinRect& rect, const std::string& siteOrigin,
                     JsExternal::Host& host);
  void DetachWebSite();
  void Destroy();

  bool IsWindow() const noexcept { return m_view.Exists(); }
  Browser::WebView& View() noexcept { return m_view; }
  JsExternal* External() noexcept { return m_external.get(); }

private:
  Browser::WebView m_view;
  std::unique_ptr<JsExternal> m_external;
};
