#include "Game/Seams/WebViewSeam.h"

namespace {
WebViewSeam* g_webSeam = nullptr;
} // namespace

WebViewSeam& Seams::WebView() {
  static WebViewForm form;
  return g_webSeam ? *g_webSeam : form;
}

void Seams::InstallWebView(WebViewSeam* seam) { g_webSeam = seam; }
