/*
 * Routes login window calls to the installed seam, or to a logging form built on first use.
 */
#include "Game/Seams/LoginWindowSeam.h"

namespace {
LoginWindowSeam* g_loginSeam = nullptr;
} // namespace

LoginWindowSeam& Seams::LoginWindows() {
  static LoginWindowForm form;
  return g_loginSeam ? *g_loginSeam : form;
}

void Seams::InstallLoginWindows(LoginWindowSeam* seam) { g_loginSeam = seam; }
