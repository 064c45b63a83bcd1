/*
 * Picks the installed web view seam or the logging form, which hands a new box's address to the
 * desktop instead of embedding it.
 */
#include "Game/Seams/WebViewSeam.h"

#include "Game/Seams/WebBoxCallbacks.h"
#include "Platform/Desktop/OpenAddress.h"

namespace {
WebViewSeam* g_webSeam = nullptr;
} // namespace

WebViewSeam& Seams::WebView() {
  static WebViewForm form;
  return g_webSeam ? *g_webSeam : form;
}

void Seams::InstallWebView(WebViewSeam* seam) { g_webSeam = seam; }

bool WebViewForm::GWebBoxMgr_NewWebBox(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                                       const std::string& address, const std::string& options, RDWndBaseCL* owner) {
  SeamCall<void>("GWebBoxMgr::NewWebBox", false, name, x, y, width, height, address, options, owner);
  Desktop::OpenAddress(address);
  // No browser was made, so a named callback hears event 0 with result 0 and then event 1, both
  // before this call returns.
  WebBoxCallbacks::Raise(options, 0, 0, name, "");
  WebBoxCallbacks::Raise(options, 1, 0, name, "");
  return true;
}

bool WebViewForm::GWebBoxMgr_FindWebBox(const std::string& name) {
  SeamCall<void>("GWebBoxMgr::FindWebBox", true, name);
  return false;
}
