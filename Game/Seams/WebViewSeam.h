#pragma once
// The seam of the embedded web view's box manager (the operations are
// listed in WebViewSeam.def; SeamTable.h explains the scheme). The web view
// installs its real form; without it the logging form answers: every call is
// reported, no
// box exists and none is shown. Game thread only.
#include <cstdint>
#include <string>

#include "Game/Seams/SeamCall.h"

class RDWndBaseCL;

class WebViewSeam {
public:
  virtual ~WebViewSeam() = default;
#define SEAM_TABLE "Game/Seams/WebViewSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class WebViewForm : public WebViewSeam {
public:
#define SEAM_TABLE "Game/Seams/WebViewSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE
};

namespace Seams {
// The installed seam; the logging form until one is installed.
WebViewSeam& WebView();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallWebView(WebViewSeam* seam);
} // namespace Seams
